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

namespace korvane::gui {

void ClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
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
    focus.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

QString ElidedLabel::shownText() const
{
    const int room = contentsRect().width() - 2 * margin() - 2 * std::max(indent(), 0);
    return fontMetrics().elidedText(text(), Qt::ElideLeft, std::max(room, 0));
}

bool ElidedLabel::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), plainToolTip(toolTip()), this);
        return true;
    }
    return QLabel::event(e);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const int side = margin() + std::max(indent(), 0);
    const QRect room = contentsRect().adjusted(side, margin(), -side, -margin());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

QString plainToolTip(const QString& text)
{
    // A tooltip is rich text when it looks like it; this one always is, with the text escaped.
    return "<p style='white-space:pre'>" + text.toHtmlEscaped() + "</p>";
}

QString literalCaption(QString text) { return text.replace('&', "&&"); }

void usePlainLabel(QProgressDialog& dialog)
{
    auto* label = new QLabel(dialog.labelText());
    label->setTextFormat(Qt::PlainText);
    dialog.setLabel(label);
}

QPushButton* makeCloseButton(QWidget* parent, const char* objectName)
{
    auto* b = new QPushButton("X", parent);
    b->setObjectName(objectName);
    b->setFixedSize(24, 24);
    b->setStyleSheet("QPushButton { color: red; font-weight: bold; }");
    return b;
}

}  // namespace korvane::gui
