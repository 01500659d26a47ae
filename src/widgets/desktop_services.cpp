#include "desktop_services.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QUrl>

#include "qt_prompt.h"
#include "text.h"

namespace korvane::gui {

namespace {

const char* const lastFolderKey = "dialogs/lastFolder";

QString withExtension(const QString& path, const QString& extension)
{
    return QString::fromStdString(text::withExtension(path.toStdString(), extension.toStdString()));
}

// Qt's own save dialog (the same on every desktop, and testable), which asks before replacing
// the file that will really be written: the chosen name with the extension rule applied.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
               const QString& extension)
        : QFileDialog(parent, title, folder, filter), extension_(extension)
    {
        setObjectName("saveDialog");
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);  // asked in accept(), for the final name
        setDefaultSuffix(extension.mid(1));
    }
    QString target() const
    {
        const QStringList files = selectedFiles();
        return files.isEmpty() || files.first().isEmpty() ? QString() : withExtension(files.first(), extension_);
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty() || QFileInfo(files.first()).isDir()) {
            QFileDialog::accept();  // goes into the folder
            return;
        }
        const QFileInfo target(this->target());
        if (target.exists()) {
            QMessageBox box(QMessageBox::Warning, windowTitle(),
                            tr("%1 already exists.\nDo you want to replace it?").arg(target.fileName()),
                            QMessageBox::Yes | QMessageBox::No, this);
            box.setDefaultButton(QMessageBox::No);
            box.setTextFormat(Qt::PlainText);  // the name as it stands, whatever it holds
            if (box.exec() != QMessageBox::Yes) return;
        }
        QFileDialog::accept();
    }

private:
    QString extension_;
};

}  // namespace

QString Dialogs::saveFileNameWithExtension(const QString& title, const QString& filter, const QString& extension,
                                           const QString& suggested)
{
    const QString chosen = saveFileName(title, filter, suggested);
    return chosen.isEmpty() ? chosen : withExtension(chosen, extension);
}

QString QtDialogs::lastFolder() const
{
    if (!lastFolder_.isEmpty() || !settings_) return lastFolder_;
    return settings_->value(lastFolderKey).toString();
}

void QtDialogs::rememberFolderOf(const QString& path, bool isFolder)
{
    if (path.isEmpty()) return;
    lastFolder_ = isFolder ? path : QFileInfo(path).absolutePath();
    if (settings_) settings_->setValue(lastFolderKey, lastFolder_);
}

QString QtDialogs::saveFileNameWithExtension(const QString& title, const QString& filter, const QString& extension,
                                             const QString& suggested)
{
    SaveDialog dialog(dialogParent(), title, lastFolder(), filter, extension);
    if (!suggested.isEmpty()) dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QString path = dialog.target();
    rememberFolderOf(path);
    return path;
}

std::optional<QString> QtDialogs::askText(const QString& caption, const QString& prompt, const QString& text)
{
    bool ok = false;
    const QString entry = QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return entry;
}

QString QtDialogs::saveFileName(const QString& title, const QString& filter, const QString& suggested)
{
    // The same dialog as for a given extension, without one: its replace question shows the
    // existing file's name as plain text, which Qt's own question does not.
    QString start = suggested;
    if (!suggested.isEmpty() && QFileInfo(suggested).isRelative() && !lastFolder().isEmpty())
        start = lastFolder() + "/" + suggested;
    SaveDialog dialog(dialogParent(), title, lastFolder(), filter, QString());
    if (!start.isEmpty()) dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QString path = dialog.target();
    rememberFolderOf(path);
    return path;
}

QString QtDialogs::openFileName(const QString& title, const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(dialogParent(), title, lastFolder(), filter);
    rememberFolderOf(path);
    return path;
}

QStringList QtDialogs::openFileNames(const QString& title)
{
    const QStringList paths = QFileDialog::getOpenFileNames(dialogParent(), title, lastFolder());
    if (!paths.isEmpty()) rememberFolderOf(paths.first());
    return paths;
}

QString QtDialogs::chooseFolder(const QString& title)
{
    const QString folder = QFileDialog::getExistingDirectory(dialogParent(), title, lastFolder());
    rememberFolderOf(folder, true);
    return folder;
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
