// What a daily user expects of the window: the File shortcuts, the recent worksheets, a file
// dropped on the window, whole header texts and a status-bar file name that stays in its
// panel. Settings go to a scratch file of the test's, never to the user's.

#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include "app_look.h"
#include "gui_test_support.h"
#include "panel_widgets.h"
#include "recent_files.h"

using namespace korvane;
using korvane::testing::Program;
using namespace korvane::worksheet;

namespace {

QString writeWorksheet(const QString& path, const QByteArray& rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write("header\r\n" + rows);
    return path;
}

// The column widths of the worksheet, pixels.
int columnWidth(int col) { return col == colWP ? 32 : col == colComments ? 128 : 64; }

QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    return texts;
}

}  // namespace

class DailyUseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gui::applyApplicationLook(*qApp); }  // the program's font and style
    void fileShortcutsReachTheirCommands();
    void recentWorksheetsAreListedAndKept();
    void aMissingRecentWorksheetIsReportedAndDropped();
    void aDroppedFileIsOpened();
    void aDroppedRouteIsImported();
    void unsavedEditsAreAskedAboutBeforeAFileIsOpenedFromOutside();
    void headersShowTheirWholeTextAndCellsKeepTheirSizes();
    void theStatusFileNameStaysInItsPanel();
};

void DailyUseTest::fileShortcutsReachTheirCommands()
{
    Program p;
    p.show();
    const struct {
        const char* action;
        QKeySequence keys;
    } shortcuts[] = {{"mLoad", QKeySequence("Ctrl+O")},
                     {"mSaveAll", QKeySequence("Ctrl+S")},
                     {"mPrint", QKeySequence("Ctrl+P")},
                     {"mExit", QKeySequence("Ctrl+Q")}};
    for (const auto& s : shortcuts) QCOMPARE(p.find<QAction>(s.action)->shortcut(), s.keys);

    // Pressed on the grid, as a user presses them: each runs its command.
    const QString path = writeWorksheet(p.dir.filePath("plan.txt"), "1, 2, 3\r\n");
    p.dialogs.paths = {path};
    QTest::keyClick(p.grid(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(p.cell(colSpeed, 1), QString("3"));

    p.dialogs.paths = {p.dir.filePath("saved")};
    QTest::keyClick(p.grid(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(p.dir.filePath("saved.txt")));

    QTest::keyClick(p.grid(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(p.dialogs.printDialogs, 1);  // the print dialog, cancelled

    QTest::keyClick(p.grid(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!p.form->isVisible());
}

void DailyUseTest::recentWorksheetsAreListedAndKept()
{
    QTemporaryDir scratch;
    QSettings settings(scratch.filePath("settings.ini"), QSettings::IniFormat);
    QStringList files;
    {
        Program p(true, &settings);
        p.show();
        QMenu* recent = p.find<QMenu>("mRecent");
        QVERIFY(recent);
        QVERIFY(!recent->menuAction()->isEnabled());  // nothing used yet
        for (int i = 1; i <= 10; ++i) {
            files << writeWorksheet(p.dir.filePath(QString("leg&%1.txt").arg(i)), QByteArray::number(i) + ", 2, 3\r\n");
            p.dialogs.paths = {files.last()};
            p.find<QAction>("mLoad")->trigger();
        }
        QVERIFY(recent->menuAction()->isEnabled());
        // Newest first, at most eight; an ampersand shows as itself.
        QStringList expected;
        for (int i = 10; i >= 3; --i)
            expected << QString("&%1 %2").arg(11 - i).arg(QString(files[i - 1]).replace("&", "&&"));
        expected << "Clear List";
        QCOMPARE(menuTexts(recent), expected);

        // A saved worksheet goes to the top too; choosing an entry opens it there.
        p.dialogs.paths = {p.dir.filePath("saved")};
        p.find<QAction>("mSaveAll")->trigger();
        QCOMPARE(p.form->recentFiles()->paths().first(), p.dir.filePath("saved.txt"));
        recent->actions().at(4)->trigger();  // leg&7
        QCOMPARE(p.cell(colLat, 1), QString("7"));
        QCOMPARE(p.form->recentFiles()->paths().first(), files[6]);
        QTest::qWait(0);

        // A new run with the same settings lists the same files.
        Program next(true, &settings);
        QCOMPARE(next.form->recentFiles()->paths(), p.form->recentFiles()->paths());
        next.find<QMenu>("mRecent")->actions().at(1)->trigger();
        QCOMPARE(next.cell(colLat, 1), QString("10"));  // saved.txt, saved after leg&10 was opened

        // Clear List empties it, for this run and the next.
        next.find<QAction>("clearRecent")->trigger();
        QTest::qWait(0);
        QVERIFY(next.form->recentFiles()->paths().isEmpty());
        QVERIFY(!next.find<QMenu>("mRecent")->menuAction()->isEnabled());
    }
    Program later(true, &settings);
    QVERIFY(later.form->recentFiles()->paths().isEmpty());
}

void DailyUseTest::aMissingRecentWorksheetIsReportedAndDropped()
{
    QTemporaryDir scratch;
    QSettings settings(scratch.filePath("settings.ini"), QSettings::IniFormat);
    Program p(true, &settings);
    p.show();
    const QString kept = writeWorksheet(p.dir.filePath("kept.txt"), "5, 6, 7\r\n");
    const QString gone = writeWorksheet(p.dir.filePath("gone.txt"), "8, 9, 10\r\n");
    p.dialogs.paths = {kept, gone};
    p.find<QAction>("mLoad")->trigger();
    p.find<QAction>("mLoad")->trigger();
    QFile::remove(gone);
    p.find<QMenu>("mRecent")->actions().at(0)->trigger();
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Open File Error..."});
    QCOMPARE(p.cell(colLat, 1), QString("8"));  // the worksheet is left as it was
    QCOMPARE(p.form->recentFiles()->paths(), QStringList{kept});
}

void DailyUseTest::aDroppedFileIsOpened()
{
    Program p;
    p.show();
    const QString path = writeWorksheet(p.dir.filePath("dropped.txt"), "11, 12, 13\r\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = p.grid()->viewport()->rect().center();

    // Two files at once, or no file, are not taken.
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)});
    QDragEnterEvent refused(at, Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.form.get(), &refused);
    QVERIFY(!refused.isAccepted());

    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.form.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.form.get(), &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE(p.cell(colSpeed, 1), QString("13"));
    QVERIFY(p.form->statusText(1).endsWith("dropped.txt"));

    // A dropped folder is reported like any file that cannot be opened.
    QMimeData folder;
    folder.setUrls({QUrl::fromLocalFile(p.dir.path())});
    // (a drop goes to the widget that took the drag's entry)
    QDragEnterEvent enterFolder(at, Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.form.get(), &enterFolder);
    QDropEvent dropFolder(QPointF(at), Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.form.get(), &dropFolder);
    QTRY_COMPARE(p.prompt.captions(), std::vector<std::string>{"Open File Error..."});
    QCOMPARE(p.cell(colSpeed, 1), QString("13"));
}

void DailyUseTest::aDroppedRouteIsImported()
{
    // A GPX file from a flight bag dropped on the window comes in as its route (one undoable
    // step), not as worksheet rows read from its XML lines.
    Program p;
    p.show();
    const QString worksheet = writeWorksheet(p.dir.filePath("before.txt"), "11, 12, 13\r\n");
    QVERIFY(p.form->openWorksheetAt(worksheet));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString(KORVANE_TEST_DATA) + "/exchange/flight_bag.gpx")});
    const QPoint at = p.grid()->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.form.get(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.form.get(), &drop);
    QTRY_COMPARE(p.cell(colLat, 1), QString("37.0853"));
    QCOMPARE(p.cell(colLon, 1), QString("-76.3809"));
    QCOMPARE(p.cell(colComments, 1), QString("KPHF - Depart"));
    QCOMPARE(p.cell(colSpeed, 1), QString());  // the speeds are the user's to give
    QCOMPARE(p.form->statusText(1), QString("TXT Filename ..."));
    p.form->findChild<QAction*>("mUndo")->trigger();
    QCOMPARE(p.cell(colLat, 1), QString("11"));
}

void DailyUseTest::unsavedEditsAreAskedAboutBeforeAFileIsOpenedFromOutside()
{
    // A recent entry and a dropped file go through the same question as Open: Cancel keeps
    // the typed cell, No gives it up.
    QTemporaryDir scratch;
    QSettings settings(scratch.filePath("settings.ini"), QSettings::IniFormat);
    Program p(true, &settings);
    p.show();
    const QString path = writeWorksheet(p.dir.filePath("other.txt"), "21, 22, 23\r\n");
    p.form->recentFiles()->add(path);
    p.enter(colLat, 5, "typed");
    QTRY_COMPARE(p.cell(colLat, 5), QString("typed"));
    QVERIFY(!p.form->document()->worksheetSaved());

    p.prompt.choices = {UserPrompt::Answer::Cancel};
    p.find<QMenu>("mRecent")->actions().at(0)->trigger();
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Question: Save Worksheet? "});
    QVERIFY(p.prompt.messages[0].text.find("before Opening another one?") != std::string::npos);
    QCOMPARE(p.cell(colLat, 5), QString("typed"));
    QCOMPARE(p.form->recentFiles()->paths(), QStringList{path});  // still listed

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = p.grid()->viewport()->rect().center();
    p.prompt.choices = {UserPrompt::Answer::No};
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.form.get(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p.form.get(), &drop);
    QTRY_COMPARE(p.cell(colSpeed, 1), QString("23"));
    QCOMPARE(p.prompt.messages.size(), size_t(2));
    QCOMPARE(p.cell(colLat, 5), QString());
}

void DailyUseTest::headersShowTheirWholeTextAndCellsKeepTheirSizes()
{
    Program p;
    p.show();
    QHeaderView* header = p.grid()->horizontalHeader();
    // The widest forms of the time headers.
    p.ws().setCell(colCumLegT, 0, "CumLegT(d hh:mm)");
    p.ws().setCell(colLocalT, 0, "LocalT(d hh:mm)");
    p.form->model()->refresh();
    for (int c = 0; c < columnCount; ++c) {
        QCOMPARE(header->sectionSize(c), columnWidth(c));
        const QString text = p.grid()->model()->headerData(c, Qt::Horizontal).toString();
        QFont font = header->font();
        font.setBold(c >= colLat && c <= colAltitude);
        const QFontMetrics fm(font);
        // The name above its unit: each line fits the column, and both lines fit the header.
        const qsizetype unit = text.indexOf('(');
        const QStringList lines = unit > 0 ? QStringList{text.left(unit), text.mid(unit)} : QStringList{text};
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (const QString& line : lines)
            QVERIFY2(fm.horizontalAdvance(line) + 2 * margin <= columnWidth(c), qPrintable(text));
        QVERIFY2(fm.height() * lines.size() <= header->height(), qPrintable(text));
    }
    QCOMPARE(p.grid()->rowHeight(0), 20);
    QCOMPARE(p.grid()->rowHeight(99), 20);

    // What is drawn: the header row's picture holds two lines of text in a unit column
    // (dark pixels in its upper and lower half), one line in "Comments".
    const QImage picture = header->grab().toImage();
    auto inkRows = [&](int col) {
        const int x0 = header->sectionViewportPosition(col);
        const int x1 = std::min(x0 + header->sectionSize(col) - 2, picture.width() - 1);
        int top = -1, bottom = -1;
        for (int y = 3; y < picture.height() - 3; ++y)  // inside the section's frame
            for (int x = x0 + 2; x < x1; ++x)
                if (qGray(picture.pixel(x, y)) < 100) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        return bottom - top;
    };
    QVERIFY(inkRows(colSpeed) > header->fontMetrics().height());
    QVERIFY(inkRows(colComments) < header->fontMetrics().height());
}

void DailyUseTest::theStatusFileNameStaysInItsPanel()
{
    Program p;
    p.show();
    const QString deep = p.dir.path() + "/" + QString("very-long-folder-name/").repeated(8) + "survey_flight.txt";
    p.form->showStatusFileName(1, deep);
    // The text keeps its form (the last 56 characters after " ..... "), and what is drawn is
    // as much of it as the panel takes, ending in the file name.
    QCOMPARE(p.form->statusText(1), " ..... " + deep.right(56));
    auto* panel = p.form->findChild<gui::ElidedLabel*>("StatusPanel1");
    QVERIFY(panel);
    QCOMPARE(panel->width(), 1110 / 3);
    const QString shown = panel->shownText();
    QVERIFY(shown.endsWith("survey_flight.txt"));
    QVERIFY(panel->fontMetrics().horizontalAdvance(shown) <= panel->contentsRect().width());
    QCOMPARE(panel->toolTip(), deep);

    // A short name is shown whole.
    p.form->showStatusFileName(0, "/tmp/t.kml");
    QCOMPARE(p.form->findChild<gui::ElidedLabel*>("StatusPanel0")->shownText(), QString("/tmp/t.kml"));
}

QTEST_MAIN(DailyUseTest)
#include "daily_use_test.moc"
