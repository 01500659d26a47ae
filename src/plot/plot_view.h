#pragma once
// The altitude profile window: the altitude of every waypoint (kft) against the elapsed time,
// with the elapsed times on the bottom axis, the local clock on the top axis and the leg
// times written at the points. It holds the profile timeline that Calculate fills.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>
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

class TPlotView : public QWidget {
    Q_OBJECT
public:
    explicit TPlotView(QWidget* parent = nullptr);
    ~TPlotView() override;

    void setServices(UserPrompt* prompt, gui::Dialogs* dialogs);
    calc::ProfileTimeline& timeline() { return timeline_; }

    // Shows the window centred over another one (it stays on top of the others).
    void showCentredOver(QWidget* other);
    void FillProfilePlot();

    // The read-out for a position in seconds and thousands of feet.
    static QString readoutText(double seconds, double kft);

    // For the window's users and tests: what the chart shows.
    QChart* chart() const { return chart_; }
    QChartView* chartView() const { return Chart1; }
    double zoomStep() const { return zoomStep_; }
    struct Range {
        double min, max;
    };
    struct Ranges {
        Range bottom, top, left;
    };
    Range range(Qt::Alignment axis) const;
    std::vector<QPointF> points() const;
    QStringList bottomLabels() const;
    QStringList topLabels() const;
    QStringList marks() const;
    QString readout() const;

public slots:
    void ZoomInOutBtnClick();
    void btnChartSaveDsipPrintClick();
    void colorChartClick();
    void btnBkPixClick();
    void chkGridClick();
    void Chart1MouseMove(const QPoint& pixel);
    void ChartCloseClick();

private:
    void pickColour(bool plotColour);
    void zoomByPercent(double p);
    Ranges currentRanges() const;
    void applyRanges(const Ranges& ranges);
    // Moves the axes to target in a few drawn steps.
    void animateTo(const Ranges& target);
    void undoZoom();
    void placeMarks();
    void syncRightAxis();
    void applyPlotAreaBrush();
    QImage chartPicture();
    void error(const QString& text);

    calc::ProfileTimeline timeline_;
    UserPrompt* prompt_ = nullptr;
    gui::Dialogs* dialogs_ = nullptr;
    double zoomStep_ = 10.0;
    QColor plotColour_{Qt::blue};
    QColor backgroundColour_{0x87, 0xce, 0xeb};  // sky blue
    QImage backgroundPicture_;
    Range autoX_{0, 1}, autoY_{0, 1};

    QChart* chart_;
    QChartView* Chart1;
    QLineSeries *Series1, *Series2, *Series3;
    QScatterSeries* markers_;
    QCategoryAxis *bottom_, *top_;
    QValueAxis *left_, *right_;
    std::vector<QGraphicsSimpleTextItem*> markItems_;
    QLabel* msg;
    QLabel *labelcolorChart2, *labelcolorBG2;
    gui::ClickLabel *colorChart2, *colorBG2;
    QPushButton *btnBkPix2, *ZoomInBtn, *ZoomOutBtn, *UndoZoomBtn, *btnChartPrint, *btnChartSave, *ChartClose;
    QCheckBox *chkRmBKPix, *chkGridX2, *chkGridY2, *chkAxis;
    QComboBox* ZoomLevel;
};

}  // namespace korvane::plot
