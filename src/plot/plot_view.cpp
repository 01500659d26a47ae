/*
 * Builds the plot window as a separate top-level window, even with a parent.
 */
#include "plot_view.h"

namespace korvane::plot {

TPlotView::TPlotView(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("PlotView");
    setWindowTitle("Profile Plot View . . .");
    resize(724, 565);
}

}  // namespace korvane::plot
