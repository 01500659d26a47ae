/*
 * Gives the application its name, the Fusion style where Qt can create it, and an 8-point default
 * font for its widgets.
 */
#include "app_look.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include "app_texts.h"

namespace korvane::gui {

void applyApplicationLook(QApplication& app)
{
    QApplication::setApplicationName(texts::applicationTitle);
    if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
    QFont font("DejaVu Sans");
    font.setPointSize(8);
    app.setFont(font);
}

}  // namespace korvane::gui
