// korvane: the main window, the plot window and the hints window.

#include <QApplication>
#include <QDir>

#include "app_look.h"
#include "hints/hints_window.h"
#include "main_window.h"
#include "plot/profile_window.h"
#include "qt_prompt.h"
#include "desktop_services.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    korvane::gui::applyApplicationLook(app);

    korvane::gui::QtPrompt prompt;
    korvane::gui::QtDialogs dialogs;
    korvane::gui::QtDesktop desktop;
    korvane::gui::MainWindow window({&prompt, &dialogs, &desktop}, QDir::currentPath());
    korvane::plot::ProfileWindow plot;
    korvane::hints::HintsWindow hints;
    window.attachWindows(&plot, &hints);
    window.show();
    return app.exec();
}
