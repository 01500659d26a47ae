// Save, Open, Cut/Copy/Paste and Print through the real window, with dialogs answered by the
// test, the real clipboard and a real PDF printer.

#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QTest>
#include <unistd.h>

#include "app_look.h"
#include "gui_test_support.h"

using namespace korvane;
using korvane::testing::Program;
using namespace korvane::worksheet;

namespace {

// A folder the program cannot write into, also when the tests run as root.
QString unwritableFolder(const QString& base)
{
    if (::geteuid() == 0) return "/proc/korvane-no-such-folder";
    const QString dir = base + "/readonly";
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    return dir;
}

}  // namespace

class WorksheetIoTest : public QObject {
    Q_OBJECT
private slots:
    void saveThenOpenRoundTrips();
    void saveAndOpenFullWorksheet();
    void txtExtensionRule_data();
    void txtExtensionRule();
    void cancelledSaveMarksTheWorksheetUnsaved();
    void failedSaveThenSaveToAWritableFolder();
    void openFailureLeavesTheWorksheet();
    void openCountsWaypointsAndKeepsTheFlags();
    void copyCutAndPasteThroughTheClipboard();
    void pasteLimitsAndSeparators();
    void pasteFromASpreadsheetLandsInItsCells();
    void cancelledPrintPrintsNothing();
    void printShowsTheGridAtTheTopOfThePage();
};

void WorksheetIoTest::saveThenOpenRoundTrips()
{
    Program p;
    p.show();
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
    p.ws().setCell(colAltitude, 2, "200");  // behind an empty delay cell: not saved
    QTRY_COMPARE(p.cell(colSpeed, 1), QString("160"));
    QVERIFY(!p.flags().worksheetSaved);

    const QString path = p.dir.path() + "/flight.txt";
    p.dialogs.paths = {path};
    p.find<QAction>("mSaveAll")->trigger();
    QVERIFY(p.flags().worksheetSaved);
    QCOMPARE(p.form->statusText(1), path.size() <= 56 ? path : " ..... " + path.right(56));
    QCOMPARE(p.dialogs.saveFilters.back(), QString("*.txt (*.txt);;Any file (*)"));
    const QByteArray bytes = korvane::testing::readFile(path);
    QVERIFY(bytes.endsWith("\r\n37.5, -76.5, 160, 0, 300, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15, "
                           "climb, then hold\r\n38, -75, 150\r\n\r\n"));

    Program q;
    q.show();
    q.flags().calcCurrent = true;
    q.dialogs.paths = {path};
    q.find<QAction>("mLoad")->trigger();
    QCOMPARE(q.dialogs.openTitles.back(), QString("Load: Lat, Lon, DelayTime and Altitude Values ..."));
    QCOMPARE(q.cell(colComments, 1), QString("climb then hold "));
    QCOMPARE(q.cell(colUTC, 1), QString("r7"));
    QCOMPARE(q.cell(colSpeed, 2), QString("150"));
    QCOMPARE(q.cell(colAltitude, 2), QString());
    QCOMPARE(q.form->model()->data(q.form->model()->index(0, colLon), Qt::DisplayRole).toString(), QString("-76.5"));
    QCOMPARE(q.ws().waypointCount(), 2);
    QVERIFY(q.flags().calcCurrent);  // opening changes neither flag
    QVERIFY(q.flags().worksheetSaved);
    QCOMPARE(Program::focus(), static_cast<QWidget*>(q.grid()));
}

void WorksheetIoTest::saveAndOpenFullWorksheet()
{
    Program p;
    for (int r = 1; r <= 100; ++r) {
        p.ws().setCell(colLat, r, std::to_string(r % 80));
        p.ws().setCell(colLon, r, "1");
        p.ws().setCell(colSpeed, r, "100");
    }
    const QString path = p.dir.path() + "/full.txt";
    p.dialogs.paths = {path};
    p.find<QAction>("mSaveAll")->trigger();
    const QByteArray bytes = korvane::testing::readFile(path);
    QCOMPARE(bytes.count("\r\n"), 101);
    QVERIFY(bytes.endsWith("\r\n20, 1, 100\r\n"));

    Program q;
    q.dialogs.paths = {path};
    q.find<QAction>("mLoad")->trigger();
    QCOMPARE(q.ws().waypointCount(), 100);
    QCOMPARE(q.cell(colLat, 100), QString("20"));
}

void WorksheetIoTest::txtExtensionRule_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << "plan" << "plan.txt";
    QTest::newRow("upper case") << "plan.TXT" << "plan.TXT";
    QTest::newRow("other extension") << "plan.csv" << "plan.csv.txt";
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
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files), QStringList{saved});
    QVERIFY(p.form->statusText(1).endsWith(saved));
}

void WorksheetIoTest::cancelledSaveMarksTheWorksheetUnsaved()
{
    Program p;
    QVERIFY(p.flags().worksheetSaved);
    p.dialogs.paths = {QString()};
    p.find<QAction>("mSaveAll")->trigger();
    QVERIFY(!p.flags().worksheetSaved);
    QCOMPARE(p.form->statusText(1), QString("TXT Filename ..."));
}

void WorksheetIoTest::failedSaveThenSaveToAWritableFolder()
{
    Program p;
    p.show();
    p.enter(colLat, 1, "5");
    QTRY_COMPARE(p.cell(colLat, 1), QString("5"));
    p.dialogs.paths = {unwritableFolder(p.dir.path()) + "/plan", p.dir.path() + "/plan"};
    p.find<QAction>("mSaveAll")->trigger();
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Open File Error..."});
    QCOMPARE(p.prompt.messages[0].text,
             std::string("Can't create destination file.\n\nDisk maybe full or write access is denied.\n"));
    QVERIFY(!p.flags().worksheetSaved);
    QCOMPARE(p.form->statusText(1), QString("TXT Filename ..."));

    p.find<QAction>("mSaveAll")->trigger();
    QCOMPARE(p.prompt.messages.size(), size_t(1));
    QVERIFY(p.flags().worksheetSaved);
    QVERIFY(korvane::testing::readFile(p.dir.path() + "/plan.txt").contains("\r\n5\r\n"));
}

void WorksheetIoTest::openFailureLeavesTheWorksheet()
{
    Program p;
    p.ws().setCell(colLat, 1, "12");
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

void WorksheetIoTest::openCountsWaypointsAndKeepsTheFlags()
{
    Program p;
    const QString path = p.dir.path() + "/odd.txt";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("header\r\n1,2\r\n10,,20\r\n\r\n30, 40, 50");
    f.close();
    p.flags().worksheetSaved = false;
    p.dialogs.paths = {path};
    p.find<QAction>("mLoad")->trigger();
    QCOMPARE(p.ws().waypointCount(), 2);  // "1,2" is too short to count; the last line has no line end
    QCOMPARE(p.cell(colLon, 2), QString("20"));
    QCOMPARE(p.cell(colSpeed, 4), QString("50"));
    QVERIFY(!p.flags().worksheetSaved);
}

void WorksheetIoTest::copyCutAndPasteThroughTheClipboard()
{
    Program p;
    p.show();
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) p.ws().setCell(c, r, std::to_string(c * 10 + r));
    p.form->model()->refresh();
    p.flags().calcCurrent = true;
    p.grid()->setSelectionRectangle(QRect(QPoint(1, 1), QPoint(3, 2)));
    QTest::keyClick(p.grid(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("11\t21\t31\r\n12\t22\t32\r\n"));
    QVERIFY(p.flags().calcCurrent);

    QTest::keyClick(p.grid(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(p.cell(colLat, 1), QString());
    QCOMPARE(p.cell(colSpeed, 2), QString());
    QVERIFY(p.flags().calcCurrent);
    QVERIFY(p.flags().worksheetSaved);

    p.grid()->setSelectionRectangle(QRect(QPoint(1, 10), QPoint(1, 10)));
    QTest::keyClick(p.grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(p.cell(colLat, 10), QString("11"));
    QCOMPARE(p.cell(colSpeed, 11), QString("32"));
    QCOMPARE(p.form->model()->data(p.form->model()->index(10, colSpeed), Qt::DisplayRole).toString(), QString("32"));
    QVERIFY(!p.flags().calcCurrent);
    QVERIFY(!p.flags().worksheetSaved);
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
    QGuiApplication::clipboard()->setText(twenty.join('\t') + "\r\n");
    p.grid()->setSelectionRectangle(QRect(QPoint(5, 1), QPoint(7, 3)));
    p.find<QAction>("mPaste")->trigger();
    QCOMPARE(p.cell(5, 1), QString("f1"));
    QCOMPARE(p.cell(16, 1), QString("f12"));
    QCOMPARE(p.cell(5, 2), QString());

    QString ten;
    for (int i = 1; i <= 10; ++i) ten += QString("L%1\r\n").arg(i);
    QGuiApplication::clipboard()->setText(ten);
    p.grid()->setSelectionRectangle(QRect(QPoint(1, 95), QPoint(1, 95)));
    p.find<QAction>("mPaste")->trigger();
    QCOMPARE(p.cell(colLat, 95), QString("L1"));
    QCOMPARE(p.cell(colLat, 100), QString("L6"));

    QGuiApplication::clipboard()->setText("10\t\t20\r\n");
    p.grid()->setSelectionRectangle(QRect(QPoint(1, 50), QPoint(1, 50)));
    p.find<QAction>("mPaste")->trigger();
    QCOMPARE(p.cell(colLat, 50), QString("10"));
    QCOMPARE(p.cell(colLon, 50), QString("20"));

    p.flags().calcCurrent = true;
    p.flags().worksheetSaved = true;
    QGuiApplication::clipboard()->clear();
    p.find<QAction>("mPaste")->trigger();
    QVERIFY(p.flags().calcCurrent);
    QVERIFY(p.flags().worksheetSaved);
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

void WorksheetIoTest::cancelledPrintPrintsNothing()
{
    Program p;
    p.show();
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
    QTRY_COMPARE(p.grid()->height(), gridHeight);
    QVERIFY(QFile::exists(pdf));

    QProcess render;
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
                if (c.red() > 200 && c.green() > 200 && c.blue() < 80) ++n;
            }
        return n;
    };
    QVERIFY(yellowIn(0, page.height() / 4) > 500);
    QCOMPARE(yellowIn(page.height() / 2, page.height()), 0);
    // The first thing on the page is the grid: with the bar collapsed, yellow starts near the top.
    int firstYellowRow = -1;
    for (int y = 0; y < page.height() && firstYellowRow < 0; ++y)
        if (yellowIn(y, y + 1) > 10) firstYellowRow = y;
    QVERIFY(firstYellowRow >= 0 && firstYellowRow < page.height() / 20);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvane::gui::applyApplicationLook(app);
    WorksheetIoTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "worksheet_io_test.moc"
