// The program's own file dialogs (QtDialogs), driven as a user drives them: the name typed
// into the real dialog, its questions answered by clicking their buttons. Settings go to a
// scratch file, never to the user's.

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>

#include "desktop_services.h"
#include "gui_test_support.h"

using namespace korvane;

namespace {

// Watchers of one test; deleted after it, so that none outlives its test.
QObject* watchers = nullptr;

// Runs `step` on the modal widget of type T as soon as one is shown (up to 5 s).
template <class T> void whenShown(std::function<void(T*)> step)
{
    auto* timer = new QTimer(watchers);
    int tries = 0;
    QObject::connect(timer, &QTimer::timeout, [timer, step, tries]() mutable {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->deleteLater();
            timer->stop();
            step(w);
            // A failed check inside the step must not leave the dialog waiting for a user.
            if (QTest::currentTestFailed()) w->reject();
        } else if (++tries > 250) {
            timer->deleteLater();
            timer->stop();
        }
    });
    timer->start(20);
}

// Types a name into the save dialog and presses Enter, as a user does.
void typeName(QFileDialog* dialog, const QString& name)
{
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, name);
    // The name's completion list would take the Enter key; a user who typed the whole name
    // presses Enter for the dialog.
    if (QCompleter* completer = edit->completer()) completer->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void replaceQuestionNamesTheFileReallyWritten_data();
    void replaceQuestionNamesTheFileReallyWritten();
    void aNewNameIsNotQuestioned();
    void replaceQuestionWithoutExtensionShowsTheNameAsItStands();
    void dialogsOpenInTheFolderLastUsed();
    void eachKindOfFileKeepsItsOwnFolder();
    void saveThroughTheWindowKeepsTheOtherFile();
    void exportsThroughTheWindowKeepTheOtherFile_data();
    void exportsThroughTheWindowKeepTheOtherFile();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QSettings> settings_;
};

void FileDialogsTest::cleanup()
{
    delete watchers;
    watchers = nullptr;
}

void FileDialogsTest::init()
{
    watchers = new QObject;
    // Should a step never come, the test fails instead of waiting for ever.
    QTimer::singleShot(60000, watchers, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                QTest::qFail("a dialog was left open", __FILE__, __LINE__);
                d->reject();
            }
    });
    dir_ = std::make_unique<QTemporaryDir>();
    settings_ = std::make_unique<QSettings>(dir_->filePath("settings.ini"), QSettings::IniFormat);
    settings_->setValue("dialogs/lastFolder", dir_->path());
}

void FileDialogsTest::replaceQuestionNamesTheFileReallyWritten_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing");  // the file that would be replaced
    QTest::newRow("no extension") << "keep"
                                  << "keep.txt";
    QTest::newRow("other extension") << "plan.dat"
                                     << "plan.dat.txt";
    QTest::newRow("upper case") << "route.TXT"
                                << "route.TXT";
    QTest::newRow("markup in the name, shown as typed") << "<b>keep"
                                                        << "<b>keep.txt";
}

void FileDialogsTest::replaceQuestionNamesTheFileReallyWritten()
{
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    writeFile(dir_->filePath(existing), "old");
    gui::QtDialogs dialogs(settings_.get());

    // No keeps the dialog open on its name; Cancel then ends it with nothing chosen.
    QString asked;
    int format = -1;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        whenShown<QMessageBox>([&, d](QMessageBox* box) {
            asked = box->text();
            format = box->textFormat();
            box->button(QMessageBox::No)->click();
            QTimer::singleShot(50, d, [d] {
                QVERIFY(d->isVisible());
                d->reject();
            });
        });
        typeName(d, typed);
    });
    QCOMPARE(dialogs.saveFileNameWithExtension("Save", "*.txt (*.txt);;Any file (*)", ".txt"), QString());
    QCOMPARE(asked, existing + " already exists.\nDo you want to replace it?");
    QCOMPARE(format, int(Qt::PlainText));

    // Yes gives the name that will be written.
    whenShown<QFileDialog>([&](QFileDialog* d) {
        whenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        typeName(d, typed);
    });
    QCOMPARE(dialogs.saveFileNameWithExtension("Save", "*.txt (*.txt);;Any file (*)", ".txt"),
             dir_->filePath(existing));
}

void FileDialogsTest::replaceQuestionWithoutExtensionShowsTheNameAsItStands()
{
    // The profile's picture is saved without an extension rule; replacing a file whose name
    // holds markup is still asked with the name as it stands, not rendered.
    const QString existing = "<b>plot.jpg";
    writeFile(dir_->filePath(existing), "old");
    gui::QtDialogs dialogs(settings_.get());
    QString shown;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        whenShown<QMessageBox>([&](QMessageBox* box) {
            QTextDocument rendered;
            if (box->textFormat() == Qt::PlainText ||
                (box->textFormat() == Qt::AutoText && !Qt::mightBeRichText(box->text())))
                rendered.setPlainText(box->text());
            else
                rendered.setHtml(box->text());
            shown = rendered.toPlainText();
            box->button(QMessageBox::Yes)->click();
        });
        typeName(d, existing);
    });
    QCOMPARE(dialogs.saveFileName("Saving image to file ... ", "JPEG File (*.jpeg);;JPEG File (*.jpg);;All Files (*)",
                                  QString()),
             dir_->filePath(existing));
    QCOMPARE(shown, existing + " already exists.\nDo you want to replace it?");
}

void FileDialogsTest::aNewNameIsNotQuestioned()
{
    writeFile(dir_->filePath("keep"), "a file without extension");  // not what is written
    gui::QtDialogs dialogs(settings_.get());
    bool questioned = false;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        whenShown<QMessageBox>([&](QMessageBox* box) {
            questioned = true;
            box->button(QMessageBox::No)->click();
        });
        typeName(d, "keep");
    });
    QCOMPARE(dialogs.saveFileNameWithExtension("Save", "*.txt (*.txt);;Any file (*)", ".txt"),
             dir_->filePath("keep.txt"));
    QTest::qWait(100);
    QVERIFY(!questioned);
}

void FileDialogsTest::dialogsOpenInTheFolderLastUsed()
{
    QDir(dir_->path()).mkpath("flights/may");
    const QString may = dir_->filePath("flights/may");
    gui::QtDialogs dialogs(settings_.get());
    QString openedIn;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        openedIn = d->directory().absolutePath();
        d->setDirectory(may);  // the user goes into flights/may
        typeName(d, "leg1");
    });
    QCOMPARE(dialogs.saveFileNameWithExtension("Save", "Any file (*)", ".txt"), may + "/leg1.txt");
    QCOMPARE(openedIn, dir_->path());

    // The next dialog, also of a new run with the same settings, opens where the last one ended.
    gui::QtDialogs nextRun(settings_.get());
    QCOMPARE(nextRun.lastFolder(), may);
    whenShown<QFileDialog>([&](QFileDialog* d) {
        openedIn = d->directory().absolutePath();
        d->reject();
    });
    QCOMPARE(nextRun.openFileName("Open", "Any file (*)"), QString());
    QCOMPARE(openedIn, may);
}

void FileDialogsTest::eachKindOfFileKeepsItsOwnFolder()
{
    // Worksheets in sheets/, FOV files in fov/, exports in tracks/: each dialog of the window
    // starts where the last one of its kind ended, also in the next run.
    QDir top(dir_->path());
    for (const char* d : {"img", "models", "sheets", "fov", "tracks"}) top.mkdir(d);
    const QString sheet = dir_->filePath("sheets/plan.txt"), fov = dir_->filePath("fov/sat.txt");
    writeFile(sheet, "Lat, Lon, Speed\r\n10, 20, 100\r\n11, 21, 100\r\n");
    writeFile(fov, "not read here");
    testing::RecordingPrompt prompt;
    testing::RecordingDesktop desktop;
    QStringList startedIn;
    // Notes where the dialog starts, then goes to the file's folder and types its name.
    auto answer = [&](const QString& path) {
        whenShown<QFileDialog>([&, path](QFileDialog* d) {
            startedIn << d->directory().absolutePath();
            d->setDirectory(QFileInfo(path).absolutePath());  // the user goes there
            typeName(d, QFileInfo(path).fileName());
        });
    };
    {
        gui::QtDialogs dialogs(settings_.get());
        gui::MainWindow window({&prompt, &dialogs, &desktop}, dir_->path());
        window.show();
        answer(sheet);
        window.findChild<QAction*>("mLoad")->trigger();
        QCOMPARE(window.worksheet().cell(worksheet::colLat, 2), std::string("11"));
        window.findChild<QAction*>("mSatFileCreate")->trigger();
        answer(fov);
        QTest::mouseClick(window.findChild<QPushButton*>("btnSatBrowse"), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QPushButton*>("btnCAL"), Qt::LeftButton);
        answer(dir_->filePath("tracks/plan.gpx"));
        window.findChild<QAction*>("mExportGpx")->trigger();
        QVERIFY(QFile::exists(dir_->filePath("tracks/plan.gpx")));

        answer(sheet);
        window.findChild<QAction*>("mLoad")->trigger();
        QTest::mouseClick(window.findChild<QPushButton*>("btnCAL"), Qt::LeftButton);
        answer(dir_->filePath("tracks/plan"));
        window.findChild<QPushButton*>("btnSaveKML")->click();
        QVERIFY(QFile::exists(dir_->filePath("tracks/plan.kml")));
    }
    // The first dialog of each kind starts in the folder of the dialogs without a kind.
    QCOMPARE(startedIn, QStringList({dir_->path(), dir_->path(), dir_->path(), dir_->filePath("sheets"),
                                     dir_->filePath("tracks")}));

    gui::QtDialogs nextRun(settings_.get());
    QCOMPARE(nextRun.lastFolder(gui::FileKind::Worksheet), dir_->filePath("sheets"));
    QCOMPARE(nextRun.lastFolder(gui::FileKind::Fov), dir_->filePath("fov"));
    QCOMPARE(nextRun.lastFolder(gui::FileKind::Track), dir_->filePath("tracks"));
    QCOMPARE(nextRun.lastFolder(gui::FileKind::Picture), dir_->path());
}

void FileDialogsTest::saveThroughTheWindowKeepsTheOtherFile()
{
    // Save Worksheet in the window with the real dialog: typing "keep" beside an existing
    // keep.txt asks first; No, then Cancel, leaves keep.txt as it was.
    writeFile(dir_->filePath("keep.txt"), "old");
    QDir(dir_->path()).mkdir("img");
    QDir(dir_->path()).mkdir("models");
    testing::RecordingPrompt prompt;
    gui::QtDialogs dialogs(settings_.get());
    testing::RecordingDesktop desktop;
    gui::MainWindow window({&prompt, &dialogs, &desktop}, dir_->path());
    window.show();
    window.worksheet().setCell(worksheet::colLat, 1, "12");
    bool asked = false;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        QCOMPARE(d->parentWidget(), static_cast<QWidget*>(&window));
        whenShown<QMessageBox>([&, d](QMessageBox* box) {
            asked = box->text().startsWith("keep.txt already exists");
            box->button(QMessageBox::No)->click();
            QTimer::singleShot(50, d, [d] { d->reject(); });
        });
        typeName(d, "keep");
    });
    window.findChild<QAction*>("mSaveAll")->trigger();
    QVERIFY(asked);
    QCOMPARE(testing::readFile(dir_->filePath("keep.txt")), QByteArray("old"));
    QVERIFY(!window.document()->worksheetSaved());

    whenShown<QFileDialog>([&](QFileDialog* d) {
        whenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        typeName(d, "keep");
    });
    window.findChild<QAction*>("mSaveAll")->trigger();
    QVERIFY(testing::readFile(dir_->filePath("keep.txt")).contains("\r\n12\r\n"));
    QVERIFY(window.document()->worksheetSaved());
}

void FileDialogsTest::exportsThroughTheWindowKeepTheOtherFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("written");
    QTest::newRow("Save as KMZ") << "mSaveKmz"
                                 << "found.kmz";
    QTest::newRow("Export GPX") << "mExportGpx"
                                << "found.gpx";
}

void FileDialogsTest::exportsThroughTheWindowKeepTheOtherFile()
{
    // Typing "found" beside an existing found.kmz asks first; No, then Cancel, leaves it as it was.
    QFETCH(QString, command);
    QFETCH(QString, written);
    writeFile(dir_->filePath(written), "old");
    QDir(dir_->path()).mkdir("img");
    QDir(dir_->path()).mkdir("models");
    testing::RecordingPrompt prompt;
    gui::QtDialogs dialogs(settings_.get());
    testing::RecordingDesktop desktop;
    gui::MainWindow window({&prompt, &dialogs, &desktop}, dir_->path());
    window.show();
    const char* rows[][3] = {{"10", "20", "100"}, {"11", "21", "100"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) window.worksheet().setCell(worksheet::colLat + c, r + 1, rows[r][c]);
    QTest::mouseClick(window.findChild<QPushButton*>("btnCAL"), Qt::LeftButton);
    QVERIFY(window.document()->calcCurrent());

    QString asked;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        whenShown<QMessageBox>([&, d](QMessageBox* box) {
            asked = box->text();
            box->button(QMessageBox::No)->click();
            QTimer::singleShot(50, d, [d] { d->reject(); });
        });
        typeName(d, "found");
    });
    window.findChild<QAction*>(command)->trigger();
    QCOMPARE(asked, written + " already exists.\nDo you want to replace it?");
    QCOMPARE(testing::readFile(dir_->filePath(written)), QByteArray("old"));
}

QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_test.moc"
