#pragma once
// Small widgets shared by the windows and panels.

#include <QLabel>

class QProgressDialog;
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

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// Texts from outside (file names, cell texts) shown where Qt would take markup as markup.
// A tooltip that shows text as it stands, blanks and line ends included.
QString plainToolTip(const QString& text);
// A menu or button caption that shows text as it stands: an '&' marks no shortcut key.
QString literalCaption(QString text);
// Gives the dialog a label that shows its texts as plain text.
void usePlainLabel(QProgressDialog& dialog);

// The red "X" that closes a floating panel.
QPushButton* makeCloseButton(QWidget* parent, const char* objectName);

}  // namespace korvane::gui
