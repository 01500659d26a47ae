#pragma once
// Small widgets shared by the windows and panels.

#include <QLabel>

class QPushButton;

namespace korvane::gui {

// A label that can be clicked like a button: links, colour swatches, the logo.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// The red "X" that closes a floating panel.
QPushButton* makeCloseButton(QWidget* parent, const char* objectName);

}  // namespace korvane::gui
