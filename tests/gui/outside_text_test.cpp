// Names of files and texts of cells reach message boxes, progress dialogs, tooltips and menu
// captions: each shows them as they stand, never as markup or as a shortcut key. The texts are
// read as Qt renders them: what a label takes for rich text is read back through a text
// document, an '&' in a menu caption marks a shortcut key unless it is doubled.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "app_look.h"
#include "coincidence_window.h"
#include "gui_test_support.h"
#include "qt_prompt.h"

using namespace korvane;
using korvane::testing::Program;

namespace {

// KORVANE_TEST_DATA is a folder fixed when the test is compiled, so the result does not depend on
// the working directory.
QString data(const char* name) { return QString(KORVANE_TEST_DATA) + "/" + name; }

// Gives the text a label with this format would draw. In AutoText "<b>x" counts as markup and
// comes back as "x", so a search for "<b>x" then fails; "R&D" is not markup and comes back
// unchanged.
QString rendered(const QString& text, Qt::TextFormat format)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text))) return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

// A menu caption as a menu draws it: "&&" is an '&', a single '&' underlines the next letter.
QString menuCaption(const QString& text)
{
    // "R&&D" gives "R&D", but a caption that forgot to double the sign, "R&D", gives "RD". An '&'
    // at the very end has no letter to mark and is kept.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// What the screen showed while it looked: each message box (answered with its first button),
// the label of each progress dialog and each tooltip, as "box: ...", "progress: ...", "tip: ...".
// It looks at every turn of the event loop, so that a label shown only while a file is
// processed is seen too.
class Screen : public QObject {
public:
    // The zero interval makes the timer fire in nested event loops too. That is how a box gets
    // answered while the call that opened it is still blocked, so a Screen must exist before that
    // call.
    Screen()
    {
        connect(&timer_, &QTimer::timeout, this, &Screen::look);
        timer_.start(0);
    }
    // Looks for the text anywhere in the entry, because the program puts its own words around the
    // name under test.
    bool showed(const QString& kind, const QString& text) const
    {
        for (const QString& s : seen)
            if (s.startsWith(kind + ": ") && s.contains(text)) return true;
        return false;
    }
    // In order of first appearance; the tests also print it when a check fails.
    QStringList seen;

private:
    void note(const QString& entry)
    {
        if (!seen.contains(entry)) seen << entry;
    }
    // The text is noted before the button is clicked, since the click closes the box. A box that
    // is hidden or has no buttons is passed over.
    void look()
    {
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && !box->buttons().isEmpty()) {
                note("box: " + rendered(box->text(), box->textFormat()));
                box->buttons().first()->click();
            } else if (auto* progress = qobject_cast<QProgressDialog*>(w)) {
                // No visibility test here: by default QProgressDialog waits some seconds before it
                // shows itself, which one small file may never take.
                if (auto* label = progress->findChild<QLabel*>())
                    note("progress: " + rendered(label->text(), label->textFormat()));
            } else if (auto* tip = qobject_cast<QLabel*>(w);
                       tip && tip->objectName() == "qtooltip_label" && tip->isVisible()) {
                note("tip: " + rendered(tip->text(), tip->textFormat()));
            }
        }
    }
    QTimer timer_;
};

// QFile::copy refuses to overwrite, hence the removal first. A failed QVERIFY leaves this helper,
// not the test that called it.
void copy(const QString& from, const QString& to)
{
    QFile::remove(to);
    QVERIFY(QFile::copy(from, to));
}

// Each answer is queued before the action whose dialog takes it. The date agrees with the 20120815
// in the names of the FOV files used below.
void calculateMeridianFlight(Program& p)
{
    p.dialogs.paths.push_back(data("meridian_flight.txt"));
    p.find<QAction>("mLoad")->trigger();
    p.dialogs.textAnswers.push_back(QString("2012-08-15"));
    p.find<QAction>("mFlightDate")->trigger();
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
}

// Covers the whole day of the FOV file, 0000 to 2400. The button that starts the run comes last,
// after dates, input file and output folder are set.
void generateOverpass(Program& p, const QString& fovFile)
{
    p.find<QAction>("mSatFileCreate")->trigger();
    for (auto [name, text] : {std::pair{"strDateBeg", "20120815"}, {"strTimeBeg", "0000"}, {"strDateStp", "20120815"},
                              {"strTimeStp", "2400"}}) {
        auto* e = p.find<QLineEdit>(name);
        // Without this the typed text would be added to whatever the field already holds.
        e->clear();
        QTest::keyClicks(e, text);
    }
    p.dialogs.fileLists.push_back({fovFile});
    QTest::mouseClick(p.find<QPushButton>("btnSatBrowse"), Qt::LeftButton);
    QDir(p.dir.path()).mkdir("out");
    p.dialogs.paths.push_back(p.dir.path() + "/out");
    QTest::mouseClick(p.find<QPushButton>("btnSatBrowseOutput"), Qt::LeftButton);
    QTest::mouseClick(p.find<QPushButton>("btnCreateSatKML"), Qt::LeftButton);
}

}  // namespace

class OutsideTextTest : public QObject {
    Q_OBJECT
private slots:
    void outsideTextShowsAsItStands_data();
    void outsideTextShowsAsItStands();
};

// Makes 6 x 4 = 24 rows. The test picks its branch by the opening words of the path, so a reworded
// path must be changed there too, or it falls into the last branch.
void OutsideTextTest::outsideTextShowsAsItStands_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    const char* paths[] = {"worksheet name in the status bar's tooltip", "imported file name in the Undo caption",
                           "cell text in a message", "FOV file name in the coincidence search's progress",
                           "FOV file name in the overpass run's progress", "FOV file name in the overpass summary"};
    // A tag that would vanish, a tag that would become a picture, entities that would turn into
    // "<i>", and an '&' that a menu would swallow. All four can stand in a file name, so none has
    // a slash.
    const char* names[] = {"<b>x", "<img src=x.png>", "&lt;i&gt;", "R&D"};
    for (const char* path : paths)
        for (const char* name : names) QTest::addRow("%s: %s", path, name) << QString(path) << QString(name);
}

// Uses the real QtPrompt, as the rendering of the box itself is tested. It is declared before the
// Program that is given its address, and so outlives it.
void OutsideTextTest::outsideTextShowsAsItStands()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    gui::QtPrompt prompt;
    Program p(true, nullptr, &prompt);
    p.show();
    Screen screen;

    if (path.startsWith("worksheet name")) {
        const QString file = p.dir.path() + "/" + name + ".txt";
        copy(data("five_waypoints.txt"), file);
        p.dialogs.paths.push_back(file);
        p.find<QAction>("mLoad")->trigger();
        auto* panel = p.find<QLabel>("StatusPanel1");
        const QPoint at = panel->rect().center();
        // The tooltip event is sent straight to the label, so no real hovering or delay is needed.
        QHelpEvent hover(QEvent::ToolTip, at, panel->mapToGlobal(at));
        QApplication::sendEvent(panel, &hover);
        QTRY_VERIFY2(screen.showed("tip", file), qPrintable(screen.seen.join("\n")));
    } else if (path.startsWith("imported file name")) {
        const QString file = p.dir.path() + "/" + name + ".gpx";
        copy(data("exchange/flight_bag.gpx"), file);
        p.dialogs.paths.push_back(file);
        p.find<QAction>("mImportGpx")->trigger();
        QCOMPARE(menuCaption(p.find<QAction>("mUndo")->text()), "Undo Import " + name + ".gpx");
        p.find<QAction>("mUndo")->trigger();
        // The Redo caption is built separately from the Undo caption, so it is checked after an
        // undo has filled it.
        QCOMPARE(menuCaption(p.find<QAction>("mRedo")->text()), "Redo Import " + name + ".gpx");
    } else if (path.startsWith("cell text")) {
        p.ws().setCell(worksheet::colLat, 1, "10");
        p.ws().setCell(worksheet::colLon, 1, "20");
        p.ws().setCell(worksheet::colSpeed, 1, "100");
        p.ws().setCell(worksheet::colLat, 2, "11");
        p.ws().setCell(worksheet::colLon, 2, "20");
        p.ws().setCell(worksheet::colSpeed, 2, name.toStdString());
        // The cells were set in the worksheet directly, not typed through the table, so the
        // table's model is refreshed by hand.
        p.form->model()->refresh();
        QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
        QTRY_VERIFY2(screen.showed("box", "Invalid Leg Speed #2 value entered = " + name),
                     qPrintable(screen.seen.join("\n")));
    } else if (path.startsWith("FOV file name in the coincidence")) {
        calculateMeridianFlight(p);
        const QString file = p.dir.path() + "/" + name + "_prediction_20120815T000000.txt";
        copy(data("fov/Vesk_subsat_prediction_20120815T000000.txt"), file);
        p.find<QAction>("mFindCoincidences")->trigger();
        auto* window = p.form->findChild<gui::CoincidenceWindow*>("fCoincidences");
        QVERIFY(window);
        window->setFovFiles({file});
        QTest::mouseClick(window->findChild<QPushButton*>("btnFindCoincidences"), Qt::LeftButton);
        // Does not wait: the label must have been seen by the time the click returned, while the
        // search ran.
        QVERIFY2(screen.showed("progress", "File 1 of 1: " + file), qPrintable(screen.seen.join("\n")));
    } else {
        // Serves both overpass rows; Screen also answers the boxes of the run.
        const QString fileName = name + "_subsat_prediction_20120815T000000.txt";
        copy(data("fov/Vesk_subsat_prediction_20120815T000000.txt"), p.dir.path() + "/" + fileName);
        generateOverpass(p, p.dir.path() + "/" + fileName);
        if (path.contains("progress"))
            QVERIFY2(screen.showed("progress", "File 1 of 1: " + fileName), qPrintable(screen.seen.join("\n")));
        else
            QTRY_VERIFY2(screen.showed("box", "/out/" + name.toUpper()),  // the satellite is named in capitals
                         qPrintable(screen.seen.join("\n")));
    }
}

// The platform must be chosen before QApplication is constructed, which reads the variable. A
// value already set wins, so the test can be watched on a real screen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gui::applyApplicationLook(app);
    OutsideTextTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "outside_text_test.moc"
