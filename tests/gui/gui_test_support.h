#pragma once
// Helpers for the window tests: scripted dialogs, a desktop that records what it was asked
// to open, a main window in a temporary working folder, and typing as a user types (each key
// to whatever widget has the focus), and the overpass panel driven through its buttons.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>
#include <unistd.h>

#include "core/test_support.h"
#include "desktop_services.h"
#include "document.h"
#include "hints/hints_window.h"
#include "main_window.h"
#include "plot/profile_window.h"
#include "worksheet_model.h"
#include "worksheet_view.h"

namespace korvane::testing {

// The bytes of a file, empty when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder the program cannot write into, also when the tests run as root.
inline QString unwritableFolder(const QString& base)
{
    if (::geteuid() == 0) return "/proc/korvane-no-such-folder";
    const QString dir = base + "/readonly";
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    return dir;
}

class ScriptedDialogs : public gui::Dialogs {
public:
    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& text) override
    {
        asked.push_back({caption, prompt, text});
        std::optional<QString> answer;
        if (!textAnswers.empty()) {
            answer = textAnswers.front();
            textAnswers.pop_front();
        }
        return answer;
    }
    QString saveFileName(const QString&, const QString& filter, const QString&, gui::FileKind) override
    {
        saveFilters.push_back(filter);
        return takePath();
    }
    QString openFileName(const QString& title, const QString& filter, gui::FileKind) override
    {
        openTitles.push_back(title);
        saveFilters.push_back(filter);
        return takePath();
    }
    bool setUpPrinter(QPrinter& printer) override
    {
        ++printDialogs;
        if (printTo.isEmpty()) return false;
        printableTop = printer.pageLayout().paintRect(QPageLayout::Point).top();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo);
        return true;
    }
    QStringList openFileNames(const QString& title, gui::FileKind) override
    {
        openTitles.push_back(title);
        if (fileLists.empty()) return {};
        QStringList l = fileLists.front();
        fileLists.pop_front();
        return l;
    }
    QString chooseFolder(const QString& title, gui::FileKind) override
    {
        folderTitles.push_back(title);
        return takePath();
    }
    std::deque<QStringList> fileLists;  // empty list = Cancel
    std::vector<QString> folderTitles;
    std::optional<QColor> chooseColor(const QColor& initial) override
    {
        colourDialogOpenedOn.push_back(initial);
        if (colours.empty()) return std::nullopt;
        auto c = colours.front();
        colours.pop_front();
        return c;
    }
    std::deque<std::optional<QColor>> colours;  // nullopt = Cancel
    std::vector<QColor> colourDialogOpenedOn;
    QString printTo;  // "" = Cancel
    int printDialogs = 0;
    double printableTop = 0;  // points from the top of the page
    QString takePath()
    {
        if (paths.empty()) return QString();
        QString p = paths.front();
        paths.pop_front();
        return p;
    }
    struct Asked {
        QString caption, prompt, text;
    };
    std::vector<Asked> asked;
    std::deque<std::optional<QString>> textAnswers;  // nullopt = Cancel
    std::deque<QString> paths;                       // "" = Cancel
    std::vector<QString> saveFilters, openTitles;
};

class RecordingDesktop : public gui::Desktop {
public:
    bool open(const QString& fileOrUrl) override
    {
        opened.push_back(fileOrUrl);
        return opens;
    }
    std::vector<QString> opened;
    bool opens = true;  // false: no application is registered for the file
};

// A main window with its plot and hints windows, working in a temporary folder that has the
// img and models folders unless told otherwise.
struct Program {
    // settings: where the window keeps its recent worksheets (a scratch file of the test's).
    // shownPrompt: messages go there instead of being recorded (the real message boxes).
    explicit Program(bool withDataFolders = true, QSettings* settings = nullptr, UserPrompt* shownPrompt = nullptr)
    {
        if (withDataFolders) {
            QDir(dir.path()).mkdir("img");
            QDir(dir.path()).mkdir("models");
        }
        form = std::make_unique<gui::MainWindow>(gui::Services{shownPrompt ? shownPrompt : &prompt, &dialogs, &desktop, settings}, dir.path());
        plot = std::make_unique<plot::ProfileWindow>();
        hints = std::make_unique<hints::HintsWindow>();
        form->attachWindows(plot.get(), hints.get());
    }
    void show()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->grid()->setFocus();
    }
    worksheet::Worksheet& ws() { return form->worksheet(); }
    gui::Document& doc() { return *form->document(); }
    gui::WorksheetView* grid() { return form->grid(); }
    template <class T> T* find(const char* name) { return form->findChild<T*>(name); }

    QPoint cellCentre(int col, int row) { return grid()->visualRect(form->model()->index(row - 1, col)).center(); }
    void click(int col, int row)
    {
        grid()->scrollTo(form->model()->index(row - 1, col));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(col, row));
    }
    void doubleClick(int col, int row)
    {
        grid()->scrollTo(form->model()->index(row - 1, col));
        // What a real double click delivers: press, release, double click, release.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(col, row));
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(col, row));
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, cellCentre(col, row));
    }
    static QWidget* focus() { return QApplication::focusWidget(); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(focus(), k, m); }
    static void type(const QString& text)
    {
        for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
    }
    // Types text into (col, row) from the select state and leaves the cell with `leave`.
    void enter(int col, int row, const QString& text, Qt::Key leave = Qt::Key_Return)
    {
        click(col, row);
        type(text);
        key(leave);
    }
    QString cell(int col, int row) { return QString::fromStdString(ws().cell(col, row)); }

    QTemporaryDir dir;
    RecordingPrompt prompt;
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    std::unique_ptr<gui::MainWindow> form;
    std::unique_ptr<plot::ProfileWindow> plot;
    std::unique_ptr<hints::HintsWindow> hints;
};

// The overpass panel of a shown window: files and folder from answered dialogs, the time
// window typed in, Generate clicked.
struct SatellitePanelDriver {
    explicit SatellitePanelDriver(Program& p) : p(p)
    {
        p.show();
        p.find<QAction>("mSatFileCreate")->trigger();
    }
    void setWindow(const QString& d1, const QString& t1, const QString& d2, const QString& t2)
    {
        for (auto [name, text] :
             {std::pair{"strDateBeg", d1}, {"strTimeBeg", t1}, {"strDateStp", d2}, {"strTimeStp", t2}}) {
            auto* e = p.find<QLineEdit>(name);
            e->clear();
            QTest::keyClicks(e, text);
        }
    }
    void chooseFiles(const QStringList& files)
    {
        p.dialogs.fileLists.push_back(files);
        QTest::mouseClick(p.find<QPushButton>("btnSatBrowse"), Qt::LeftButton);
    }
    void chooseFolder(const QString& folder)
    {
        p.dialogs.paths.push_back(folder);
        QTest::mouseClick(p.find<QPushButton>("btnSatBrowseOutput"), Qt::LeftButton);
    }
    void generate() { QTest::mouseClick(p.find<QPushButton>("btnCreateSatKML"), Qt::LeftButton); }
    QString out(const char* name) const { return p.dir.path() + "/out/" + name; }
    Program& p;
};

}  // namespace korvane::testing
