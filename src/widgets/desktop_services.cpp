#include "desktop_services.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

namespace korvane::gui {

std::optional<QString> QtDialogs::askText(const QString& caption, const QString& prompt,
                                          const QString& text)
{
    bool ok = false;
    const QString entry = QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return entry;
}

QString QtDialogs::saveFileName(const QString& title, const QString& filter, const QString& suggested)
{
    return QFileDialog::getSaveFileName(nullptr, title, suggested, filter);
}

QString QtDialogs::openFileName(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
}

QStringList QtDialogs::openFileNames(const QString& title)
{
    return QFileDialog::getOpenFileNames(nullptr, title);
}

QString QtDialogs::chooseFolder(const QString& title)
{
    return QFileDialog::getExistingDirectory(nullptr, title);
}

bool QtDialogs::setUpPrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QColor> QtDialogs::chooseColor(const QColor& initial)
{
    const QColor picked = QColorDialog::getColor(initial, nullptr);
    if (!picked.isValid()) return std::nullopt;
    return picked;
}

void QtDesktop::open(const QString& fileOrUrl)
{
    const QUrl url = fileOrUrl.contains(QLatin1String("://")) || fileOrUrl.startsWith(QLatin1String("mailto:"))
                         ? QUrl(fileOrUrl)
                         : QUrl::fromLocalFile(fileOrUrl);
    QDesktopServices::openUrl(url);
}

}  // namespace korvane::gui
