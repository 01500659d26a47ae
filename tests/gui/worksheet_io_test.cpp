// Save, Open, Cut/Copy/Paste and Print through the real window, with dialogs answered by the
// test, the real clipboard and a real PDF printer.

#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <unistd.h>

#include "app_look.h"
#include "gui_test_support.h"
#include "worksheet/clipboard_text.h"

using namespace korvane;
using korvane::testing::Program;
using namespace korvane::worksheet;
using korvane::gui::WorksheetModel;

namespace {

using korvane::testing::unwritableFolder;

}  // namespace

// Each test drives whole windows: it sets or types cells, queues the answers the file dialogs will
// give, triggers a menu action or a key, then checks cells, flags, prompts, status text and the
// bytes of the file, clipboard or PDF. The round-trip tests save from one Program and open in a
// second one, so the saved file alone carries the cells across. Two document flags run through
// many of the tests: whether the worksheet is saved and whether the calculated results are
// current. Answers must be queued before the action that asks for them. Cells are addressed as
// column, then row, both from 1, while the model counts its rows from 0.
class WorksheetIoTest : public QObject {
    Q_OBJECT
private slots:
    void saveThenOpenRoundTrips();
    void saveAndOpenFullWorksheet();
    void typedCellsAfterGapsComeBackFromAFile();
    void aCommaInACellMovesNoCellOfTheSavedFile();
    // Qt Test calls the slot with the _data ending first, then runs the test of the same name once
    // for each row it added.
    void txtExtensionRule_data();
    void txtExtensionRule();
    void cancelledSaveMarksTheWorksheetUnsaved();
    void failedSaveThenSaveToAWritableFolder();
    void openFailureLeavesTheWorksheet();
    void openCountsWaypointsAndLeavesNoCurrentResults();
    void copyCutAndPasteThroughTheClipboard();
    void pasteLimitsAndSeparators();
    void pasteFromASpreadsheetLandsInItsCells();
    void copyThenPasteGivesBackTheRectangle();
    void hugeCellsAreDrawnShortAndKeptWhole();
    void pasteRefusesATextAboveItsLimit();
    void cancelledPrintPrintsNothing();
    void printShowsTheGridAtTheTopOfThePage();
    void printPutsEveryColumnOnPaper();
};

// Row 1 is partly typed and partly set directly, so the file is checked for cells from both
// routes. Row 2 leaves a gap in the delay column to show that later cells keep their place.
void WorksheetIoTest::saveThenOpenRoundTrips()
{
    Program p;
    p.show();
    // Tab closes this editor and moves one cell right, so the next two texts go to longitude and
    // speed without naming their cells.
    p.enter(colLat, 1, "37.5", Qt::Key_Tab);
    p.type("-76.5");
    Program::key(Qt::Key_Tab);
    p.type("160");
    Program::key(Qt::Key_Return);
    p.ws().setCell(colDelayT, 1, "0");
    p.ws().setCell(colAltitude, 1, "300");
    for (int c = 6; c <= 15; ++c) p.ws().setCell(c, 1, "r" + std::to_string(c));
    p.ws().setCell(colComments, 1, "climb, then hold");
    p.ws().setCell(colLat, 2, "38");
    p.ws().setCell(colLon, 2, "-75");
    p.ws().setCell(colSpeed, 2, "150");
    p.ws().setCell(colAltitude, 2, "200");  // behind an empty delay cell: saved in its column
    // Waits, with the event loop running, until the typed speed has reached the worksheet; saving
    // before that could miss it.
    QTRY_COMPARE(p.cell(colSpeed, 1), QString("160"));
    QVERIFY(!p.doc().worksheetSaved());

    const QString path = p.dir.path() + "/flight.txt";
    p.dialogs.paths = {path};
    p.find<QAction>("mSaveAll")->trigger();
    QVERIFY(p.doc().worksheetSaved());
    // The length of the temporary folder's path varies, so both forms are allowed for: up to 56
    // characters are shown whole, and a path of 60 is shown as the 7-character mark and its last
    // 56.
    QCOMPARE(p.form->statusText(1), path.size() <= 56 ? path : " ..... " + path.right(56));
    QCOMPARE(p.dialogs.saveFilters.back(), QString("*.txt (*.txt);;Any file (*)"));
    const QByteArray bytes = korvane::testing::readFile(path);
    // An empty cell before a filled one is written as a blank between its commas, and nothing is
    // written after a row's last filled cell. The comment keeps its comma, being the last column.
    // One empty line follows the last filled row.
    QVERIFY(bytes.endsWith("\r\n37.5, -76.5, 160, 0, 300, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15, "
                           "climb, then hold\r\n38, -75, 150,  , 200\r\n\r\n"));

    Program q;
    q.show();
    // Set to true beforehand so that the later check proves that opening a file clears it.
    q.doc().setCalcCurrent(true);
    q.dialogs.paths = {path};
    q.find<QAction>("mLoad")->trigger();
    QCOMPARE(q.dialogs.openTitles.back(), QString("Load: Lat, Lon, DelayTime and Altitude Values ..."));
    // The comment does not come back byte for byte: its comma is gone and a blank ends it. The
    // delay's lone blank, by contrast, comes back as an empty cell.
    QCOMPARE(q.cell(colComments, 1), QString("climb then hold "));
    QCOMPARE(q.cell(colUTC, 1), QString("r7"));
    QCOMPARE(q.cell(colSpeed, 2), QString("150"));
    QCOMPARE(q.cell(colDelayT, 2), QString());
    QCOMPARE(q.cell(colAltitude, 2), QString("200"));
    // Model row 0 is worksheet row 1; the column number is the same in both.
    QCOMPARE(q.form->model()->data(q.form->model()->index(0, colLon), Qt::DisplayRole).toString(), QString("-76.5"));
    QCOMPARE(q.ws().waypointCount(), 2);
    QVERIFY(!q.doc().calcCurrent());  // the opened flight is not yet calculated
    QVERIFY(q.doc().worksheetSaved());
    QCOMPARE(Program::focus(), static_cast<QWidget*>(q.grid()));
}

// With every row filled there is no empty line at the end of the file, unlike a partly filled
// worksheet.
void WorksheetIoTest::saveAndOpenFullWorksheet()
{
    Program p;
    for (int r = 1; r <= 100; ++r) {
        // The remainder keeps the latitudes between 0 and 79. Row 100 gets 100 % 80 = 20, the
        // value looked for in the last line and after opening.
        p.ws().setCell(colLat, r, std::to_string(r % 80));
        p.ws().setCell(colLon, r, "1");
        p.ws().setCell(colSpeed, r, "100");
    }
    const QString path = p.dir.path() + "/full.txt";
    p.dialogs.paths = {path};
    p.find<QAction>("mSaveAll")->trigger();
    const QByteArray bytes = korvane::testing::readFile(path);
    // One heading line and 100 rows, each with its line end.
    QCOMPARE(bytes.count("\r\n"), 101);
    QVERIFY(bytes.endsWith("\r\n20, 1, 100\r\n"));

    Program q;
    q.dialogs.paths = {path};
    q.find<QAction>("mLoad")->trigger();
    QCOMPARE(q.ws().waypointCount(), 100);
    QCOMPARE(q.cell(colLat, 100), QString("20"));
}

void WorksheetIoTest::typedCellsAfterGapsComeBackFromAFile()
{
    // Row 1 typed with an empty delay, then altitude and comment; row 2 left empty; row 3
    // typed below it. Every typed cell comes back from the saved file.
    Program p;
    p.show();
    p.enter(colLat, 1, "45.5");
    p.enter(colLon, 1, "-120.25");
    p.enter(colSpeed, 1, "150");
    p.enter(colAltitude, 1, "3000");
    p.enter(colComments, 1, "climb");
    p.enter(colLat, 3, "46");
    p.enter(colLon, 3, "-121");
    p.enter(colSpeed, 3, "140");
    // Entered last, after row 3, so the saved order must come from the columns and not from the
    // order of typing.
    p.enter(colUTC, 1, "13:30");
    QTRY_COMPARE(p.cell(colUTC, 1), QString("13:30"));
    const QString path = p.dir.path() + "/gaps.txt";
    p.dialogs.paths = {path};
    p.find<QAction>("mSaveAll")->trigger();
    // Column 8 holds a text that this test does not type; the program puts it there, and it must
    // survive the file like the typed cells. The seven blanks after it are columns 9 to 15. The
    // empty row 2 is kept as an empty line, which holds row 3 in its place.
    QVERIFY(korvane::testing::readFile(path).endsWith(
        "\r\n45.5, -120.25, 150,  , 3000,  , 13:30, Enter_initial_value_here,  ,  ,  ,  ,  ,  ,  , climb\r\n\r\n46, "
        "-121, 140\r\n\r\n"));

    Program q;
    q.dialogs.paths = {path};
    q.find<QAction>("mLoad")->trigger();
    // All 1600 cells are compared, the empty ones too, so a value that slipped into a wrong cell
    // is found as well as one that was lost.
    for (int r = 1; r <= 100; ++r)
        for (int c = 1; c <= 16; ++c) {
            QString expected = p.cell(c, r);
            // A comment that is not empty gains one blank at its end when read back; an empty one
            // stays empty.
            if (c == colComments && !expected.isEmpty()) expected += ' ';
            QCOMPARE(q.cell(c, r), expected);
        }
    QCOMPARE(q.cell(colAltitude, 1), QString("3000"));
    QCOMPARE(q.cell(colSpeed, 3), QString("140"));
}

void WorksheetIoTest::aCommaInACellMovesNoCellOfTheSavedFile()
{
    // A delay typed as "5, 10" and a latitude with a decimal comma: saved, the commas become
    // blanks (with a warning that says so), and opened again every other cell is where it was.
    Program p;
    p.show();
    p.enter(colLat, 1, "45,5");
    p.enter(colLon, 1, "-120.25");
    p.enter(colSpeed, 1, "150");
    p.enter(colDelayT, 1, "5, 10");
    p.enter(colAltitude, 1, "6000");
    p.enter(colComments, 1, "climb");
    const QString path = p.dir.path() + "/commas.txt";
    p.dialogs.paths = {path};
    p.find<QAction>("mSaveAll")->trigger();
    // Two cells of the row hold commas, yet one warning covers the save.
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Save Worksheet Warning ..."});
    QVERIFY(p.prompt.messages.back().text.find("Row 1, column 1") != std::string::npos);

    Program q;
    q.dialogs.paths = {path};
    q.find<QAction>("mLoad")->trigger();
    QCOMPARE(q.cell(colLat, 1), QString("45 5"));
    QCOMPARE(q.cell(colLon, 1), QString("-120.25"));
    // Each comma turns into one blank and the blank that was typed after it stays, hence two
    // between 5 and 10. No separator is added, so the altitude is still the fifth field.
    QCOMPARE(q.cell(colDelayT, 1), QString("5  10"));
    QCOMPARE(q.cell(colAltitude, 1), QString("6000"));
    QCOMPARE(q.cell(colComments, 1), QString("climb "));
}

void WorksheetIoTest::txtExtensionRule_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << "plan"
                                  << "plan.txt";
    // The ending is matched without regard to case, so no second one is added.
    QTest::newRow("upper case") << "plan.TXT"
                                << "plan.TXT";
    // Another ending is kept and .txt goes after it.
    QTest::newRow("other extension") << "plan.csv"
                                     << "plan.csv.txt";
}

void WorksheetIoTest::txtExtensionRule()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    Program p;
    p.ws().setCell(colLat, 1, "1");
    p.dialogs.paths = {p.dir.path() + "/" + chosen};
    p.find<QAction>("mSaveAll")->trigger();
    QVERIFY(QFile::exists(p.dir.path() + "/" + saved));
    // The folder must hold this one file, so nothing may be left under the name as it was chosen.
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files), QStringList{saved});
    QVERIFY(p.form->statusText(1).endsWith(saved));
}

void WorksheetIoTest::cancelledSaveMarksTheWorksheetUnsaved()
{
    Program p;
    QVERIFY(p.doc().worksheetSaved());
    // An empty path is how the test's dialog reports that the user cancelled.
    p.dialogs.paths = {QString()};
    p.find<QAction>("mSaveAll")->trigger();
    // The flag was true and no cell was edited, so the cancel alone has cleared it.
    QVERIFY(!p.doc().worksheetSaved());
    QCOMPARE(p.form->statusText(1), QString("TXT Filename ..."));
}

void WorksheetIoTest::failedSaveThenSaveToAWritableFolder()
{
    Program p;
    p.show();
    p.enter(colLat, 1, "5");
    QTRY_COMPARE(p.cell(colLat, 1), QString("5"));
    // The answers are used in order, one for each dialog: the first save fails, and the second
    // goes to the folder that can be written.
    p.dialogs.paths = {unwritableFolder(p.dir.path()) + "/plan", p.dir.path() + "/plan"};
    p.find<QAction>("mSaveAll")->trigger();
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Open File Error..."});
    QCOMPARE(p.prompt.messages[0].text,
             std::string("Can't create destination file.\n\nDisk maybe full or write access is denied.\n"));
    QVERIFY(!p.doc().worksheetSaved());
    QCOMPARE(p.form->statusText(1), QString("TXT Filename ..."));

    p.find<QAction>("mSaveAll")->trigger();
    // Still the one message of the first attempt, so the second save raised none.
    QCOMPARE(p.prompt.messages.size(), size_t(1));
    QVERIFY(p.doc().worksheetSaved());
    QVERIFY(korvane::testing::readFile(p.dir.path() + "/plan.txt").contains("\r\n5\r\n"));
}

void WorksheetIoTest::openFailureLeavesTheWorksheet()
{
    Program p;
    p.ws().setCell(colLat, 1, "12");
    // Set to a known value so that a failed load which reset the count would be noticed.
    p.ws().setWaypointCount(1);
    p.dialogs.paths = {p.dir.path() + "/missing.txt", QString()};
    p.find<QAction>("mLoad")->trigger();
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Open File Error..."});
    QCOMPARE(p.prompt.messages[0].text, std::string("Can't open and import data from file.\n"));
    QCOMPARE(p.cell(colLat, 1), QString("12"));
    QCOMPARE(p.ws().waypointCount(), 1);
    p.find<QAction>("mLoad")->trigger();  // cancelled: nothing changes either
    QCOMPARE(p.cell(colLat, 1), QString("12"));
    QCOMPARE(p.form->statusText(1), QString("TXT Filename ..."));
}

void WorksheetIoTest::openCountsWaypointsAndLeavesNoCurrentResults()
{
    Program p;
    const QString path = p.dir.path() + "/odd.txt";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Two commas with nothing between them act as one separator, so 20 lands in column 2 of its
    // row. This is why Save puts a blank between the commas of an empty cell. The empty line still
    // takes up row 3, which puts 50 in row 4.
    f.write("header\r\n1,2\r\n10,,20\r\n\r\n30, 40, 50");
    f.close();
    p.doc().setWorksheetSaved(false);
    p.doc().setCalcCurrent(true);
    p.dialogs.paths = {path};
    p.prompt.answers = {false};  // the unsaved edits are not saved first
    p.find<QAction>("mLoad")->trigger();
    QCOMPARE(p.ws().waypointCount(), 2);  // "1,2" is too short to count; the last line has no line end
    QCOMPARE(p.cell(colLon, 2), QString("20"));
    QCOMPARE(p.cell(colSpeed, 4), QString("50"));
    // The results of the earlier calculation are not those of the opened flight.
    QVERIFY(!p.doc().calcCurrent());
    // The edits were given up; what is shown now is the file as it was opened.
    QVERIFY(p.doc().worksheetSaved());
}

void WorksheetIoTest::copyCutAndPasteThroughTheClipboard()
{
    Program p;
    p.show();
    // Each value names its own cell: 32 is column 3, row 2.
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) p.ws().setCell(c, r, std::to_string(c * 10 + r));
    // Cells set directly do not pass through the model, so it is told to read them again.
    p.form->model()->refresh();
    p.doc().setCalcCurrent(true);
    // The points are column and row, and both corners belong to the selection: three columns by
    // two rows.
    p.grid()->setSelectionRectangle(QRect(QPoint(1, 1), QPoint(3, 2)));
    QTest::keyClick(p.grid(), Qt::Key_C, Qt::ControlModifier);
    // Tabs stand between the cells, and every row has a line end, the last one included.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("11\t21\t31\r\n12\t22\t32\r\n"));
    QVERIFY(p.doc().calcCurrent());

    QTest::keyClick(p.grid(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(p.cell(colLat, 1), QString());
    QCOMPARE(p.cell(colSpeed, 2), QString());
    // Cutting leaves the results marked as current, while the paste further down clears that mark.
    // Both mark the worksheet as unsaved.
    QVERIFY(p.doc().calcCurrent());
    QVERIFY(!p.doc().worksheetSaved());  // the cut cells are an edit that closing asks about

    // One selected cell is enough as the target: the block spreads right and down from it, to row
    // 11 and column 3.
    p.grid()->setSelectionRectangle(QRect(QPoint(1, 10), QPoint(1, 10)));
    QTest::keyClick(p.grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(p.cell(colLat, 10), QString("11"));
    QCOMPARE(p.cell(colSpeed, 11), QString("32"));
    QCOMPARE(p.form->model()->data(p.form->model()->index(10, colSpeed), Qt::DisplayRole).toString(), QString("32"));
    QVERIFY(!p.doc().calcCurrent());
    QVERIFY(!p.doc().worksheetSaved());
    QCOMPARE(Program::focus(), static_cast<QWidget*>(p.grid()));

    // The Edit menu does the same.
    p.grid()->setSelectionRectangle(QRect(QPoint(1, 10), QPoint(1, 10)));
    p.find<QAction>("mCopy")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("11\r\n"));
}

void WorksheetIoTest::pasteLimitsAndSeparators()
{
    Program p;
    p.show();
    QStringList twenty;
    for (int i = 1; i <= 20; ++i) twenty << QString("f%1").arg(i);
    // Pasting at column 5 leaves room for 16 - 5 + 1 = 12 fields. f1 to f12 land; f13 to f20 are
    // dropped and do not wrap into row 2. The 3 x 3 selection gives the starting cell and does not
    // limit the paste.
    QGuiApplication::clipboard()->setText(twenty.join('\t') + "\r\n");
    p.grid()->setSelectionRectangle(QRect(QPoint(5, 1), QPoint(7, 3)));
    p.find<QAction>("mPaste")->trigger();
    QCOMPARE(p.cell(5, 1), QString("f1"));
    QCOMPARE(p.cell(16, 1), QString("f12"));
    QCOMPARE(p.cell(5, 2), QString());

    QString ten;
    // From row 95 there is room for six rows, so L6 fills row 100 and L7 to L10 are dropped.
    for (int i = 1; i <= 10; ++i) ten += QString("L%1\r\n").arg(i);
    QGuiApplication::clipboard()->setText(ten);
    p.grid()->setSelectionRectangle(QRect(QPoint(1, 95), QPoint(1, 95)));
    p.find<QAction>("mPaste")->trigger();
    QCOMPARE(p.cell(colLat, 95), QString("L1"));
    QCOMPARE(p.cell(colLat, 100), QString("L6"));

    // Every tab separates one field: an empty field between two tabs empties its cell.
    p.ws().setCell(colLon, 50, "old");
    QGuiApplication::clipboard()->setText("10\t\t20\r\n");
    p.grid()->setSelectionRectangle(QRect(QPoint(1, 50), QPoint(1, 50)));
    p.find<QAction>("mPaste")->trigger();
    QCOMPARE(p.cell(colLat, 50), QString("10"));
    QCOMPARE(p.cell(colLon, 50), QString());
    QCOMPARE(p.cell(colSpeed, 50), QString("20"));

    // Both flags are raised first so that pasting an empty clipboard can be seen to change
    // neither.
    p.doc().setCalcCurrent(true);
    p.doc().setWorksheetSaved(true);
    QGuiApplication::clipboard()->clear();
    p.find<QAction>("mPaste")->trigger();
    QVERIFY(p.doc().calcCurrent());
    QVERIFY(p.doc().worksheetSaved());
}

void WorksheetIoTest::pasteFromASpreadsheetLandsInItsCells()
{
    // LibreOffice Calc on Linux puts rows ended by a line feed alone on the clipboard.
    Program p;
    p.show();
    QGuiApplication::clipboard()->setText("37.5\t-76.5\t160\n38\t-75\t150\n");
    p.grid()->setSelectionRectangle(QRect(QPoint(1, 1), QPoint(1, 1)));
    p.find<QAction>("mPaste")->trigger();
    QCOMPARE(p.cell(colSpeed, 1), QString("160"));
    QCOMPARE(p.cell(colLat, 2), QString("38"));
    QCOMPARE(p.cell(colSpeed, 2), QString("150"));
}

void WorksheetIoTest::copyThenPasteGivesBackTheRectangle()
{
    // A 3 x 3 rectangle with empty cells, copied with Ctrl+C and pasted with Ctrl+V over
    // cells that hold other texts: the target is an exact copy.
    Program p;
    p.show();
    const char* block[3][3] = {{"1", "", "3"}, {"", "5", ""}, {"7", "8", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.ws().setCell(3 + c, 2 + r, block[r][c]);
    // The filler lets the test see both errors: an empty source cell that fails to clear its
    // target, and a paste that spills over. The target is columns 4 to 6 of rows 21 to 23, so its
    // neighbours must keep their x.
    for (int r = 20; r <= 24; ++r)
        for (int c = 1; c <= 16; ++c) p.ws().setCell(c, r, "x");
    p.form->model()->refresh();
    p.grid()->setSelectionRectangle(QRect(QPoint(3, 2), QPoint(5, 4)));
    QTest::keyClick(p.grid(), Qt::Key_C, Qt::ControlModifier);
    // Empty cells at the end of a row still get their tab. Without it the paste could not tell
    // that the target cell has to be emptied.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("1\t\t3\r\n\t5\t\r\n7\t8\t\r\n"));
    p.grid()->setSelectionRectangle(QRect(QPoint(4, 21), QPoint(4, 21)));
    QTest::keyClick(p.grid(), Qt::Key_V, Qt::ControlModifier);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) QCOMPARE(p.cell(4 + c, 21 + r), QString(block[r][c]));
    QCOMPARE(p.cell(3, 21), QString("x"));
    QCOMPARE(p.cell(7, 21), QString("x"));
    QCOMPARE(p.cell(4, 24), QString("x"));
    QCOMPARE(p.form->model()->data(p.form->model()->index(21, 5), Qt::DisplayRole).toString(), QString("5"));

    // A spreadsheet row with an empty delay cell keeps the altitude in its column.
    QGuiApplication::clipboard()->setText("45.5\t-120.25\t150\t\t2000\n");
    p.grid()->setSelectionRectangle(QRect(QPoint(1, 30), QPoint(1, 30)));
    QTest::keyClick(p.grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(p.cell(colSpeed, 30), QString("150"));
    QCOMPARE(p.cell(colDelayT, 30), QString());
    QCOMPARE(p.cell(colAltitude, 30), QString("2000"));
}

void WorksheetIoTest::hugeCellsAreDrawnShortAndKeptWhole()
{
    // A comment of nearly 16 MiB (the file reader keeps 16 MiB of a line) and a latitude of 40000
    // multi-byte characters: the grid draws the start of each, the cells keep everything.
    Program p;
    p.show();
    const QString path = p.dir.path() + "/huge.txt";
    // This gives 16,677,216 bytes. With 80,000 for the latitude and 35 for the fields and commas
    // between, the line has 16,757,251 bytes, below the 16,777,216 that are kept.
    std::string comment((16u << 20) - 100000, 'c');  // the line stays within the 16 MiB kept
    std::string lat;
    for (int i = 0; i < 40000; ++i) lat += "\xc3\xa9";  // é
    {
        // The inner block closes the file at its end, which flushes the text to disk before the
        // program opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("h\r\n");
        f.write(QByteArray::fromStdString(lat + ",2,3,4,5,6,7,8,9,10,11,12,13,14,15," + comment + "\r\n"));
    }
    p.dialogs.paths = {path};
    p.find<QAction>("mLoad")->trigger();
    // The one byte more is the blank that reading adds to a comment.
    QCOMPARE(p.ws().cell(colComments, 1).size(), comment.size() + 1);
    WorksheetModel* m = p.form->model();
    const QString shown = m->data(m->index(0, colComments), Qt::DisplayRole).toString();
    QVERIFY(shown.size() <= int(WorksheetModel::displayLimitBytes) + 1);
    QVERIFY(shown.startsWith("cccc"));
    const QString shownLat = m->data(m->index(0, colLat), Qt::DisplayRole).toString();
    // The limit counts bytes, and each of these characters takes two in UTF-8 but one in a
    // QString, so at most half as many may be shown.
    QVERIFY(shownLat.size() <= int(WorksheetModel::displayLimitBytes) / 2 + 1);
    QVERIFY(shownLat.startsWith(QString::fromUtf8("\xc3\xa9\xc3\xa9")));
    // A cut through the middle of a two-byte character would show up as the replacement character.
    QVERIFY(!shownLat.contains(QChar::ReplacementCharacter));
    QCOMPARE(m->data(m->index(0, colLon), Qt::DisplayRole).toString(), QString("2"));
    // Paints at once instead of waiting for the event loop, so the huge cells really are drawn
    // during the test.
    p.grid()->viewport()->repaint();

    // Such a cell opens no editor (a line edit would cut it); the cell stays whole, and Save
    // writes it whole.
    p.grid()->setCurrentCell(colComments, 1);
    p.grid()->setFocus();
    QTest::keyClick(p.grid(), Qt::Key_F2);
    QVERIFY(!p.grid()->isEditing());
    QTest::keyClick(p.grid(), Qt::Key_Return);
    QCOMPARE(p.ws().cell(colComments, 1).size(), comment.size() + 1);
    QVERIFY(m->data(m->index(0, colComments), Qt::ToolTipRole).toString().contains("too long to edit"));
    p.dialogs.paths = {p.dir.path() + "/again.txt"};
    p.find<QAction>("mSaveAll")->trigger();
    QVERIFY(korvane::testing::readFile(p.dir.path() + "/again.txt").size() > int(comment.size()));

    // An ordinary cell still opens its editor.
    p.grid()->setCurrentCell(colLon, 1);
    QTest::keyClick(p.grid(), Qt::Key_F2);
    QTRY_VERIFY(p.grid()->isEditing());
}

void WorksheetIoTest::pasteRefusesATextAboveItsLimit()
{
    Program p;
    p.show();
    p.ws().setCell(colLat, 1, "keep");
    p.doc().setWorksheetSaved(true);
    const QString row = "1\t2\t3\r\n";
    QString big;
    while (big.size() + row.size() <= qsizetype(pasteLimitBytes)) big += row;
    // Whole rows of 7 bytes fill the text as far as they fit, and the x characters bring it to
    // exactly one byte above the limit.
    QGuiApplication::clipboard()->setText(big + QString(qsizetype(pasteLimitBytes) - big.size() + 1, 'x'));
    p.grid()->setSelectionRectangle(QRect(QPoint(1, 1), QPoint(1, 1)));
    p.find<QAction>("mPaste")->trigger();
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Paste Error ..."});
    QVERIFY(p.prompt.messages[0].text.find("1 MiB") != std::string::npos);
    QCOMPARE(p.cell(colLat, 1), QString("keep"));
    QVERIFY(p.doc().worksheetSaved());

    // Multi-byte characters count with their bytes: fewer characters than the limit, more bytes.
    QGuiApplication::clipboard()->setText(QString(qsizetype(pasteLimitBytes) / 2 + 1, QChar(0xe9)));
    p.find<QAction>("mPaste")->trigger();
    QCOMPARE(p.prompt.messages.size(), size_t(2));
    QCOMPARE(p.cell(colLat, 1), QString("keep"));

    // A text of exactly the limit is pasted.
    QGuiApplication::clipboard()->setText(big + QString(qsizetype(pasteLimitBytes) - big.size(), 'x'));
    p.find<QAction>("mPaste")->trigger();
    QCOMPARE(p.prompt.messages.size(), size_t(2));
    // The text holds far more rows than the worksheet. Row 100 is filled and the rest, with the x
    // characters at the end, is dropped without a message.
    QCOMPARE(p.cell(colSpeed, 100), QString("3"));
    QVERIFY(!p.doc().worksheetSaved());
}

void WorksheetIoTest::cancelledPrintPrintsNothing()
{
    Program p;
    p.show();
    // No print target was set, so the test's print dialog counts the call and answers as
    // cancelled.
    p.find<QAction>("mPrint")->trigger();
    QCOMPARE(p.dialogs.printDialogs, 1);
    QCOMPARE(p.find<QWidget>("pMenu")->height(), 49);
    QVERIFY(QDir(p.dir.path()).entryList(QDir::Files).isEmpty());
}

void WorksheetIoTest::printShowsTheGridAtTheTopOfThePage()
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) QSKIP("pdftoppm (poppler-utils) is missing");
    Program p;
    p.show();
    p.ws().setCell(colLat, 1, "37.5");
    p.form->model()->refresh();
    const int gridHeight = p.grid()->height();
    const QString pdf = p.dir.path() + "/sheet.pdf";
    p.dialogs.printTo = pdf;
    p.find<QAction>("mPrint")->trigger();
    QVERIFY(p.prompt.messages.empty());
    QCOMPARE(p.find<QWidget>("pMenu")->height(), 49);
    // The grid gets its height back through layout events, so the test waits for it.
    QTRY_COMPARE(p.grid()->height(), gridHeight);
    QVERIFY(QFile::exists(pdf));

    QProcess render;
    // Draws page 1 alone at 48 dots per inch, which is enough to find areas of colour. The tool
    // adds a page number to the output name, so the picture is looked up by pattern.
    render.start("pdftoppm", {"-png", "-r", "48", "-f", "1", "-l", "1", pdf, p.dir.path() + "/page"});
    QVERIFY(render.waitForFinished(30000));
    QDir dir(p.dir.path());
    const QStringList pages = dir.entryList({"page*.png"});
    QCOMPARE(pages.size(), 1);
    const QImage page(dir.filePath(pages[0]));
    QVERIFY(!page.isNull());
    // The yellow input columns of the grid stand in the upper part of the page; the lower
    // half is blank paper.
    auto yellowIn = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Strong red and green with little blue is taken as yellow; the margins allow for
                // blended edges.
                if (c.red() > 200 && c.green() > 200 && c.blue() < 80) ++n;
            }
        return n;
    };
    QVERIFY(yellowIn(0, page.height() / 4) > 500);
    QCOMPARE(yellowIn(page.height() / 2, page.height()), 0);
    // The first thing on the page is the grid: with the bar collapsed, yellow starts near the top.
    int firstYellowRow = -1;
    // More than 10 yellow pixels are needed in a row of the picture, so a few stray ones do not
    // count as the grid. The row found must lie in the top twentieth of the page.
    for (int y = 0; y < page.height() && firstYellowRow < 0; ++y)
        if (yellowIn(y, y + 1) > 10) firstYellowRow = y;
    QVERIFY(firstYellowRow >= 0 && firstYellowRow < page.height() / 20);
}

void WorksheetIoTest::printPutsEveryColumnOnPaper()
{
    // The window is wider than a portrait page: the columns beyond the page's edge go on over
    // a further page instead of being cut off. The texts of the grid stay texts in the PDF.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is missing");
    Program p;
    p.show();
    p.ws().setCell(colLat, 1, "37.5");
    p.ws().setCell(colComments, 1, "turnpoint");
    p.form->model()->refresh();
    const QString pdf = p.dir.path() + "/sheet.pdf";
    p.dialogs.printTo = pdf;
    p.find<QAction>("mPrint")->trigger();
    QVERIFY(p.prompt.messages.empty());

    // Returns the text of the given pages, which the tool writes to its standard output. A run
    // that does not finish in 30 seconds gives an empty text, and the checks that look for a word
    // then fail.
    auto text = [&](int first, int last) {
        QProcess run;
        run.start("pdftotext", {"-f", QString::number(first), "-l", QString::number(last), pdf, "-"});
        return run.waitForFinished(30000) ? QString::fromUtf8(run.readAllStandardOutput()) : QString();
    };
    // 99 is simply more pages than the printout has, so this takes them all.
    const QString all = text(1, 99);
    for (int c = colLat; c <= colComments; ++c) {
        // Row 0 holds the column headings. Only the part before an opening bracket is looked for;
        // a heading without one is used whole.
        const QString header = p.cell(c, 0);
        const QString name = header.left(header.indexOf('(') < 0 ? header.size() : header.indexOf('('));
        QVERIFY2(all.contains(name), qPrintable(header));
    }
    QVERIFY(all.contains("turnpoint"));
    // The first page starts with the first columns, as the window does.
    QVERIFY(text(1, 1).contains("37.5"));
    // The last column must be missing here although it is in the whole text, which proves that it
    // went to a further page.
    QVERIFY(!text(1, 1).contains("turnpoint"));
}

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform when it is built. A
    // platform already set in the environment is kept, so the tests can also run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvane::gui::applyApplicationLook(app);
    WorksheetIoTest test;
    // The result is the number of failed tests, so the process ends with 0 when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "worksheet_io_test.moc"
