#include "panel_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace korvane::gui {

void ClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

QString ElidedLabel::shownText() const
{
    const int room = contentsRect().width() - 2 * margin() - 2 * std::max(indent(), 0);
    return fontMetrics().elidedText(text(), Qt::ElideLeft, std::max(room, 0));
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

QPushButton* makeCloseButton(QWidget* parent, const char* objectName)
{
    auto* b = new QPushButton("X", parent);
    b->setObjectName(objectName);
    b->setFixedSize(24, 24);
    b->setStyleSheet("QPushButton { color: red; font-weight: bold; }");
    return b;
}

}  // namespace korvane::gui
