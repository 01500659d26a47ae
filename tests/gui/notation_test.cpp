// The degrees-minutes check mark (LatLon_Toggle -> DegDec_To_Deg_Min) through the real window:
// it follows the cells that Calculate, Open Worksheet and Undo leave, and Calculate never
// rewrites coordinates the user typed in decimal degrees.

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "gui_test_support.h"

using namespace korvane;
using korvane::testing::Program;
using namespace korvane::worksheet;

namespace {

QAction* degMinMark(Program& p) { return p.find<QAction>("DegDecToDegMin1"); }

void pressCalculate(Program& p) { QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton); }

// Types one waypoint row (latitude, longitude, speed) as a user does: Tab between the cells.
void typeRow(Program& p, int row, const QString& lat, const QString& lon, const QString& speed)
{
    p.enter(colLat, row, lat, Qt::Key_Tab);
    p.type(lon);
    Program::key(Qt::Key_Tab);
    p.type(speed);
    Program::key(Qt::Key_Return);
}

QStringList coordinates(Program& p, int rows)
{
    QStringList cells;
    for (int r = 1; r <= rows; ++r) cells << p.cell(colLat, r) << p.cell(colLon, r);
    return cells;
}

// A new user's first flight: row 1 in degrees-minutes, row 2 in decimal degrees.
void typeMixedFlight(Program& p)
{
    typeRow(p, 1, "+37_5.1", "-76_22.9", "140");
    typeRow(p, 2, "37.5123", "-75.9876", "150");
    QTRY_COMPARE(p.cell(colSpeed, 2), QString("150"));
}

}  // namespace

class NotationTest : public QObject {
    Q_OBJECT
private slots:
    void firstDegreesMinutesFlightCalculatesAndTypedDecimalsStay();
    void openedDecimalWorksheetIsNotRewritten();
    void undoOfCalculateGivesBackCellsAndMark();
};

void NotationTest::firstDegreesMinutesFlightCalculatesAndTypedDecimalsStay()
{
    Program p;
    p.show();
    typeMixedFlight(p);
    QVERIFY(!degMinMark(p)->isChecked());

    pressCalculate(p);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{});
    QVERIFY(p.find<QPushButton>("btnSaveKML")->isEnabled());
    QVERIFY(degMinMark(p)->isChecked());
    QCOMPARE(coordinates(p, 2), QStringList({"+37_5.1", "-76_22.9", "+37_30.7", "-75_59.3"}));
    QVERIFY(!p.cell(colDistKm, 2).isEmpty());

    // Row 1 retyped in decimal degrees: the sheet is decimal now, and stays as typed.
    p.enter(colLat, 1, "37.0853", Qt::Key_Tab);
    p.type("-76.3817");
    Program::key(Qt::Key_Return);
    QTRY_COMPARE(p.cell(colLon, 1), QString("-76.3817"));
    pressCalculate(p);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{});
    QVERIFY(!degMinMark(p)->isChecked());
    const QStringList cells = coordinates(p, 2);
    QCOMPARE(cells, QStringList({"37.0853", "-76.3817", "37.512", "-75.988"}));
    const QString dist = p.cell(colDistKm, 2);
    QCOMPARE(dist, QString("58.82"));

    // Calculate again with nothing touched: nothing moves.
    pressCalculate(p);
    QCOMPARE(coordinates(p, 2), cells);
    QCOMPARE(p.cell(colDistKm, 2), dist);
    QVERIFY(!degMinMark(p)->isChecked());
}

void NotationTest::openedDecimalWorksheetIsNotRewritten()
{
    Program p;
    p.show();
    typeMixedFlight(p);
    pressCalculate(p);
    QVERIFY(degMinMark(p)->isChecked());

    const QString path = p.dir.path() + "/decimal.txt";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Lat(+-90), Lon(+-180), Speed(m/s)\r\n37.5, -76.5, 160\r\n38, -75, 150\r\n\r\n");
    f.close();
    p.prompt.choices = {UserPrompt::Answer::No};  // the degrees-minutes flight is not kept
    p.dialogs.paths = {path};
    p.find<QAction>("mLoad")->trigger();
    QCOMPARE(p.cell(colLat, 1), QString("37.5"));
    QVERIFY(!degMinMark(p)->isChecked());

    p.prompt.messages.clear();
    pressCalculate(p);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{});
    QCOMPARE(coordinates(p, 2), QStringList({"37.5", "-76.5", "38", "-75"}));
    QVERIFY(!degMinMark(p)->isChecked());
    QCOMPARE(p.cell(colDistKm, 2), QString("143.03"));
}

void NotationTest::undoOfCalculateGivesBackCellsAndMark()
{
    Program p;
    p.show();
    typeMixedFlight(p);
    pressCalculate(p);
    QVERIFY(degMinMark(p)->isChecked());
    const QStringList degMin = coordinates(p, 2);

    p.enter(colLat, 1, "37.0853");
    QTRY_COMPARE(p.cell(colLat, 1), QString("37.0853"));
    pressCalculate(p);
    QVERIFY(!degMinMark(p)->isChecked());
    const QStringList decimal = coordinates(p, 2);
    QCOMPARE(decimal, QStringList({"37.0853", "-76.382", "37.512", "-75.988"}));

    p.find<QAction>("mUndo")->trigger();  // the Calculate
    QCOMPARE(coordinates(p, 2), QStringList({"37.0853", "-76_22.9", "+37_30.7", "-75_59.3"}));
    QVERIFY(degMinMark(p)->isChecked());
    p.find<QAction>("mRedo")->trigger();
    QCOMPARE(coordinates(p, 2), decimal);
    QVERIFY(!degMinMark(p)->isChecked());

    p.find<QAction>("mUndo")->trigger();  // the Calculate
    p.find<QAction>("mUndo")->trigger();  // the typing
    p.find<QAction>("mUndo")->trigger();  // the first Calculate
    QVERIFY(!degMinMark(p)->isChecked());
    QCOMPARE(coordinates(p, 2), QStringList({"+37_5.1", "-76_22.9", "37.5123", "-75.9876"}));
    p.find<QAction>("mRedo")->trigger();
    QCOMPARE(coordinates(p, 2), degMin);
    QVERIFY(degMinMark(p)->isChecked());
}

QTEST_MAIN(NotationTest)
#include "notation_test.moc"
