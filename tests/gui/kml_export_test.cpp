// Save as KML, QuickUpdate, the hand-off to Google Earth, the track colour and the range
// circles, through the real window; the save dialog is answered by the test and the desktop
// is a fake that records what it was asked to open.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app_look.h"
#include "core/kml/kml_check.h"
#include "gui_test_support.h"

using namespace korvane;
using korvane::testing::Program;
using namespace korvane::worksheet;

namespace {

// Exports flights by clicking through the real window and reads the written files back from the
// program's own folder. A test usually calculates a flight, puts the answers for the next file
// dialogs into p.dialogs.paths, clicks a button, and then compares the track file, the collection
// file that links to it, the messages and the list of files handed to the desktop. The order
// matters: without a current calculation the export stops at a warning. A save also sets the
// target for QuickUpdate, so the tests of that button save first.
QString readText(const QString& path) { return QString::fromUtf8(korvane::testing::readFile(path)); }

// Fills rows 1 to 5 with latitude, longitude and speed, so rows[1] lands in worksheet row 2, and
// calculates. The values come back in later checks: row 1 has "-76.50" with its trailing zero to
// show that cells are exported as typed. A QVERIFY that fails here leaves this helper only; the
// failure still counts for the calling test.
void calculatedFlight(Program& p)
{
    const char* rows[][3] = {{"37.5", "-76.50", "160"},
                             {"38", "-75", "150"},
                             {"39.2", "-74.1", "170"},
                             {"38.6", "-73.2", "170"},
                             {"37.5", "-76.5", "160"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) p.ws().setCell(c + 1, r + 1, rows[r][c]);
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    QVERIFY(p.doc().calcCurrent());
}

// Emits the timer's timeout signal by name instead of waiting for its interval, so the connected
// handler has run when the call returns.
void tick(Program& p) { QMetaObject::invokeMethod(p.find<QTimer>("Timer1"), "timeout", Qt::DirectConnection); }

}  // namespace

// QTest runs the private slots in the order of their declaration, but they don't build on each
// other: the slots create their own Program with its own folder, and a test can be run alone.
class KmlExportTest : public QObject {
    Q_OBJECT
private slots:
    void warnsWhileTheResultsAreNotCurrent();
    void saveWritesTrackAndCollectionAndOpensGoogleEarthOnce();
    void quickUpdateRewritesAndTheTimerResetsTheCaption();
    void aNameDifferingOnlyInLetterCaseOpensGoogleEarthAgain();
    void cancelledSaveDialogWritesNothing();
    void trackColourLabelsAndIconScaleReachTheDocument();
    void rangeCirclePanel();
    void collectionThatCannotBeWrittenStopsTheSave();
    void theButtonBarKeepsItsLayoutWhateverItShows();
    void aHandOffThatFailsNamesTheCollectionFileOnce();
    void aRejectedCalculationIsNotCurrent();
    void anOpenedFlightIsNotExportedWithTheResultsOfAnother();
    void aFailedSaveKeepsTheCollectionAndTheQuickUpdateTarget();
    void aFirstSaveThatFailsLeavesQuickUpdateOff();
};

void KmlExportTest::warnsWhileTheResultsAreNotCurrent()
{
    Program p;
    p.show();
    calculatedFlight(p);
    p.dialogs.paths = {p.dir.path() + "/t"};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QVERIFY(QFile::exists(p.dir.path() + "/t.kml"));
    // The file from the first save is removed so that its absence at the end proves that neither
    // button wrote it again. That first save is needed, because the QuickUpdate button is disabled
    // before it.
    QFile::remove(p.dir.path() + "/t.kml");

    p.enter(colSpeed, 1, "150");  // a key in a cell: the results are out of date
    QTRY_VERIFY(!p.doc().calcCurrent());
    for (const char* button : {"btnSaveKML", "btnUpdateKML"}) {
        p.prompt.messages.clear();
        QTest::mouseClick(p.find<QPushButton>(button), Qt::LeftButton);
        // Comparing the whole list also proves that a click gives exactly one message; this is why
        // the list is cleared before each button.
        QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Warning -- updating the KML file ... "});
        QCOMPARE(p.prompt.messages[0].kind, MessageKind::Warning);
        QCOMPARE(p.prompt.messages[0].text,
                 std::string("Changes to the worksheet were detected. First, you need to press the\n"
                             "\"Calculate...\" button to update the \"Times & distances\" values.\n"));
    }
    // The one entry belongs to the save at the start: with results out of date the warning comes
    // before the file dialog.
    QCOMPARE(p.dialogs.saveFilters.size(), size_t(1));  // no second dialog
    QVERIFY(!QFile::exists(p.dir.path() + "/t.kml"));
}

void KmlExportTest::saveWritesTrackAndCollectionAndOpensGoogleEarthOnce()
{
    Program p;
    p.show();
    calculatedFlight(p);
    QVERIFY(!p.find<QPushButton>("btnUpdateKML")->isEnabled());
    const QString track = p.dir.path() + "/flight";
    // The name is given without an extension; the checks below expect ".kml" to be added to it.
    p.dialogs.paths = {track};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QCOMPARE(p.dialogs.saveFilters.back(), QString("*.kml (*.kml);;Any file (*)"));
    QVERIFY(p.prompt.messages.empty());
    const QString collection = p.dir.path() + "/ZeDazodaDeriro.kml";
    // What goes to the desktop is the collection file, not the track; the track is reached through
    // the link inside it.
    QCOMPARE(p.desktop.opened, std::vector<QString>{collection});
    QVERIFY(!p.find<QPushButton>("btnRunGE")->isVisible());
    QVERIFY(p.find<QPushButton>("btnUpdateKML")->isEnabled());
    // A path of up to 56 characters is shown whole. From a longer one the last 56 remain behind "
    // ..... ", so a path of 70 characters loses its first 14.
    QCOMPARE(p.form->statusText(0),
             (track + ".kml").size() <= 56 ? track + ".kml" : " ..... " + (track + ".kml").right(56));

    const QString doc = readText(track + ".kml");
    // KML puts the longitude first: row 1 with latitude 37.5 and longitude -76.50 becomes
    // -76.50,37.5, with 0 for the empty altitude.
    QVERIFY(doc.contains("-76.50,37.5,0\r\n"));  // cells as typed
    QVERIFY(doc.contains("<href>" + p.dir.path() + "/img/5.gif</href>"));
    QVERIFY(!doc.contains("RangeCircle"));
    QVERIFY(testing::parseKml(doc.toStdString()));
    const QString list = readText(collection);
    QVERIFY(list.contains("<href>" + track + ".kml</href>"));
    QVERIFY(testing::parseKml(list.toStdString()));

    // The same file again: Google Earth already shows it, "Run GoogleEarth NOW!" is offered.
    p.dialogs.paths = {track + ".kml"};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QCOMPARE(p.desktop.opened.size(), size_t(1));
    QVERIFY(p.find<QPushButton>("btnRunGE")->isVisible());
    QTest::mouseClick(p.find<QPushButton>("btnRunGE"), Qt::LeftButton);
    QCOMPARE(p.desktop.opened.size(), size_t(2));
    QCOMPARE(p.desktop.opened[1], collection);
}

void KmlExportTest::quickUpdateRewritesAndTheTimerResetsTheCaption()
{
    Program p;
    p.show();
    calculatedFlight(p);
    const QString track = p.dir.path() + "/q.kml";
    p.dialogs.paths = {track};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    auto* update = p.find<QPushButton>("btnUpdateKML");
    QCOMPARE(update->text(), QString("QuickUpdate KML File -> Google Earth"));

    p.enter(colAltitude, 2, "7000");
    // The new altitude makes the results out of date, so without this calculation QuickUpdate
    // would stop at the warning.
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    tick(p);  // a tick before the update changes nothing
    QCOMPARE(update->text(), QString("QuickUpdate KML File -> Google Earth"));
    QTest::mouseClick(update, Qt::LeftButton);
    QCOMPARE(p.dialogs.saveFilters.size(), size_t(1));  // no dialog for QuickUpdate
    QVERIFY(readText(track).contains("-75,38,7000\r\n"));
    QCOMPARE(update->text(), QString("Update Complete"));
    QVERIFY(update->styleSheet().contains("blue"));
    // The track is the one already handed over, so the desktop is not asked again and the button
    // for doing it by hand appears instead.
    QCOMPARE(p.desktop.opened.size(), size_t(1));
    QVERIFY(p.find<QPushButton>("btnRunGE")->isVisible());
    tick(p);
    // The caption after the reset is spelled "Quick Update", with a blank, while the one at the
    // start is "QuickUpdate". The two spellings let the test tell a reset from a caption that was
    // left alone.
    QCOMPARE(update->text(), QString("Quick Update KML File -> Google Earth"));
    QVERIFY(update->styleSheet().contains("black"));
}

void KmlExportTest::aNameDifferingOnlyInLetterCaseOpensGoogleEarthAgain()
{
    Program p;
    p.show();
    calculatedFlight(p);
    // Without this box checked the collection would not be asked to keep the first track, and one
    // entry would prove nothing about letter case.
    p.find<QCheckBox>("cbKeepPreviousTrack")->setChecked(true);
    // The two answers are used up in order, one for each save.
    p.dialogs.paths = {p.dir.path() + "/t.kml", p.dir.path() + "/T.KML"};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    // The hand-off compares names with their letter case, so T.KML counts as a new track although
    // the collection treats it as the same entry.
    QCOMPARE(p.desktop.opened.size(), size_t(2));
    // One entry only: the collection ignores letter case.
    QCOMPARE(readText(p.dir.path() + "/ZeDazodaDeriro.kml").count("<NetworkLink>"), 1);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Open File Error..."});  // no old collection at first
}

void KmlExportTest::cancelledSaveDialogWritesNothing()
{
    Program p;
    p.show();
    calculatedFlight(p);
    p.dialogs.paths = {QString()};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QVERIFY(!p.find<QPushButton>("btnUpdateKML")->isEnabled());
    QVERIFY(p.desktop.opened.empty());
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files).size(), 0);
}

void KmlExportTest::trackColourLabelsAndIconScaleReachTheDocument()
{
    Program p;
    p.show();
    calculatedFlight(p);
    // One answer for each click on the swatch: green first, then nullopt for a dialog that is
    // cancelled. The second dialog must open on the green of the first.
    p.dialogs.colours = {QColor(0, 255, 0), std::nullopt};
    QTest::mouseClick(p.find<QLabel>("pnlColorTrack"), Qt::LeftButton);
    QCOMPARE(p.dialogs.colourDialogOpenedOn.at(0), QColor(255, 128, 0));  // orange before the first pick
    QVERIFY(p.find<QLabel>("LabelTrkColor")->styleSheet().contains("#00ff00"));
    QVERIFY(QDir(p.dir.path()).entryList(QDir::Files).isEmpty());        // nothing rewritten by picking
    QTest::mouseClick(p.find<QLabel>("pnlColorTrack"), Qt::LeftButton);  // cancelled: unchanged
    QCOMPARE(p.dialogs.colourDialogOpenedOn.at(1), QColor(0, 255, 0));

    p.find<QCheckBox>("cbWPName")->setChecked(true);
    p.find<QComboBox>("cbIconSz")->setCurrentText("0.4");
    p.dialogs.paths = {p.dir.path() + "/c.kml"};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    const QString doc = readText(p.dir.path() + "/c.kml");
    // KML colours are written as alpha, blue, green, red: B2 is the alpha and 00FF00 the green.
    // The label's font colour below uses the HTML order of red, green, blue, which looks the same
    // for pure green.
    QVERIFY(doc.contains("\t\t<color>B200FF00</color>"));
    QVERIFY(doc.contains("<font color=\"#00FF00\""));
    QVERIFY(doc.contains("<name>WP #5</name>"));
    QVERIFY(doc.contains("<scale>0.4</scale>"));
}

void KmlExportTest::rangeCirclePanel()
{
    Program p;
    p.show();
    calculatedFlight(p);
    p.find<QAction>("AddToKMLDraw")->trigger();
    auto* panel = p.find<QFrame>("PanelDrawCircle");
    QVERIFY(panel->isVisible());
    auto* wp0 = p.find<QComboBox>("WP0");
    QCOMPARE(wp0->count(), 14);  // "None", "1" ... "13" for 5 waypoints
    QCOMPARE(wp0->itemText(0), QString("None"));
    QCOMPARE(wp0->itemText(13), QString("13"));

    wp0->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user, so
    // the test emits it to reach the handler.
    emit wp0->activated(2);
    auto* radius0 = p.find<QLineEdit>("Radius0");
    QTest::mouseClick(radius0, Qt::LeftButton);
    QTest::keyClicks(radius0, "25");
    auto* wp1 = p.find<QComboBox>("WP1");
    // "None" has index 0, so the index equals the waypoint number. Waypoint 9 can be chosen but is
    // empty, as the flight has five rows; this leads to the warning checked below.
    wp1->setCurrentIndex(9);
    emit wp1->activated(9);
    QTest::keyClicks(p.find<QLineEdit>("Radius1"), "10");
    // Row 2: waypoint 3 with a colour picked on its panel.
    auto* wp2 = p.find<QComboBox>("WP2");
    wp2->setCurrentIndex(3);
    p.dialogs.colours = {QColor(0, 0, 255)};
    QTest::mouseClick(p.find<QLabel>("pnlColorCircle2"), Qt::LeftButton);
    QTest::keyClicks(p.find<QLineEdit>("Radius2"), "5");
    QTest::mouseClick(p.find<QPushButton>("btnClosePnlDrawCircle"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QCOMPARE(wp0->currentIndex(), 2);  // the lists were rebuilt and keep their choice

    p.dialogs.paths = {p.dir.path() + "/r.kml"};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    const QString doc = readText(p.dir.path() + "/r.kml");
    QCOMPARE(doc.count("<name>RangeCircle_WP2</name>"), 1);
    QVERIFY(doc.contains("<geomColor>B20000FF</geomColor>"));
    QVERIFY(doc.contains("<name>RangeCircle_WP3</name>"));
    // QColor(0, 0, 255) gives FF0000 after the alpha because KML puts blue first. The B20000FF
    // above is thus red, the colour of a circle for which none was picked.
    QVERIFY(doc.contains("<geomColor>B2FF0000</geomColor>"));  // blue, picked
    QVERIFY(doc.indexOf("RangeCircle_WP2") < doc.indexOf("    <LookAt>"));
    // The empty waypoint costs one message and its own circle; the save goes on and writes the
    // circles of waypoints 2 and 3.
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Korvane"});
    QCOMPARE(p.prompt.messages[0].text,
             std::string("Warning - WayPoint #9 is empty: Can't draw a circle around WP# 9"));
    QVERIFY(testing::parseKml(doc.toStdString()));

    // The settings stay after the panel is closed with "X".
    p.find<QAction>("AddToKMLDraw")->trigger();
    QTest::mouseClick(p.find<QPushButton>("btnXCircleDraw"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    // QuickUpdate writes the file anew, so the circle found in it comes from the settings and not
    // from the earlier save.
    QTest::mouseClick(p.find<QPushButton>("btnUpdateKML"), Qt::LeftButton);
    QCOMPARE(readText(p.dir.path() + "/r.kml").count("RangeCircle_WP2"), 1);
}

void KmlExportTest::collectionThatCannotBeWrittenStopsTheSave()
{
    Program p;
    p.show();
    calculatedFlight(p);
    // A folder of that name makes opening the collection file for writing fail, whatever rights
    // the user has.
    QDir(p.dir.path()).mkdir("ZeDazodaDeriro.kml");  // a folder where the collection file goes
    p.dialogs.paths = {p.dir.path() + "/x.kml"};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Open File Error..."});
    QCOMPARE(p.prompt.messages[0].text, std::string("Can't create KML file = ZeDazodaDeriro.kml\n"));
    // The failure must leave no track behind, no hand-off and no file name in the status bar.
    QVERIFY(!QFile::exists(p.dir.path() + "/x.kml"));
    QVERIFY(p.desktop.opened.empty());
    QCOMPARE(p.form->statusText(0), QString("KML Filename ..."));
}

void KmlExportTest::theButtonBarKeepsItsLayoutWhateverItShows()
{
    Program p;
    p.show();
    QWidget* bar = p.find<QWidget>("pMenu");
    const int width = p.form->width();
    // Describes the visible direct children of the bar as "name x,y WxH". Pending events are
    // handled first, so that a layout still waiting to be applied is included.
    auto layoutNow = [&] {
        QApplication::processEvents();
        QStringList out;
        for (QWidget* w : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                out << w->objectName() +
                           QString(" %1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
        return out;
    };
    calculatedFlight(p);
    const QStringList start = layoutNow();
    p.dialogs.paths = {p.dir.path() + "/q.kml"};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QTest::mouseClick(p.find<QPushButton>("btnUpdateKML"),
                      Qt::LeftButton);  // "Update Complete", "Run GoogleEarth NOW!"
    QVERIFY(p.find<QPushButton>("btnRunGE")->isVisible());
    const QStringList updated = layoutNow();
    tick(p);  // "Quick Update KML File -> Google Earth"
    const QStringList ready = layoutNow();
    QCOMPARE(p.form->width(), width);
    // Looks up the places from the start in the later lists and not the other way round: a button
    // that appears, such as btnRunGE, is allowed, but a control that was there may not move,
    // resize or vanish.
    for (const QStringList* now : {&updated, &ready})
        for (const QString& place : start)
            QVERIFY2(now->contains(place), qPrintable(place + " moved: " + now->join("; ")));
    // Every control of the bar shows whole, its captions too.
    for (const char* name :
         {"btnCAL", "btnSaveKML", "btnUpdateKML", "btnRunGE", "cbIconSz", "cbWPName", "cbKeepPreviousTrack"}) {
        auto* w = p.find<QWidget>(name);
        const QRect inBar(w->mapTo(bar, QPoint(0, 0)), w->size());
        QVERIFY2(bar->rect().contains(inBar), name);
        // The height may fall short of the size hint where the bar itself is low: in a bar of 30
        // pixels, a control with a hint of 28 needs just 26.
        QVERIFY2(w->width() >= w->sizeHint().width() &&
                     w->height() >= std::min(w->sizeHint().height(), bar->height() - 4),
                 name);
    }
    auto* update = p.find<QPushButton>("btnUpdateKML");
    // The caption changes while the button keeps its width, so the longest of the three texts has
    // to fit as well.
    for (const char* caption :
         {"QuickUpdate KML File -> Google Earth", "Update Complete", "Quick Update KML File -> Google Earth"})
        QVERIFY2(update->fontMetrics().horizontalAdvance(caption) < update->width(), caption);
}

void KmlExportTest::aHandOffThatFailsNamesTheCollectionFileOnce()
{
    Program p;
    p.show();
    calculatedFlight(p);
    p.desktop.opens = false;  // no application is registered for .kml files
    const QString collection = p.dir.path() + "/ZeDazodaDeriro.kml";
    p.dialogs.paths = {p.dir.path() + "/a.kml"};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QCOMPARE(p.desktop.opened, std::vector<QString>{collection});
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Google Earth did not open ..."});
    QCOMPARE(p.prompt.messages[0].kind, MessageKind::Warning);
    QVERIFY(QString::fromStdString(p.prompt.messages[0].text).contains("\n\n" + collection + "\n\n"));
    QVERIFY(QFile::exists(collection));           // the file it names is there to be opened
    p.dialogs.paths = {p.dir.path() + "/b.kml"};  // a new track: the hand-off again, the message not
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QCOMPARE(p.desktop.opened.size(), size_t(2));
    QCOMPARE(p.prompt.messages.size(), size_t(1));
    QTest::mouseClick(p.find<QPushButton>("btnUpdateKML"), Qt::LeftButton);  // the same track: the button shows
    QTest::mouseClick(p.find<QPushButton>("btnRunGE"), Qt::LeftButton);      // asked for by hand: said again
    // A failed hand-off that follows a save is reported once, but a click on btnRunGE asks for it
    // directly and gets an answer each time it fails.
    QCOMPARE(p.prompt.messages.size(), size_t(2));
    p.desktop.opens = true;
    QTest::mouseClick(p.find<QPushButton>("btnRunGE"), Qt::LeftButton);
    QCOMPARE(p.prompt.messages.size(), size_t(2));
}

void KmlExportTest::aRejectedCalculationIsNotCurrent()
{
    Program p;
    p.show();
    calculatedFlight(p);
    p.dialogs.paths = {p.dir.path() + "/t"};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    const QString saved = readText(p.dir.path() + "/t.kml");
    QVERIFY(saved.contains("-74.1,39.2,0"));

    // 95 is beyond the 90 degrees a latitude can have, so the calculation is refused. The bad row
    // is the third, yet the results of all five rows have to go.
    p.ws().setCell(colLat, 3, "95");
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    QCOMPARE(p.prompt.captions().back(), std::string("Latitude Input Error ..."));
    QVERIFY(!p.doc().calcCurrent());
    for (int r = 1; r <= 5; ++r) {
        QCOMPARE(p.cell(colDistKm, r), QString());  // no result of the earlier run stays
        QCOMPARE(p.cell(colLegT, r), QString());
        QCOMPARE(p.cell(colSpeedKt, r), QString());
    }

    p.prompt.messages.clear();
    QTest::mouseClick(p.find<QPushButton>("btnUpdateKML"), Qt::LeftButton);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Warning -- updating the KML file ... "});
    QVERIFY(p.find<QPushButton>("btnUpdateKML")->text() != QString("Update Complete"));
    // Comparing with the text read before the bad value shows that the refused update did not
    // touch the file.
    QCOMPARE(readText(p.dir.path() + "/t.kml"), saved);  // the track of the passing run stays
}

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform while being constructed. The
    // application look is applied before the tests run because the button bar test measures
    // captions and widths.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvane::gui::applyApplicationLook(app);
    KmlExportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "kml_export_test.moc"

// The answer lists are replaced between the steps, as opening and saving both take their file name
// from p.dialogs.paths.
void KmlExportTest::anOpenedFlightIsNotExportedWithTheResultsOfAnother()
{
    // Calculate one flight, open another: Save as KML warns until the opened flight is
    // calculated, instead of writing the track of the flight that is no longer shown.
    Program p;
    p.show();
    calculatedFlight(p);
    const QString other = p.dir.path() + "/other.txt";
    QFile f(other);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("header\r\n10, 20, 150\r\n11, 21, 150\r\n");
    // Closing writes out the buffered text before the program reads the file. Its first line is a
    // header, so "10, 20, 150" becomes row 1.
    f.close();
    p.doc().setWorksheetSaved(true);
    p.dialogs.paths = {other};
    p.find<QAction>("mLoad")->trigger();
    QCOMPARE(p.cell(colLat, 1), QString("10"));
    p.prompt.messages.clear();
    p.dialogs.paths = {p.dir.path() + "/t"};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Warning -- updating the KML file ... "});
    QVERIFY(!QFile::exists(p.dir.path() + "/t.kml"));

    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    p.prompt.messages.clear();
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QVERIFY(p.prompt.messages.empty());
    // Latitude 10 and longitude 20 of the opened file appear as 20,10,0, so the track belongs to
    // the flight now shown.
    QVERIFY(readText(p.dir.path() + "/t.kml").contains("20,10,0"));
}

void KmlExportTest::aFailedSaveKeepsTheCollectionAndTheQuickUpdateTarget()
{
    // A save whose track could not be written linked that track alone in the collection, and
    // QuickUpdate went on writing to it while the status bar named the old track.
    Program p;
    p.show();
    calculatedFlight(p);
    p.find<QCheckBox>("cbKeepPreviousTrack")->setChecked(true);
    const QString good = p.dir.path() + "/good.kml";
    p.dialogs.paths = {good};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    const QString collection = p.dir.path() + "/ZeDazodaDeriro.kml";
    // Keeps the collection byte for byte, so that any rewrite by a failed save with different
    // content shows up below.
    const QByteArray listed = testing::readFile(collection);
    QVERIFY(listed.contains(("<href>" + good + "</href>").toUtf8()));
    const QString status = p.form->statusText(0);
    QDir(p.dir.path()).mkdir("folder.kml");
    // Two ways for a track to fail: a folder stands where the file should go, or the folder for it
    // can't be written to. Both must give the same message and leave the collection, the status
    // bar and the desktop as they were.
    for (const QString& bad : {p.dir.path() + "/folder.kml", testing::unwritableFolder(p.dir.path()) + "/t.kml"}) {
        p.prompt.messages.clear();
        p.dialogs.paths = {bad};
        QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
        QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Open File Error..."});
        QCOMPARE(p.prompt.messages[0].text,
                 std::string("Can't create destination file.\n\nDisk maybe full or write access is denied.\n"));
        QCOMPARE(testing::readFile(collection), listed);
        QCOMPARE(p.form->statusText(0), status);
        QCOMPARE(p.desktop.opened.size(), size_t(1));
    }
    // QuickUpdate still writes the track that was saved.
    p.enter(colAltitude, 2, "7000");
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    p.prompt.messages.clear();
    // No file dialog is involved here, so the new altitude can reach good.kml only if the failed
    // saves did not replace the remembered target.
    QTest::mouseClick(p.find<QPushButton>("btnUpdateKML"), Qt::LeftButton);
    QVERIFY(p.prompt.messages.empty());
    QVERIFY(readText(good).contains("-75,38,7000\r\n"));
    QCOMPARE(p.find<QPushButton>("btnUpdateKML")->text(), QString("Update Complete"));
    QCOMPARE(testing::readFile(collection), listed);
}

void KmlExportTest::aFirstSaveThatFailsLeavesQuickUpdateOff()
{
    Program p;
    p.show();
    calculatedFlight(p);
    QDir(p.dir.path()).mkdir("folder.kml");
    p.dialogs.paths = {p.dir.path() + "/folder.kml"};
    QTest::mouseClick(p.find<QPushButton>("btnSaveKML"), Qt::LeftButton);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Open File Error..."});
    QVERIFY(!p.find<QPushButton>("btnUpdateKML")->isEnabled());  // nothing to update yet
    // With no earlier save there is no collection to preserve, so the failed one must not leave a
    // new file linking to a track that does not exist.
    QVERIFY(!QFile::exists(p.dir.path() + "/ZeDazodaDeriro.kml"));
    QCOMPARE(p.form->statusText(0), QString("KML Filename ..."));
}
