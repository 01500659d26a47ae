// The window used from the keyboard alone: the commands' shortcuts, the way out of the grid to
// the button bar and back, the "..." entry from a cell editor, Escape on the secondary windows
// and panels, and what a paste into an open cell editor does with a field too long for it.

#include <QClipboard>
#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRubberBand>
#include <QTest>
#include <QTimer>
#include <QtCharts/QChartView>

#include "app_look.h"
#include "gui_test_support.h"

using namespace korvane;
using korvane::testing::Program;
using namespace korvane::worksheet;

namespace {

void fillTwoWaypoints(Program& p)
{
    const char* rows[][3] = {{"37.5", "-76.5", "160"}, {"38", "-75", "150"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) p.ws().setCell(colLat + c, r + 1, rows[r][c]);
    p.form->model()->refresh();
}

QLineEdit* openEditor(Program& p, int col, int row)
{
    p.click(col, row);
    Program::key(Qt::Key_F2);
    if (!QTest::qWaitFor([&] { return p.grid()->isEditing(); })) return nullptr;
    return qobject_cast<QLineEdit*>(Program::focus());
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void shortcutsRunTheButtonBarsCommands();
    void ctrlTabLeavesTheGridForTheButtonBarAndBack();
    void coordinateEntryOpensFromTheEditorByKey_data();
    void coordinateEntryOpensFromTheEditorByKey();
    void menusHaveAccessKeys();
    void escapeClosesTheSecondaryWindowsAndPanels();
    void escapeDuringARubberBandDropsOnlyTheRectangle();
    void editorPasteThatDoesNotFitIsRefused_data();
    void editorPasteThatDoesNotFitIsRefused();
};

void KeyboardTest::shortcutsRunTheButtonBarsCommands()
{
    Program p;
    p.show();
    fillTwoWaypoints(p);
    auto* quickUpdate = p.find<QPushButton>("btnUpdateKML");
    const QKeySequence saveKml(Qt::CTRL | Qt::Key_G), update(Qt::Key_F5);
    // Each button names its key in its tooltip.
    for (auto [name, keys] : {std::pair{"btnCAL", QKeySequence(Qt::Key_F9)}, {"btnSaveKML", saveKml},
                              {"btnUpdateKML", update}})
        QVERIFY2(p.find<QPushButton>(name)->toolTip().endsWith("(" + keys.toString(QKeySequence::NativeText) + ")"),
                 name);

    // Before a calculation the keys of the disabled buttons do nothing.
    QTest::keySequence(p.grid(), saveKml);
    QVERIFY(p.dialogs.saveFilters.empty() && p.prompt.messages.empty());

    // F9 pressed on the grid calculates.
    QTest::keyClick(p.grid(), Qt::Key_F9);
    QVERIFY(p.doc().calcCurrent());
    QVERIFY(!p.cell(colDistKm, 2).isEmpty());

    // A value typed and F9 pressed while its editor is still open counts in that calculation.
    p.click(colSpeed, 1);
    Program::type("300");
    QVERIFY(p.grid()->isEditing());
    const QString before = p.cell(colLegT, 2);
    QTest::keyClick(Program::focus(), Qt::Key_F9);
    QTRY_COMPARE(p.cell(colSpeed, 1), QString("300"));
    QVERIFY(p.doc().calcCurrent());
    QVERIFY(p.cell(colLegT, 2) != before);

    // Save as KML and QuickUpdate by their keys, from the grid.
    p.dialogs.paths = {p.dir.filePath("track")};
    QTest::keySequence(p.grid(), saveKml);
    QTRY_VERIFY(QFile::exists(p.dir.filePath("track.kml")));
    QFile::remove(p.dir.filePath("track.kml"));
    QVERIFY(quickUpdate->isEnabled());
    QTest::keySequence(p.grid(), update);
    QTRY_VERIFY(QFile::exists(p.dir.filePath("track.kml")));
    QCOMPARE(quickUpdate->text(), QString("Update Complete"));
}

void KeyboardTest::ctrlTabLeavesTheGridForTheButtonBarAndBack()
{
    Program p;
    p.show();
    fillTwoWaypoints(p);
    p.click(colLat, 3);
    const QModelIndex cell = p.grid()->currentIndex();

    // Ctrl+Tab leaves the grid for the button bar; the grid's current cell stays.
    Program::key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Program::focus(), static_cast<QWidget*>(p.find<QPushButton>("btnCAL")));
    QCOMPARE(p.grid()->currentIndex(), cell);
    // Space presses the focused button: Calculate runs, no cell gets a blank.
    Program::key(Qt::Key_Space);
    QVERIFY(p.doc().calcCurrent());
    QCOMPARE(p.cell(colLat, 3), QString());

    // Tab walks the bar: every control that is enabled is reached, the grid after the last.
    QList<QWidget*> reached;
    for (int i = 0; i < 20 && Program::focus() != p.grid(); ++i) {
        reached << Program::focus();
        Program::key(Qt::Key_Tab);
    }
    QCOMPARE(Program::focus(), static_cast<QWidget*>(p.grid()));
    for (const char* name : {"btnCAL", "btnSaveKML", "cbKeepPreviousTrack", "pnlColorTrack", "cbIconSz", "cbWPName",
                             "cbTimeTags"})
        QVERIFY2(reached.contains(p.form->findChild<QWidget*>(name)), name);
    QVERIFY(!reached.contains(p.find<QWidget>("btnFx")));  // the hidden focus target is never a stop

    // The track colour swatch opens its dialog from the keyboard.
    p.find<QWidget>("pnlColorTrack")->setFocus();
    Program::key(Qt::Key_Space);
    QCOMPARE(p.dialogs.colourDialogOpenedOn.size(), size_t(1));

    // Ctrl+Shift+Tab from the grid goes back to the bar's last control; Ctrl+Tab (as Tab) from
    // there returns to the grid.
    p.grid()->setFocus();
    Program::key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Program::focus(), static_cast<QWidget*>(p.find<QCheckBox>("cbTimeTags")));
    Program::key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Program::focus(), static_cast<QWidget*>(p.grid()));

    // Ctrl+Tab in an open editor ends the edit (keeping the text) and leaves the grid too.
    p.click(colSpeed, 4);
    Program::type("12");
    Program::key(Qt::Key_Tab, Qt::ControlModifier);
    QTRY_COMPARE(p.cell(colSpeed, 4), QString("12"));
    QCOMPARE(Program::focus(), static_cast<QWidget*>(p.find<QPushButton>("btnCAL")));
}

void KeyboardTest::coordinateEntryOpensFromTheEditorByKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
}

void KeyboardTest::coordinateEntryOpensFromTheEditorByKey()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Program p;
    p.show();
    p.dialogs.textAnswers = {QString("45 30.0")};
    QLineEdit* editor = openEditor(p, colLat, 2);
    QVERIFY(editor);
    auto* ellipsis = p.form->findChild<QWidget*>("ellipsisButton");
    QVERIFY(ellipsis);
    QVERIFY(ellipsis->toolTip().contains(QKeySequence(key | modifiers).toString(QKeySequence::NativeText)));
    Program::key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(p.dialogs.asked.size(), size_t(1));
    QTRY_COMPARE(p.cell(colLat, 2), QString("45.500"));
    QCOMPARE(Program::focus(), static_cast<QWidget*>(p.grid()));

    // From the grid, without an open editor, the same keys open the entry for the current cell.
    p.dialogs.textAnswers = {QString("-10 15.0")};
    p.click(colLon, 3);
    Program::key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(p.cell(colLon, 3), QString("-10.250"));
}

void KeyboardTest::menusHaveAccessKeys()
{
    Program p;
    QSet<QChar> keys;
    for (QAction* a : p.form->menuBar()->actions()) {
        const QString title = a->text();
        const qsizetype amp = title.indexOf('&');
        QVERIFY2(amp >= 0 && amp + 1 < title.size(), qPrintable(title));
        const QChar k = title[amp + 1].toLower();
        QVERIFY2(!keys.contains(k), qPrintable(title));
        QCOMPARE(title.count('&'), 1);  // one access key; the caption shows as before
        keys.insert(k);
    }
    QCOMPARE(keys.size(), 7);
    QCOMPARE(p.find<QMenu>("mSat")->title(), QString("&Satellite"));
    for (const char* item : {"mImportGpx", "mImportKml", "mExportGpx", "mSaveKmz"})
        QVERIFY2(p.find<QAction>(item)->text().contains('&'), item);
}

void KeyboardTest::escapeClosesTheSecondaryWindowsAndPanels()
{
    Program p;
    p.show();
    fillTwoWaypoints(p);
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);

    // The profile window, from whichever of its controls holds the focus.
    p.find<QAction>("AltitudeVsTime1")->trigger();
    QVERIFY(p.plot->isVisible());
    auto* zoomIn = p.plot->findChild<QPushButton*>("ZoomInBtn");
    zoomIn->setFocus();
    QTest::keyClick(zoomIn, Qt::Key_Escape);
    QTRY_VERIFY(!p.plot->isVisible());

    // The hints window, from its text.
    p.find<QAction>("mContent")->trigger();
    QVERIFY(p.hints->isVisible());
    QTest::keyClick(p.hints->findChild<QWidget*>("memoHelp"), Qt::Key_Escape);
    QTRY_VERIFY(!p.hints->isVisible());

    // The satellite panel, from one of its fields and from the grid; the grid gets the focus.
    auto* panel = p.find<QWidget>("pSat");
    p.grid()->setFocus();
    p.find<QAction>("mSatFileCreate")->trigger();
    QVERIFY(panel->isVisible());
    // Shown, the panel has the focus: typing goes there, not into the grid's cell under it.
    QVERIFY(panel->isAncestorOf(Program::focus()));
    auto* field = p.find<QLineEdit>("strDateBeg");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!panel->isVisible());
    QCOMPARE(Program::focus(), static_cast<QWidget*>(p.grid()));
    p.find<QAction>("mSatFileCreate")->trigger();
    QTest::keyClick(p.grid(), Qt::Key_Escape);
    QVERIFY(!panel->isVisible());

    // The coincidence window, from its table and from its fields.
    p.find<QAction>("mFindCoincidences")->trigger();
    auto* coincidences = p.form->findChild<QWidget*>("fCoincidences");
    QVERIFY(coincidences && coincidences->isVisible());
    for (const char* from : {"spinWithin", "coincidenceFiles"}) {
        p.find<QAction>("mFindCoincidences")->trigger();
        QTRY_VERIFY(coincidences->isVisible());
        auto* field = coincidences->findChild<QWidget*>(from);
        QVERIFY2(field, from);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        QTRY_VERIFY2(!coincidences->isVisible(), from);
    }

    // Escape in an open cell editor only ends the edit; the panel stays.
    p.find<QAction>("mSatFileCreate")->trigger();
    p.click(colComments, 1);
    Program::type("ab");
    QVERIFY(p.grid()->isEditing());
    Program::key(Qt::Key_Escape);
    QTRY_VERIFY(!p.grid()->isEditing());
    QVERIFY(panel->isVisible());
}

void KeyboardTest::escapeDuringARubberBandDropsOnlyTheRectangle()
{
    Program p;
    p.show();
    fillTwoWaypoints(p);
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    p.find<QAction>("AltitudeVsTime1")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(p.plot.get()));
    QWidget* viewport = p.plot->chartView()->viewport();
    const auto before = p.plot->range(Qt::AlignBottom);
    auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    };
    const QPoint from = viewport->rect().center() - QPoint(100, 60), to = viewport->rect().center() + QPoint(80, 50);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    QRubberBand* band = p.plot->chartView()->findChild<QRubberBand*>();
    QVERIFY(band && band->isVisible());

    QTest::keyClick(p.plot->chartView(), Qt::Key_Escape);
    QVERIFY(p.plot->isVisible());
    QVERIFY(!band->isVisible());
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QTest::qWait(300);  // the zoom animation would run now
    QCOMPARE(p.plot->range(Qt::AlignBottom).min, before.min);
    QCOMPARE(p.plot->range(Qt::AlignBottom).max, before.max);

    QTest::keyClick(p.plot->chartView(), Qt::Key_Escape);
    QTRY_VERIFY(!p.plot->isVisible());
}

void KeyboardTest::editorPasteThatDoesNotFitIsRefused_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("how");
    QTest::newRow("comment, Ctrl+V") << int(colComments) << "keys";
    QTest::newRow("latitude (\"...\" editor), Ctrl+V") << int(colLat) << "keys";
    QTest::newRow("comment, the editor's menu") << int(colComments) << "menu";
}

void KeyboardTest::editorPasteThatDoesNotFitIsRefused()
{
    QFETCH(int, col);
    QFETCH(QString, how);
    Program p;
    p.show();
    p.ws().setCell(col, 2, "12");
    p.form->model()->refresh();

    auto paste = [&](QLineEdit* editor) {
        if (how == "keys") {
            Program::key(Qt::Key_V, Qt::ControlModifier);
            return;
        }
        // The editor's own context menu: its Paste item, chosen from the keyboard.
        QTimer::singleShot(100, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) {
                    for (QAction* item : menu->actions())
                        if (item->text().startsWith(QLineEdit::tr("&Paste"))) item->trigger();
                    menu->close();
                }
        });
        QContextMenuEvent e(QContextMenuEvent::Keyboard, editor->rect().center(),
                            editor->mapToGlobal(editor->rect().center()));
        QApplication::sendEvent(editor, &e);
    };

    // A single field of 40 000 characters: refused with a message, the editor and the cell keep
    // their text.
    QGuiApplication::clipboard()->setText(QString(40000, 'x'));
    QLineEdit* editor = openEditor(p, col, 2);
    QVERIFY(editor);
    editor->end(false);
    paste(editor);
    QTRY_COMPARE(p.prompt.messages.size(), size_t(1));
    QCOMPARE(p.prompt.messages[0].caption, std::string("Paste Error ..."));
    QVERIFY(QString::fromStdString(p.prompt.messages[0].text).startsWith("The clipboard holds 40000 characters"));
    QCOMPARE(editor->text(), QString("12"));
    Program::key(Qt::Key_Return);
    QTRY_VERIFY(!p.grid()->isEditing());
    QCOMPARE(p.cell(col, 2), QString("12"));

    // A field that fits is pasted into the editor at the caret.
    QGuiApplication::clipboard()->setText("5");
    editor = openEditor(p, col, 2);
    editor->end(false);
    paste(editor);
    QTRY_COMPARE(editor->text(), QString("125"));
    Program::key(Qt::Key_Return);
    QTRY_COMPARE(p.cell(col, 2), QString("125"));
    QCOMPARE(p.prompt.messages.size(), size_t(1));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvane::gui::applyApplicationLook(app);
    KeyboardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "keyboard_test.moc"
