#pragma once
// What the main window needs from the desktop besides its own widgets: file and text dialogs
// and the shell. The program uses the Qt implementations; tests put in scripted ones.

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;
class QSettings;
class QWidget;

namespace korvane::gui {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A one-line text entry (caption, multi-line prompt, starting text); nullopt on Cancel.
    virtual std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& text) = 0;
    // Qt filter strings ("*.txt (*.txt);;Any file (*)"); an empty result means Cancel.
    virtual QString saveFileName(const QString& title, const QString& filter, const QString& suggested) = 0;
    virtual QString openFileName(const QString& title, const QString& filter) = 0;
    // A save dialog for a file that gets `extension` (".txt") appended unless its name ends in
    // it already (any letter case): the result is the name that will be written, and the
    // dialog asks before replacing that file. Empty on Cancel. By default saveFileName plus
    // the extension rule. suggested: a name the dialog starts with ("" for none).
    virtual QString saveFileNameWithExtension(const QString& title, const QString& filter, const QString& extension,
                                              const QString& suggested = QString());
    // Several existing files; empty on Cancel.
    virtual QStringList openFileNames(const QString& title) = 0;
    // An existing folder; "" on Cancel.
    virtual QString chooseFolder(const QString& title) = 0;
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

// The Qt dialogs, in front of the window that asks. With a settings store they open in the
// folder last used in any of them and remember it between runs.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QSettings* settings = nullptr) : settings_(settings) {}
    // The folder the next file dialog opens in ("" for the working folder).
    QString lastFolder() const;
    QString saveFileNameWithExtension(const QString& title, const QString& filter, const QString& extension,
                                      const QString& suggested = QString()) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& text) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& suggested) override;
    QString openFileName(const QString& title, const QString& filter) override;
    QStringList openFileNames(const QString& title) override;
    QString chooseFolder(const QString& title) override;
    bool setUpPrinter(QPrinter& printer) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;

private:
    void rememberFolderOf(const QString& path, bool isFolder = false);
    QSettings* settings_;
    QString lastFolder_;
};

class QtDesktop : public Desktop {
public:
    bool open(const QString& fileOrUrl) override;
};

}  // namespace korvane::gui
