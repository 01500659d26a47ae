// The altitude profile window, opened from the main window after a real calculation.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QImageReader>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>

#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "app_look.h"
#include "gui_test_support.h"
#include "qt_prompt.h"

using namespace korvane;
using korvane::testing::Program;
using namespace korvane::worksheet;

namespace {

// Fills the first rows of a fixed flight and presses Calculate. Worksheet rows and columns count
// from 1, the array from 0. There are five rows, so waypoints must not exceed 5; the fifth returns
// to the coordinates of the first.
void calculate(Program& p, int waypoints)
{
    const char* rows[][5] = {{"37.5", "-76.5", "160", "0", "300"},
                             {"38", "-75", "150", "10", "6000"},
                             {"39.2", "-74.1", "170", "0", "9000"},
                             {"38.6", "-73.2", "170", "30", "9000"},
                             {"37.5", "-76.5", "160", "0", "100"}};
    for (int r = 0; r < waypoints; ++r)
        for (int c = 0; c < 5; ++c) p.ws().setCell(c + 1, r + 1, rows[r][c]);
    // The start time in row 1 is what the top axis begins with, "09:30".
    p.ws().setCell(colLocalT, 1, "09:30");
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
}

// Calculate must have run before: without current results the action gives a warning and the
// window stays hidden. The reference is to the Program's own window, so it must not be used after
// p is gone.
plot::ProfileWindow& openPlot(Program& p)
{
    p.find<QAction>("AltitudeVsTime1")->trigger();
    return *p.plot;
}

double span(const plot::ProfileWindow::Range& r) { return r.max - r.min; }

// For a move, button is NoButton and held names the buttons that are down; for a release, held no
// longer contains the button let go. The event goes to the viewport because a graphics view
// receives its mouse input there, and it is handled before this returns.
void sendMouse(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
}

// Answers the modal dialogs as they open, in order, and notes each one's class and parent.
struct DialogAnswers {
    // A modal dialog blocks the call that opened it but runs an event loop of its own, in which
    // this timer goes on firing. So the answers must be queued before the click that opens the
    // dialog.
    DialogAnswers()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            // Waits while no modal dialog is open, while the one already answered is still
            // closing, or while a new one is not yet on the screen. A dialog that finds the queue
            // empty is left open.
            if (!w || w == last || !w->isVisible() || queue.empty()) return;
            last = w;
            kinds << w->metaObject()->className();
            parents.push_back(w->parentWidget());
            // Taken out of the queue before it runs, so one answer serves exactly one dialog.
            auto answer = queue.front();
            queue.pop_front();
            answer(w);
        });
        timer.start();
    }
    void add(std::function<void(QWidget*)> answer) { queue.push_back(std::move(answer)); }
    QTimer timer;
    std::deque<std::function<void(QWidget*)>> queue;
    QPointer<QWidget> last;  // a dialog made later may take the address of one deleted
    // Runs parallel to parents: entry i of both describes the same dialog, in the order of
    // opening.
    QStringList kinds;
    std::vector<QWidget*> parents;
};

}  // namespace

// Every test that needs a window builds its own Program, so nothing carries over from one to the
// next. The ranges are read by side: bottom is elapsed seconds, left is thousands of feet, right
// is the same altitude in metres, and top is the local clock time.
class ProfileWindowTest : public QObject {
    Q_OBJECT
private slots:
    void warnsWhileTheResultsAreNotCurrent();
    void fiveWaypointProfile();
    void singlePoint();
    void zoomByTheSelectedStep();
    void zoomInBeforeAnySelectionUsesTen();
    void labelsOnlyInViewAndNeverOverprinted();
    void ticksAreOneTwoOrFiveTimesAPowerOfTen();
    void pointsAscendWhenANegativeDelayTurnsTimeBack();
    void dragsZoomAndPan();
    void zoomPanAndRubberBandWhileTheChartAnimates();
    void readout_data();
    void readout();
    void mouseMoveShowsTheValueUnderTheMouse();
    void colourChangeRedrawsTheStoredProfile();
    void saveWritesAJpegUnderTheChosenName();
    void unwritableJpegAndUnreadablePictureAreReported();
    void aFailedJpegSaveKeepsTheOldFile();
    void backgroundPictureAndItsRemoval();
    void gridAndAxisSwitches();
    void printGivesOneLandscapePage();
    void printKeepsTheChartsProportionsInTheMiddle();
    void dialogsOpenInFrontOfThePlotWindow();
};

// Nothing has been calculated here, so the action must give one warning and leave the plot hidden.
void ProfileWindowTest::warnsWhileTheResultsAreNotCurrent()
{
    Program p;
    p.show();
    p.find<QAction>("AltitudeVsTime1")->trigger();
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Warning -- updating the KML file ... "});
    QCOMPARE(p.prompt.messages[0].kind, MessageKind::Warning);
    QVERIFY(!p.plot->isVisible());
}

// Ties the plot to the timeline it was made from: positions, labels on both time axes and the leg
// times written at the points.
void ProfileWindowTest::fiveWaypointProfile()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    QVERIFY(plot.isVisible());
    QCOMPARE(plot.windowTitle(), QString("Profile Plot View . . ."));
    QCOMPARE(plot.size(), QSize(724, 565));
    QVERIFY(plot.windowFlags() & Qt::WindowStaysOnTopHint);
    const auto pts = plot.points();
    QCOMPARE(pts.size(), size_t(5));
    const calc::ProfileTimeline& t = plot.timeline();
    // The values must be the timeline's own, without conversion or rounding on the way to the
    // chart.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(pts[size_t(i)].x(), t.cumSeconds[size_t(i)]);
        QCOMPARE(pts[size_t(i)].y(), t.altKft[size_t(i)]);
    }
    // The timeline keeps its labels as one string with commas between them; the window splits it
    // into one label per waypoint.
    QCOMPARE(plot.bottomLabels(), QString::fromStdString(t.cumTimeLabels).split(','));
    QCOMPARE(plot.topLabels().first(), QString("09:30"));
    QCOMPARE(plot.topLabels().size(), 5);
    QCOMPARE(plot.marks(), QString::fromStdString(t.legTimeLabels).split(','));
    // The leg time at the second point must read the same as in the worksheet, so that plot and
    // table cannot disagree.
    QCOMPARE(plot.marks().at(1), p.cell(colLegT, 2));
    QCOMPARE(plot.chartView()->size(), QSize(704, 329));
}

// With one waypoint there is no leg and no time span. The plot must still open, with its point at
// time zero, a leg time of "00:00" and the start time above it.
void ProfileWindowTest::singlePoint()
{
    Program p;
    p.show();
    calculate(p, 1);
    plot::ProfileWindow& plot = openPlot(p);
    QCOMPARE(plot.points().size(), size_t(1));
    QCOMPARE(plot.points()[0].x(), 0.0);
    QCOMPARE(plot.bottomLabels(), QStringList{"00:00"});
    QCOMPARE(plot.topLabels(), QStringList{"09:30"});
    QCOMPARE(plot.marks(), QStringList{"00:00"});
}

// The step is a percentage taken off or added at both ends of the range. With 25, a span of 100
// becomes 50 on zooming in, and 50 becomes 75 on zooming out. Zooming out is therefore not the
// reverse of zooming in, and the Undo button is needed to get back.
void ProfileWindowTest::zoomByTheSelectedStep()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    auto* level = plot.findChild<QComboBox*>("ZoomLevel");
    level->setCurrentText("25");
    // Setting the text from code does not send activated, which Qt keeps for a choice made by the
    // user, so the test sends it itself.
    emit level->activated(level->currentIndex());
    QCOMPARE(plot.zoomStep(), 25.0);
    const auto x0 = plot.range(Qt::AlignBottom), y0 = plot.range(Qt::AlignLeft), t0 = plot.range(Qt::AlignTop);
    QTest::mouseClick(plot.findChild<QPushButton*>("ZoomInBtn"), Qt::LeftButton);
    QCOMPARE(span(plot.range(Qt::AlignBottom)), span(x0) / 2);
    QCOMPARE(span(plot.range(Qt::AlignLeft)), span(y0) / 2);
    QCOMPARE(span(plot.range(Qt::AlignTop)), span(t0) / 2);
    // Equal sums of min and max mean an equal middle, whatever the span.
    QCOMPARE(plot.range(Qt::AlignBottom).min + plot.range(Qt::AlignBottom).max, x0.min + x0.max);  // around the middle
    // The right axis must follow the left one at every zoom: 1000 feet are 304.8 metres.
    QCOMPARE(plot.range(Qt::AlignRight).max, plot.range(Qt::AlignLeft).max * 304.8);
    const double zoomed = span(plot.range(Qt::AlignBottom));
    QTest::mouseClick(plot.findChild<QPushButton*>("ZoomOutBtn"), Qt::LeftButton);
    QCOMPARE(span(plot.range(Qt::AlignBottom)), zoomed * 1.5);
    // Undo goes back to the range before both zooms, not just one step.
    QTest::mouseClick(plot.findChild<QPushButton*>("UndoZoomBtn"), Qt::LeftButton);
    QCOMPARE(plot.range(Qt::AlignBottom).min, x0.min);
    QCOMPARE(plot.range(Qt::AlignBottom).max, x0.max);
}

// The box shows "5", but until the user picks an entry the step in force is 10. Ten percent off
// both ends leaves 0.8 of the span; with 5 it would be 0.9.
void ProfileWindowTest::zoomInBeforeAnySelectionUsesTen()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    QCOMPARE(plot.findChild<QComboBox*>("ZoomLevel")->currentText(), QString("5"));
    const double before = span(plot.range(Qt::AlignBottom));
    QTest::mouseClick(plot.findChild<QPushButton*>("ZoomInBtn"), Qt::LeftButton);
    QVERIFY(std::abs(span(plot.range(Qt::AlignBottom)) - before * 0.8) < 1e-9 * before);
}

void ProfileWindowTest::labelsOnlyInViewAndNeverOverprinted()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    // The positions in pixels mean something only after the window has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    auto* level = plot.findChild<QComboBox*>("ZoomLevel");
    level->setCurrentText("25");
    emit level->activated(level->currentIndex());
    const QStringList all = QString::fromStdString(plot.timeline().cumTimeLabels).split(',');
    const auto pts = plot.points();
    auto* bottom = qobject_cast<QValueAxis*>(plot.chart()->axes(Qt::Horizontal).first());
    // Label widths are measured in the font of the axis itself; another font would give other
    // overlaps.
    const QFontMetricsF metrics(bottom->labelsFont());
    // The checks inside the lambda leave only the lambda when they fail. Starting from -1 keeps
    // the first comparison with 5 from passing by accident.
    qsizetype shownCount = -1;
    // Collects the labels of the points inside the current range, then walks the shown ones from
    // left to right. A shown label must belong to a point in view and start no earlier than the
    // one before it ends.
    auto check = [&](const char* step) {
        QTest::qWait(50);  // the plot area settles
        const auto x = plot.range(Qt::AlignBottom);
        QStringList inView;
        for (size_t i = 0; i < pts.size(); ++i)
            if (pts[i].x() >= x.min && pts[i].x() <= x.max) inView << all[int(i)];
        const QStringList shown = plot.bottomLabels();
        // Far left of any pixel, so the first label passes.
        double lastRight = -1e300;
        for (const QString& label : shown) {
            // A shown label may carry zero-width spaces, which cannot be seen. They are removed so
            // that the text can be found among the timeline's labels.
            const QString text = QString(label).remove(QChar(0x200B));
            QVERIFY2(inView.contains(text), step);  // no label of a point out of view
            // The index leads from the label to its point. It takes the first match, so the flight
            // used here must give its waypoints different times.
            const int i = all.indexOf(text);
            const double centre = plot.chart()->mapToPosition(pts[size_t(i)], plot.chart()->series().at(1)).x();
            // A label is centred under its point, so half its width lies on either side.
            const double half = metrics.horizontalAdvance(text) / 2;
            QVERIFY2(centre - half >= lastRight, step);  // no label over the one before
            lastRight = centre + half;
        }
        std::vector<QRectF> marks;
        // The leg times are text items placed directly on the chart. They stand at different
        // heights, so whole rectangles are compared, each with all those before it.
        for (QGraphicsItem* item : plot.chart()->childItems())
            if (auto* mark = dynamic_cast<QGraphicsSimpleTextItem*>(item); mark && mark->isVisible()) {
                const QRectF r = mark->sceneBoundingRect();
                for (const QRectF& other : marks) QVERIFY2(!other.intersects(r), step);
                marks.push_back(r);
            }
        shownCount = shown.size();
    };
    check("at start");
    QCOMPARE(shownCount, 5);
    // Two zooms at 25 leave a quarter of the starting span, so some points must fall out of view,
    // yet at least one label must remain.
    QTest::mouseClick(plot.findChild<QPushButton*>("ZoomInBtn"), Qt::LeftButton);
    QTest::mouseClick(plot.findChild<QPushButton*>("ZoomInBtn"), Qt::LeftButton);
    check("zoomed in");
    QVERIFY(shownCount < 5 && shownCount > 0);
    // Six zooms out from a quarter give 0.25 x 1.5^6, about 2.85 times the starting span. The
    // flight then fills about a third of the width, too little for five labels side by side.
    for (int i = 0; i < 6; ++i) QTest::mouseClick(plot.findChild<QPushButton*>("ZoomOutBtn"), Qt::LeftButton);
    check("zoomed out");
    QVERIFY(shownCount < 5 && shownCount > 0);  // the points crowd together: some labels make room
    QTest::mouseClick(plot.findChild<QPushButton*>("UndoZoomBtn"), Qt::LeftButton);
    check("zoom undone");
    QCOMPARE(shownCount, 5);
}

// The values at which an axis draws its ticks.
QList<double> tickValues(const QValueAxis* a)
{
    // Reproduces the positions from the axis settings, since the axis does not hand them out as a
    // list.
    QList<double> v;
    if (a->tickType() == QValueAxis::TicksDynamic) {
        // The first tick is the first grid value at or above min. With anchor 0, step 5 and min 3
        // the quotient 0.6 rounds up to 1, giving 5. The slack of 1e-9 of a step keeps a tick that
        // lies exactly on either end from being lost to rounding.
        const double step = a->tickInterval();
        for (double t = a->tickAnchor() + std::ceil((a->min() - a->tickAnchor()) / step - 1e-9) * step;
             t <= a->max() + 1e-9 * step; t += step)
            v << t;
    } else {
        // Fixed ticks divide the range evenly: 0 to 10 with a count of 6 gives 0, 2, 4, 6, 8 and
        // 10.
        for (int i = 0; i < a->tickCount(); ++i) v << a->min() + i * (a->max() - a->min()) / (a->tickCount() - 1);
    }
    return v;
}

void ProfileWindowTest::ticksAreOneTwoOrFiveTimesAPowerOfTen()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    // Divides the step by its power of ten and looks at what is left: 500 leaves 5 and passes, 25
    // leaves 2.5 and fails. The 1e-9 keeps a step such as 1000 in its own decade if its logarithm
    // comes out a hair below 3.
    auto nice = [](double step) {
        const double f = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        return std::abs(f - 1) < 1e-6 || std::abs(f - 2) < 1e-6 || std::abs(f - 5) < 1e-6;
    };
    // Looks at both altitude axes, feet and metres, as each needs round steps in its own unit. The
    // number of ticks is checked first because the step is taken from the first two.
    auto check = [&](const char* step) {
        for (QAbstractAxis* axis : plot.chart()->axes(Qt::Vertical)) {
            const QList<double> v = tickValues(qobject_cast<QValueAxis*>(axis));
            QVERIFY2(v.size() >= 3 && v.size() <= 12, step);
            const double d = v[1] - v[0];
            QVERIFY2(nice(d), qPrintable(QString("%1: step %2").arg(step).arg(d)));
            // However far the user zooms in, the ticks in metres stay at least 100 apart.
            if (axis->alignment() == Qt::AlignRight) QVERIFY2(d >= 100 - 1e-9, step);  // metres
            // Every tick must be a whole multiple of the step, so the grid counts from zero and
            // not from the edge of the range. With a step of 5, 15 passes (3 steps) and 12 fails
            // (2.4 steps).
            for (double t : v)
                QVERIFY2(std::abs(t / d - std::round(t / d)) < 1e-6, qPrintable(QString("%1: %2").arg(step).arg(t)));
        }
    };
    check("at start");
    QTest::mouseClick(plot.findChild<QPushButton*>("ZoomInBtn"), Qt::LeftButton);
    check("zoomed in");
    QWidget* viewport = plot.chartView()->viewport();
    const QPoint c = plot.chartView()->mapFromScene(plot.chart()->plotArea().center());
    // After a pan the ends of the range lie at arbitrary values; the ticks must stay on the round
    // ones.
    sendMouse(viewport, QEvent::MouseButtonPress, c, Qt::RightButton, Qt::RightButton);
    sendMouse(viewport, QEvent::MouseMove, c + QPoint(37, 23), Qt::NoButton, Qt::RightButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, c + QPoint(37, 23), Qt::RightButton, Qt::NoButton);
    check("panned");
    // With the earlier click this makes nine zooms in, about 0.8^9 = 0.13 of the starting span.
    // The narrower the range, the harder it is to keep three ticks at least 100 metres apart.
    for (int i = 0; i < 8; ++i) QTest::mouseClick(plot.findChild<QPushButton*>("ZoomInBtn"), Qt::LeftButton);
    check("zoomed in far");
    // The opposite strain: a very wide range must not bring more than 12 ticks.
    for (int i = 0; i < 20; ++i) QTest::mouseClick(plot.findChild<QPushButton*>("ZoomOutBtn"), Qt::LeftButton);
    check("zoomed out far");
}

// The window must put its points in order of time even where the timeline is not, and must move
// time and altitude together when it does so.
void ProfileWindowTest::pointsAscendWhenANegativeDelayTurnsTimeBack()
{
    Program p;
    p.show();
    // Due north in steps of 0.1 degree, about 11 km, which takes some 70 seconds at 160 m/s. A
    // delay of -10 minutes takes off 600, far more than the leg adds.
    const char* rows[][5] = {{"37.5", "-76.5", "160", "0", "300"},
                             {"37.6", "-76.5", "160", "0", "3000"},
                             {"37.7", "-76.5", "160", "-10", "6000"},
                             {"37.8", "-76.5", "160", "0", "9000"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) p.ws().setCell(c + 1, r + 1, rows[r][c]);
    QTest::mouseClick(p.find<QPushButton>("btnCAL"), Qt::LeftButton);
    plot::ProfileWindow& plot = openPlot(p);
    const calc::ProfileTimeline& t = plot.timeline();
    // Makes sure the case really arises; with times already ascending, the checks below would
    // prove nothing.
    QVERIFY(t.cumSeconds[2] < t.cumSeconds[1]);  // the delay of -10 minutes turns the clock back
    const auto pts = plot.points();
    QCOMPARE(pts.size(), size_t(4));
    // Equal times would still count as sorted; a step back does not.
    QVERIFY(std::is_sorted(pts.begin(), pts.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    for (int i = 0; i < 4; ++i)  // every waypoint keeps its altitude at its own time
        QVERIFY(std::find(pts.begin(), pts.end(), QPointF(t.cumSeconds[size_t(i)], t.altKft[size_t(i)])) != pts.end());
}

// The right button pans and the left one draws a zoom rectangle. Both are driven by full sequences
// of press, move and release on the viewport.
void ProfileWindowTest::dragsZoomAndPan()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QWidget* viewport = plot.chartView()->viewport();
    // The plot area is known in the chart's coordinates and the mouse works in pixels of the view,
    // hence the mapping.
    const QRect area = plot.chartView()->mapFromScene(plot.chart()->plotArea()).boundingRect();
    auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        sendMouse(viewport, type, at, button, held);
    };
    // Right drag to the right: the chart moves with the mouse, so the axis shows earlier times.
    const auto before = plot.range(Qt::AlignBottom);
    const QPoint c = area.center();
    send(QEvent::MouseButtonPress, c, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, c + QPoint(100, 0), Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, c + QPoint(100, 0), Qt::RightButton, Qt::NoButton);
    const auto panned = plot.range(Qt::AlignBottom);
    QVERIFY(panned.min < before.min);
    QVERIFY(std::abs(span(panned) - span(before)) < 1e-6 * span(before));  // moved, not zoomed
    // Left drag over the left half of the area: the axes narrow to the rectangle.
    const QPoint from = area.topLeft() + QPoint(10, 10), to = QPoint(area.center().x(), area.bottom() - 10);
    // The rectangle runs from 10 pixels inside the left edge to the middle, so a little under half
    // of the span should remain.
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // The limit of 0.6 leaves room for the fit to the rectangle, and the check is repeated because
    // the new range may take a moment to arrive.
    QTRY_VERIFY(span(plot.range(Qt::AlignBottom)) < 0.6 * span(panned));
}

// First checks the steps of one zoom, then mixes all the ways of changing the range while the
// chart is still being redrawn.
void ProfileWindowTest::zoomPanAndRubberBandWhileTheChartAnimates()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QWidget* viewport = plot.chartView()->viewport();
    auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        sendMouse(viewport, type, at, button, held);
    };
    auto* zoomIn = plot.findChild<QPushButton*>("ZoomInBtn");
    auto* zoomOut = plot.findChild<QPushButton*>("ZoomOutBtn");
    auto* level = plot.findChild<QComboBox*>("ZoomLevel");
    // The zoom is drawn in five steps, the last one at the new range.
    std::vector<double> spans;
    auto* bottom = qobject_cast<QValueAxis*>(plot.chart()->axes(Qt::Horizontal).first());
    // Notes the span at every change of the bottom axis. The connection is cut right after the
    // click, or the later zooms would add their own entries.
    const auto watch = QObject::connect(bottom, &QValueAxis::rangeChanged,
                                        [&] { spans.push_back(span(plot.range(Qt::AlignBottom))); });
    const double before = span(plot.range(Qt::AlignBottom));
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    QObject::disconnect(watch);
    // Nothing waits between the click and this check, so all five steps must have been made before
    // the click returned.
    QCOMPARE(spans.size(), size_t(5));
    // Read from the back the spans must ascend, so in the order of drawing they never grow: the
    // zoom does not swing back on its way.
    QVERIFY(std::is_sorted(spans.rbegin(), spans.rend()));
    QVERIFY(std::abs(spans.back() - before * 0.8) < 1e-9 * before);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 6; ++i) {
            QTest::mouseClick(zoomIn, Qt::LeftButton);
            // Lets the event loop run, so that animations and repaints happen between the inputs
            // and not all after them.
            QTest::qWait(300);
        }
        level->setCurrentText("25");
        emit level->activated(level->currentIndex());
        QTest::mouseClick(zoomOut, Qt::LeftButton);
        QTest::qWait(300);
        // Measured anew in each round, because the plot area may have moved with the zoom.
        const QRect area = plot.chartView()->mapFromScene(plot.chart()->plotArea()).boundingRect();
        send(QEvent::MouseButtonPress, area.center(), Qt::RightButton, Qt::RightButton);
        // The drag is cut into five moves of 20 and 10 pixels with pauses, so the chart is redrawn
        // while the button is still held.
        for (int step = 1; step <= 5; ++step) {
            send(QEvent::MouseMove, area.center() + QPoint(20 * step, 10 * step), Qt::NoButton, Qt::RightButton);
            QTest::qWait(50);
        }
        send(QEvent::MouseButtonRelease, area.center() + QPoint(100, 50), Qt::RightButton, Qt::NoButton);
        QTest::qWait(300);
        const QPoint from = area.topLeft() + QPoint(10, 10), to = area.center();
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QTest::qWait(300);
        QTest::mouseClick(plot.findChild<QPushButton*>("UndoZoomBtn"), Qt::LeftButton);
        QTest::qWait(300);
    }
    // Besides not crashing in the three rounds, the window must still be open at the end.
    QVERIFY(plot.isVisible());
}

void ProfileWindowTest::readout_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("text");
    // 5400 seconds are 1 h 30 min. A positive time has a blank where a negative one has its minus,
    // so the digits keep their place.
    QTest::newRow("5400 s") << 5400.0 << 12.5 << "Altitude = 12.5000,  Time =  01:30:00 (5400 sec)";
    QTest::newRow("-90 s") << -90.0 << 1.0 << "Altitude = 1.0000,  Time = -00:01:30 (-90 sec)";
    // The clock truncates each field; the count of seconds is rounded, ties to even.
    QTest::newRow("half a second") << 3661.5 << -0.25 << "Altitude = -0.2500,  Time =  01:01:01 (3662 sec)";
}

void ProfileWindowTest::readout()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, text);
    // The text is made from the two numbers alone, so no window or flight is needed here.
    QCOMPARE(plot::ProfileWindow::readoutText(x, y), text);
}

// Goes the whole way round: a known point is turned into a pixel, the mouse is put there, and the
// values read out must lead back to the point.
void ProfileWindowTest::mouseMoveShowsTheValueUnderTheMouse()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    // The text the label starts with, before the mouse has moved over the chart.
    QCOMPARE(plot.readout(), QString("msg"));
    const QPointF target = plot.chart()->mapToPosition(plot.points()[2]);
    // The mapping rounds to a whole pixel, which is why the values are compared with a tolerance
    // and not exactly.
    const QPoint pixel = plot.chartView()->mapFromScene(target);
    // No button is held, so this is a plain move and neither a pan nor a zoom rectangle.
    QMouseEvent move(QEvent::MouseMove, QPointF(pixel), plot.chartView()->viewport()->mapToGlobal(QPointF(pixel)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot.chartView()->viewport(), &move);
    QTRY_VERIFY(plot.readout().startsWith("Altitude = "));
    // The read-out names the point under the mouse, to within two pixels.
    const QRegularExpressionMatch m =
        QRegularExpression("^Altitude = ([-0-9.]+),  Time =  \\d\\d:\\d\\d:\\d\\d \\(([-0-9]+) sec\\)$")
            .match(plot.readout());
    QVERIFY2(m.hasMatch(), qPrintable(plot.readout()));
    const QRectF area = plot.chart()->plotArea();
    // Converts the tolerance from pixels to the units of the axes. With 4000 seconds over 500
    // pixels, for example, one pixel is 8 seconds, and the time may be off by 2 x 8 + 1 = 17; the
    // extra second covers the rounding of the count.
    const double secondsPerPixel = span(plot.range(Qt::AlignBottom)) / area.width();
    const double kftPerPixel = span(plot.range(Qt::AlignLeft)) / area.height();
    QVERIFY(std::abs(m.captured(2).toDouble() - plot.points()[2].x()) < 2 * secondsPerPixel + 1);
    QVERIFY(std::abs(m.captured(1).toDouble() - plot.points()[2].y()) < 2 * kftPerPixel);
}

void ProfileWindowTest::colourChangeRedrawsTheStoredProfile()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    // The cell is edited without a new Calculate, so a redraw that went back to the worksheet
    // would show up as changed points.
    p.enter(colAltitude, 3, "1000");  // the worksheet changes, the plot keeps its profile
    QTRY_COMPARE(p.cell(colAltitude, 3), QString("1000"));
    const auto before = plot.points();
    p.dialogs.colours = {QColor(0, 128, 0)};
    QTest::mouseClick(plot.findChild<QLabel*>("colorChart2"), Qt::LeftButton);
    QCOMPARE(p.dialogs.colourDialogOpenedOn.size(), size_t(1));
    QCOMPARE(plot.points(), before);
    // #008000 is the chosen colour, 0, 128, 0, in hexadecimal. The label beside the swatch takes
    // it as well.
    QVERIFY(plot.findChild<QLabel*>("labelcolorChart2")->styleSheet().contains("#008000"));
}

void ProfileWindowTest::saveWritesAJpegUnderTheChosenName()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    // Puts a value into the read-out first; otherwise finding it empty after the save would say
    // nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 150), plot.chartView()->viewport()->mapToGlobal(QPointF(300, 150)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot.chartView()->viewport(), &move);
    QVERIFY(plot.readout().startsWith("Altitude = "));
    const QString path = p.dir.path() + "/profile";  // no extension, and none is added
    p.dialogs.paths = {path};
    QTest::mouseClick(plot.findChild<QPushButton*>("btnChartSave"), Qt::LeftButton);
    QCOMPARE(plot.readout(), QString());
    QVERIFY(QFile::exists(path));
    // The name has no extension, so the format is recognised from the contents of the file.
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    // The picture has the pixels of the screen, not the logical ones: a view of 704 x 329 at a
    // ratio of 2 gives 1408 x 658.
    QCOMPARE(image.size(), plot.chartView()->size() * plot.devicePixelRatio());
}

void ProfileWindowTest::unwritableJpegAndUnreadablePictureAreReported()
{
    Program p;
    p.show();
    calculate(p, 2);
    plot::ProfileWindow& plot = openPlot(p);
    // The folder does not exist, so the file cannot be created.
    p.dialogs.paths = {p.dir.path() + "/missing/p.jpg"};
    QTest::mouseClick(plot.findChild<QPushButton*>("btnChartSave"), Qt::LeftButton);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Korvane"});

    // Kept for comparison: a picture that cannot be read must leave the background as it was.
    const QBrush before = plot.chart()->plotAreaBackgroundBrush();
    QFile broken(p.dir.path() + "/broken.jpg");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    p.dialogs.paths = {broken.fileName()};
    QTest::mouseClick(plot.findChild<QPushButton*>("btnBkPix2"), Qt::LeftButton);
    // The captions add up over the test, so 2 means one message for the save and one for the
    // picture.
    QCOMPARE(p.prompt.captions().size(), size_t(2));
    QCOMPARE(plot.chart()->plotAreaBackgroundBrush(), before);
}

void ProfileWindowTest::aFailedJpegSaveKeepsTheOldFile()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    const QString path = p.dir.path() + "/profile.jpg";
    // 3000 bytes lie below the limit of 4000 set further down, so the old file itself is within
    // it.
    const QByteArray old(3000, 'x');
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(old);
    f.close();
    // A file size limit below the picture's size makes the write fail halfway (as a full disk).
    struct rlimit before;
    QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error that the program can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4000;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    p.dialogs.paths = {path};
    QTest::mouseClick(plot.findChild<QPushButton*>("btnChartSave"), Qt::LeftButton);
    // Put back before any check: a failing check leaves the test at once, and the limit would then
    // hold for all the tests that follow.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(p.prompt.captions(), std::vector<std::string>{"Korvane"});
    QVERIFY(QString::fromStdString(p.prompt.messages[0].text).contains(path));
    // The old contents must survive byte for byte, so the new picture may not be written over the
    // file before it is complete.
    QCOMPARE(testing::readFile(path), old);
    // Hidden files are listed too, so a temporary file left behind would be found.
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"profile.jpg"});  // nothing left
}

void ProfileWindowTest::backgroundPictureAndItsRemoval()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = p.dir.path() + "/ground.jpeg";
    QVERIFY(picture.save(path, "JPG"));
    p.dialogs.paths = {path};
    QTest::mouseClick(plot.findChild<QPushButton*>("btnBkPix2"), Qt::LeftButton);
    QVERIFY(p.prompt.messages.empty());
    // A texture brush shows that the picture was taken; the plain background is a solid brush.
    QCOMPARE(plot.chart()->plotAreaBackgroundBrush().style(), Qt::TexturePattern);
    auto* remove = plot.findChild<QCheckBox*>("chkRmBKPix");
    // The first click ticks the box and the second clears it. Both leave the sky blue, so clearing
    // the box does not bring the picture back.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(plot.chart()->plotAreaBackgroundBrush().style(), Qt::SolidPattern);
        QCOMPARE(plot.chart()->plotAreaBackgroundBrush().color(), QColor(0x87, 0xce, 0xeb));
    }
}

void ProfileWindowTest::gridAndAxisSwitches()
{
    Program p;
    p.show();
    calculate(p, 3);
    plot::ProfileWindow& plot = openPlot(p);
    QTest::mouseClick(plot.findChild<QCheckBox*>("chkGridX2"), Qt::LeftButton);
    QVERIFY(!plot.chart()->axes(Qt::Horizontal).first()->isGridLineVisible());
    // Clicked twice, off and on again, to show that the switch also works in the other direction.
    QTest::mouseClick(plot.findChild<QCheckBox*>("chkGridY2"), Qt::LeftButton);
    QTest::mouseClick(plot.findChild<QCheckBox*>("chkGridY2"), Qt::LeftButton);
    QVERIFY(plot.chart()->axes(Qt::Vertical).first()->isGridLineVisible());
    QTest::mouseClick(plot.findChild<QCheckBox*>("chkAxis"), Qt::LeftButton);
    for (QAbstractAxis* a : plot.chart()->axes()) QVERIFY(!a->isVisible());
    // Close merely hides the window. The reference stays valid, and opening the plot again shows
    // the same object with its switches unchanged.
    QTest::mouseClick(plot.findChild<QPushButton*>("ChartClose"), Qt::LeftButton);
    QVERIFY(!plot.isVisible());
    p.find<QAction>("AltitudeVsTime1")->trigger();  // everything as the user left it
    QVERIFY(plot.isVisible());
    QVERIFY(plot.findChild<QCheckBox*>("chkAxis")->isChecked());
}

void ProfileWindowTest::printGivesOneLandscapePage()
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) QSKIP("pdfinfo (poppler-utils) is missing");
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    p.dialogs.printTo = QString();
    // The cancelled print must stay silent too; the check for messages below covers both clicks.
    QTest::mouseClick(plot.findChild<QPushButton*>("btnChartPrint"), Qt::LeftButton);  // cancelled
    const QString pdf = p.dir.path() + "/profile.pdf";
    p.dialogs.printTo = pdf;
    QTest::mouseClick(plot.findChild<QPushButton*>("btnChartPrint"), Qt::LeftButton);
    QVERIFY(p.prompt.messages.empty());
    // A cursor still overridden here would mean that the waiting cursor was not taken back after
    // printing.
    QVERIFY(!QApplication::overrideCursor());
    QProcess info;
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(out.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(out));
    const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(out);
    QVERIFY(size.hasMatch());
    // pdfinfo gives the width first, so the larger first number means landscape.
    QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());  // landscape
    QVERIFY(out.contains("Tesko Korvane Printing . . ."));
}

// Renders the printed page to an image, finds the plot area by its colour and compares its shape
// and place with those in the window.
void ProfileWindowTest::printKeepsTheChartsProportionsInTheMiddle()
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) QSKIP("pdftoppm (poppler-utils) is missing");
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const QString pdf = p.dir.path() + "/profile.pdf";
    p.dialogs.printTo = pdf;
    QTest::mouseClick(plot.findChild<QPushButton*>("btnChartPrint"), Qt::LeftButton);
    QProcess render;
    // 60 dots per inch keep the scan of all pixels short. With -singlefile the name gets just
    // ".png" and no page number.
    render.start("pdftoppm", {"-r", "60", "-png", "-singlefile", pdf, p.dir.path() + "/page"});
    QVERIFY(render.waitForFinished(30000));
    const QImage page(p.dir.path() + "/page.png");
    QVERIFY(!page.isNull());
    // The sky-blue plot area on the page against the plot area in the window.
    QRect sky;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // The margin of 24 per channel allows for smoothed edges. The rectangle grows around
            // all matching pixels, so curves and grid lines drawn over the blue do not matter.
            if (std::abs(c.red() - 0x87) < 24 && std::abs(c.green() - 0xce) < 24 && std::abs(c.blue() - 0xeb) < 24)
                sky = sky.united(QRect(x, y, 1, 1));
        }
    QVERIFY(!sky.isEmpty());
    const QRectF area = plot.chartView()->mapFromScene(plot.chart()->plotArea()).boundingRect();
    const QSizeF picture = plot.chartView()->size();
    // The same factor in both directions means that the proportions were kept; 3 % covers the
    // coarse pixels of the rendering.
    const double scaleX = sky.width() / area.width(), scaleY = sky.height() / area.height();
    QVERIFY2(std::abs(scaleX / scaleY - 1) < 0.03,
             qPrintable(QString("%1 %2").arg(scaleX).arg(scaleY)));  // not stretched
    // Where the plot area stands when the picture's middle is the page's middle (the printer's
    // margins are the same on both sides).
    const QPointF expected = QPointF(page.width(), page.height()) / 2 +
                             (area.center() - QPointF(picture.width(), picture.height()) / 2) * scaleX;
    // The plot area is not in the middle of the picture, so its offset is scaled along. If it lies
    // 10 pixels right of the middle and the scale is 0.8, it belongs 8 pixels right of the middle
    // of the page.
    const QPointF found = QRectF(sky).center();
    QVERIFY2(std::abs(found.x() - expected.x()) < 0.02 * page.width() &&
                 std::abs(found.y() - expected.y()) < 0.02 * page.height(),
             qPrintable(QString("%1,%2 vs %3,%4").arg(found.x()).arg(found.y()).arg(expected.x()).arg(expected.y())));
    // As large as the page less its 5 % margins allows, in one direction.
    const double width = picture.width() * scaleX, height = picture.height() * scaleX;
    // Margins of 5 % on both sides leave 90 % of the page, and 0.91 allows for rounding. Both
    // directions must fit, but with fixed proportions just one of them can be expected to fill the
    // page, hence "or" in the next check.
    QVERIFY(width <= 0.91 * page.width() && height <= 0.91 * page.height());
    QVERIFY(width > 0.8 * page.width() || height > 0.8 * page.height());
}

// Replaces the scripted services with the real Qt ones, so that real dialogs open and their
// parents can be looked at.
void ProfileWindowTest::dialogsOpenInFrontOfThePlotWindow()
{
    Program p;
    p.show();
    calculate(p, 5);
    plot::ProfileWindow& plot = openPlot(p);
    gui::QtPrompt prompt;
    gui::QtDialogs dialogs;
    plot.setServices(&prompt, &dialogs);
    QApplication::setActiveWindow(&plot);  // the user clicks into the plot window
    // The dialogs must open while the plot window is the active one, so the test waits until it
    // is.
    QTRY_VERIFY(plot.isActiveWindow());
    QFile broken(p.dir.path() + "/broken.jpg");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    DialogAnswers answers;
    // Closes the dialog as its Cancel button would, so nothing is saved, printed or recoloured.
    auto reject = [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); };
    answers.add(reject);  // colour
    QTest::mouseClick(plot.findChild<QLabel*>("colorChart2"), Qt::LeftButton);
    answers.add([&](QWidget* w) {  // the picture to load ...
        auto* files = qobject_cast<QFileDialog*>(w);
        QVERIFY(files);
        // Until the dialog has read its folder, it may not take the name yet: try until it does.
        auto choose = [files, name = broken.fileName()] {
            // Once accepted, the dialog is hidden and a late turn of the timer must not accept it
            // again.
            if (!files->isVisible()) return;
            if (auto* edit = files->findChild<QLineEdit*>("fileNameEdit")) edit->setText(name);
            // QFileDialog makes accept protected; through the base class QDialog it is public, and
            // being virtual it still runs the file dialog's own version.
            static_cast<QDialog*>(files)->accept();
        };
        // DialogAnswers answers a dialog once, so the repeated tries need a timer of their own. It
        // calls a lambda that holds copies of the pointer and the name, since it outlives this
        // answer.
        auto* retry = new QTimer(files);  // goes with the dialog
        QObject::connect(retry, &QTimer::timeout, files, choose);
        retry->start(50);
        choose();
    });
    answers.add([](QWidget* w) { qobject_cast<QMessageBox*>(w)->accept(); });  // ... cannot be read
    QTest::mouseClick(plot.findChild<QPushButton*>("btnBkPix2"), Qt::LeftButton);
    answers.add(reject);  // Save (.jpg)
    QTest::mouseClick(plot.findChild<QPushButton*>("btnChartSave"), Qt::LeftButton);
    answers.add(reject);  // Print
    QTest::mouseClick(plot.findChild<QPushButton*>("btnChartPrint"), Qt::LeftButton);

    // Four clicks open five dialogs: loading the broken picture brings both the file dialog and
    // the message that it cannot be read.
    QCOMPARE(answers.kinds, (QStringList{"QColorDialog", "QFileDialog", "QMessageBox", "QFileDialog", "QPrintDialog"}));
    // The parent is what keeps a dialog in front of a window that stays on top; with the main
    // window as parent it could open behind the plot.
    for (size_t i = 0; i < answers.parents.size(); ++i)
        QVERIFY2(answers.parents[i] == &plot, qPrintable(answers.kinds[int(i)]));
}

// Sets up the application by hand so that it gets the look of the real program, on which sizes and
// fonts may depend.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvane::gui::applyApplicationLook(app);
    ProfileWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "profile_window_test.moc"
