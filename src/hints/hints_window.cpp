#include "hints_window.h"

namespace korvane::hints {

TwHints::TwHints(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("wHints");
    setWindowTitle("Hints . . .");
    resize(957, 503);
}

}  // namespace korvane::hints
