#pragma once
// The program's look: the layout's sizes (64-pixel columns, 20-pixel rows, 250-pixel status
// panels) are made for a small 8-point sans-serif font.

class QApplication;

namespace korvane::gui {

void applyApplicationLook(QApplication& app);

}  // namespace korvane::gui
