#pragma once
// What the main window needs from the desktop besides its own widgets: file and text dialogs
// and the shell. The program uses the Qt implementations; tests put in scripted ones.

#include <QColor>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

class QPrinter;
class QSettings;
class QWidget;

namespace korvane::gui {

// The kinds of file the dialogs remember a last folder for, each its own: a worksheet folder
// is not where the FOV files or the exports lie. Any: one folder shared by every dialog
// that names no kind.
enum class FileKind { Any, Worksheet, Track, Fov, OverpassOutput, Picture };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A one-line text entry (caption, multi-line prompt, starting text); nullopt on Cancel.
    virtual std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& text) = 0;
    // Qt filter strings ("*.txt (*.txt);;Any file (*)"); an empty result means Cancel.
    // kind: the folder the dialog starts in and remembers (FileKind above).
    virtual QString saveFileName(const QString& title, const QString& filter, const QString& suggested,
                                 FileKind kind = FileKind::Any) = 0;
    virtual QString openFileName(const QString& title, const QString& filter, FileKind kind = FileKind::Any) = 0;
    // A save dialog for a file that gets `extension` (".txt") appended unless its name ends in
    // it already (any letter case): the result is the name that will be written, and the
    // dialog asks before replacing that file. Empty on Cancel. By default saveFileName plus
    // the extension rule. suggested: a name the dialog starts with ("" for none).
    virtual QString saveFileNameWithExtension(const QString& title, const QString& filter, const QString& extension,
                                              const QString& suggested = QString(), FileKind kind = FileKind::Any);
    // Several existing files; empty on Cancel.
    virtual QStringList openFileNames(const QString& title, FileKind kind = FileKind::Any) = 0;
    // An existing folder; "" on Cancel.
    virtual QString chooseFolder(const QString& title, FileKind kind = FileKind::Any) = 0;
    // The print dialog: false on Cancel; otherwise the printer is set up as the user chose.
    virtual bool setUpPrinter(QPrinter& printer) = 0;
    // The colour dialog, opened on initial; nullopt on Cancel.
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    // Asks the desktop to open a file or web address; false when no application could be
    // started for it (nothing is read back: true does not mean that the file was shown).
    virtual bool open(const QString& fileOrUrl) = 0;
};

// The Qt dialogs, in front of the window that asks. Each opens in the folder last used for its
// kind of file; with a settings store the folders are remembered between runs. A kind not used
// yet starts in the folder of the dialogs without a kind.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QSettings* settings = nullptr) : settings_(settings) {}
    // The folder the next file dialog of that kind opens in ("" for the working folder).
    QString lastFolder(FileKind kind = FileKind::Any) const;
    QString saveFileNameWithExtension(const QString& title, const QString& filter, const QString& extension,
                                      const QString& suggested = QString(), FileKind kind = FileKind::Any) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& text) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& suggested,
                         FileKind kind = FileKind::Any) override;
    QString openFileName(const QString& title, const QString& filter, FileKind kind = FileKind::Any) override;
    QStringList openFileNames(const QString& title, FileKind kind = FileKind::Any) override;
    QString chooseFolder(const QString& title, FileKind kind = FileKind::Any) override;
    bool setUpPrinter(QPrinter& printer) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;

private:
    void rememberFolderOf(FileKind kind, const QString& path, bool isFolder = false);
    QSettings* settings_;
    std::map<FileKind, QString> lastFolders_;  // of this run
};

class QtDesktop : public Desktop {
public:
    bool open(const QString& fileOrUrl) override;
};

}  // namespace korvane::gui
