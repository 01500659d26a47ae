#pragma once
// Small widgets shared by the windows and panels.

#include <QLabel>
#include <utility>
#include <vector>

class QProgressDialog;
class QScreen;
class QPushButton;

namespace korvane::gui {

// A label that can be clicked like a button: links, colour swatches, the logo. Given a focus
// policy it is a stop of the Tab chain, shows a focus frame, and Space or Enter clicks it.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// A label that shows as much of its text as its width takes, the start elided ("...") so that
// the end (a file name) stays readable; it never runs into its neighbours. text() stays whole.
// Text and tooltip show as they stand, never as markup.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // What is drawn now.
    QString shownText() const;
    // Qt::ElideLeft (the default) keeps the end, Qt::ElideRight the start.
    void setElideMode(Qt::TextElideMode mode) { elideMode_ = mode; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    Qt::TextElideMode elideMode_ = Qt::ElideLeft;
};

// Panels side by side that never cover each other: the first `leading` ones keep their
// widths while the others can still show a part of theirs; the others share what is left, up
// to their own widths. The panels elide what does not fit.
class PanelRow : public QWidget {
    Q_OBJECT
public:
    explicit PanelRow(QWidget* parent = nullptr) : QWidget(parent) {}
    void addPanel(ElidedLabel* panel, int width);
    void setLeading(int count) { leading_ = count; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    static constexpr int gap = 4;
    static constexpr int smallest = 60;  // a panel still shows a few letters
    std::vector<std::pair<ElidedLabel*, int>> panels_;
    int leading_ = 0;
};

// Texts from outside (file names, cell texts) shown where Qt would take markup as markup.
// A tooltip that shows text as it stands, blanks and line ends included.
QString plainToolTip(const QString& text);
// A menu or button caption that shows text as it stands: an '&' marks no shortcut key.
QString literalCaption(QString text);
// Gives the dialog a label that shows its texts as plain text.
void usePlainLabel(QProgressDialog& dialog);

// A window's size no larger than the screen's free area leaves room for, with a window
// manager's frame (borders and a title bar) around it.
QSize sizeWithinScreen(const QScreen* screen, QSize wanted);

// The red "X" that closes a floating panel.
QPushButton* makeCloseButton(QWidget* parent, const char* objectName);

}  // namespace korvane::gui
