// The flight date, the time-tagged documents and the coincidence table, driven through the
// window: the date typed into its dialog, check boxes ticked, buttons pressed, the table read.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app_look.h"
#include "coincide/table.h"
#include "coincidence_window.h"
#include "core/kml/kml_check.h"
#include "gui_test_support.h"

using namespace korvane;
using korvane::testing::Program;

namespace {

QString data(const char* name) { return QString(KORVANE_TEST_DATA) + "/" + name; }

// Opens the meridian flight (row 1 at 14:00 UTC), sets the date and calculates.
void openMeridianFlight(Program& p, const char* date = "2012-08-15")
{
    p.show();
    p.dialogs.paths.push_back(data("meridian_flight.txt"));
    p.find<QAction>("mLoad")->trigger();
    if (date) {
        p.dialogs.textAnswers.push_back(QString(date));
        p.find<QAction>("mFlightDate")->trigger();
    }
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
}

// A ground track along the equator from 12:00, through (0, 0) at 12:04:30.
QString equatorFov(Program& p)
{
    const QString path = p.dir.path() + "/Test_prediction_20120815T000000.txt";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < 6; ++i) f.write("# header\n");
    for (int i = 0; i < 10; ++i)
        f.write(QString::asprintf("20120815T12%02d00.000Z %.4f %.4f\n", i, -0.45 + 0.1 * i, -4.5 + i).toLatin1());
    return path;
}

// A ground track north along longitude 0.5 through the equator at 14:18:31, when the aircraft
// is at (0, 0): no crossing, a closest approach of 55.6 km.
QString northFov(Program& p)
{
    const QString path = p.dir.path() + "/Near_prediction_20120815T000000.txt";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < 6; ++i) f.write("# header\n");
    const char* records[] = {"141431.000Z -4 0.5", "141631.000Z -2 0.5", "141831.000Z 0 0.5", "142031.000Z 2 0.5",
                             "142231.000Z 4 0.5"};
    for (const char* r : records) f.write(QByteArray("20120815T") + r + "\n");
    return path;
}

gui::CoincidenceWindow* openCoincidences(Program& p)
{
    p.find<QAction>("mFindCoincidences")->trigger();
    auto* w = p.form->findChild<gui::CoincidenceWindow*>("fCoincidences");
    if (w && !QTest::qWaitForWindowExposed(w)) return nullptr;
    return w;
}

}  // namespace

class FlightTimeTest : public QObject {
    Q_OBJECT
private slots:
    void flightDateDialogTitleFileAndUndo();
    void trackTimeTagsOnlyWhenTicked();
    void overpassTimeTagsFromThePanel();
    void coincidenceTableFindSortCopySave();
    void aSecondClickDuringFindStartsNoSecondSearch();
    void coincidenceErrors();
    void coincidenceSaveAsksForTheFileReallyWritten_data();
    void coincidenceSaveAsksForTheFileReallyWritten();
};

void FlightTimeTest::flightDateDialogTitleFileAndUndo()
{
    Program p;
    p.show();
    const QString title = p.form->windowTitle();
    QVERIFY(!title.contains("2012"));
    // A date that does not exist is refused and asked again, with what was typed.
    p.dialogs.textAnswers = {QString("2012-02-30"), QString("2012-08-15")};
    p.find<QAction>("mFlightDate")->trigger();
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Flight Date Error ..."});
    QCOMPARE(p.dialogs.asked.size(), size_t(2));
    QCOMPARE(p.dialogs.asked[1].text, QString("2012-02-30"));
    QVERIFY(p.ws().flightDate);
    QVERIFY(p.form->windowTitle().contains("Flight date 2012-08-15 UTC"));
    QVERIFY(!p.doc().worksheetSaved());

    // Saved in the header line, and read back.
    const QString file = p.dir.path() + "/dated.txt";
    p.dialogs.paths.push_back(file);
    p.find<QAction>("mSaveAll")->trigger();
    QVERIFY(testing::readFile(file).startsWith("Lat(+-90), "));
    QVERIFY(testing::readFile(file).contains("Comments, FlightDate=2012-08-15\r\n"));

    // The dialog starts on the date; an empty answer clears it; Undo brings it back.
    p.dialogs.textAnswers.push_back(QString(""));
    p.find<QAction>("mFlightDate")->trigger();
    QCOMPARE(p.dialogs.asked.back().text, QString("2012-08-15"));
    QVERIFY(!p.ws().flightDate);
    QCOMPARE(p.form->windowTitle().remove('*'), title.isEmpty() ? title : QString(title).remove('*'));
    p.find<QAction>("mUndo")->trigger();
    QVERIFY(p.ws().flightDate);
    QVERIFY(p.form->windowTitle().contains("2012-08-15"));

    // Cancel changes nothing.
    p.find<QAction>("mFlightDate")->trigger();
    QVERIFY(p.ws().flightDate);

    p.dialogs.paths.push_back(file);
    p.find<QAction>("mLoad")->trigger();
    QVERIFY(p.ws().flightDate);
}

void FlightTimeTest::trackTimeTagsOnlyWhenTicked()
{
    Program p;
    openMeridianFlight(p);
    auto* tags = p.find<QCheckBox>("cbTimeTags");
    QVERIFY(tags && tags->isVisible());
    QVERIFY(!tags->isChecked());
    const QString plain = p.dir.path() + "/plain.kml", tagged = p.dir.path() + "/tagged.kml";
    p.dialogs.paths.push_back(plain);
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QVERIFY(!testing::readFile(plain).contains("TimeStamp"));
    QVERIFY(!testing::readFile(plain).isEmpty());

    QTest::mouseClick(tags, Qt::LeftButton);
    QVERIFY(tags->isChecked());
    p.dialogs.paths.push_back(tagged);
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    const QByteArray doc = testing::readFile(tagged);
    QVERIFY(doc.contains("<TimeStamp><when>2012-08-15T14:37:03Z</when></TimeStamp>"));
    QVERIFY(doc.contains("<name>Aircraft</name>"));
    QVERIFY2(testing::parseKml(doc.toStdString()), testing::parseKml(doc.toStdString()).errors.c_str());

    // Without a date the export says why and writes nothing new.
    p.dialogs.textAnswers.push_back(QString(""));
    p.find<QAction>("mFlightDate")->trigger();
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    p.prompt.messages.clear();
    QTest::mouseClick(p.find<QPushButton>("btnUpdateKML"), Qt::LeftButton);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Flight Time Error ..."});
    QCOMPARE(testing::readFile(tagged), doc);
}

void FlightTimeTest::overpassTimeTagsFromThePanel()
{
    Program p;
    testing::SatellitePanelDriver panel(p);
    panel.chooseFiles({equatorFov(p)});
    panel.chooseFolder(p.dir.path());
    panel.setWindow("20120815", "0000", "20120815", "2400");
    auto* tags = p.find<QCheckBox>("cbSatTimeTags");
    QVERIFY(tags && tags->isVisible());
    QTest::mouseClick(tags, Qt::LeftButton);
    panel.generate();
    const QByteArray doc = testing::readFile(p.dir.path() + "/TEST_20120815_0000_20120815_2400.kml");
    QVERIFY(doc.contains("<TimeSpan><begin>2012-08-15T12:00:00.000Z</begin><end>2012-08-15T12:09:00.000Z</end>"));
    QVERIFY(doc.contains("<TimeStamp><when>2012-08-15T12:04:00.000Z</when></TimeStamp>"));
}

void FlightTimeTest::coincidenceTableFindSortCopySave()
{
    Program p;
    openMeridianFlight(p);
    // The files chosen on the overpass panel are where the window starts.
    p.find<QAction>("mSatFileCreate")->trigger();
    p.dialogs.fileLists.push_back({equatorFov(p), northFov(p)});
    QTest::mouseClick(p.find<QPushButton>("btnSatBrowse"), Qt::LeftButton);

    gui::CoincidenceWindow* w = openCoincidences(p);
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->parentWidget(), static_cast<QWidget*>(p.form.get()));
    QVERIFY(w->findChild<QPlainTextEdit*>("coincidenceFiles")
                ->toPlainText()
                .endsWith("Near_prediction_20120815T000000.txt"));
    QCOMPARE(w->findChild<QSpinBox*>("spinWithin")->value(), 120);
    QCOMPARE(w->findChild<QSpinBox*>("spinMaxKm")->value(), 2000);
    QVERIFY(!w->findChild<QPushButton*>("btnCopyCoincidences")->isEnabled());

    QTest::mouseClick(w->findChild<QPushButton*>("btnFindCoincidences"), Qt::LeftButton);
    QTableWidget* t = w->table();
    QCOMPARE(t->rowCount(), 2);  // TEST's crossing (its pass is over before the flight), NEAR's closest approach
    auto cellText = [&](int row, int col) { return t->item(row, col)->text(); };
    auto rowOf = [&](const char* kind) {
        for (int r = 0; r < t->rowCount(); ++r)
            if (cellText(r, coincide::colKind) == kind) return r;
        return -1;
    };
    const int crossing = rowOf("crossing");
    QVERIFY(crossing >= 0);
    QCOMPARE(cellText(crossing, coincide::colAircraftUtc), QString("2012-08-15T14:18:31Z"));
    QCOMPARE(cellText(crossing, coincide::colSatelliteUtc), QString("2012-08-15T12:04:30Z"));
    QCOMPARE(cellText(crossing, coincide::colOffset), QString("+134.0"));
    const int closest = rowOf("closest");
    QCOMPARE(cellText(closest, coincide::colSatellite), QString("NEAR"));
    QCOMPARE(cellText(closest, coincide::colDistance), QString("55.6"));
    QVERIFY(w->findChild<QLabel*>("lblCoincidenceSummary")->text().startsWith("1 crossing(s), 1 closest"));

    // Sorted by distance, descending: the closest approach (some km) before the crossing (0.0).
    t->horizontalHeader()->setSortIndicator(coincide::colDistance, Qt::DescendingOrder);
    QCOMPARE(cellText(0, coincide::colKind), QString("closest"));
    t->horizontalHeader()->setSortIndicator(coincide::colDistance, Qt::AscendingOrder);
    QCOMPARE(cellText(0, coincide::colKind), QString("crossing"));

    // Copy gives the rows as shown, tab-separated, with the header line.
    QTest::mouseClick(w->findChild<QPushButton*>("btnCopyCoincidences"), Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.startsWith("Kind\tSatellite\tTrack\t"));
    QVERIFY(copied.indexOf("\r\ncrossing\t") < copied.indexOf("\r\nclosest\t"));
    QGuiApplication::clipboard()->clear();
    t->setFocus();
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);

    p.dialogs.paths.push_back(p.dir.path() + "/found");
    QTest::mouseClick(w->findChild<QPushButton*>("btnSaveCoincidenceCsv"), Qt::LeftButton);
    QCOMPARE(QString::fromUtf8(testing::readFile(p.dir.path() + "/found.csv")), QString(copied).replace('\t', ','));
    p.dialogs.paths.push_back(p.dir.path() + "/found.kml");
    QTest::mouseClick(w->findChild<QPushButton*>("btnSaveCoincidenceKml"), Qt::LeftButton);
    const std::string kml = testing::readFile(p.dir.path() + "/found.kml").toStdString();
    QVERIFY2(testing::parseKml(kml), testing::parseKml(kml).errors.c_str());
    QVERIFY(kml.find("<name>TEST 12:04Z (+134.0 min)</name>") != std::string::npos);
    QVERIFY(p.prompt.messages.empty());

    // 60 minutes before the flight no longer reach TEST's records; 50 km is not enough for NEAR.
    w->findChild<QSpinBox*>("spinWithin")->setValue(60);
    QTest::mouseClick(w->findChild<QPushButton*>("btnFindCoincidences"), Qt::LeftButton);
    QCOMPARE(t->rowCount(), 1);
    QCOMPARE(cellText(0, coincide::colKind), QString("closest"));
    // The summary says that TEST's file holds nothing in that span: not the same as no coincidence.
    QCOMPARE(w->findChild<QLabel*>("lblCoincidenceSummary")->text(),
             QString("0 crossing(s), 1 closest approach(es) within 2000 km; 1 file(s) with fewer than two records "
                     "within the flight's span (Test_prediction_20120815T000000.txt)"));
    w->findChild<QSpinBox*>("spinMaxKm")->setValue(50);
    QTest::mouseClick(w->findChild<QPushButton*>("btnFindCoincidences"), Qt::LeftButton);
    QCOMPARE(t->rowCount(), 0);
    QVERIFY(!w->findChild<QPushButton*>("btnSaveCoincidenceCsv")->isEnabled());
}

void FlightTimeTest::aSecondClickDuringFindStartsNoSecondSearch()
{
    // A double click on Find: the second click comes while the search is going (before its
    // progress dialog shows and blocks the window) and starts no search of its own, so that a
    // file that cannot be read is reported once.
    Program p;
    openMeridianFlight(p);
    gui::CoincidenceWindow* w = openCoincidences(p);
    QVERIFY(w);
    p.dialogs.fileLists.push_back({p.dir.path() + "/missing_prediction_20120815T000000.txt", equatorFov(p)});
    QTest::mouseClick(w->findChild<QPushButton*>("btnCoincidenceBrowse"), Qt::LeftButton);
    p.prompt.messages.clear();
    auto* find = w->findChild<QPushButton*>("btnFindCoincidences");
    bool clickedDuringSearch = false;
    QTimer::singleShot(0, find, [&] {
        clickedDuringSearch = true;
        find->click();
    });
    QTest::mouseClick(find, Qt::LeftButton);
    QVERIFY(clickedDuringSearch);
    QCOMPARE(p.prompt.messages.size(), size_t(1));
    QVERIFY(find->isEnabled());
}

void FlightTimeTest::coincidenceErrors()
{
    Program p;
    openMeridianFlight(p, nullptr);
    gui::CoincidenceWindow* w = openCoincidences(p);
    QVERIFY(w);
    QTest::mouseClick(w->findChild<QPushButton*>("btnFindCoincidences"), Qt::LeftButton);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Input file list is empty ..."});

    p.dialogs.fileLists.push_back({equatorFov(p)});
    QTest::mouseClick(w->findChild<QPushButton*>("btnCoincidenceBrowse"), Qt::LeftButton);
    p.prompt.messages.clear();
    QTest::mouseClick(w->findChild<QPushButton*>("btnFindCoincidences"), Qt::LeftButton);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Flight Time Error ..."});
    QVERIFY(p.prompt.messages[0].text.find("No flight date") != std::string::npos);

    // A cell typed after Calculate: the results are not current.
    p.dialogs.textAnswers.push_back(QString("2012-08-15"));
    p.find<QAction>("mFlightDate")->trigger();
    QApplication::setActiveWindow(p.form.get());
    QVERIFY(QTest::qWaitForWindowActive(p.form.get()));
    p.enter(worksheet::colSpeed, 1, "120");
    QTRY_VERIFY(!p.doc().calcCurrent());
    p.prompt.messages.clear();
    QTest::mouseClick(w->findChild<QPushButton*>("btnFindCoincidences"), Qt::LeftButton);
    QCOMPARE(p.prompt.messages.size(), size_t(1));
    QCOMPARE(p.prompt.messages[0].kind, MessageKind::Warning);
    // Its own caption: nothing is being updated here.
    QCOMPARE(p.prompt.messages[0].caption, std::string("Warning -- Times & distances out of date ..."));
    QCOMPARE(p.prompt.messages[0].text,
             std::string("Changes to the worksheet were detected. First, you need to press the\n"
                         "\"Calculate...\" button to update the \"Times & distances\" values.\n"));
    QCOMPARE(w->table()->rowCount(), 0);
    // The profile plot keeps the caption it has always had.
    p.prompt.messages.clear();
    p.find<QAction>("AltitudeVsTime1")->trigger();
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Warning -- updating the KML file ... "});
}

void FlightTimeTest::coincidenceSaveAsksForTheFileReallyWritten_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("written");
    QTest::newRow("CSV") << "btnSaveCoincidenceCsv"
                         << "found.csv";
    QTest::newRow("KML") << "btnSaveCoincidenceKml"
                         << "found.kml";
}

void FlightTimeTest::coincidenceSaveAsksForTheFileReallyWritten()
{
    // With the program's own save dialog: typing "found" beside an existing found.csv asks
    // before replacing it, and No then Cancel leaves the file as it was.
    QFETCH(QString, button);
    QFETCH(QString, written);
    Program p;
    openMeridianFlight(p);
    QFile old(p.dir.path() + "/" + written);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QSettings settings(p.dir.path() + "/settings.ini", QSettings::IniFormat);
    settings.setValue("dialogs/lastFolder", p.dir.path());
    gui::QtDialogs dialogs(&settings);
    gui::CoincidenceWindow w(p.form.get(), p.doc(), p.prompt, dialogs, {});
    w.setFovFiles({equatorFov(p), northFov(p)});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.find();
    QCOMPARE(w.table()->rowCount(), 2);

    QString asked;
    bool dialogClosed = false;
    QTimer answer;
    int step = 0;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            asked = box->text();
            box->button(QMessageBox::No)->click();
        } else if (auto* d = qobject_cast<QFileDialog*>(modal); d && d->isVisible()) {
            if (step++ == 0) {
                // Typed outside this slot: the question it raises runs its own event loop, in
                // which this timer must fire again to answer it.
                QTimer::singleShot(0, d, [d] {
                    auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
                    edit->setFocus();
                    edit->selectAll();
                    QTest::keyClicks(edit, "found");
                    QTest::keyClick(edit, Qt::Key_Return);
                });
            } else if (!asked.isEmpty()) {
                d->reject();
                dialogClosed = true;
            }
        }
    });
    answer.start(50);
    QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
    answer.stop();
    QCOMPARE(asked, written + " already exists.\nDo you want to replace it?");
    QVERIFY(dialogClosed);
    QCOMPARE(testing::readFile(p.dir.path() + "/" + written), QByteArray("old"));
    QVERIFY(!QFile::exists(p.dir.path() + "/found"));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvane::gui::applyApplicationLook(app);
    FlightTimeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "flight_time_test.moc"
