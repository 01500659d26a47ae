// The main window driven as a user drives it: keys, clicks, buttons, menus, answered dialogs.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "app_look.h"
#include "gui_test_support.h"

using namespace korvane;
using korvane::testing::Program;
using worksheet::colAltitude;
using worksheet::colCumLegT;
using worksheet::colDelayT;
using worksheet::colDistKm;
using worksheet::colLat;
using worksheet::colLegT;
using worksheet::colLocalT;
using worksheet::colLon;
using worksheet::colSpeed;
using worksheet::colSpeedKt;
using worksheet::colUTC;

namespace {

// Runs the complete main window through Qt Test and checks what a user would see or cause: cell
// text, enabled and visible controls, messages, files and opened links. Each test builds its own
// Program, so no state passes between tests; answers for prompts and dialogs are queued on it
// before the action that needs them, and what was asked is read back afterwards. Program's cell
// helpers take the column first and a row counted from 1, whereas model indexes take a row counted
// from 0 first. Many checks first mark the results as current, since only then can a test see
// whether an action cleared that flag.
QAction* menuAction(Program& p, const char* objectName)
{
    // findChildren searches recursively, so a submenu nested inside another menu is found as well
    // as a top-level one.
    for (QMenu* m : p.form->menuBar()->findChildren<QMenu*>())
        if (m->objectName() == objectName) return m->menuAction();
    // Callers dereference the result at once, so the name passed in must belong to a menu that
    // exists.
    return nullptr;
}

// Types a five-point flight through the grid's own editing path instead of writing to the
// worksheet, so that calculateFromTypedCells covers typing as well as computing. The last point
// repeats the first, which closes the route.
void typeFlight(Program& p)
{
    const char* rows[][3] = {{"37.5", "-76.5", "160"},
                             {"38", "-75", "150"},
                             {"39.2", "-74.1", "170"},
                             {"38.6", "-73.2", "170"},
                             {"37.5", "-76.5", "160"}};
    // Tab moves one column to the right, and each enter call names its cell, so the loop doesn't
    // depend on where the previous Tab ended. The columns filled are 1 to 3, the third being the
    // speed.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) p.enter(c + 1, r + 1, rows[r][c], Qt::Key_Tab);
    // The delay and altitude go in row 2 only; the delay is part of the 00:25 leg time that
    // calculateFromTypedCells expects there.
    p.enter(colDelayT, 2, "10");
    p.enter(colAltitude, 2, "6000");
}

}  // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is
// not a test itself: it supplies the rows for the slot of the same name without the suffix, which
// then runs once for each row. A new test must be declared here as a private slot to be run.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startUpStates();
    void missingDataFoldersAreReportedInOrder();
    void typedValuesAreStoredAndClearTheFlags();
    void typedValuesLeaveTheCellWithEachKey_data();
    void typedValuesLeaveTheCellWithEachKey();
    void aSingleCharacterThenAClickStillCountsAsAChange();
    void aClickFromTheSelectStateChangesNothing();
    void deleteEmptiesTheSelectionAndKeepsTheResultsCurrent();
    void rowNumbersAreNeverCurrent();
    void f2AndDoubleClickOpenTheEditor();
    void shiftArrowEndsTheEditAndExtendsTheSelection();
    void calculateFromTypedCells();
    void calculateRejectedKeepsCommandsDisabled();
    void conversionErrorIsShownAndTheWindowStaysUsable();
    void notationToggleFromTheMenu();
    void coordinateEntryDialog_data();
    void coordinateEntryDialog();
    void coordinateEntryDialogCancelLeavesTheCell();
    void closeWithoutChangesAsksNothing();
    void closeQueryNoClosesWithoutSaving();
    void closeQueryYesThenCancelKeepsTheWindowOpen();
    void closeQueryYesSavesAndCloses();
    void statusFileNameKeepsTheLast56Characters();
    void panelsShowAndHide();
    void aboutLinksGoToTheDesktop();
};

void MainWindowTest::startUpStates()
{
    Program p;
    // A child widget reports isVisible() as true only when its window is shown too, so the
    // visibility checks below mean something only after this call.
    p.show();
    QVERIFY(p.form->windowTitle().startsWith("Korvane"));
    QVERIFY(p.form->windowTitle().endsWith(" (Ver 1.6.6 -- May 19, 2016)"));
    QCOMPARE(p.form->size(), QSize(1110, 506));
    QVERIFY(p.prompt.messages.empty());
    QCOMPARE(p.form->appDir(), p.dir.path());

    QCOMPARE(p.form->statusText(0), QString("KML Filename ..."));
    QCOMPARE(p.form->statusText(1), QString("TXT Filename ..."));
    QCOMPARE(p.form->statusText(2), QString("Use Mouse or Shift+Arrow_Keys to select cells "));
    QCOMPARE(p.form->statusText(3), QString(" F2 or DblClick = Cell Edit Mode"));
    QCOMPARE(p.find<QLabel>("StatusPanel0")->width(), 370);
    QCOMPARE(p.find<QLabel>("StatusPanel1")->width(), 370);

    // Qt draws a doubled ampersand as a single one and treats a lone one as a shortcut marker;
    // text() returns the raw string, hence the pair here.
    QCOMPARE(p.find<QPushButton>("btnCAL")->text(), QString("Calculate Dist && Times "));
    QVERIFY(p.find<QPushButton>("btnCAL")->isEnabled());
    QVERIFY(!p.find<QPushButton>("btnSaveKML")->isEnabled());
    QVERIFY(!p.find<QPushButton>("btnUpdateKML")->isEnabled());
    QVERIFY(!p.find<QPushButton>("btnRunGE")->isVisible());
    QVERIFY(!p.find<QCheckBox>("cbKeepPreviousTrack")->isEnabled());
    QVERIFY(!p.find<QLabel>("LabelTrkColor")->isEnabled());
    QVERIFY(!p.find<QLabel>("pnlColorTrack")->isVisible());
    QVERIFY(!p.find<QCheckBox>("cbAlt")->isVisible());
    QVERIFY(!p.find<QCheckBox>("cbWPName")->isChecked());
    auto* icon = p.find<QComboBox>("cbIconSz");
    QCOMPARE(icon->count(), 7);
    QCOMPARE(icon->currentText(), QString("0.7"));
    // Commands that need results start disabled, while mRCircle is available at once.
    // calculateFromTypedCells checks the opposite state of this menu and the next after a
    // successful run.
    QVERIFY(!menuAction(p, "DegDecDegMin1")->isEnabled());
    QVERIFY(!menuAction(p, "Plot1")->isEnabled());
    QVERIFY(menuAction(p, "mRCircle")->isEnabled());
    QCOMPARE(p.find<QAction>("mCopy")->shortcut(), QKeySequence("Ctrl+C"));

    QVERIFY(!p.grid()->editingAllowed());
    QCOMPARE(p.grid()->model()->headerData(colCumLegT, Qt::Horizontal).toString(), QString("CumLegT(hh:mm)"));
    QCOMPARE(p.grid()->columnWidth(0), 32);
    QCOMPARE(p.grid()->columnWidth(5), 64);
    QCOMPARE(p.grid()->columnWidth(16), 128);
    QCOMPARE(p.grid()->rowHeight(99), 20);
    QCOMPARE(p.cell(colUTC, 1), QString("Enter_initial_value_here"));
    // Column 0 holds the row numbers: model row 99 is labelled 100.
    QCOMPARE(p.grid()->model()->data(p.grid()->model()->index(99, 0)).toString(), QString("100"));
    QVERIFY(!p.plot->isVisible());
    QVERIFY(!p.hints->isVisible());
    QVERIFY(!p.find<QFrame>("pSat")->isVisible());
    QVERIFY(!p.find<QFrame>("pSplash")->isVisible());
}

void MainWindowTest::missingDataFoldersAreReportedInOrder()
{
    // Passing false starts the program without its data folders. Both messages must already be
    // there after construction, before the window is shown.
    Program p(false);
    QCOMPARE(p.prompt.messages.size(), size_t(2));
    QCOMPARE(p.prompt.messages[0].caption, std::string("Directory Error: \"img\" directory missing ..."));
    // rfind with position 0 can match only at the very start, so this is a prefix test that
    // doesn't search the rest of the text.
    QVERIFY(p.prompt.messages[0].text.rfind(
                "Can't read \"img\" directory. This directory and its content (*.gif and *.png files) must "
                "exist in the same folder as Korvane.\n\nTo resolve this error, download and unzip "
                "\"Korvane.zip\" from:\n",
                0) == 0);
    QVERIFY(p.prompt.messages[0].text.find("/missions/etc/Korvane.zip ") != std::string::npos);
    QCOMPARE(p.prompt.messages[1].caption, std::string("Directory Error: \"models\" directory missing ..."));
    QVERIFY(p.prompt.messages[1].text.rfind("Can't read \"models\" directory.  This directory", 0) == 0);
    QCOMPARE(p.prompt.messages[1].kind, MessageKind::Error);
    p.show();  // and the window opens normally
    QVERIFY(p.form->isVisible());
}

void MainWindowTest::typedValuesAreStoredAndClearTheFlags()
{
    Program p;
    p.show();
    // Set to true so that the later check proves the edit cleared it; a flag that was false all
    // along would pass unnoticed.
    p.doc().setCalcCurrent(true);
    p.enter(colLat, 1, "45.5");
    // QTRY_COMPARE keeps the event loop running until the values match or time runs out, which
    // allows for an edit that is stored only after pending events are handled. The flags are then
    // checked without waiting, so they must have changed by the time the text is visible.
    QTRY_COMPARE(p.cell(colLat, 1), QString("45.5"));
    QVERIFY(!p.doc().calcCurrent());
    QVERIFY(!p.doc().worksheetSaved());
    QVERIFY(!p.grid()->editingAllowed());
    QCOMPARE(p.focus(), static_cast<QWidget*>(p.grid()));  // Enter returns the focus to the grid
}

// Every row starts in column 3, row 3, and names the cell that should be current after the key.
// Tab and Right lead to column 4, Up and Down to rows 2 and 4, and Enter stays put. Rows here
// count from 1.
void MainWindowTest::typedValuesLeaveTheCellWithEachKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("nextCol");
    QTest::addColumn<int>("nextRow");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 4 << 3;
    QTest::newRow("Enter") << int(Qt::Key_Return) << 3 << 3;
    QTest::newRow("Down") << int(Qt::Key_Down) << 3 << 4;
    QTest::newRow("Up") << int(Qt::Key_Up) << 3 << 2;
    // The caret stands behind the typed text, so Right has nowhere to go inside the editor and
    // leaves the cell instead.
    QTest::newRow("Right at the end") << int(Qt::Key_Right) << 4 << 3;
}

void MainWindowTest::typedValuesLeaveTheCellWithEachKey()
{
    QFETCH(int, key);
    QFETCH(int, nextCol);
    QFETCH(int, nextRow);
    Program p;
    p.show();
    p.enter(colSpeed, 3, "160", Qt::Key(key));
    QTRY_COMPARE(p.cell(colSpeed, 3), QString("160"));
    QVERIFY(!p.doc().calcCurrent());
    QVERIFY(!p.doc().worksheetSaved());
    QTRY_COMPARE(p.grid()->currentIndex().column(), nextCol);
    // The model's row counts from 0, so 1 is added to compare it with the table: after Down, model
    // row 3 matches the expected 4.
    QCOMPARE(p.grid()->currentIndex().row() + 1, nextRow);
    QVERIFY(!p.grid()->isEditing());
}

void MainWindowTest::aSingleCharacterThenAClickStillCountsAsAChange()
{
    // The first key opens the editor from the grid; the edit is still a change that closing
    // must ask about.
    Program p;
    p.show();
    p.click(colLat, 2);
    p.type("5");
    // No key ends this edit; clicking another cell has to store the text and clear both flags.
    p.click(colLat, 6);
    QTRY_COMPARE(p.cell(colLat, 2), QString("5"));
    QVERIFY(!p.doc().worksheetSaved());
    QVERIFY(!p.doc().calcCurrent());
}

// Moving between cells without typing is not an edit, so both flags must survive two clicks.
// closeWithoutChangesAsksNothing relies on the same distinction when the window closes.
void MainWindowTest::aClickFromTheSelectStateChangesNothing()
{
    Program p;
    p.show();
    p.doc().setCalcCurrent(true);
    p.click(colSpeed, 4);
    p.click(colLat, 7);
    QVERIFY(p.doc().calcCurrent());
    QVERIFY(p.doc().worksheetSaved());
    QVERIFY(!p.grid()->editingAllowed());
    QCOMPARE(p.grid()->currentIndex().column(), colLat);
}

void MainWindowTest::deleteEmptiesTheSelectionAndKeepsTheResultsCurrent()
{
    Program p;
    p.show();
    // Fills columns 2 to 6 of rows 1 to 4, which leaves a margin of one cell on every side of the
    // area selected below. A deletion that reaches one row or column too far would then show up.
    for (int r = 1; r <= 4; ++r)
        for (int c = 2; c <= 6; ++c) p.ws().setCell(c, r, "x");
    p.doc().setCalcCurrent(true);
    p.click(colSpeed, 2);
    // The shift-click extends the selection from the cell clicked just before, making it the
    // corner opposite this one.
    QTest::mouseClick(p.grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier, p.cellCentre(colAltitude, 3));
    // The rectangle uses x for the column and y for the row, counted from 1, and a QRect built
    // from two points includes both: columns 3 to 5 and rows 2 to 3, six cells.
    QCOMPARE(p.grid()->selectionRectangle(), QRect(QPoint(3, 2), QPoint(5, 3)));
    Program::key(Qt::Key_Delete);
    for (int r = 1; r <= 4; ++r)
        for (int c = 2; c <= 6; ++c) {
            // Six of the twenty filled cells lie inside and must be empty; the other fourteen must
            // still hold the x.
            const bool inside = r >= 2 && r <= 3 && c >= 3 && c <= 5;
            QCOMPARE(p.cell(c, r), inside ? QString() : QString("x"));
        }
    QVERIFY(p.doc().calcCurrent());
    QVERIFY(!p.doc().worksheetSaved());  // the emptied cells are an edit that closing asks about
}

void MainWindowTest::rowNumbersAreNeverCurrent()
{
    Program p;
    p.show();
    p.click(0, 5);
    // A click on the row number in column 0 is redirected to the latitude of the same row, and
    // that cell must also be selected, not just current. Row 5 on screen is model row 4.
    QCOMPARE(p.grid()->currentIndex().column(), colLat);
    QCOMPARE(p.grid()->currentIndex().row(), 4);
    QVERIFY(p.grid()->selectionModel()->isSelected(p.form->model()->index(4, colLat)));
    // Nor by keyboard: Left from the latitude stays there.
    p.click(colLat, 3);
    Program::key(Qt::Key_Left);
    QCOMPARE(p.grid()->currentIndex().column(), colLat);
    // Row 100 is there like any other.
    p.enter(colLat, 100, "12");
    QTRY_COMPARE(p.cell(colLat, 100), QString("12"));
}

void MainWindowTest::f2AndDoubleClickOpenTheEditor()
{
    Program p;
    p.show();
    p.ws().setCell(colSpeed, 2, "100");
    p.click(colSpeed, 2);
    Program::key(Qt::Key_F2);
    QVERIFY(p.grid()->isEditing());
    // End puts the caret behind the existing text, so the 5 is appended and 100 becomes 1005
    // whatever the editor had selected on opening.
    Program::key(Qt::Key_End);
    p.type("5");
    Program::key(Qt::Key_Return);
    QTRY_COMPARE(p.cell(colSpeed, 2), QString("1005"));

    p.doubleClick(colSpeed, 5);
    QTRY_VERIFY(p.grid()->isEditing());
    p.type("7");
    Program::key(Qt::Key_Return);
    QTRY_COMPARE(p.cell(colSpeed, 5), QString("7"));
}

// Shift with an arrow key is a selection command even while a cell is being edited: the edit is
// stored first, then the selection grows from column 3 to column 4 of row 2.
void MainWindowTest::shiftArrowEndsTheEditAndExtendsTheSelection()
{
    Program p;
    p.show();
    p.click(colSpeed, 2);
    p.type("9");
    Program::key(Qt::Key_Right, Qt::ShiftModifier);
    QTRY_COMPARE(p.cell(colSpeed, 2), QString("9"));
    QVERIFY(!p.grid()->isEditing());
    QCOMPARE(p.grid()->selectionRectangle(), QRect(QPoint(3, 2), QPoint(4, 2)));
}

void MainWindowTest::calculateFromTypedCells()
{
    Program p;
    p.show();
    typeFlight(p);
    // Waits for the last value typed, so that the calculation doesn't start before the sheet is
    // complete.
    QTRY_COMPARE(p.cell(colAltitude, 2), QString("6000"));
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    QVERIFY(p.prompt.messages.empty());
    // Reads the display role, the text the grid shows, which need not be the same string as the
    // stored cell. The row counts from 1 and is lowered by one for the model.
    auto shown = [&](int col, int row) {
        return p.form->model()->data(p.form->model()->index(row - 1, col), Qt::DisplayRole).toString();
    };
    QCOMPARE(shown(colDistKm, 2), QString("143.03"));
    // The distance of 143.03 km takes about 15 to 16 minutes at the typed speeds of 160 and 150
    // m/s, and the delay of 10 minutes in row 2 accounts for the rest of the 25.
    QCOMPARE(shown(colLegT, 2), QString("00:25"));
    // 160 m/s times 1.944 is 311 knots.
    QCOMPARE(shown(colSpeedKt, 1), QString("311"));
    QCOMPARE(shown(colDistKm, 1), QString("0"));
    QCOMPARE(shown(colCumLegT, 5), p.cell(colCumLegT, 5));
    QVERIFY(!shown(colCumLegT, 5).isEmpty());
    QVERIFY(p.doc().calcCurrent());
    QVERIFY(p.find<QPushButton>("btnSaveKML")->isEnabled());
    QVERIFY(p.find<QLabel>("pnlColorTrack")->isVisible());
    QVERIFY(p.find<QLabel>("LabelTrkColor")->isEnabled());
    QVERIFY(p.find<QCheckBox>("cbKeepPreviousTrack")->isEnabled());
    QVERIFY(menuAction(p, "DegDecDegMin1")->isEnabled());
    QVERIFY(menuAction(p, "Plot1")->isEnabled());
    // The first eleven characters are two labels of five with a comma between them: the start at
    // 00:00 and the first leg, which must agree with the 00:25 in the grid.
    QCOMPARE(p.plot->timeline().legTimeLabels.substr(0, 11), std::string("00:00,00:25"));
}

void MainWindowTest::calculateRejectedKeepsCommandsDisabled()
{
    Program p;
    p.show();
    // 95 lies outside the latitude range of -90 to 90, while the longitude and speed are
    // acceptable, so the latitude alone causes the rejection.
    p.enter(colLat, 1, "95");
    p.enter(colLon, 1, "0");
    p.enter(colSpeed, 1, "100");
    QTRY_COMPARE(p.cell(colSpeed, 1), QString("100"));
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    // Comparing the whole list also proves that a rejected run shows exactly one message.
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Latitude Input Error ..."});
    QVERIFY(!p.find<QPushButton>("btnSaveKML")->isEnabled());
    QVERIFY(!menuAction(p, "Plot1")->isEnabled());
    QVERIFY(!p.doc().calcCurrent());  // a rejected run gives no current results
}

// A delay that isn't a number stops the run at row 3. The distance already worked out for row 2
// stays on show, yet saving stays disabled until a corrected sheet has been calculated in full.
void MainWindowTest::conversionErrorIsShownAndTheWindowStaysUsable()
{
    Program p;
    p.show();
    for (int r = 1; r <= 3; ++r) {
        p.ws().setCell(colLat, r, "0");
        // The points lie on the equator one degree of longitude apart, which gives the 111.13 km
        // expected in row 2.
        p.ws().setCell(colLon, r, std::to_string(r));
        p.ws().setCell(colSpeed, r, "100");
    }
    p.ws().setCell(colDelayT, 3, "soon");
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    QCOMPARE(p.prompt.messages.back().caption, std::string("Korvane"));
    QCOMPARE(p.prompt.messages.back().text, std::string("'soon' is not a valid floating point value"));
    QCOMPARE(p.form->model()->data(p.form->model()->index(1, colDistKm), Qt::DisplayRole).toString(),
             QString("111.13"));
    QVERIFY(!p.find<QPushButton>("btnSaveKML")->isEnabled());
    p.enter(colDelayT, 3, "5");
    QTRY_COMPARE(p.cell(colDelayT, 3), QString("5"));
    // Cleared so that the check after the second run sees only that run's messages.
    p.prompt.messages.clear();
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    QVERIFY(p.prompt.messages.empty());
    QVERIFY(p.find<QPushButton>("btnSaveKML")->isEnabled());
}

void MainWindowTest::notationToggleFromTheMenu()
{
    Program p;
    p.show();
    p.ws().setCell(colLat, 1, "37.5");
    p.ws().setCell(colLon, 1, "-122.4194");
    p.ws().setCell(colSpeed, 1, "100");
    // The notation menu is disabled until a calculation succeeds, so this run has to come before
    // the toggle.
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    QAction* toggle = p.find<QAction>("DegDecToDegMin1");
    QVERIFY(menuAction(p, "DegDecDegMin1")->isEnabled());
    toggle->trigger();
    QVERIFY(toggle->isChecked());
    QCOMPARE(p.form->model()->data(p.form->model()->index(0, colLat), Qt::DisplayRole).toString(), QString("+37_30.0"));
    // The fraction 0.4194 of a degree is 25.164 minutes, shown to one decimal as 25.2.
    QCOMPARE(p.cell(colLon, 1), QString("-122_25.2"));
    // Calculate works on the degrees-minutes sheet and restores it.
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    QVERIFY(toggle->isChecked());
    QCOMPARE(p.cell(colLat, 1), QString("+37_30.0"));
    toggle->trigger();
    QVERIFY(!toggle->isChecked());
    // Converting back starts from the rounded minutes: 25.2 / 60 is 0.42, so the cell reads
    // -122.420 and not the -122.4194 entered at first. Toggling twice therefore doesn't restore
    // the original digits.
    QCOMPARE(p.cell(colLon, 1), QString("-122.420"));
}

// Each row holds a starting cell, the answers given in turn and the outcome. The last answer is
// the one accepted, and each earlier one produces one message, so there is one entry more than
// there are errors.
void MainWindowTest::coordinateEntryDialog_data()
{
    QTest::addColumn<QString>("cellBefore");
    QTest::addColumn<QStringList>("entries");  // answered in turn
    QTest::addColumn<QString>("firstText");    // the dialog's starting text
    QTest::addColumn<QStringList>("errors");   // the messages shown, in order
    QTest::addColumn<QString>("cellAfter");
    const QString a = "Incorrect Format: can't read the \"+-\" sign or the degrees value.\n\n.";
    const QString b = "Incorrect Format: can't read the \"+-\" sign or degrees value.\n\nPlease make sure there's no "
                      "space between them.";
    const QString c =
        "Incorrect Format: can't read the minutes value (mm.m).\n\nPlease make sure the value is less than 60.0.";
    // 37.5 is offered as 37 degrees 30.0 minutes, and the answer gives 45 + 30.5 / 60 = 45.508,
    // stored with three decimals.
    QTest::newRow("accepted") << "37.5" << QStringList{"+45 30.5"} << "+37 30.0" << QStringList{} << "45.508";
    // An empty cell offers the template itself, which is rejected as an entry. The value after it
    // checks that the minus sign survives zero degrees: -0 30 must become -0.500.
    QTest::newRow("template accepted unchanged, then a value")
        << "" << QStringList{"+-dd mm.m", "-0 30"} << "+-dd mm.m" << QStringList{a} << "-0.500";
    // The cell text ab can't be read as a number, so the template is offered. 200 degrees and 75
    // minutes each draw their own message, and 45 without minutes is accepted as 45.000.
    QTest::newRow("B then C then accepted")
        << "ab" << QStringList{"200 0", "45 75", "45"} << "+-dd mm.m" << QStringList{b, c} << "45.000";
    QTest::newRow("a word reads as 0") << "10" << QStringList{"north"} << "+-dd mm.m" << QStringList{} << "0.000";
    // A pasted entry may carry control characters; each one counts as a blank.
    QTest::newRow("a tab between degrees and minutes")
        << "" << QStringList{"45\t30.0\r\n"} << "+-dd mm.m" << QStringList{} << "45.500";
}

void MainWindowTest::coordinateEntryDialog()
{
    QFETCH(QString, cellBefore);
    QFETCH(QStringList, entries);
    QFETCH(QString, firstText);
    QFETCH(QStringList, errors);
    QFETCH(QString, cellAfter);
    Program p;
    p.show();
    p.ws().setCell(colLat, 4, cellBefore.toStdString());
    p.doc().setCalcCurrent(true);
    // All answers are queued before the dialog opens, because the whole exchange takes place
    // within the one click on the button.
    for (const QString& e : entries) p.dialogs.textAnswers.push_back(e);
    p.doubleClick(colLat, 4);
    // The button belongs to the cell's editor and exists only after the double-click has opened
    // it, so the test waits before fetching the pointer.
    QTRY_VERIFY(p.grid()->findChild<QToolButton*>("ellipsisButton"));
    auto* ellipsis = p.grid()->findChild<QToolButton*>("ellipsisButton");
    QTest::mouseClick(ellipsis, Qt::LeftButton);
    QTRY_COMPARE(p.cell(colLat, 4), cellAfter);
    // An exact count shows that the dialog comes back after each rejected entry and stops after
    // the first accepted one.
    QCOMPARE(p.dialogs.asked.size(), size_t(entries.size()));
    QCOMPARE(p.dialogs.asked[0].caption, QString("Please enter in \"+-dd mm.m\" format"));
    QVERIFY(p.dialogs.asked[0].prompt.startsWith("This is another format (preferred by pilots)\n"));
    QCOMPARE(p.dialogs.asked[0].text, firstText);
    // After a rejection the dialog starts with the text just rejected, so that it can be
    // corrected. With the entries 200 0, 45 75 and 45, the second dialog opens with 200 0 and the
    // third with 45 75.
    for (size_t i = 1; i < p.dialogs.asked.size(); ++i) QCOMPARE(p.dialogs.asked[i].text, entries[int(i) - 1]);
    QCOMPARE(int(p.prompt.messages.size()), errors.size());
    for (int i = 0; i < errors.size(); ++i) {
        QCOMPARE(QString::fromStdString(p.prompt.messages[i].text), errors[i]);
        QCOMPARE(p.prompt.messages[i].caption, std::string("Error: Incorrect Format..."));
    }
    QVERIFY(p.doc().calcCurrent());  // the dialog changes neither flag
    QCOMPARE(p.focus(), static_cast<QWidget*>(p.grid()));
}

void MainWindowTest::coordinateEntryDialogCancelLeavesTheCell()
{
    Program p;
    p.show();
    p.ws().setCell(colLon, 2, "-76.25");
    // 60 minutes is already too many, as the value must be below 60.0, so the first answer is
    // rejected with a message; the empty optional then cancels the second dialog.
    p.dialogs.textAnswers = {QString("45 60"), std::nullopt};
    p.doubleClick(colLon, 2);
    QTRY_VERIFY(p.grid()->findChild<QToolButton*>("ellipsisButton"));
    QTest::mouseClick(p.grid()->findChild<QToolButton*>("ellipsisButton"), Qt::LeftButton);
    QTRY_COMPARE(p.dialogs.asked.size(), size_t(2));
    QCOMPARE(p.dialogs.asked[0].text, QString("-76 15.0"));
    // The dialog offered -76 15.0, but cancelling must leave the cell's own text as it was, not a
    // reformatted copy.
    QCOMPARE(p.cell(colLon, 2), QString("-76.25"));
    QCOMPARE(p.prompt.messages.size(), size_t(1));
}

void MainWindowTest::closeWithoutChangesAsksNothing()
{
    Program p;
    p.show();
    QVERIFY(p.form->close());
    QVERIFY(p.prompt.messages.empty());
}

void MainWindowTest::closeQueryNoClosesWithoutSaving()
{
    Program p;
    p.show();
    p.enter(colLat, 1, "1");
    // The answer false stands for No in the save question.
    p.prompt.answers = {false};
    QVERIFY(p.form->close());
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Question: Save Worksheet? "});
    QCOMPARE(p.prompt.messages[0].text,
             std::string("Changes to the worksheet were detected ...\n\nQ: Would you like to save the "
                         "worksheet before Exiting?\n"));
    // With No, the save dialog must not even be opened, and the folder must contain no file
    // afterwards.
    QVERIFY(p.dialogs.saveFilters.empty());
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files).size(), 0);
}

// Cancelling the file dialog after answering Yes has to cancel the close as well, or the edits
// would be lost without the user agreeing to it.
void MainWindowTest::closeQueryYesThenCancelKeepsTheWindowOpen()
{
    Program p;
    p.show();
    p.enter(colLat, 1, "1");
    // One answer for each close request: the first is used by the close that is cancelled, the
    // second by the one that succeeds.
    p.prompt.answers = {true, false};
    p.dialogs.paths = {QString()};  // the save dialog is cancelled
    QVERIFY(!p.form->close());
    QVERIFY(p.form->isVisible());
    // The sheet must still count as unsaved, otherwise the second close would not ask again.
    QVERIFY(!p.doc().worksheetSaved());
    // The next request asks again; "No" then closes.
    QVERIFY(p.form->close());
    QCOMPARE(p.prompt.captions().size(), size_t(2));
}

void MainWindowTest::closeQueryYesSavesAndCloses()
{
    Program p;
    p.show();
    p.enter(colLat, 1, "1.5");
    QTRY_COMPARE(p.cell(colLat, 1), QString("1.5"));
    p.prompt.answers = {true};
    // The name is given without an extension; saving is expected to add .txt, both to the file and
    // to the path shown in the status panel.
    const QString chosen = p.dir.path() + "/plan";
    p.dialogs.paths = {chosen};
    QVERIFY(p.form->close());
    QFile saved(chosen + ".txt");
    // Opened without the Text flag, so that Qt doesn't translate line ends and the CRLF pairs can
    // be checked as written.
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The value stands on a line of its own and is followed directly by an empty line.
    QVERIFY(saved.readAll().contains("\r\n1.5\r\n\r\n"));
    QCOMPARE(p.form->statusText(1), chosen + ".txt");
}

// Checks both sides of the limit. A path of 56 characters is shown whole; one of 57 loses its
// leading slash and gets the dotted marker in front. The marker isn't counted in the 56, so the
// shortened text is 63 characters long.
void MainWindowTest::statusFileNameKeepsTheLast56Characters()
{
    Program p;
    const QString path56 = "/" + QString(55, 'a');
    p.form->showStatusFileName(1, path56);
    QCOMPARE(p.form->statusText(1), path56);
    const QString path57 = "/b" + QString(55, 'a');
    p.form->showStatusFileName(0, path57);
    QCOMPARE(p.form->statusText(0), " ..... " + path57.right(56));
}

void MainWindowTest::panelsShowAndHide()
{
    Program p;
    p.show();
    p.find<QAction>("mContent")->trigger();
    QVERIFY(p.hints->isVisible());
    // A second trigger must leave the hints visible: the command shows them and is not a toggle.
    p.find<QAction>("mContent")->trigger();
    QVERIFY(p.hints->isVisible());
    p.find<QAction>("mAbout")->trigger();
    QVERIFY(p.find<QFrame>("pSplash")->isVisible());
    QTest::mouseClick(p.find<QPushButton>("btnCloseAbout"), Qt::LeftButton);
    QVERIFY(!p.find<QFrame>("pSplash")->isVisible());
    p.find<QAction>("mSatFileCreate")->trigger();
    QVERIFY(p.find<QFrame>("pSat")->isVisible());
    QTest::mouseClick(p.find<QPushButton>("btnSatClose"), Qt::LeftButton);
    QVERIFY(!p.find<QFrame>("pSat")->isVisible());
}

void MainWindowTest::aboutLinksGoToTheDesktop()
{
    Program p;
    p.show();
    p.find<QAction>("mAbout")->trigger();
    QTest::mouseClick(p.find<QLabel>("urlTXTAbout"), Qt::LeftButton);
    QTest::mouseClick(p.find<QLabel>("imgPemraAbout"), Qt::LeftButton);
    QTest::mouseClick(p.find<QLabel>("emailTXTAbout"), Qt::LeftButton);
    QCOMPARE(p.desktop.opened.size(), size_t(3));
    QVERIFY(p.desktop.opened[0].startsWith("https://"));
    // The text link and the picture must lead to the same address.
    QCOMPARE(p.desktop.opened[1], p.desktop.opened[0]);
    QVERIFY(p.desktop.opened[2].startsWith("mailto:"));
    QVERIFY(p.desktop.opened[2].endsWith("?subject=Korvane"));
    // In a mailto link a comma separates recipients, so the message is addressed to more than one.
    QVERIFY(p.desktop.opened[2].contains(","));
    // A null result means that no override cursor is left on the application once the links have
    // been handled. The same must hold after the failed attempts below.
    QVERIFY(!QApplication::overrideCursor());
    // Also ensures that the list compared below contains only the messages from the two failed
    // clicks.
    QVERIFY(p.prompt.messages.empty());

    // Where no browser or mail program is registered, a click says so instead of doing nothing.
    p.desktop.opens = false;
    QTest::mouseClick(p.find<QLabel>("urlTXTAbout"), Qt::LeftButton);
    QTest::mouseClick(p.find<QLabel>("emailTXTAbout"), Qt::LeftButton);
    QCOMPARE(p.prompt.captions(), (std::vector<std::string>{"Link did not open ...", "Link did not open ..."}));
    QVERIFY(p.prompt.messages[0].text.find("web browser") != std::string::npos);
    QVERIFY(p.prompt.messages[1].text.find("mailto:") != std::string::npos);
    QVERIFY(!QApplication::overrideCursor());
}

int main(int argc, char** argv)
{
    // Must come before the QApplication, whose constructor picks the platform plugin. The variable
    // is set only when empty, so a run can still choose another platform; offscreen lets the tests
    // work without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Applied before any test builds a window, so the sizes and widths checked in startUpStates
    // are measured with this look in place.
    korvane::gui::applyApplicationLook(app);
    MainWindowTest test;
    // qExec returns 0 when all tests pass, which makes the exit code usable by a test runner.
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
