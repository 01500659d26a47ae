#include "desktop_services.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include "qt_prompt.h"

namespace korvane::gui {

std::optional<QString> QtDialogs::askText(const QString& caption, const QString& prompt,
                                          const QString& text)
{
    bool ok = false;
    const QString entry = QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return entry;
}

QString QtDialogs::saveFileName(const QString& title, const QString& filter, const QString& suggested)
{
    return QFileDialog::getSaveFileName(dialogParent(), title, suggested, filter);
}

QString QtDialogs::openFileName(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(dialogParent(), title, QString(), filter);
}

QStringList QtDialogs::openFileNames(const QString& title)
{
    return QFileDialog::getOpenFileNames(dialogParent(), title);
}

QString QtDialogs::chooseFolder(const QString& title)
{
    return QFileDialog::getExistingDirectory(dialogParent(), title);
}

bool QtDialogs::setUpPrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QColor> QtDialogs::chooseColor(const QColor& initial)
{
    const QColor picked = QColorDialog::getColor(initial, dialogParent());
    if (!picked.isValid()) return std::nullopt;
    return picked;
}

bool QtDesktop::open(const QString& fileOrUrl)
{
    const QUrl url = fileOrUrl.contains(QLatin1String("://")) || fileOrUrl.startsWith(QLatin1String("mailto:"))
                         ? QUrl(fileOrUrl)
                         : QUrl::fromLocalFile(fileOrUrl);
    return QDesktopServices::openUrl(url);
}

}  // namespace korvane::gui
