#include "panel_widgets.h"

#include <QMouseEvent>
#include <QPushButton>

namespace korvane::gui {

void ClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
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
