// Import GPX, Import KML/KMZ, Export GPX and Save as KMZ through the real window, with the
// dialogs answered by the test.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include "exchange/gpx_reader.h"
#include "exchange/kml_reader.h"
#include "gui_test_support.h"

using namespace korvane;
using korvane::testing::Program;
using namespace korvane::worksheet;

namespace {

// The macro has to expand to a string literal: QStringLiteral needs one, and the next constant
// joins "/../.." to it at compile time, which puts the program folder two levels above the test
// data.
const QString testData = QStringLiteral(KORVANE_TEST_DATA);
const QString programFolder = QStringLiteral(KORVANE_TEST_DATA "/../..");

// QVERIFY returns only from this helper, so after a failed open the calling test still runs its
// next lines with the failure already recorded. The bytes reach the disk when `f` is destroyed at
// the end, hence before any import opens the path.
void writeText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Types a small flight into the grid and calculates it.
void typeFlightAndCalculate(Program& p)
{
    // Only the latitude is addressed by column. The two entries after it go to wherever Tab has
    // moved the focus, so these calls can't be reordered or separated by others that move the
    // focus.
    p.enter(colLat, 1, "37.5", Qt::Key_Tab);
    p.type("-76.5");
    Program::key(Qt::Key_Tab);
    p.type("160");
    Program::key(Qt::Key_Return);
    p.enter(colLat, 2, "38", Qt::Key_Tab);
    p.type("-75");
    Program::key(Qt::Key_Tab);
    p.type("150");
    Program::key(Qt::Key_Return);
    // Row 1 gets no altitude and no comment; the tests therefore look at the second point when
    // they check that these survive an export.
    p.enter(colAltitude, 2, "6000");
    p.enter(colComments, 2, "Under the pass");
    // Waits for the last edit to arrive in the worksheet, so that the calculation below starts
    // from the complete flight.
    QTRY_COMPARE(p.cell(colComments, 2), QString("Under the pass"));
    p.find<QPushButton>("btnCAL")->click();
    // Both exports refuse to run without current results, so callers may trigger them only once
    // this holds.
    QTRY_VERIFY(p.doc().calcCurrent());
}

}  // namespace

// Drives the window's exchange commands end to end. Each test builds its own Program, whose
// scratch folder, recorded messages and scripted dialog answers are shared with no other test.
// Answers have to be set before the action is triggered, because the command consumes them while
// it runs; the checks afterwards read the cells, the recorded captions and the files written. Qt
// Test finds the tests as private slots, so a new one runs only if it is declared here.
class ExchangeTest : public QObject {
    Q_OBJECT
private slots:
    void importGpxAsksFirstThenIsOneUndoableStep();
    void importReportsWhatItSkippedAndRefusesBrokenFiles();
    void importKmzWhoseDocumentIsNotFirst();
    void importOfADatedExportSaysWhatItLeftOut();
    void exportGpxAndSaveKmzNeedCurrentResults();
    void exportGpxWritesTheFlight();
    void saveKmzPackagesTheIcons();
    void overpassPanelWritesKmzPackages();
};

void ExchangeTest::importGpxAsksFirstThenIsOneUndoableStep()
{
    Program p;
    p.show();
    // An unsaved edit is what makes the import ask about saving; on an untouched worksheet it asks
    // nothing.
    p.enter(colLat, 1, "12");
    QTRY_COMPARE(p.cell(colLat, 1), QString("12"));
    QVERIFY(!p.doc().worksheetSaved());

    // Cancel at the question: nothing is asked further and nothing changes.
    p.prompt.choices = {UserPrompt::Answer::Cancel};
    p.find<QAction>("mImportGpx")->trigger();
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Question: Save Worksheet? "});
    // An empty title list shows that Cancel ended the command before a file was asked for.
    QVERIFY(p.dialogs.openTitles.empty());
    QCOMPARE(p.cell(colLat, 1), QString("12"));

    // No: the edits are dropped for the file's points.
    p.prompt.messages.clear();
    p.prompt.choices = {UserPrompt::Answer::No};
    p.dialogs.paths = {testData + "/exchange/flight_bag.gpx"};
    p.find<QAction>("mImportGpx")->trigger();
    QCOMPARE(p.dialogs.openTitles.back(), QString("Import GPX ..."));
    QCOMPARE(p.cell(colLat, 1), QString("37.0853"));
    QCOMPARE(p.cell(colLon, 2), QString("-75.25"));
    QCOMPARE(p.cell(colAltitude, 2), QString("6096"));
    // The import gives positions, altitudes and comments but leaves the speed empty, which is why
    // the results are no longer current further down.
    QCOMPARE(p.cell(colSpeed, 1), QString());
    QCOMPARE(p.cell(colComments, 3), QString("LEG2 - Under the pass"));
    QCOMPARE(p.doc().waypointCount(), 4);
    QVERIFY(!p.doc().calcCurrent());
    QVERIFY(!p.doc().worksheetSaved());
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Question: Save Worksheet? "});  // nothing skipped

    // One step back gives the typed cell again, one forward the import.
    QCOMPARE(p.doc().undoStack()->undoText(), QString("Import flight_bag.gpx"));
    p.find<QAction>("mUndo")->trigger();
    // Undo must restore the typed 12 and also empty row 2, which only the import had filled. If
    // the import were stored cell by cell, one undo would leave other rows behind.
    QCOMPARE(p.cell(colLat, 1), QString("12"));
    QCOMPARE(p.cell(colLat, 2), QString());
    p.find<QAction>("mRedo")->trigger();
    QCOMPARE(p.cell(colLat, 4), QString("37.0853"));
}

void ExchangeTest::importReportsWhatItSkippedAndRefusesBrokenFiles()
{
    Program p;
    p.show();
    const QString track = p.dir.path() + "/track.gpx";
    QByteArray gpx = "<gpx version=\"1.1\" creator=\"t\"><trk><trkseg>";
    // Latitude climbs by 0.01 to 2.99 at i = 299, while longitude runs from 0 to 0.9 and falls
    // back every ten points. The zigzag gives the thinning corners to choose from.
    for (int i = 0; i < 300; ++i)
        gpx += QString("<trkpt lat=\"%1\" lon=\"%2\"/>").arg(i * 0.01).arg((i % 10) * 0.1).toUtf8();
    // The unreadable latitude makes this a skipped point: it has its own sentence in the report
    // and is not among the 300 from which 200 are dropped.
    gpx += "<trkpt lat=\"x\" lon=\"0\"/></trkseg></trk></gpx>";
    writeText(track, gpx);
    p.dialogs.paths = {track};
    p.find<QAction>("mImportGpx")->trigger();
    QVERIFY(p.prompt.messages.size() == 1);  // the worksheet was saved: no question
    QCOMPARE(p.prompt.messages[0].kind, MessageKind::Info);
    QCOMPARE(p.prompt.messages[0].caption, std::string("Import GPX ..."));
    QCOMPARE(p.prompt.messages[0].text,
             std::string("Imported 100 waypoints from the track of \"track.gpx\".\n\n"
                         "1 point without a valid latitude and longitude was skipped.\n\n"
                         "The track has 300 points; 200 were dropped to keep the 100 that matter most for its "
                         "shape.\n"));
    QCOMPARE(p.doc().waypointCount(), 100);
    // Row 100 holds 299 * 0.01 = 2.99, so thinning has kept the track's last point.
    QCOMPARE(p.cell(colLat, 100), QString("2.99"));

    // A broken file is refused with its reason; the worksheet stays.
    const QString broken = p.dir.path() + "/broken.kml";
    writeText(broken, "<!DOCTYPE kml [<!ENTITY a \"x\">]><kml>&a;</kml>");
    p.prompt.messages.clear();
    // The first import left the worksheet unsaved, so this one asks first. The error is then the
    // second message, which is why the checks take the last one.
    p.prompt.choices = {UserPrompt::Answer::No};
    p.dialogs.paths = {broken};
    p.find<QAction>("mImportKml")->trigger();
    QCOMPARE(p.prompt.messages.back().kind, MessageKind::Error);
    QCOMPARE(p.prompt.messages.back().caption, std::string("Import KML/KMZ ..."));
    QCOMPARE(p.prompt.messages.back().text,
             std::string("Can't import \"broken.kml\": the document declares entities, which this program does not "
                         "read.\n"));
    QCOMPARE(p.cell(colLat, 100), QString("2.99"));
    // The count is still the first import's single step: answering No drops nothing until the new
    // file has been read successfully.
    QCOMPARE(p.doc().undoStack()->count(), 1);
}

void ExchangeTest::importOfADatedExportSaysWhatItLeftOut()
{
    // A GPX of a dated flight holds a route with times and the same points as waypoints; its
    // import took the route and said nothing of the waypoints or the times.
    Program p;
    p.show();
    p.dialogs.textAnswers.push_back(QString("2012-08-16"));
    p.find<QAction>("mFlightDate")->trigger();
    // Keys go to the focused widget, and Qt gives focus only inside the active window, so the form
    // has to be active again after the date dialog before anything is typed.
    QApplication::setActiveWindow(p.form.get());
    QVERIFY(QTest::qWaitForWindowActive(p.form.get()));
    p.enter(colUTC, 1, "21:00");
    typeFlightAndCalculate(p);
    const QString gpx = p.dir.path() + "/dated.gpx";
    p.dialogs.paths = {gpx};
    p.find<QAction>("mExportGpx")->trigger();
    // The date answered above and the clock typed in row 1 combine into one UTC time: 2012-08-16
    // and 21:00 give 2012-08-16T21:00:00Z.
    QVERIFY(testing::readFile(gpx).contains("<time>2012-08-16T21:00:00Z</time>"));

    p.prompt.messages.clear();
    p.prompt.choices = {UserPrompt::Answer::No};
    p.dialogs.paths = {gpx};
    p.find<QAction>("mImportGpx")->trigger();
    QCOMPARE(p.prompt.captions(), (std::vector<std::string>{"Question: Save Worksheet? ", "Import GPX ..."}));
    QCOMPARE(p.prompt.messages[1].kind, MessageKind::Info);
    // Only row 1 was given a clock; the second of the two times left out came from the
    // calculation. The two waypoints repeat the route's points, so the report names them as such
    // and not as lost positions.
    QCOMPARE(p.prompt.messages[1].text,
             std::string("Imported 2 waypoints from the route of \"dated.gpx\".\n\n"
                         "Only the first route was imported; the file also holds 2 waypoints (all at points of the "
                         "route).\n\n"
                         "The times of 2 points were left out: the worksheet's times come from its speeds and start "
                         "clocks.\n"));
    QCOMPARE(p.cell(colComments, 2), QString("Under the pass"));
}

void ExchangeTest::importKmzWhoseDocumentIsNotFirst()
{
    Program p;
    p.show();
    const QString kmz = p.dir.path() + "/drawn.kmz";
    QProcess zip;
    // The picture is written first, so a reader that took the archive's first entry for the
    // document would fail here. The entries are deflated, which makes the import decompress as
    // well.
    const QString script = QString("import zipfile\n"
                                   "z = zipfile.ZipFile('%1', 'w', zipfile.ZIP_DEFLATED)\n"
                                   "z.writestr('files/pin.png', 'x')\n"
                                   "z.writestr('doc.kml', '<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Placemark>"
                                   "<LineString><coordinates>-76.5,37.5,0 -75,38,1524.5</coordinates>"
                                   "</LineString></Placemark></kml>')\n"
                                   "z.close()\n")
                               .arg(kmz);
    zip.start("python3", {"-c", script});
    QVERIFY(zip.waitForFinished() && zip.exitCode() == 0);
    p.dialogs.paths = {kmz};
    p.find<QAction>("mImportKml")->trigger();
    // The recorder keeps the filters of open dialogs in this list too, despite its name.
    QCOMPARE(p.dialogs.saveFilters.back(), QString("KML and KMZ files (*.kml *.kmz);;Any file (*)"));
    QVERIFY(p.prompt.messages.empty());
    QCOMPARE(p.doc().waypointCount(), 2);
    // KML writes longitude before latitude: "-75,38,1524.5" has to become latitude 38 with
    // altitude 1524.5.
    QCOMPARE(p.cell(colLat, 2), QString("38"));
    // The first point's altitude of 0 is imported as an empty cell, not as "0".
    QCOMPARE(p.cell(colAltitude, 1), QString());
    QCOMPARE(p.cell(colAltitude, 2), QString("1524.5"));
}

void ExchangeTest::exportGpxAndSaveKmzNeedCurrentResults()
{
    Program p;
    p.show();
    p.enter(colLat, 1, "37.5");
    for (const char* name : {"mExportGpx", "mSaveKmz"}) {
        // Without this the second command's check would also see the first one's warning.
        p.prompt.messages.clear();
        p.find<QAction>(name)->trigger();
        QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Warning -- updating the KML file ... "});
        // The refusal comes before the file dialog, so the user isn't asked for a name that can't
        // be used.
        QVERIFY(p.dialogs.saveFilters.empty());
    }
}

void ExchangeTest::exportGpxWritesTheFlight()
{
    Program p;
    p.show();
    typeFlightAndCalculate(p);
    // The name has no extension; the export adds ".gpx", and the checks below open the file under
    // that name.
    const QString chosen = p.dir.path() + "/flight";
    p.dialogs.paths = {chosen};
    p.find<QAction>("mExportGpx")->trigger();
    QCOMPARE(p.form->statusText(0), QString("KML Filename ..."));  // no KML file yet
    QCOMPARE(p.dialogs.saveFilters.back(), QString("GPX files (*.gpx);;Any file (*)"));
    const QByteArray bytes = testing::readFile(chosen + ".gpx");
    QVERIFY(!bytes.isEmpty());
    QProcess lint;
    // Checks the file against the GPX 1.1 schema with an outside tool, so that a mistake shared by
    // the program's writer and reader can't hide in the read-back below. The test needs xmllint on
    // the path.
    lint.start("xmllint", {"--noout", "--schema", testData + "/exchange/gpx-1.1.xsd", chosen + ".gpx"});
    QVERIFY(lint.waitForFinished());
    QCOMPARE(lint.exitCode(), 0);
    const exchange::ImportResult back = exchange::readGpx(bytes.toStdString());
    QCOMPARE(back.points.size(), size_t(2));
    QCOMPARE(back.points[1].comment, std::string("Under the pass"));
    QCOMPARE(*back.points[1].ele, 6000.0);

    // The status bar keeps naming the KML file, which QuickUpdate goes on writing; the GPX
    // file's name took its place.
    const QString track = p.dir.path() + "/t.kml";
    // The answers are used in order: the first path goes to Save KML, the second to the GPX
    // export.
    p.dialogs.paths = {track, p.dir.path() + "/again.gpx"};
    p.find<QPushButton>("btnSaveKML")->click();
    const QString shown = p.form->statusText(0);
    QVERIFY(shown.endsWith("/t.kml"));
    p.find<QAction>("mExportGpx")->trigger();
    QVERIFY(QFile::exists(p.dir.path() + "/again.gpx"));
    QCOMPARE(p.form->statusText(0), shown);
    // With the track gone, its return can come only from the update button, which proves that the
    // export did not redirect it to the GPX file.
    QFile::remove(track);
    p.find<QPushButton>("btnUpdateKML")->click();
    QVERIFY(QFile::exists(track));
    QCOMPARE(p.form->statusText(0), shown);
}

void ExchangeTest::saveKmzPackagesTheIcons()
{
    Program p;
    // The program takes its icons from its own folder, here the scratch one. QFile::copy creates
    // no folders, so Program must already have made img/.
    for (const char* icon : {"1.gif", "2.gif"})
        QVERIFY(QFile::copy(programFolder + "/img/" + icon, p.dir.path() + "/img/" + icon));
    p.show();
    typeFlightAndCalculate(p);
    const QString chosen = p.dir.path() + "/flight";
    p.dialogs.paths = {chosen};
    p.find<QAction>("mSaveKmz")->trigger();
    QCOMPARE(p.dialogs.saveFilters.back(), QString("KMZ files (*.kmz);;Any file (*)"));
    QVERIFY(p.prompt.messages.empty());
    QCOMPARE(p.form->statusText(0), QString("KML Filename ..."));  // QuickUpdate still has no track to write
    QProcess unzip;
    unzip.start("unzip", {"-l", chosen + ".kmz"});
    QVERIFY(unzip.waitForFinished());
    QCOMPARE(unzip.exitCode(), 0);
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    QVERIFY(listing.contains("doc.kml") && listing.contains("files/1.gif") && listing.contains("files/2.gif"));
    // 3.gif was not copied into the program folder, and the package must not list it.
    QVERIFY(!listing.contains("files/3.gif"));
    // The package reads back as the flight, with its comment.
    const exchange::ImportResult back = exchange::readKmz(testing::readFile(chosen + ".kmz").toStdString());
    // The size and comment checks mean nothing if reading failed, so the reader's own message is
    // reported first.
    QVERIFY2(back.error.empty(), back.error.c_str());
    QCOMPARE(back.points.size(), size_t(2));
    QCOMPARE(back.points[1].comment, std::string("Under the pass"));
    // No collection file and no hand-off: the package is for elsewhere.
    QVERIFY(!QFile::exists(p.dir.path() + "/ZeDazodaDeriro.kml"));
    QVERIFY(p.desktop.opened.empty());
}

void ExchangeTest::overpassPanelWritesKmzPackages()
{
    Program p;
    QVERIFY(QFile::copy(programFolder + "/img/sun.png", p.dir.path() + "/img/sun.png"));
    QVERIFY(QFile::copy(programFolder + "/img/moon.png", p.dir.path() + "/img/moon.png"));
    testing::SatellitePanelDriver panel(p);
    panel.chooseFiles({programFolder + "/examples/Lumo_UBE_FOV_prediction_20120815T000000.txt"});
    panel.chooseFolder(p.dir.path());
    // The window goes into the package's name as entered: the end stays 20120815_2400 and is not
    // turned into 0000 of the next day.
    panel.setWindow("20120815", "0000", "20120815", "2400");
    auto* kmz = p.find<QCheckBox>("cbSatKmz");
    QVERIFY(kmz && kmz->isVisible());
    QTest::mouseClick(kmz, Qt::LeftButton);
    panel.generate();
    const QString package = p.dir.path() + "/LUMO-UBE_20120815_0000_20120815_2400.kmz";
    // The package is polled for, and the absence of a loose .kml is checked only after it exists;
    // checked earlier, that would pass without proving anything.
    QTRY_VERIFY(QFile::exists(package));
    QVERIFY(!QFile::exists(p.dir.path() + "/LUMO-UBE_20120815_0000_20120815_2400.kml"));
    QProcess unzip;
    unzip.start("unzip", {"-l", package});
    QVERIFY(unzip.waitForFinished());
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    QVERIFY(listing.contains("doc.kml") && listing.contains("files/sun.png"));
    // The icons this test's program folder lacks are named in a warning.
    bool warned = false;
    for (const auto& m : p.prompt.messages)
        warned = warned || m.text.find("missing from the package") != std::string::npos;
    QVERIFY(warned);
}

// The class is defined in a .cpp file, so its generated meta-object code has to be included after
// it; without that the Q_OBJECT members would stay undefined at link time.
QTEST_MAIN(ExchangeTest)
#include "exchange_test.moc"
