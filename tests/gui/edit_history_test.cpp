// Undo and Redo over every kind of edit, the unsaved mark in the title, and the paths that
// must not lose the user's work: clipboard keys in an open cell editor, the close question and
// the question before Open, through the real window (and real message boxes where it matters).

#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "gui_test_support.h"
#include "qt_prompt.h"

using namespace korvane;
using korvane::testing::Program;
using namespace korvane::worksheet;
using Answer = UserPrompt::Answer;

namespace {

QString fixture(const char* name) { return QString(KORVANE_TEST_DATA) + "/" + name; }

// A shown window with one typed, unsaved cell: latitude 1.5 in row 1.
void typeUnsavedEdit(Program& p)
{
    p.show();
    p.enter(colLat, 1, "1.5");
    QTRY_COMPARE(p.cell(colLat, 1), QString("1.5"));
}

QAction* action(Program& p, const char* name) { return p.find<QAction>(name); }

void openFile(Program& p, const QString& path)
{
    p.dialogs.paths.push_back(path);
    action(p, "mLoad")->trigger();
    QCOMPARE(p.form->statusText(1), path.size() <= 56 ? path : " ..... " + path.right(56));
}

QByteArray saveAs(Program& p, const QString& path)
{
    p.dialogs.paths.push_back(path);
    action(p, "mSaveAll")->trigger();
    return korvane::testing::readFile(path);
}

bool titleMarked(Program& p) { return p.form->windowTitle().startsWith("*"); }

// Clicks `button` of the next message box once it is shown.
void answerNextBox(QMessageBox::StandardButton button)
{
    QTimer::singleShot(0, [=] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->button(button)->click();
    });
}

}  // namespace

class EditHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void mixedEditsUndoBackToTheOpenedFile();
    void redoRepeatsEveryStep();
    void openingStartsANewHistory();
    void undoOfACalculationBringsBackItsResults();
    void theShownProfileFollowsTheDocument();
    void pasteKeyInAnOpenEditorPastesTheBlock();
    void pasteKeyInAnOpenEditorInsertsASingleField();
    void copyAndCutKeysInAnOpenEditor();
    void undoKeyInAnOpenEditor();
    void closeQuestion_data();
    void closeQuestion();
    void closeQuestionYesWithAFailingSaveKeepsTheWindow();
    void realCloseQuestionEscapeAndTitleBarCloseKeepTheWindow();
    void typedTextInAMessageShowsAsTyped();
    void openAsksBeforeReplacingUnsavedEdits_data();
    void openAsksBeforeReplacingUnsavedEdits();
};

void EditHistoryTest::mixedEditsUndoBackToTheOpenedFile()
{
    Program p;
    p.show();
    const QString original = fixture("five_waypoints.txt");
    openFile(p, original);
    const QByteArray opened = saveAs(p, p.dir.path() + "/opened.txt");
    QCOMPARE(opened, korvane::testing::readFile(original));
    QVERIFY(p.doc().worksheetSaved());
    QVERIFY(!titleMarked(p));
    QVERIFY(!action(p, "mUndo")->isEnabled());

    // Calculate, typing, the notation toggle, the "..." entry, Delete, Cut and Paste: one
    // step each, each named for what it did.
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    QCOMPARE(action(p, "mUndo")->text(), QString("Undo Calculate"));
    QVERIFY(titleMarked(p));
    p.enter(colComments, 2, "turn");
    QTRY_COMPARE(p.cell(colComments, 2), QString("turn"));
    QCOMPARE(action(p, "mUndo")->text(), QString("Undo Edit Comments in row 2"));
    action(p, "DegDecToDegMin1")->trigger();
    QCOMPARE(p.cell(colLat, 1), QString("+37_30.0"));
    QCOMPARE(action(p, "mUndo")->text(), QString("Undo Notation to degrees-minutes"));
    p.dialogs.textAnswers = {QString("45 30.0")};
    p.doubleClick(colLat, 3);
    QTRY_VERIFY(p.grid()->findChild<QToolButton*>("ellipsisButton"));
    QTest::mouseClick(p.grid()->findChild<QToolButton*>("ellipsisButton"), Qt::LeftButton);
    QTRY_COMPARE(p.cell(colLat, 3), QString("45.500"));
    QCOMPARE(action(p, "mUndo")->text(), QString("Undo Enter Lat(+-90) in row 3"));
    p.grid()->setSelectionRectangle(QRect(QPoint(colSpeed, 2), QPoint(colAltitude, 3)));
    Program::key(Qt::Key_Delete);
    QCOMPARE(action(p, "mUndo")->text(), QString("Undo Delete 2 x 3 cells"));
    p.grid()->setSelectionRectangle(QRect(QPoint(colLat, 4), QPoint(colLon, 5)));
    QTest::keyClick(p.grid(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(p.cell(colLon, 5), QString());
    QCOMPARE(action(p, "mUndo")->text(), QString("Undo Cut 2 x 2 cells"));
    QGuiApplication::clipboard()->setText("1\t2\t3\t4\r\n5\t6\t7\t8\r\n9\t10\t11\t12\r\n");
    p.grid()->setSelectionRectangle(QRect(QPoint(colLat, 7), QPoint(colLat, 7)));
    QTest::keyClick(p.grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(p.cell(colDelayT, 9), QString("12"));
    QCOMPARE(action(p, "mUndo")->text(), QString("Undo Paste 3 x 4 cells"));
    QVERIFY(!p.doc().worksheetSaved());

    // Ctrl+Z seven times gives back the opened file, byte for byte, and the saved state.
    for (int i = 0; i < 7; ++i) {
        QVERIFY(titleMarked(p));
        QTest::keyClick(p.grid(), Qt::Key_Z, Qt::ControlModifier);
    }
    QVERIFY(!action(p, "mUndo")->isEnabled());
    QVERIFY(p.doc().worksheetSaved());
    QVERIFY(!titleMarked(p));
    QVERIFY(!p.doc().calcCurrent());
    QVERIFY(!action(p, "DegDecToDegMin1")->isChecked());
    QCOMPARE(p.form->model()->data(p.form->model()->index(2, colLat), Qt::DisplayRole).toString(), QString("39.2"));
    QCOMPARE(saveAs(p, p.dir.path() + "/undone.txt"), opened);
    QVERIFY(p.prompt.messages.empty());
}

void EditHistoryTest::redoRepeatsEveryStep()
{
    Program p;
    p.show();
    openFile(p, fixture("five_waypoints.txt"));
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    p.enter(colSpeed, 2, "200");
    QTRY_COMPARE(p.cell(colSpeed, 2), QString("200"));
    QGuiApplication::clipboard()->setText("x\ty\r\n");
    p.grid()->setSelectionRectangle(QRect(QPoint(colComments, 1), QPoint(colComments, 1)));
    action(p, "mPaste")->trigger();
    const QByteArray edited = saveAs(p, p.dir.path() + "/edited.txt");
    QVERIFY(p.doc().worksheetSaved());

    // Back to the opened file: the saved state is now the edited one, so the mark shows.
    for (int i = 0; i < 3; ++i) action(p, "mUndo")->trigger();
    QVERIFY(!p.doc().worksheetSaved());
    QVERIFY(titleMarked(p));
    QCOMPARE(p.cell(colSpeed, 2), QString("150"));
    QCOMPARE(action(p, "mRedo")->text(), QString("Redo Calculate"));

    // Ctrl+Y, Ctrl+Shift+Z and the menu each redo one step; the last one is the saved state.
    QTest::keyClick(p.grid(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(p.doc().calcCurrent());
    QCOMPARE(p.cell(colDistKm, 2), QString("143.03"));
    QTest::keyClick(p.grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(p.cell(colSpeed, 2), QString("200"));
    QVERIFY(!p.doc().calcCurrent());
    action(p, "mRedo")->trigger();
    QCOMPARE(p.cell(colComments, 1), QString("x"));
    QVERIFY(!action(p, "mRedo")->isEnabled());
    QVERIFY(p.doc().worksheetSaved());
    QVERIFY(!titleMarked(p));
    QCOMPARE(saveAs(p, p.dir.path() + "/redone.txt"), edited);
}

void EditHistoryTest::openingStartsANewHistory()
{
    Program p;
    p.show();
    p.enter(colLat, 1, "12");
    QTRY_COMPARE(p.cell(colLat, 1), QString("12"));
    QVERIFY(action(p, "mUndo")->isEnabled());
    p.prompt.choices = {Answer::No};
    openFile(p, fixture("five_waypoints.txt"));
    QVERIFY(!action(p, "mUndo")->isEnabled());
    QVERIFY(!action(p, "mRedo")->isEnabled());
    QVERIFY(p.doc().worksheetSaved());
    QVERIFY(!titleMarked(p));
    QTest::keyClick(p.grid(), Qt::Key_Z, Qt::ControlModifier);  // nothing to undo
    QCOMPARE(p.cell(colLat, 1), QString("37.5"));
}

void EditHistoryTest::undoOfACalculationBringsBackItsResults()
{
    // Two calculations; undoing the second and the edit before it shows the first one's
    // results again, current, to the profile and the export alike.
    Program p;
    p.show();
    openFile(p, fixture("five_waypoints.txt"));
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    const std::string firstLegs = p.doc().timeline().legTimeLabels;
    p.enter(colSpeed, 1, "80");
    QTRY_COMPARE(p.cell(colSpeed, 1), QString("80"));
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    QVERIFY(p.doc().timeline().legTimeLabels != firstLegs);
    action(p, "mUndo")->trigger();
    QVERIFY(!p.doc().calcCurrent());
    action(p, "mUndo")->trigger();
    QVERIFY(p.doc().calcCurrent());
    QCOMPARE(p.doc().timeline().legTimeLabels, firstLegs);
    action(p, "AltitudeVsTime1")->trigger();
    QVERIFY(p.prompt.messages.empty());
    QCOMPARE(p.plot->points().size(), size_t(5));
}

void EditHistoryTest::theShownProfileFollowsTheDocument()
{
    // The profile window draws the document's last results: a new Calculate, and its undo,
    // redraw it while it is open.
    Program p;
    p.show();
    openFile(p, fixture("five_waypoints.txt"));
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    action(p, "AltitudeVsTime1")->trigger();
    QVERIFY(p.plot->isVisible());
    const std::vector<QPointF> first = p.plot->points();
    QCOMPARE(first.size(), size_t(5));
    p.ws().setCell(colLat, 6, "36");
    p.ws().setCell(colLon, 6, "-77");
    p.ws().setCell(colSpeed, 6, "150");
    p.form->model()->refresh();
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    QCOMPARE(p.plot->points().size(), size_t(6));
    action(p, "mUndo")->trigger();
    QCOMPARE(p.plot->points(), first);
}

void EditHistoryTest::pasteKeyInAnOpenEditorPastesTheBlock()
{
    // F2, then Ctrl+V with two rows on the clipboard: the rows land in their cells, no cell
    // holds a tab or a line end, and the saved file reads back the same.
    Program p;
    p.show();
    p.enter(colLat, 1, "10");
    p.enter(colLon, 1, "20");
    p.enter(colSpeed, 1, "100");
    QTRY_COMPARE(p.cell(colSpeed, 1), QString("100"));
    QGuiApplication::clipboard()->setText("11\t21\t101\r\n12\t22\t102\r\n");
    p.click(colLat, 2);
    Program::key(Qt::Key_F2);
    QTRY_VERIFY(p.grid()->isEditing());
    Program::key(Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(!p.grid()->isEditing());
    QCOMPARE(p.cell(colLat, 2), QString("11"));
    QCOMPARE(p.cell(colSpeed, 3), QString("102"));
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 16; ++c) {
            const QString text = p.cell(c, r);
            QVERIFY(!text.contains('\t') && !text.contains('\r') && !text.contains('\n'));
        }

    // What was typed in the editor before Ctrl+V is an edit of its own: undoing the paste
    // gives it back, undoing once more the cell as it was.
    p.click(colAltitude, 1);
    Program::key(Qt::Key_F2);
    QTRY_VERIFY(p.grid()->isEditing());
    Program::type("9");
    QGuiApplication::clipboard()->setText("12\t34\r\n56");
    Program::key(Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(!p.grid()->isEditing());
    QCOMPARE(p.cell(colAltitude, 1), QString("12"));
    p.find<QAction>("mUndo")->trigger();
    QCOMPARE(p.cell(colAltitude, 1), QString("9"));
    QCOMPARE(p.cell(colAltitude, 2), QString());
    p.find<QAction>("mUndo")->trigger();
    QCOMPARE(p.cell(colAltitude, 1), QString());
    p.find<QAction>("mRedo")->trigger();
    p.find<QAction>("mRedo")->trigger();
    QCOMPARE(p.cell(colAltitude, 2), QString("56"));
    p.find<QAction>("mUndo")->trigger();
    p.find<QAction>("mUndo")->trigger();

    const QByteArray bytes = saveAs(p, p.dir.path() + "/pasted.txt");
    QVERIFY(bytes.endsWith("\r\n10, 20, 100\r\n11, 21, 101\r\n12, 22, 102\r\n\r\n"));
    Program q;
    q.show();
    openFile(q, p.dir.path() + "/pasted.txt");
    QCOMPARE(q.ws().waypointCount(), 3);
    QCOMPARE(q.cell(colSpeed, 3), QString("102"));
    QCOMPARE(q.cell(colLat, 4), QString());
}

void EditHistoryTest::pasteKeyInAnOpenEditorInsertsASingleField()
{
    Program p;
    p.show();
    p.enter(colComments, 1, "hold");
    QTRY_COMPARE(p.cell(colComments, 1), QString("hold"));
    QGuiApplication::clipboard()->setText(" at FL200");
    p.click(colComments, 1);
    Program::key(Qt::Key_F2);
    QTRY_VERIFY(p.grid()->isEditing());
    Program::key(Qt::Key_End);
    Program::key(Qt::Key_V, Qt::ControlModifier);
    QVERIFY(p.grid()->isEditing());  // the editor took it
    Program::key(Qt::Key_Return);
    QTRY_COMPARE(p.cell(colComments, 1), QString("hold at FL200"));
    QCOMPARE(p.cell(colComments, 2), QString());
}

void EditHistoryTest::copyAndCutKeysInAnOpenEditor()
{
    // Without a selection in the editor, Ctrl+C copies the selected cells, the typed text
    // included; with one, the editor copies its text. Ctrl+X without a selection cuts cells.
    Program p;
    p.show();
    p.enter(colLat, 1, "10");
    p.enter(colLon, 1, "20");
    QTRY_COMPARE(p.cell(colLon, 1), QString("20"));
    p.click(colSpeed, 1);
    p.type("150");  // the editor is open with the caret at the end
    QTRY_VERIFY(p.grid()->isEditing());
    Program::key(Qt::Key_C, Qt::ControlModifier);
    QTRY_VERIFY(!p.grid()->isEditing());
    QCOMPARE(p.cell(colSpeed, 1), QString("150"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("150\r\n"));

    p.click(colLat, 1);
    Program::key(Qt::Key_F2);  // the editor opens with its text selected
    QTRY_VERIFY(p.grid()->isEditing());
    Program::key(Qt::Key_C, Qt::ControlModifier);
    QVERIFY(p.grid()->isEditing());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("10"));
    Program::key(Qt::Key_End);
    Program::key(Qt::Key_X, Qt::ControlModifier);  // nothing selected: the cell is cut
    QTRY_VERIFY(!p.grid()->isEditing());
    QCOMPARE(p.cell(colLat, 1), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("10\r\n"));
    action(p, "mUndo")->trigger();
    QCOMPARE(p.cell(colLat, 1), QString("10"));
}

void EditHistoryTest::undoKeyInAnOpenEditor()
{
    // Ctrl+Z first takes back what was typed in the open editor; with nothing typed there it
    // ends the edit and takes back the last step of the worksheet.
    Program p;
    p.show();
    p.enter(colLat, 1, "12");
    QTRY_COMPARE(p.cell(colLat, 1), QString("12"));
    p.click(colLat, 1);
    Program::key(Qt::Key_F2);
    QTRY_VERIFY(p.grid()->isEditing());
    Program::key(Qt::Key_End);
    p.type("5");
    Program::key(Qt::Key_Z, Qt::ControlModifier);  // the editor's own undo
    QVERIFY(p.grid()->isEditing());
    QCOMPARE(p.cell(colLat, 1), QString("12"));
    Program::key(Qt::Key_Z, Qt::ControlModifier);  // nothing left there: the history's
    QTRY_VERIFY(!p.grid()->isEditing());
    QCOMPARE(p.cell(colLat, 1), QString());
    QVERIFY(p.doc().worksheetSaved());
    Program::key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(p.cell(colLat, 1), QString("12"));
}

void EditHistoryTest::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saves");
    QTest::newRow("Yes") << int(Answer::Yes) << true << true;
    QTest::newRow("No") << int(Answer::No) << true << false;
    QTest::newRow("Cancel") << int(Answer::Cancel) << false << false;
}

void EditHistoryTest::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saves);
    Program p;
    typeUnsavedEdit(p);
    p.prompt.choices = {Answer(answer)};
    p.dialogs.paths = {p.dir.path() + "/plan"};
    QCOMPARE(p.form->close(), closes);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Question: Save Worksheet? "});
    QCOMPARE(QFile::exists(p.dir.path() + "/plan.txt"), saves);
    QCOMPARE(p.doc().worksheetSaved(), saves);
    QCOMPARE(p.form->isVisible(), !closes);
    QCOMPARE(p.cell(colLat, 1), QString("1.5"));
}

void EditHistoryTest::closeQuestionYesWithAFailingSaveKeepsTheWindow()
{
    Program p;
    typeUnsavedEdit(p);
    p.prompt.choices = {Answer::Yes};
    p.dialogs.paths = {korvane::testing::unwritableFolder(p.dir.path()) + "/plan"};
    QVERIFY(!p.form->close());
    QVERIFY(p.form->isVisible());
    QCOMPARE(p.prompt.captions(), (std::vector<std::string>{"Question: Save Worksheet? ", "Open File Error..."}));
    QVERIFY(!p.doc().worksheetSaved());
    QVERIFY(titleMarked(p));
}

void EditHistoryTest::realCloseQuestionEscapeAndTitleBarCloseKeepTheWindow()
{
    // The program's own message box: Escape and the box's close button count as Cancel.
    gui::QtPrompt prompt;
    Program p(true, nullptr, &prompt);
    p.show();
    gui::MainWindow& window = *p.form;
    window.document()->typeCell(colLat, 1, "1.5");

    QString question;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        question = box->windowTitle() + "|" + box->text();
        QVERIFY(box->button(QMessageBox::Cancel));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(!window.close());
    QCOMPARE(question, QString("Question: Save Worksheet? |Changes to the worksheet were detected ...\n\n"
                               "Q: Would you like to save the worksheet before Exiting?\n"));
    QVERIFY(window.isVisible());

    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        box->close();  // what the title bar's close button does
    });
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QVERIFY(!window.document()->worksheetSaved());

    answerNextBox(QMessageBox::No);
    QVERIFY(window.close());
}

void EditHistoryTest::typedTextInAMessageShowsAsTyped()
{
    // A flight date typed as markup comes back in the error message as the characters typed,
    // never rendered (a picture, bold text, a link).
    gui::QtPrompt prompt;
    Program p(true, nullptr, &prompt);
    p.show();
    gui::MainWindow& window = *p.form;
    const QString typed = "<img src=\"x.png\"><b>2012-08-15</b>";
    p.dialogs.textAnswers = {typed};

    QString shown;
    int format = -1;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        shown = box->text();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    window.findChild<QAction*>("mFlightDate")->trigger();
    QVERIFY(shown.startsWith("\"" + typed + "\" is not a date."));
    QCOMPARE(format, int(Qt::PlainText));
    QVERIFY(!window.document()->worksheet().flightDate);
}

void EditHistoryTest::openAsksBeforeReplacingUnsavedEdits_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("saves");
    QTest::newRow("Yes saves, then opens") << int(Answer::Yes) << true << true;
    QTest::newRow("No opens") << int(Answer::No) << true << false;
    QTest::newRow("Cancel keeps the edits") << int(Answer::Cancel) << false << false;
}

void EditHistoryTest::openAsksBeforeReplacingUnsavedEdits()
{
    QFETCH(int, answer);
    QFETCH(bool, opens);
    QFETCH(bool, saves);
    Program p;
    typeUnsavedEdit(p);
    p.prompt.choices = {Answer(answer)};
    const QString saved = p.dir.path() + "/mine.txt";
    if (saves) p.dialogs.paths.push_back(saved);
    p.dialogs.paths.push_back(fixture("five_waypoints.txt"));
    action(p, "mLoad")->trigger();
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Question: Save Worksheet? "});
    QCOMPARE(p.prompt.messages[0].text,
             std::string("Changes to the worksheet were detected ...\n\nQ: Would you like to "
                         "save the worksheet before Opening another one?\n"));
    QCOMPARE(p.cell(colLat, 1), opens ? QString("37.5") : QString("1.5"));
    QCOMPARE(p.dialogs.openTitles.size(), size_t(opens ? 1 : 0));
    QCOMPARE(QFile::exists(saved), saves);
    if (saves) QVERIFY(korvane::testing::readFile(saved).contains("\r\n1.5\r\n"));
    QCOMPARE(p.doc().worksheetSaved(), opens);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EditHistoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "edit_history_test.moc"
