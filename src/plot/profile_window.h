#pragma once
// The altitude profile window: the altitude of every waypoint (kft) against the elapsed time,
// with the elapsed times on the bottom axis, the local clock on the top axis and the leg
// times written at the points. It draws a timeline it is given (the last results of the
// main window's document) and holds none.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <vector>

#include "calc/calculate.h"
#include "desktop_services.h"
#include "prompt.h"

class QCategoryAxis;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QValueAxis;
class QAbstractAxis;

namespace korvane::gui {
class ClickLabel;
}

namespace korvane::plot {

class ProfileWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProfileWindow(QWidget* parent = nullptr);
    ~ProfileWindow() override;

    void setServices(UserPrompt* prompt, gui::Dialogs* dialogs);
    // Where the window finds the timeline it draws; it asks again at every drawing.
    void setTimelineSource(std::function<const calc::ProfileTimeline&()> source);
    const calc::ProfileTimeline& timeline() const;

    // Shows the window centred over another one (it stays on top of the others).
    void showCentredOver(QWidget* other);
    void fillProfilePlot();

    // The read-out for a position in seconds and thousands of feet.
    static QString readoutText(double seconds, double kft);

    // For the window's users and tests: what the chart shows.
    QChart* chart() const { return chart_; }
    QChartView* chartView() const { return chartView_; }
    double zoomStep() const { return zoomStep_; }
    struct Range {
        double min, max;
    };
    struct Ranges {
        Range bottom, top, left;
    };
    Range range(Qt::Alignment axis) const;
    std::vector<QPointF> points() const;
    // The point labels the bottom and top axes show now (those in view that have room), as
    // the axes hold them: escaped rich text.
    QStringList bottomLabels() const;
    QStringList topLabels() const;
    QStringList marks() const;
    QString readout() const;

public slots:
    void zoomIn();
    void zoomOut();
    void undoZoom();
    void takeZoomStep();  // the step of the zoom buttons from the zoom level list
    void saveJpeg();
    void printChart();
    void choosePlotColour();
    void chooseBackgroundColour();
    void loadBackgroundPicture();
    void removeBackgroundPicture();
    void showGrids();  // the grid lines and axes as the three hide boxes say
    void showReadout(const QPoint& pixel);

protected:
    // Escape closes the window as it closes a dialog; during a rubber-band drag it only drops
    // the rectangle.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void pickColour(bool plotColour);
    void zoomByPercent(double p);
    Ranges currentRanges() const;
    void applyRanges(const Ranges& ranges);
    // Moves the axes to target in a few drawn steps.
    void animateTo(const Ranges& target);
    void placeMarks();
    void syncRightAxis();
    void applyPlotAreaBrush();
    QImage chartPicture();
    void error(const QString& text);

    std::function<const calc::ProfileTimeline&()> timelineSource_;
    UserPrompt* prompt_ = nullptr;
    gui::Dialogs* dialogs_ = nullptr;
    double zoomStep_ = 10.0;
    QColor plotColour_{Qt::blue};
    QColor backgroundColour_{0x87, 0xce, 0xeb};  // sky blue
    QImage backgroundPicture_;
    Range autoX_{0, 1}, autoY_{0, 1};

    QChart* chart_;
    QChartView* chartView_;
    QLineSeries *profileLine_, *localTimeLine_, *markLine_;
    QScatterSeries* markers_;
    QCategoryAxis *bottom_, *top_;
    QValueAxis *left_, *right_;
    std::vector<QGraphicsSimpleTextItem*> markItems_;
    // The labels of the points (x, text) for the bottom and top axes, and those shown now.
    std::vector<std::pair<double, QString>> bottomAll_, topAll_, shownBottom_, shownTop_;
    QLabel* readout_;
    QLabel *plotColourLabel_, *backgroundColourLabel_;
    gui::ClickLabel *plotColourSwatch_, *backgroundColourSwatch_;
    QPushButton *loadPictureButton_, *zoomInButton_, *zoomOutButton_, *undoZoomButton_, *printButton_, *saveButton_,
        *closeButton_;
    QCheckBox *removePicture_, *hideGridX_, *hideGridY_, *hideAxes_;
    QComboBox* zoomLevel_;
};

}  // namespace korvane::plot
