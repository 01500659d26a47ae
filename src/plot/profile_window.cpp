/*
 * Draws altitude against time in a top-level window and lets the user zoom, pan, recolour, save
 * and print it. fillProfilePlot takes the timeline from the registered source, sorts its points,
 * gives the same list to four series and keeps the full label lists; placeMarks then decides which
 * labels and leg marks have room, and runs again whenever the plot area or an axis range changes.
 * Zooms pass through animateTo and applyRanges as three ranges, bottom, top and left, and the
 * right axis in metres follows the left one through syncRightAxis. Dialogs and messages need
 * setServices, and the plot stays empty until setTimelineSource has been called.
 */
#include "profile_window.h"

#include <QApplication>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QImageWriter>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRubberBand>
#include <QScatterSeries>
#include <QStyle>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>

#include "panel_widgets.h"
#include "qt_prompt.h"
#include "safe_file.h"
#include "text.h"

namespace korvane::plot {

namespace {

// The chart view: left drag zooms into a rectangle, right drag pans, every move reports the
// mouse position. A rectangle zoom is handed to the window, which animates it.
class ProfileChartView : public QChartView {
public:
    // onMove is called on every move without a test, so it must hold a function. onRubberBandZoom
    // may be empty; the base class then zooms at once on release.
    ProfileChartView(QChart* chart, QWidget* parent, std::function<void(const QPoint&)> onMove,
                     std::function<void(const std::function<void()>&)> onRubberBandZoom)
        : QChartView(chart, parent), onMove_(std::move(onMove)), onRubberBandZoom_(std::move(onRubberBandZoom))
    {
        setRubberBand(QChartView::RectangleRubberBand);
        // Without tracking, Qt sends moves only while a button is held, and the read-out would
        // stand still between drags.
        setMouseTracking(true);
        setRenderHint(QPainter::Antialiasing);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // The right press is kept from the base class; panning_ stays set until the right release.
        if (e->button() == Qt::RightButton) {
            panning_ = true;
            last_ = e->position();
            e->accept();
            return;
        }
        QChartView::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (panning_) {
            const QPointF d = e->position() - last_;
            // The distance is counted from the previous move, not from the press. A drag of 10
            // pixels to the right scrolls the view by -10, so the curve follows the pointer; y
            // keeps its sign because pixels grow downwards and values upwards.
            chart()->scroll(-d.x(), d.y());
            last_ = e->position();
        }
        // Reported after the scroll, so that the position is converted with the ranges just moved.
        onMove_(e->position().toPoint());
        QChartView::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::RightButton) {
            panning_ = false;
            e->accept();
            return;  // no zoom-out on a right click: the right button pans
        }
        if (e->button() == Qt::LeftButton && onRubberBandZoom_) {
            // The base class's zoom is handed over as a callable, so that the receiver can note
            // the ranges before and after it. It holds the event pointer, which is valid only
            // during this handler: it must be run before the callback returns and not be stored.
            onRubberBandZoom_([this, e] { QChartView::mouseReleaseEvent(e); });
            return;
        }
        QChartView::mouseReleaseEvent(e);
    }

private:
    std::function<void(const QPoint&)> onMove_;
    std::function<void(const std::function<void()>&)> onRubberBandZoom_;
    bool panning_ = false;
    QPointF last_;
};

QStringList splitLabels(const std::string& list)
{
    return QString::fromStdString(list).split(',', Qt::SkipEmptyParts);  // a run of commas is one
}

QFont makeFont(const char* family, int pixels, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The parent owns the label. The colour lives in the style sheet alone, which pickColour replaces
// as a whole when another colour is chosen.
gui::ClickLabel* swatch(QWidget* parent, const char* name, const QColor& colour)
{
    auto* l = new gui::ClickLabel(parent);
    l->setObjectName(name);
    l->setFixedSize(40, 18);
    l->setFrameStyle(QFrame::Panel | QFrame::Raised);
    l->setCursor(Qt::PointingHandCursor);
    l->setFocusPolicy(Qt::StrongFocus);  // Space opens the colour dialog too
    l->setToolTip("Click here to change color");
    l->setStyleSheet("QLabel { background: " + colour.name() + "; }");
    return l;
}

// Category labels must be distinct; equal texts get invisible zero-width spaces. The axis
// draws its labels as rich text: a label (the local start clock is the cell's whole text) is
// escaped, blanks included, so that it shows as it stands.
void setCategoryLabels(QCategoryAxis* axis, const std::vector<std::pair<double, QString>>& labels)
{
    // categoriesLabels returns a list of its own, so removing from the axis does not disturb the
    // loop.
    for (const QString& l : axis->categoriesLabels()) axis->remove(l);
    QStringList used;
    // Lower than any real x, so the first label passes. The category axis needs rising values: for
    // x of 0, 60, 60, 120 the second 60 is skipped, and so is a value that is not a number.
    double last = -1e300;
    for (const auto& [x, text] : labels) {
        if (!(x > last)) continue;  // one label per x value
        // Escaping comes first; the other way round, the ampersand of each inserted blank would be
        // escaped and show as text.
        QString label = text.toHtmlEscaped().replace(' ', "&nbsp;");
        while (used.contains(label)) label += QChar(0x200B);
        used << label;
        axis->append(label, x);
        last = x;
    }
}

// The point labels in [min, max] that leave room for each other, taken from left to right;
// left and width are the plot area's in pixels (with no width yet, every label in range).
std::vector<std::pair<double, QString>> labelsThatFit(const std::vector<std::pair<double, QString>>& all, double min,
                                                      double max, double left, double width, const QFont& font)
{
    // On a plot area 100 pixels wide from 0, with a range of 0 to 100, labels 30 pixels wide at
    // 20, 45 and 60 give this: the first covers 5 to 35, the second would start at 30, before 39,
    // and is dropped, the third starts at 45 and stays. A dropped label does not move lastRight,
    // so it takes no room from the next.
    constexpr double gap = 4;  // pixels between two labels
    const QFontMetricsF metrics(font);
    std::vector<std::pair<double, QString>> out;
    double lastRight = -1e300;
    for (const auto& [x, text] : all) {
        if (!(x >= min && x <= max)) continue;
        // Both tests guard the division below; until the plot area has a width, nothing can be
        // measured and the labels in range are all kept.
        if (width > 0 && max > min) {
            // A label of several lines is as wide as its widest line.
            double textWidth = 0;
            for (const QString& line : text.split('\n'))
                textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
            const double centre = left + (x - min) / (max - min) * width;
            if (centre - textWidth / 2 < lastRight + gap) continue;
            lastRight = centre + textWidth / 2;
        }
        out.emplace_back(x, text);
    }
    return out;
}

// A tick step of 1, 2 or 5 times a power of ten, the smallest that gives at most `ticks`
// steps over span (and at least `least`); 0 when the span has no usable width.
double tickStep(double span, int ticks, double least = 0)
{
    // A span of 7 with 8 ticks gives raw 0.875, power 0.1 and f 8.75, hence a step of 1. A span of
    // 2133.6 with 10 ticks and least 100 gives raw 213.36, power 100 and f about 2.13, hence 500.
    const double raw = std::max(span / ticks, least);
    // The logarithm needs a positive, finite number; the negated comparison also catches a value
    // that is not a number.
    if (!(raw > 0) || !std::isfinite(raw)) return 0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    // The small allowance absorbs rounding in the division, so that a raw step of exactly 2 does
    // not jump to 5.
    return (f <= 1 + 1e-9 ? 1 : f <= 2 + 1e-9 ? 2 : f <= 5 + 1e-9 ? 5 : 10) * power;
}

// Ticks at the multiples of a step over the axis's range, with as many decimals as the step needs.
void setTicks(QValueAxis* axis, double step)
{
    if (!(step > 0) || !std::isfinite(step)) return;  // the axis keeps the ticks it has
    // A step of 0.5 needs one decimal and 0.05 needs two. The small subtraction keeps 0.1 at one
    // decimal when the logarithm comes out slightly above 1.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    // The anchor and the interval count only for dynamic ticks. Anchored at 0, ticks stay on round
    // values while the range is panned.
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    // Only the number of decimals is filled in here: one decimal makes the format "%.1f", which
    // the axis then applies to each tick value.
    axis->setLabelFormat(QString("%.%1f").arg(std::min(decimals, 12)));
}

}  // namespace

// The order matters: series and axes join the chart before they are attached to each other, and
// the signals are connected once everything their handlers touch exists. Widgets belong to this
// window, series and axes to the chart, and the chart to its view.
ProfileWindow::ProfileWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName("PlotView");
    setWindowTitle("Profile Plot View . . .");
    resize(724, 565);

    chart_ = new QChart;
    chart_->legend()->hide();
    chart_->setMargins(QMargins(0, 0, 0, 0));
    chart_->setBackgroundBrush(Qt::white);
    chart_->setPlotAreaBackgroundVisible(true);
    chart_->setPlotAreaBackgroundPen(QPen(Qt::red, 2));
    // Qt Charts' own axis animation starts on a zero timer and sizes an axis's labels from the
    // layout it had before; an axis laid out twice in between (a range and a tick change in one
    // step, which the linked right axis and the chosen ticks need) is left with fewer labels than
    // ticks and reads freed memory. So the window animates the zoom itself (animateTo).
    chart_->setAnimationOptions(QChart::NoAnimation);

    profileLine_ = new QLineSeries;
    profileLine_->setName("Series1");
    localTimeLine_ = new QLineSeries;
    localTimeLine_->setName("Series2");
    markLine_ = new QLineSeries;
    markLine_->setName("Series3");
    markers_ = new QScatterSeries;
    markers_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    markers_->setMarkerSize(5);
    for (QLineSeries* s : {profileLine_, localTimeLine_, markLine_}) {
        QPen pen(Qt::blue, 3);
        s->setPen(pen);
    }
    localTimeLine_->setPen(QPen(Qt::black, 3));
    // The black local-time line goes in first, so the coloured lines, which hold the same points,
    // are drawn over it.
    for (QXYSeries* s : std::initializer_list<QXYSeries*>{localTimeLine_, profileLine_, markLine_, markers_})
        chart_->addSeries(s);

    bottom_ = new QCategoryAxis;
    top_ = new QCategoryAxis;
    left_ = new QValueAxis;
    right_ = new QValueAxis;
    // Puts a label at the x value itself, not in the middle of the interval that ends there.
    for (QCategoryAxis* a : {bottom_, top_}) a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    bottom_->setTitleText("Elapsed Time (h:m)");
    top_->setTitleText("Local Time (h:m)");
    left_->setTitleText("Altitude (kft)");
    right_->setTitleText("Altitude (m)");
    bottom_->setTitleFont(makeFont("Arial", 13, true));
    top_->setTitleFont(makeFont("Arial", 13, true));
    left_->setTitleFont(makeFont("Courier New", 13, true));
    right_->setTitleFont(makeFont("Courier New", 13, true));
    bottom_->setLabelsFont(makeFont("Arial", 12, true));
    top_->setLabelsFont(makeFont("Arial", 13, true));
    left_->setLabelsFont(makeFont("Arial", 11, true));
    right_->setLabelsFont(makeFont("Arial", 11, true));
    for (QAbstractAxis* a : std::initializer_list<QAbstractAxis*>{bottom_, top_, left_, right_}) {
        a->setLinePen(QPen(Qt::red, 1));
        a->setTitleBrush(Qt::black);
    }
    bottom_->setGridLinePen(QPen(Qt::black, 1, Qt::DotLine));
    left_->setGridLinePen(QPen(Qt::black, 1, Qt::DashDotDotLine));
    // The metre ticks fall at other heights than the left ones, so only the left axis draws
    // horizontal lines.
    right_->setGridLineVisible(false);
    chart_->addAxis(bottom_, Qt::AlignBottom);
    chart_->addAxis(top_, Qt::AlignTop);
    chart_->addAxis(left_, Qt::AlignLeft);
    chart_->addAxis(right_, Qt::AlignRight);
    // The right axis gets no series. Panning and zooming therefore do not reach it, and its range
    // comes from syncRightAxis alone.
    for (QXYSeries* s : std::initializer_list<QXYSeries*>{profileLine_, markLine_, markers_}) {
        s->attachAxis(bottom_);
        s->attachAxis(left_);
    }
    // The same points on the top axis give it a series to belong to, so that a pan or a rectangle
    // zoom moves it together with the bottom axis.
    localTimeLine_->attachAxis(top_);
    localTimeLine_->attachAxis(left_);

    chartView_ = new ProfileChartView(
        chart_, this, [this](const QPoint& p) { showReadout(p); },
        [this](const std::function<void()>& zoom) {
            // The zoom is carried out once to learn where it leads, taken back, and then played in
            // steps. animateTo starts from the current ranges, so without the step back there
            // would be nothing to animate. A release that zooms nothing ends where it began.
            const Ranges before = currentRanges();
            zoom();
            const Ranges target = currentRanges();
            applyRanges(before);
            animateTo(target);
        });
    chartView_->setObjectName("Chart1");
    chartView_->setFixedSize(704, 329);

    readout_ = new QLabel("msg", this);
    readout_->setObjectName("msg");
    readout_->setStyleSheet("QLabel { color: maroon; font-weight: bold; font-size: 15px; }");

    plotColourLabel_ = new QLabel("PlotColor:", this);
    plotColourLabel_->setObjectName("labelcolorChart2");
    plotColourLabel_->setStyleSheet("QLabel { color: blue; font-weight: bold; }");
    plotColourSwatch_ = swatch(this, "colorChart2", plotColour_);
    backgroundColourLabel_ = new QLabel("BkGround Color", this);
    backgroundColourLabel_->setObjectName("labelcolorBG2");
    backgroundColourLabel_->setStyleSheet("QLabel { color: blue; font-weight: bold; background: rgb(215, 228, 242); }");
    backgroundColourSwatch_ = swatch(this, "colorBG2", backgroundColour_);
    loadPictureButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), "BkGround Image ...", this);
    loadPictureButton_->setObjectName("btnBkPix2");
    loadPictureButton_->setToolTip("Click here to load BG image");
    removePicture_ = new QCheckBox("Remove BkGrd  Image", this);
    removePicture_->setObjectName("chkRmBKPix");
    hideGridX_ = new QCheckBox("Hide Grid X", this);
    hideGridX_->setObjectName("chkGridX2");
    hideGridY_ = new QCheckBox("Hide Grid Y", this);
    hideGridY_->setObjectName("chkGridY2");
    hideAxes_ = new QCheckBox("Hide Chart Axis", this);
    hideAxes_->setObjectName("chkAxis");
    zoomInButton_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), "Zoom IN", this);
    zoomInButton_->setObjectName("ZoomInBtn");
    zoomOutButton_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), "Zoom OUT", this);
    zoomOutButton_->setObjectName("ZoomOutBtn");
    undoZoomButton_ = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), "&Undo Zoom", this);
    undoZoomButton_->setObjectName("UndoZoomBtn");
    auto* zoomLabel = new QLabel("Zoom (%) Level: ", this);
    zoomLabel->setObjectName("Label1");
    zoomLabel->setStyleSheet("QLabel { font-weight: bold; background: #87ceeb; }");
    zoomLevel_ = new QComboBox(this);
    zoomLevel_->setObjectName("ZoomLevel");
    for (int i = 1; i <= 10; ++i) zoomLevel_->addItem(QString::number(i));
    for (int i = 15; i <= 50; i += 5) zoomLevel_->addItem(QString::number(i));
    // This does not emit activated, so it does not reach zoomStep_; the starting value of that
    // field has to agree with the entry chosen here.
    zoomLevel_->setCurrentText("5");
    zoomLevel_->setStyleSheet("QComboBox { background: #87ceeb; }");
    printButton_ = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "Print ", this);
    printButton_->setObjectName("btnChartPrint");
    saveButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), "Save (.jpg)", this);
    saveButton_->setObjectName("btnChartSave");
    auto* help = new QLabel("LeftClick and Drag = Zoom In (selected chart area)\n"
                            " RightClick and Drag = Move Chart (i.e., Panning)",
                            this);
    help->setObjectName("Label12");
    help->setStyleSheet("QLabel { color: blue; background: #ffffe1; padding: 3px; }");
    closeButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "Close", this);
    closeButton_->setObjectName("ChartClose");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(chartView_);
    layout->addWidget(readout_);
    auto* controls = new QGridLayout;
    controls->addWidget(plotColourLabel_, 0, 0);
    controls->addWidget(plotColourSwatch_, 0, 1);
    controls->addWidget(backgroundColourLabel_, 1, 0);
    controls->addWidget(backgroundColourSwatch_, 1, 1);
    controls->addWidget(loadPictureButton_, 2, 0, 1, 2);
    controls->addWidget(removePicture_, 3, 0, 1, 2);
    controls->addWidget(hideGridX_, 0, 2);
    controls->addWidget(hideGridY_, 1, 2);
    controls->addWidget(hideAxes_, 2, 2);
    controls->addWidget(zoomInButton_, 0, 3);
    controls->addWidget(zoomOutButton_, 1, 3);
    controls->addWidget(undoZoomButton_, 2, 3);
    controls->addWidget(zoomLabel, 0, 4);
    controls->addWidget(zoomLevel_, 0, 5);
    controls->addWidget(printButton_, 1, 4);
    controls->addWidget(saveButton_, 1, 5);
    controls->addWidget(help, 2, 4, 2, 2);
    controls->addWidget(closeButton_, 3, 3);
    layout->addLayout(controls);
    layout->addStretch();

    connect(zoomInButton_, &QPushButton::clicked, this, &ProfileWindow::zoomIn);
    connect(zoomOutButton_, &QPushButton::clicked, this, &ProfileWindow::zoomOut);
    connect(undoZoomButton_, &QPushButton::clicked, this, &ProfileWindow::undoZoom);
    // activated reports the user's choices only, not changes made by code.
    connect(zoomLevel_, qOverload<int>(&QComboBox::activated), this, &ProfileWindow::takeZoomStep);
    connect(printButton_, &QPushButton::clicked, this, &ProfileWindow::printChart);
    connect(saveButton_, &QPushButton::clicked, this, &ProfileWindow::saveJpeg);
    connect(loadPictureButton_, &QPushButton::clicked, this, &ProfileWindow::loadBackgroundPicture);
    connect(removePicture_, &QCheckBox::clicked, this, &ProfileWindow::removeBackgroundPicture);
    for (QCheckBox* c : {hideGridX_, hideGridY_, hideAxes_})
        connect(c, &QCheckBox::clicked, this, &ProfileWindow::showGrids);
    connect(closeButton_, &QPushButton::clicked, this, &ProfileWindow::hide);
    // Marks are placed in pixels, so a new plot area calls for new positions even when no range
    // has changed.
    connect(chart_, &QChart::plotAreaChanged, this, &ProfileWindow::placeMarks);
    connect(bottom_, &QCategoryAxis::rangeChanged, this, &ProfileWindow::placeMarks);
    connect(top_, &QCategoryAxis::rangeChanged, this, &ProfileWindow::placeMarks);
    // Every change of the left range comes through here, be it a pan, a zoom step or a reset, so
    // the code that sets it need not think of the metre axis.
    connect(left_, &QValueAxis::rangeChanged, this, [this] {
        syncRightAxis();
        placeMarks();
    });

    connect(plotColourSwatch_, &gui::ClickLabel::clicked, this, &ProfileWindow::choosePlotColour);
    connect(backgroundColourSwatch_, &gui::ClickLabel::clicked, this, &ProfileWindow::chooseBackgroundColour);
    applyPlotAreaBrush();
    // Gives the axes a defined range before the first data arrive.
    undoZoom();
}

ProfileWindow::~ProfileWindow() = default;

// Either pointer may be null. Without dialogs the colour, picture, save and print actions end
// without effect on colours, files or printer; without a prompt, error messages are dropped.
void ProfileWindow::setServices(UserPrompt* prompt, gui::Dialogs* dialogs)
{
    prompt_ = prompt;
    dialogs_ = dialogs;
}

void ProfileWindow::setTimelineSource(std::function<const calc::ProfileTimeline&()> source)
{
    timelineSource_ = std::move(source);
}

// The source is asked anew on each call and nothing is cached. The result is a reference, so what
// it refers to must outlive the caller's use; with no source it is a shared empty timeline.
const calc::ProfileTimeline& ProfileWindow::timeline() const
{
    static const calc::ProfileTimeline none;
    return timelineSource_ ? timelineSource_() : none;
}

void ProfileWindow::keyPressEvent(QKeyEvent* e)
{
    // Cancel is the Escape key on the usual platforms; other keys keep the base class's handling.
    if (!e->matches(QKeySequence::Cancel)) {
        QWidget::keyPressEvent(e);
        return;
    }
    // A rectangle being dragged is dropped (the release then zooms nothing); otherwise the
    // window closes.
    for (QRubberBand* band : chartView_->findChildren<QRubberBand*>())
        if (band->isVisible()) {
            band->hide();
            return;
        }
    close();
}

void ProfileWindow::showCentredOver(QWidget* other)
{
    // Moved before it is shown, so that it does not jump. At 724 by 565 over a centre of (500,
    // 400) the corner goes to (138, 118). With no other window the position is left alone.
    if (other) move(other->geometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
}

// Call this whenever the timeline or the plot colour has changed: it rebuilds points, labels,
// marks and automatic ranges from scratch, but keeps the user's zoom after the first fill.
void ProfileWindow::fillProfilePlot()
{
    const calc::ProfileTimeline& shown = timeline();
    // The count is used as an index limit below, so it is held to 0 to 100; a negative count gives
    // an empty plot.
    const int n = std::clamp(shown.pointCount, 0, 100);
    const QStringList cum = splitLabels(shown.cumTimeLabels);
    const QStringList local = splitLabels(shown.localTimeLabels);
    const QStringList leg = splitLabels(shown.legTimeLabels);
    struct Point {
        double x, y;
        QString cum, local, leg;
    };
    std::vector<Point> pts;
    // Label i belongs to point i. A list shorter than the point count is allowed, since value
    // gives an empty string past its end.
    for (int i = 0; i < n; ++i)
        pts.push_back({shown.cumSeconds[static_cast<size_t>(i)], shown.altKft[static_cast<size_t>(i)], cum.value(i),
                       local.value(i), leg.value(i)});
    // The labels sit in the same record and so travel with their point. Points of equal time keep
    // their timeline order, which means that the earlier one's label wins on the axis.
    std::stable_sort(pts.begin(), pts.end(), [](const Point& a, const Point& b) { return a.x < b.x; });

    QList<QPointF> xy;
    std::vector<std::pair<double, QString>> cumLabels, localLabels;
    for (const Point& p : pts) {
        xy << QPointF(p.x, p.y);
        cumLabels.emplace_back(p.x, p.cum);
        localLabels.emplace_back(p.x, p.local);
    }
    // replace exchanges the whole list in one step, where adding points singly would notify the
    // chart for each.
    profileLine_->replace(xy);
    localTimeLine_->replace(xy);
    markLine_->replace(xy);
    markers_->replace(xy);
    profileLine_->setPen(QPen(plotColour_, 3));
    markLine_->setPen(QPen(plotColour_, 3));
    markers_->setColor(plotColour_);
    markers_->setBorderColor(plotColour_);
    bottomAll_ = std::move(cumLabels);
    topAll_ = std::move(localLabels);
    // Forgetting what was shown makes placeMarks compare the new labels with an empty list and
    // write them again.
    shownBottom_.clear();
    shownTop_.clear();

    // Deleting an item also takes it out of the scene. The list must be emptied with it, because
    // placeMarks walks through these pointers.
    for (QGraphicsSimpleTextItem* item : markItems_) delete item;
    markItems_.clear();
    for (const Point& p : pts) {
        auto* item = new QGraphicsSimpleTextItem(p.leg, chart_);
        item->setFont(makeFont("Arial", 11, true));
        item->setBrush(plotColour_);
        // The mark remembers its point in axis values, not pixels; placeMarks converts it afresh
        // for each range and plot size.
        item->setData(0, QPointF(p.x, p.y));
        markItems_.push_back(item);
    }

    // The automatic ranges around the points; the zoom of the axes is not touched.
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (!pts.empty()) {
        x0 = x1 = pts.front().x;
        y0 = y1 = pts.front().y;
        for (const Point& p : pts) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    // Times from 0 to 7200 become -360 to 7560. A single time of 3600 has no width to take a share
    // of and gets a minute on each side, 3540 to 3660; a level altitude likewise gets 1 on each
    // side.
    const double padX = x1 > x0 ? (x1 - x0) * 0.05 : 60.0;
    const double padY = y1 > y0 ? (y1 - y0) * 0.1 : 1.0;
    // Ranges of exactly 0 to 1 on both axes stand for a plot not yet filled. Even a fill without
    // points turns them into -0.05 to 1.05 and -0.1 to 1.1, so a later fill leaves the view alone.
    const bool first = autoX_.min == 0 && autoX_.max == 1 && autoY_.min == 0 && autoY_.max == 1;
    autoX_ = {x0 - padX, x1 + padX};
    autoY_ = {y0 - padY, y1 + padY};
    if (first) undoZoom();
    // Called directly because a fill that leaves the ranges as they are sends no signal.
    placeMarks();
    chart_->update();
}

// Runs on every range or layout signal, so it must give the same result when repeated with nothing
// changed.
void ProfileWindow::placeMarks()
{
    // The axes show the labels of the points in view that have room; a label that would
    // overprint the one before it is left out.
    const QRectF area = chart_->plotArea();
    auto showLabels = [&](QCategoryAxis* axis, const std::vector<std::pair<double, QString>>& all,
                          std::vector<std::pair<double, QString>>& shown) {
        auto fit = labelsThatFit(all, axis->min(), axis->max(), area.left(), area.width(), axis->labelsFont());
        // New labels can change the layout and bring control back here; leaving on an unchanged
        // list lets that settle. The second test compares whether the axis has labels with whether
        // it should, so old labels are still removed when both lists are empty.
        if (fit == shown && !axis->categoriesLabels().isEmpty() == !fit.empty()) return;
        shown = std::move(fit);
        setCategoryLabels(axis, shown);
    };
    showLabels(bottom_, bottomAll_, shownBottom_);
    showLabels(top_, topAll_, shownTop_);

    // The leg-time mark of a point stands above it, at the end of an arrow of 8 pixels; a mark
    // outside the plot area or over one already shown is hidden.
    std::vector<QRectF> taken;
    for (QGraphicsSimpleTextItem* item : markItems_) {
        // Mapping by markLine_ uses the bottom and left axes, the ones its values belong to.
        const QPointF pos = chart_->mapToPosition(item->data(0).toPointF(), markLine_);
        const QRectF box = item->boundingRect();
        // Centred over the point: for a point at (200, 150) and a text of 30 by 14 the corner is
        // (185, 128).
        item->setPos(pos.x() - box.width() / 2, pos.y() - 8 - box.height());
        const QRectF placed = box.translated(item->pos());
        const bool free =
            std::none_of(taken.begin(), taken.end(), [&](const QRectF& r) { return r.intersects(placed); });
        // The point decides, not the text, so a mark near the upper edge may reach beyond the plot
        // area. Marks run in time order and a hidden one reserves no room, so of two that collide
        // the earlier stays.
        item->setVisible(area.contains(pos) && free);
        if (item->isVisible()) taken.push_back(placed);
    }
}

void ProfileWindow::syncRightAxis()
{
    // Ticks of 1, 2 or 5 times a power of ten: on the left in thousands of feet, on the right
    // in the metres of the same range, every 100 m or a multiple.
    setTicks(left_, tickStep(left_->max() - left_->min(), 8));
    // One thousand feet are 304.8 m. A left range of 0 to 7 has ticks every 1 and gives 0 to
    // 2133.6 m on the right, with ticks every 500.
    const double lo = left_->min() * 304.8, hi = left_->max() * 304.8;
    right_->setRange(lo, hi);
    setTicks(right_, tickStep(hi - lo, 10, 100));
}

ProfileWindow::Range ProfileWindow::range(Qt::Alignment axis) const
{
    if (axis == Qt::AlignBottom) return {bottom_->min(), bottom_->max()};
    if (axis == Qt::AlignTop) return {top_->min(), top_->max()};
    if (axis == Qt::AlignRight) return {right_->min(), right_->max()};
    // Any other alignment is answered with the left axis.
    return {left_->min(), left_->max()};
}

// The points come in order of time, as fillProfilePlot sorted them, not in timeline order.
std::vector<QPointF> ProfileWindow::points() const
{
    const QList<QPointF> p = profileLine_->points();
    return std::vector<QPointF>(p.begin(), p.end());
}

QStringList ProfileWindow::bottomLabels() const { return bottom_->categoriesLabels(); }
QStringList ProfileWindow::topLabels() const { return top_->categoriesLabels(); }

QStringList ProfileWindow::marks() const
{
    QStringList out;
    for (const QGraphicsSimpleTextItem* item : markItems_) out << item->text();
    return out;
}

QString ProfileWindow::readout() const { return readout_->text(); }

QString ProfileWindow::readoutText(double x, double y)
{
    // The sign is written apart because the hour part can be 0 for a negative time, as at -1800,
    // and could not carry it. Truncation goes towards zero: -4050 gives -1.125 hours, then -1, -7
    // and -30, shown as -01:07:30.
    const char sign = x >= 0 ? ' ' : '-';
    const double hours = x / 3600;
    const int h = static_cast<int>(std::trunc(hours));
    const int m = static_cast<int>(std::trunc((hours - h) * 60));
    const int s = static_cast<int>(std::trunc(((hours - h) * 60 - m) * 60));
    return QString::fromStdString(text::format("Altitude = %.04f,  Time = %c%02d:%02d:%02d (%.0f sec)", y, sign,
                                               std::abs(h), std::abs(m), std::abs(s), x));
}

void ProfileWindow::showReadout(const QPoint& pixel)
{
    // The pixel is in the view's coordinates and goes through the scene to the chart; profileLine_
    // selects elapsed time and altitude as the values read.
    const QPointF value = chart_->mapToValue(chartView_->mapToScene(pixel), profileLine_);
    readout_->setText(readoutText(value.x(), value.y()));
}

// Above 100 the ranges shrink, below 100 they grow.
void ProfileWindow::zoomIn() { zoomByPercent(100 + zoomStep_); }

void ProfileWindow::zoomOut() { zoomByPercent(100 - zoomStep_); }

void ProfileWindow::takeZoomStep() { zoomStep_ = zoomLevel_->currentText().toDouble(); }

void ProfileWindow::zoomByPercent(double p)
{
    zoomInButton_->setEnabled(false);
    zoomOutButton_->setEnabled(false);
    auto zoomed = [p](Range r) {
        // The share is taken off both ends: with 105, a range of 0 to 100 becomes 5 to 95. Going
        // back with 95 then widens 90 by 4.5 at each end, to 0.5 to 99.5, so only undoZoom
        // restores the exact range.
        const double d = (r.max - r.min) * (p - 100) * 0.01;
        const Range z{r.min + d, r.max - d};
        return z.max > z.min ? z : r;  // a range without width (step 50) leaves the axis as it is
    };
    const Ranges now = currentRanges();
    animateTo({zoomed(now.bottom), zoomed(now.top), zoomed(now.left)});
    // animateTo returns after its last step, so the buttons can be released directly.
    zoomInButton_->setEnabled(true);
    zoomOutButton_->setEnabled(true);
}

// The right range is left out because it is derived from the left one.
ProfileWindow::Ranges ProfileWindow::currentRanges() const
{
    return {range(Qt::AlignBottom), range(Qt::AlignTop), range(Qt::AlignLeft)};
}

// Each changed range sends its signal, so labels, marks and the right axis are up to date when
// this returns.
void ProfileWindow::applyRanges(const Ranges& r)
{
    bottom_->setRange(r.bottom.min, r.bottom.max);
    top_->setRange(r.top.min, r.top.max);
    left_->setRange(r.left.min, r.left.max);
}

void ProfileWindow::animateTo(const Ranges& target)
{
    // Five steps, each drawn at once; the last one is the target exactly.
    constexpr int steps = 5;
    const Ranges from = currentRanges();
    auto between = [](Range a, Range b, double t) {
        return Range{a.min + (b.min - a.min) * t, a.max + (b.max - a.max) * t};
    };
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        // From 0 to 5 the steps are 1, 2, 3, 4 and then the target itself, so that no rounding
        // error from the interpolation stays in the axes.
        applyRanges(i == steps ? target
                               : Ranges{between(from.bottom, target.bottom, t), between(from.top, target.top, t),
                                        between(from.left, target.left, t)});
        // repaint draws at once; update would wait for the event loop and show only the end. The
        // last step is left to the normal painting, and a hidden view is not drawn.
        if (i < steps && chartView_->isVisible()) chartView_->viewport()->repaint();
    }
}

void ProfileWindow::undoZoom()
{
    // The chart's own reset comes first, since it sets ranges itself; the automatic ranges then
    // have the last word.
    chart_->zoomReset();
    bottom_->setRange(autoX_.min, autoX_.max);
    top_->setRange(autoX_.min, autoX_.max);
    left_->setRange(autoY_.min, autoY_.max);
    // Rounds the ends of the altitude range outwards and sets ticks of its own. syncRightAxis must
    // follow to put the chosen ticks back and carry the rounded range over, even if no signal was
    // sent.
    left_->applyNiceNumbers();
    syncRightAxis();
}

void ProfileWindow::choosePlotColour()
{
    const gui::AskingWindow asking(this);
    pickColour(true);
}

void ProfileWindow::chooseBackgroundColour()
{
    const gui::AskingWindow asking(this);
    pickColour(false);
}

void ProfileWindow::pickColour(bool plotColour)
{
    if (!dialogs_) return;
    const std::optional<QColor> c = dialogs_->chooseColor(plotColour ? plotColour_ : backgroundColour_);
    // No colour means that the choice was cancelled; everything stays as it was.
    if (!c) return;
    if (plotColour) {
        plotColour_ = *c;
        plotColourSwatch_->setStyleSheet("QLabel { background: " + c->name() + "; }");
        plotColourLabel_->setStyleSheet("QLabel { color: " + c->name() + "; font-weight: bold; }");
        // A style sheet is replaced as a whole, so the background colour has to be repeated
        // although only the text colour changes.
        backgroundColourLabel_->setStyleSheet("QLabel { color: " + c->name() +
                                              "; font-weight: bold; background: " + backgroundColour_.name() + "; }");
        // The pens and the mark colours are set in the fill, which also reads the timeline again.
        fillProfilePlot();
    } else {
        backgroundColour_ = *c;
        backgroundColourSwatch_->setStyleSheet("QLabel { background: " + c->name() + "; }");
        backgroundColourLabel_->setStyleSheet("QLabel { color: " + plotColour_.name() +
                                              "; font-weight: bold; background: " + c->name() + "; }");
        applyPlotAreaBrush();
    }
}

void ProfileWindow::applyPlotAreaBrush()
{
    if (backgroundPicture_.isNull()) {
        chart_->setPlotAreaBackgroundBrush(backgroundColour_);
    } else {
        // At least 1 by 1, because scaling to an empty size would give a null image. Scaling
        // starts from the full picture each time, so repeated calls do not blur it.
        const QSize size = chart_->plotArea().size().toSize().expandedTo(QSize(1, 1));
        QBrush brush(backgroundPicture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // A textured brush starts its pattern at the origin of the chart; the shift puts the
        // picture's corner on the corner of the plot area, where otherwise the tiles would show a
        // seam.
        brush.setTransform(QTransform::fromTranslate(chart_->plotArea().left(), chart_->plotArea().top()));
        chart_->setPlotAreaBackgroundBrush(brush);
    }
}

void ProfileWindow::removeBackgroundPicture()
{
    backgroundPicture_ = QImage();
    applyPlotAreaBrush();
}

void ProfileWindow::loadBackgroundPicture()
{
    const gui::AskingWindow asking(this);
    if (!dialogs_) return;
    const QString path = dialogs_->openFileName("Load background image (*.bmp or *.jpeg only)",
                                                "Image File (*.jpeg; *jpg) (*.jpeg *.jpg)", gui::FileKind::Picture);
    if (path.isEmpty()) return;
    const QString ext = path.section('.', -1).toLower();
    const char* format = ext == "jpeg" || ext == "jpg" ? "JPG" : (ext == "bmp" ? "BMP" : nullptr);
    QImage picture;
    // The format is tested first, because load would try to guess it from a null one. The picture
    // is read into a local image, so a failed load leaves the present background in place.
    if (!format || !picture.load(path, format)) {
        error("The picture " + path + " cannot be read: only JPEG (.jpeg, .jpg) and bitmap (.bmp) files are accepted.");
        return;
    }
    backgroundPicture_ = picture;
    applyPlotAreaBrush();
}

// All three boxes are read on each call, so it does not matter which of them was clicked.
void ProfileWindow::showGrids()
{
    bottom_->setGridLineVisible(!hideGridX_->isChecked());
    left_->setGridLineVisible(!hideGridY_->isChecked());
    for (QAbstractAxis* a : chart_->axes()) a->setVisible(!hideAxes_->isChecked());
}

QImage ProfileWindow::chartPicture()
{
    readout_->clear();  // the read-out does not belong in the picture
    // Grabs the chart view alone, without the controls around it. The read-out stays empty until
    // the mouse next moves over the chart.
    return chartView_->grab().toImage();
}

void ProfileWindow::saveJpeg()
{
    const gui::AskingWindow asking(this);
    // Taken before the file dialog opens, so the picture is of the chart as it stood at the click.
    const QImage picture = chartPicture();
    if (!dialogs_) return;
    const QString path = dialogs_->saveFileName("Saving image to file ... ",
                                                "JPEG File (*.jpeg);;JPEG File (*.jpg);;All Files (*)", QString(),
                                                gui::FileKind::Picture);
    if (path.isEmpty()) return;
    // Encoded in memory, then written through the safe writer: a failed save keeps the old file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The data are JPEG whatever file name extension is chosen.
    QImageWriter writer(&buffer, "jpeg");
    // If encoding fails, the second half is not evaluated and the file is not touched.
    if (!writer.write(picture) || !writeFileSafely(QFile::encodeName(path).toStdString(),
                                                   std::string_view(bytes.constData(), size_t(bytes.size()))))
        error("The picture cannot be written to " + path + ".");
}

void ProfileWindow::printChart()
{
    const gui::AskingWindow asking(this);
    const QImage picture = chartPicture();
    if (!dialogs_) return;
    QPrinter printer(QPrinter::HighResolution);
    if (!dialogs_->setUpPrinter(printer)) return;
    // Puts the orientation and the cursor back on each way out, the failed start included. The
    // painter is declared later and so destroyed earlier, which means that the orientation is
    // reset when no painter is active on the printer.
    struct Restore {
        QPrinter& printer;
        QPageLayout::Orientation orientation;
        ~Restore()
        {
            printer.setPageOrientation(orientation);
            QApplication::restoreOverrideCursor();
        }
    } restore{printer, printer.pageLayout().orientation()};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Set before painting begins and before the page size is read, since width and height depend
    // on it.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName("Tesko Korvane Printing . . .");
    QPainter painter;
    if (!painter.begin(&printer)) {
        error("The printer could not start the print job.");
        return;
    }
    // The page less 5 % on each side; the picture keeps its proportions and stands in the middle.
    const int w = printer.width(), h = printer.height();
    // For a page of 6000 by 4000 the margins are 300 and 200. The rectangle includes both corner
    // points, so it is 5401 by 3601; a picture of 704 by 329 is limited by the width and becomes
    // 5401 by 2524.
    const int mx = static_cast<int>(std::floor(w * 5 * 0.01)), my = static_cast<int>(std::floor(h * 5 * 0.01));
    const QRect area(QPoint(mx, my), QPoint(w - mx, h - my));
    QSize size = picture.size();
    size.scale(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2), size),
                      picture);
    // Ended by hand, because the painter's destructor would end the job without telling whether it
    // succeeded.
    if (!painter.end()) error("The print job could not be finished.");
}

void ProfileWindow::error(const QString& text)
{
    if (prompt_) prompt_->show(MessageKind::Error, "Korvane", text.toStdString());
}

}  // namespace korvane::plot
