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

// A label that shows as much of its text as its width takes, the start elided ("...") so that
// the end (a file name) stays readable; it never runs into its neighbours. text() stays whole.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // What is drawn now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The red "X" that closes a floating panel.
QPushButton* makeCloseButton(QWidget* parent, const char* objectName);

}  // namespace korvane::gui
