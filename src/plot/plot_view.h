#pragma once
// The altitude profile window. It holds the profile timeline that Calculate fills.

#include <QWidget>

#include "calc/calculate.h"

namespace korvane::plot {

class TPlotView : public QWidget {
    Q_OBJECT
public:
    explicit TPlotView(QWidget* parent = nullptr);
    calc::ProfileTimeline& timeline() { return timeline_; }

private:
    calc::ProfileTimeline timeline_;
};

}  // namespace korvane::plot
