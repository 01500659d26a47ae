/*
 * Draws and lays out small widgets shared by windows and panels. ClickLabel turns a left-button
 * release inside it, or an unmodified Space or Return, into clicked(). ElidedLabel paints a
 * shortened copy of its text, and PanelRow sets such labels side by side and divides its width
 * among them at each resize. The free functions prepare texts for places where Qt would read
 * markup or shortcut marks, fit window sizes to the screen and make close buttons.
 */
#include "panel_widgets.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <algorithm>
#include <QResizeEvent>
#include <QScreen>

namespace korvane::gui {

void ClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    // Releasing outside the label after pressing on it is no click, so the user can still back out
    // by dragging away.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

void ClickLabel::keyPressEvent(QKeyEvent* e)
{
    if (!e->modifiers() && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(e);
}

void ClickLabel::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    if (!hasFocus()) return;
    QPainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.state |= QStyle::State_KeyboardFocusChange;  // styles draw the frame only with it
    focus.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

QString ElidedLabel::shownText() const
{
    // An indent that is not set is negative and counts as 0. A contents width of 100 with margin 2
    // and indent 4 leaves 100 - 4 - 8 = 88 pixels.
    const int room = contentsRect().width() - 2 * margin() - 2 * std::max(indent(), 0);
    return fontMetrics().elidedText(text(), elideMode_, std::max(room, 0));
}

bool ElidedLabel::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), plainToolTip(toolTip()), this);
        // Returning true ends the event here; QLabel would show the tooltip again and might take
        // it as markup.
        return true;
    }
    return QLabel::event(e);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    // The sides must match the room worked out in shownText(), or the elided text would be cut off
    // or shortened too early.
    const int side = margin() + std::max(indent(), 0);
    const QRect room = contentsRect().adjusted(side, margin(), -side, -margin());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

void PanelRow::addPanel(ElidedLabel* panel, int width)
{
    // The row becomes the panel's parent and so deletes it with itself.
    panel->setParent(this);
    panels_.emplace_back(panel, width);
    updateGeometry();
}

QSize PanelRow::sizeHint() const
{
    int width = 0, height = 0;
    for (const auto& [panel, w] : panels_) {
        width += w + gap;
        height = std::max(height, panel->sizeHint().height());
    }
    // The loop adds a gap after each panel, so one is taken off again; without panels the -4
    // becomes 0.
    return QSize(std::max(width - gap, 0), height);
}

// The zero width lets a layout make the row narrower than its panels' full widths.
QSize PanelRow::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void PanelRow::resizeEvent(QResizeEvent*)
{
    const int count = static_cast<int>(panels_.size());
    const int room = width() - gap * std::max(count - 1, 0);
    int lead = 0, rest = 0;
    for (int i = 0; i < count; ++i) (i < leading_ ? lead : rest) += panels_[size_t(i)].second;
    // Example: widths 240, 120 and 120, one leading panel, a row 248 wide. Two gaps leave 240; the
    // others need 2 * 60, so the leading panel gets 120 (share 0.5). The remaining 120 of the
    // others' 240 gives 60 each.
    const int others = count - leading_;
    // The leading panels give up width only when the others would be narrower than smallest.
    const double leadShare = lead <= 0 ? 0 : std::clamp(double(room - others * smallest) / lead, 0.0, 1.0);
    const int leadRoom = int(lead * leadShare);
    const double restShare = rest <= 0 ? 0 : std::clamp(double(room - leadRoom) / rest, 0.0, 1.0);
    int x = 0;
    for (int i = 0; i < count; ++i) {
        auto& [panel, w] = panels_[size_t(i)];
        const int shown = std::max(int(w * (i < leading_ ? leadShare : restShare)), 0);
        panel->setGeometry(x, 0, shown, height());
        x += shown + gap;
    }
}

QString plainToolTip(const QString& text)
{
    // A tooltip is rich text when it looks like it; this one always is, with the text escaped.
    return "<p style='white-space:pre'>" + text.toHtmlEscaped() + "</p>";
}

QString literalCaption(QString text) { return text.replace('&', "&&"); }

void usePlainLabel(QProgressDialog& dialog)
{
    // The text is read before setLabel(), which deletes the old label and takes ownership of the
    // new one.
    auto* label = new QLabel(dialog.labelText());
    label->setTextFormat(Qt::PlainText);
    dialog.setLabel(label);
}

QSize sizeWithinScreen(const QScreen* screen, QSize wanted)
{
    const QSize frame(8, 32);
    // A free area of 1920 x 1080 allows at most 1912 x 1048. Without a screen the wanted size
    // stands.
    return screen ? wanted.boundedTo(screen->availableGeometry().size() - frame) : wanted;
}

// The parent owns the button; the caller has to connect its click, as nothing is closed here.
QPushButton* makeCloseButton(QWidget* parent, const char* objectName)
{
    auto* b = new QPushButton("X", parent);
    b->setObjectName(objectName);
    b->setFixedSize(24, 24);
    b->setStyleSheet("QPushButton { color: red; font-weight: bold; }");
    return b;
}

}  // namespace korvane::gui
