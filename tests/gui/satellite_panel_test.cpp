// The satellite overpass panel, driven through the window: files and folder from answered
// dialogs, the window fields typed in, Generate, and the documents checked on disk.

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "app_look.h"
#include "core/kml/kml_check.h"
#include "gui_test_support.h"
#include "qt_prompt.h"

using namespace korvane;
using korvane::testing::Program;
using Panel = korvane::testing::SatellitePanelDriver;

namespace {

// The macro is turned into a QString first, so both + signs join strings instead of adding raw
// character pointers.
QString fov(const char* name) { return QString(KORVANE_TEST_DATA) + "/fov/" + name; }

}  // namespace

// Each test builds its own Program and Panel, so no recorded message, chosen file or written
// document carries over to the next. The usual order is setWindow, chooseFiles, chooseFolder, then
// generate; by the time generate returns, the messages of that run are in p.prompt.messages, where
// the checks read them.
class SatellitePanelTest : public QObject {
    Q_OBJECT
private slots:
    void fieldsAtStart();
    // Not a test of its own: Qt Test pairs it by the _data suffix with validation, which then runs
    // once for each row.
    void validation_data();
    void validation();
    void emptyFileListAndRootFolder();
    void runOverFixturesWritesDocuments();
    void aSecondClickDuringTheRunStartsNoSecondRun();
    void secondOfThreeFailsAndTheUserGoesOnOrStops();
    void singleFailingFile();
    void noProgressDialogBeforeValidationPassed();
    void runMessagesOpenInFrontOfTheProgressDialog();
    void cancelKeepsTheDialogUntilTheFileIsWritten();
    void dataCentreLink();
};

void SatellitePanelTest::fieldsAtStart()
{
    Program p;
    Panel panel(p);
    QVERIFY(p.find<QFrame>("pSat")->isVisible());
    QCOMPARE(p.find<QLineEdit>("strDateBeg")->text(), QString("2012mmdd"));
    QCOMPARE(p.find<QLineEdit>("strDateBeg")->maxLength(), 8);
    QCOMPARE(p.find<QLineEdit>("strTimeBeg")->text(), QString("0000"));
    QCOMPARE(p.find<QLineEdit>("strTimeStp")->text(), QString("2400"));
    QCOMPARE(p.find<QLineEdit>("strTimeStp")->maxLength(), 4);
    QVERIFY(p.find<QLineEdit>("outSatKML")->isReadOnly());
    QVERIFY(p.find<QPlainTextEdit>("Memo1")->toPlainText().startsWith("IMPORTANT: DO  NOT  \nchange the FOV filename"));
    // The initial dates fail, so nothing can run before they are edited.
    panel.chooseFiles({fov("Vesk_subsat_prediction_20120815T000000.txt")});
    panel.chooseFolder(p.dir.path());
    panel.generate();
    // The whole list is compared, so this also proves that the run stopped at the date check and
    // raised no further message.
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Error: Start/Stop Dates and/or Times..."});
    // rfind with position 0 can match only at the start of the text, so this is a "starts with"
    // test.
    QVERIFY(p.prompt.messages[0].text.rfind("Start Date = 2012mmdd \tStop Date = 2012mmdd\n", 0) == 0);
}

// Values in a row go in the order of the columns, and QFETCH in validation must use the same names
// and types. The start time 0000 and the stop date 20120815 are fixed there.
void SatellitePanelTest::validation_data()
{
    QTest::addColumn<QString>("dateBeg");
    QTest::addColumn<QString>("timeStp");
    QTest::addColumn<bool>("passes");
    QTest::newRow("2400 passes") << "20120815"
                                 << "2400" << true;
    QTest::newRow("2401 fails") << "20120815"
                                << "2401" << false;
    // 20061231 is a real date before the stop date, so neither a malformed date nor a reversed
    // window explains this refusal.
    QTest::newRow("2006 fails") << "20061231"
                                << "2400" << false;
    // The day is not checked against the length of the month: February 31 gets through.
    QTest::newRow("Feb 31 passes") << "20120231"
                                   << "2400" << true;
}

void SatellitePanelTest::validation()
{
    QFETCH(QString, dateBeg);
    QFETCH(QString, timeStp);
    QFETCH(bool, passes);
    Program p;
    Panel panel(p);
    QDir(p.dir.path()).mkdir("out");
    panel.setWindow(dateBeg, "0000", "20120815", timeStp);
    panel.chooseFiles({fov("Vesk_subsat_prediction_20120815T000000.txt")});
    panel.chooseFolder(p.dir.path() + "/out");
    panel.generate();
    QVERIFY(!p.prompt.messages.empty());
    // Only the first caption is looked at, because a run that passes validation still ends with
    // messages of its own. For the 2401 row passes is false, so the error caption must be there.
    const bool validationMessage = p.prompt.messages[0].caption == "Error: Start/Stop Dates and/or Times...";
    QCOMPARE(validationMessage, !passes);
}

void SatellitePanelTest::emptyFileListAndRootFolder()
{
    Program p;
    Panel panel(p);
    panel.setWindow("20120815", "0000", "20120815", "2400");
    panel.chooseFiles({fov("Vesk_subsat_prediction_20120815T000000.txt")});
    panel.chooseFiles({});  // cancelled: the memo still lists the file, the run has none
    QVERIFY(p.find<QPlainTextEdit>("inFOV")->toPlainText().contains("Vesk_subsat"));
    panel.chooseFolder(p.dir.path());
    // Dates and folder are good here, which leaves the missing files as the only reason to refuse.
    panel.generate();
    // Messages of both runs pile up in one list, so back() picks the latest.
    QCOMPARE(p.prompt.messages.back().caption, std::string("Input file list is empty ..."));

    // The list is filled again so that the next run gets beyond the empty-list check and reaches
    // the one for the folder.
    panel.chooseFiles({fov("Vesk_subsat_prediction_20120815T000000.txt")});
    panel.chooseFolder(QString());  // cancelled: the folder field is emptied
    QCOMPARE(p.find<QLineEdit>("outSatKML")->text(), QString());
    QCOMPARE(p.dialogs.folderTitles.back(), QString("Select Folder where Satellite KML Files are to be saved: "));
    panel.generate();
    QCOMPARE(p.prompt.messages.back().caption, std::string("No output directory selected ..."));
    QCOMPARE(p.dialogs.openTitles.back(), QString("Open 1 or more Satellite FOV files ..."));
}

// Two input files must give three documents, so one input can hold more than one satellite. Output
// names are made of the satellite, then start date and time, then stop date and time.
void SatellitePanelTest::runOverFixturesWritesDocuments()
{
    Program p;
    Panel panel(p);
    QDir(p.dir.path()).mkdir("out");
    panel.setWindow("20120815", "0000", "20120815", "2400");
    panel.chooseFiles({fov("Zo-Lint_subsatellite_prediction_20120815T000000.txt"),
                       fov("Lumo_UBE_FOV_prediction_20120815T000000.txt")});
    panel.chooseFolder(p.dir.path() + "/out");
    panel.generate();
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Generate Satellite Overpass KML File ..."});
    QCOMPARE(p.prompt.messages[0].kind, MessageKind::Info);
    const QString summary = QString::fromStdString(p.prompt.messages[0].text);
    QVERIFY(summary.startsWith("ALL DONE.  Successfully created KML output files:\n\n"));
    for (const char* name : {"FENWA_20120815_0000_20120815_2400.kml", "VESK_20120815_0000_20120815_2400.kml",
                             "LUMO-UBE_20120815_0000_20120815_2400.kml"}) {
        QVERIFY2(summary.contains(panel.out(name)), name);
        QFile f(panel.out(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray doc = f.readAll();
        QVERIFY(testing::parseKml(doc.toStdString()));
        // Images are linked by full path to img beside the out folder, not inside it.
        QVERIFY(doc.contains(("<href>" + p.dir.path() + "/img/").toUtf8()));
    }
}

void SatellitePanelTest::aSecondClickDuringTheRunStartsNoSecondRun()
{
    // A double click on Generate: the second click comes while the first run is going (before
    // its progress dialog shows and blocks the window) and starts no run of its own.
    Program p;
    Panel panel(p);
    QDir(p.dir.path()).mkdir("out");
    panel.setWindow("20120815", "0000", "20120815", "2400");
    panel.chooseFiles({fov("Lumo_UBE_FOV_prediction_20120815T000000.txt")});
    panel.chooseFolder(p.dir.path() + "/out");
    auto* generate = p.find<QPushButton>("btnCreateSatKML");
    bool clickedDuringRun = false;
    // The timer has to be set before generate, which returns only when the run is over. With a
    // delay of 0 it fires as soon as the run lets events through.
    QTimer::singleShot(0, generate, [&] {
        clickedDuringRun = true;
        generate->click();
    });
    panel.generate();
    // Without this check the single caption below would prove nothing, since the second click
    // might never have come.
    QVERIFY(clickedDuringRun);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Generate Satellite Overpass KML File ..."});
    QVERIFY(generate->isEnabled());
}

void SatellitePanelTest::secondOfThreeFailsAndTheUserGoesOnOrStops()
{
    for (bool goOn : {true, false}) {
        // A new Program for each answer gives an empty out folder, so a document from the first
        // pass can't satisfy the check in the second.
        Program p;
        Panel panel(p);
        QDir(p.dir.path()).mkdir("out");
        panel.setWindow("20120815", "0000", "20120815", "2400");
        panel.chooseFiles({fov("Vesk_subsat_prediction_20120815T000000.txt"),
                           p.dir.path() + "/Dorn_prediction_20120815T000000.txt",
                           fov("vesk_vorna_fov_prediction_20120815T000000.txt")});
        panel.chooseFolder(p.dir.path() + "/out");
        // Queued before the run, because the question is asked and answered inside generate.
        p.prompt.answers = {goOn};
        panel.generate();
        QCOMPARE(p.prompt.messages[0].kind, MessageKind::Question);
        QVERIFY(QString::fromStdString(p.prompt.messages[0].text).contains("Do you want to continue processing"));
        // The third document exists exactly when the user chose to go on.
        QCOMPARE(QFile::exists(panel.out("VESK-VORNA_20120815_0000_20120815_2400.kml")), goOn);
        if (goOn) {
            QCOMPARE(p.prompt.messages.size(), size_t(2));
            const QString summary = QString::fromStdString(p.prompt.messages[1].text);
            QVERIFY(summary.startsWith("ALL DONE. However problems were encountered creating KML output files:"));
            // Three matches, because the summary also names the document that failed.
            QCOMPARE(summary.count("_2400.kml"), 3);
            QCOMPARE(summary.count("_2400.kml  (failed: "), 1);  // the file that was not written
        } else {
            QCOMPARE(p.prompt.messages.size(), size_t(1));  // no summary
        }
    }
}

void SatellitePanelTest::singleFailingFile()
{
    Program p;
    Panel panel(p);
    panel.setWindow("20120815", "0100", "20120815", "0100");  // one record: too few
    panel.chooseFiles({fov("Vesk_subsat_prediction_20120815T000000.txt")});
    panel.chooseFolder(p.dir.path());
    panel.generate();
    QCOMPARE(p.prompt.captions(),
             (std::vector<std::string>{"Data Error", "Generate Satellite Overpass KML File Failed ...",
                                       "Generate Satellite Overpass KML File ..."}));
    // With a single file there is nothing to go on to, so this is a plain error and not the
    // question asked when other files remain.
    QCOMPARE(p.prompt.messages[1].kind, MessageKind::Error);
    QVERIFY(p.prompt.messages[2].text.rfind("ALL DONE. However problems", 0) == 0);
}

// Searches all widgets of the application, as the tests hold no pointer to the dialog the run
// creates. Returns null when none is on screen; one that exists but is hidden doesn't count.
QProgressDialog* visibleProgressDialog()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

void SatellitePanelTest::noProgressDialogBeforeValidationPassed()
{
    // Two ways to be refused: a file with the untouched initial dates, then good dates with no
    // file.
    for (bool withFile : {true, false}) {
        Program p;
        Panel panel(p);
        if (withFile)
            panel.chooseFiles({fov("Vesk_subsat_prediction_20120815T000000.txt")});  // the dates fail
        else
            panel.setWindow("20120815", "0000", "20120815", "2400");  // no file
        panel.chooseFolder(p.dir.path());
        bool progressShown = false;
        p.prompt.onMessage = [&](const testing::RecordedMessage&) {
            // A QProgressDialog starts its show timer when constructed, 4000 ms by default, so
            // even one created too early and never shown would appear during this wait.
            QTest::qWait(withFile ? 4200 : 100);  // the user reads the message (a progress dialog shows by 4 s)
            // Once seen, the flag stays set, even if the dialog is gone by a later message.
            progressShown = progressShown || visibleProgressDialog();
        };
        panel.generate();
        QCOMPARE(p.prompt.messages.size(), size_t(1));
        QVERIFY(!progressShown);
        QVERIFY(!visibleProgressDialog());
    }
}

void SatellitePanelTest::runMessagesOpenInFrontOfTheProgressDialog()
{
    Program p;
    Panel panel(p);
    panel.setWindow("20120815", "0100", "20120815", "0100");  // one record: too few
    panel.chooseFiles({fov("Vesk_subsat_prediction_20120815T000000.txt")});
    panel.chooseFolder(p.dir.path());
    QStringList owners;  // the window each message box would belong to
    p.prompt.onMessage = [&](const testing::RecordedMessage&) {
        // Asked while the message is up, because the answer changes as the progress dialog comes
        // and goes.
        QWidget* parent = gui::dialogParent();
        owners << (parent ? parent->metaObject()->className() : "none");
    };
    panel.generate();
    QCOMPARE(p.prompt.captions(),
             (std::vector<std::string>{"Data Error", "Generate Satellite Overpass KML File Failed ...",
                                       "Generate Satellite Overpass KML File ..."}));
    QCOMPARE(owners.size(), 3);
    QVERIFY2(owners[0].contains("Dialog") && owners[1] == owners[0], qPrintable(owners.join(',')));
    QCOMPARE(owners[2], QString("korvane::gui::MainWindow"));  // the summary, after the dialog went
}

void SatellitePanelTest::cancelKeepsTheDialogUntilTheFileIsWritten()
{
    // A day of records at one second makes a document written in several steps.
    Program p;
    Panel panel(p);
    QDir(p.dir.path()).mkdir("out");
    const QString big = p.dir.path() + "/Vesk_subsat_prediction_20120815T000000.txt";
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("# FOV prediction\n#\n#\n#\n#\n#\n");
        // 86400 seconds make one day: s = 3661 gives 010101, the last gives 235959. The first
        // value stays within 60 either side of zero; the second climbs from -180 to just below
        // 180, as 86400 / 240 = 360.
        for (int s = 0; s < 86400; ++s)
            f.write(QString::asprintf("20120815T%02d%02d%02d.000Z %.3f %.3f\n", s / 3600, s / 60 % 60, s % 60,
                                      60 * std::sin(s / 955.0), std::fmod(s / 240.0, 360.0) - 180)
                        .toLatin1());
    }
    panel.setWindow("20120815", "0000", "20120815", "2400");
    panel.chooseFiles({p.dir.path() + "/Dorn_prediction_20120815T000000.txt", big,
                       fov("Lumo_UBE_FOV_prediction_20120815T000000.txt")});
    panel.chooseFolder(p.dir.path() + "/out");
    p.prompt.answers = {true};  // go on after the first file, which does not exist

    // Becomes null by itself if the dialog is deleted, so a later tick never touches a dead
    // object.
    QPointer<QProgressDialog> dialog;
    // -1 means Cancel has not been pressed yet; the poll below uses it to tell its two phases
    // apart.
    int valueAtCancel = -1, valueAfter = -1;
    bool stayed = true;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QProgressDialog* shown = visibleProgressDialog();
        if (valueAtCancel < 0) {
            // With three files, a value above a third of the maximum means the first is done: for
            // a maximum of 300, anything over 100.
            if (!shown || shown->value() <= shown->maximum() / 3) return;  // the second file is being written
            dialog = shown;
            // Stored before the key is sent, so any tick from then on takes the second phase and
            // Escape is pressed only once.
            valueAtCancel = shown->value();
            QTest::keyClick(shown, Qt::Key_Escape);
            return;
        }
        if (!dialog || dialog->isHidden())
            stayed = false;
        else
            valueAfter = std::max(valueAfter, dialog->value());
    });
    poll.start(0);
    panel.generate();
    // Stopped at once: a tick after the dialog has closed would wrongly clear stayed.
    poll.stop();
    // Proves Cancel was really pressed in mid-run; otherwise the checks that follow would say
    // little.
    QVERIFY(valueAtCancel >= 0);
    QVERIFY(stayed);
    QVERIFY(valueAfter > valueAtCancel);  // the bar went on within the file after the Cancel
    QVERIFY(!visibleProgressDialog());
    const QByteArray doc = testing::readFile(panel.out("VESK_20120815_0000_20120815_2400.kml"));
    QVERIFY(doc.endsWith("</kml>\n"));  // the file being written was finished
    // The third file comes after the Cancel and must not be started.
    QVERIFY(!QFile::exists(panel.out("LUMO-UBE_20120815_0000_20120815_2400.kml")));
    const std::string summary = p.prompt.messages.back().text;
    QVERIFY2(summary.rfind("CANCELLED.", 0) == 0, summary.c_str());
    // A failure from before the Cancel is still listed in the cancelled summary.
    QVERIFY(summary.find("DORN_20120815_0000_20120815_2400.kml  (failed: input file cannot be read)") !=
            std::string::npos);
}

void SatellitePanelTest::dataCentreLink()
{
    Program p;
    Panel panel(p);
    QTest::mouseClick(p.find<QLabel>("urlYelmo"), Qt::LeftButton);
    QCOMPARE(p.desktop.opened.size(), size_t(1));
    QVERIFY(p.desktop.opened[0].startsWith("https://"));
    QTest::mouseClick(p.find<QPushButton>("btnSatClose"), Qt::LeftButton);
    QVERIFY(!p.find<QFrame>("pSat")->isVisible());
}

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform when constructed. A value
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvane::gui::applyApplicationLook(app);
    SatellitePanelTest test;
    // qExec returns the number of failed tests, so the process exits with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "satellite_panel_test.moc"
