/*
 * Runs the file, text, print and colour dialogs on Qt's own classes and hands files or addresses
 * to the desktop. Each dialog takes its parent from dialogParent() when it opens. The file dialogs
 * start in lastFolder() for their kind and pass a chosen path to rememberFolderOf(), which updates
 * this run's map and the settings store if there is one. Both save methods of QtDialogs use
 * SaveDialog: its accept() asks about replacing and its target() gives the name returned, so
 * question and result concern the same file.
 */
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

// The settings key of a kind's last folder; the one of Any is that of earlier versions, which
// kept one folder for every dialog.
QString lastFolderKey(FileKind kind)
{
    // With no default label, a compiler that checks enum switches can report a new kind that has
    // no key. Without a case of its own it would share the key of Any.
    switch (kind) {
    case FileKind::Worksheet:
        return "dialogs/lastWorksheetFolder";
    case FileKind::Track:
        return "dialogs/lastTrackFolder";
    case FileKind::Fov:
        return "dialogs/lastFovFolder";
    case FileKind::OverpassOutput:
        return "dialogs/lastOverpassFolder";
    case FileKind::Picture:
        return "dialogs/lastPictureFolder";
    case FileKind::Any:
        break;
    }
    return "dialogs/lastFolder";
}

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
        // The suffix is set without its dot: ".txt" becomes "txt". An empty extension gives an
        // empty suffix.
        setDefaultSuffix(extension.mid(1));
    }
    QString target() const
    {
        const QStringList files = selectedFiles();
        // No selection stays an empty string, so the extension rule is not applied to an empty
        // name.
        return files.isEmpty() || files.first().isEmpty() ? QString() : withExtension(files.first(), extension_);
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        // This test comes before the replace question because a folder exists too and could
        // otherwise be asked about as if it were a file.
        if (files.isEmpty() || QFileInfo(files.first()).isDir()) {
            QFileDialog::accept();  // goes into the folder
            return;
        }
        // The local variable hides the method of the same name, hence this->. With the extension
        // ".txt" and the entry "plan", the file looked up is plan.txt.
        const QFileInfo target(this->target());
        if (target.exists()) {
            QMessageBox box(QMessageBox::Warning, windowTitle(),
                            tr("%1 already exists.\nDo you want to replace it?").arg(target.fileName()),
                            QMessageBox::Yes | QMessageBox::No, this);
            box.setDefaultButton(QMessageBox::No);
            box.setTextFormat(Qt::PlainText);  // the name as it stands, whatever it holds
            // Returning without the base accept() leaves the save dialog open, so the user can
            // enter another name.
            if (box.exec() != QMessageBox::Yes) return;
        }
        QFileDialog::accept();
    }

private:
    QString extension_;
};

}  // namespace

QString Dialogs::saveFileNameWithExtension(const QString& title, const QString& filter, const QString& extension,
                                           const QString& suggested, FileKind kind)
{
    const QString chosen = saveFileName(title, filter, suggested, kind);
    // The empty string of a cancelled dialog passes through unchanged; with an extension added it
    // would look like a chosen file.
    return chosen.isEmpty() ? chosen : withExtension(chosen, extension);
}

QString QtDialogs::lastFolder(FileKind kind) const
{
    // A folder used in this run wins over the stored one, and the folder of Any comes last. With
    // nothing known for Track and "/data" for Any, Track starts in "/data". The test for Any below
    // also ends the recursion, which is therefore at most one call deep.
    if (const auto used = lastFolders_.find(kind); used != lastFolders_.end()) return used->second;
    const QString kept = settings_ ? settings_->value(lastFolderKey(kind)).toString() : QString();
    if (!kept.isEmpty() || kind == FileKind::Any) return kept;
    return lastFolder(FileKind::Any);
}

void QtDialogs::rememberFolderOf(FileKind kind, const QString& path, bool isFolder)
{
    // A cancelled dialog gives an empty path and must not wipe out the folder remembered before.
    if (path.isEmpty()) return;
    // The file /data/a.txt gives /data. A chosen folder is kept as it is, since absolutePath()
    // would give the folder above it.
    const QString folder = isFolder ? path : QFileInfo(path).absolutePath();
    lastFolders_[kind] = folder;
    if (settings_) settings_->setValue(lastFolderKey(kind), folder);
}

QString QtDialogs::saveFileNameWithExtension(const QString& title, const QString& filter, const QString& extension,
                                             const QString& suggested, FileKind kind)
{
    SaveDialog dialog(dialogParent(), title, lastFolder(kind), filter, extension);
    if (!suggested.isEmpty()) dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QString path = dialog.target();
    rememberFolderOf(kind, path);
    return path;
}

std::optional<QString> QtDialogs::askText(const QString& caption, const QString& prompt, const QString& text)
{
    // The flag tells Cancel from an empty entry confirmed with OK; the text is empty in both
    // cases.
    bool ok = false;
    const QString entry = QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return entry;
}

QString QtDialogs::saveFileName(const QString& title, const QString& filter, const QString& suggested, FileKind kind)
{
    // The same dialog as for a given extension, without one: its replace question shows the
    // existing file's name as plain text, which Qt's own question does not.
    const QString folder = lastFolder(kind);
    QString start = suggested;
    // Only a relative suggestion is put into the remembered folder: "plan.kml" with "/data"
    // becomes "/data/plan.kml", while "/x/plan.kml" keeps its own folder. With no folder
    // remembered the name stays relative.
    if (!suggested.isEmpty() && QFileInfo(suggested).isRelative() && !folder.isEmpty()) start = folder + "/" + suggested;
    SaveDialog dialog(dialogParent(), title, folder, filter, QString());
    if (!start.isEmpty()) dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QString path = dialog.target();
    rememberFolderOf(kind, path);
    return path;
}

QString QtDialogs::openFileName(const QString& title, const QString& filter, FileKind kind)
{
    const QString path = QFileDialog::getOpenFileName(dialogParent(), title, lastFolder(kind), filter);
    rememberFolderOf(kind, path);
    return path;
}

QStringList QtDialogs::openFileNames(const QString& title, FileKind kind)
{
    const QStringList paths = QFileDialog::getOpenFileNames(dialogParent(), title, lastFolder(kind));
    // The first path stands for all of them. The check is needed because first() requires a list
    // that is not empty.
    if (!paths.isEmpty()) rememberFolderOf(kind, paths.first());
    return paths;
}

QString QtDialogs::chooseFolder(const QString& title, FileKind kind)
{
    const QString folder = QFileDialog::getExistingDirectory(dialogParent(), title, lastFolder(kind));
    rememberFolderOf(kind, folder, true);
    return folder;
}

bool QtDialogs::setUpPrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, dialogParent());
    // The dialog works directly on the caller's printer, so the choices are in it once this
    // returns true.
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QColor> QtDialogs::chooseColor(const QColor& initial)
{
    const QColor picked = QColorDialog::getColor(initial, dialogParent());
    // QColorDialog reports Cancel as an invalid colour, which becomes nullopt here so that callers
    // never receive one.
    if (!picked.isValid()) return std::nullopt;
    return picked;
}

bool QtDesktop::open(const QString& fileOrUrl)
{
    // Text with "://" in it or "mailto:" at its start is parsed as an address; the rest is taken
    // as a file path. fromLocalFile() keeps a character such as '#' in "/data/a#1.txt" as part of
    // the name, where URL parsing would start a fragment there.
    const QUrl url = fileOrUrl.contains(QLatin1String("://")) || fileOrUrl.startsWith(QLatin1String("mailto:"))
                         ? QUrl(fileOrUrl)
                         : QUrl::fromLocalFile(fileOrUrl);
    return QDesktopServices::openUrl(url);
}

}  // namespace korvane::gui
