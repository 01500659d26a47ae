// korvane: the main window, the plot window and the hints window.

#include <QApplication>
#include <QDir>

#include "app_look.h"
#include "hints/hints_window.h"
#include "main_window.h"
#include "plot/plot_view.h"
#include "qt_prompt.h"
#include "desktop_services.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    korvane::gui::applyApplicationLook(app);

    korvane::gui::QtPrompt prompt;
    korvane::gui::QtDialogs dialogs;
    korvane::gui::QtDesktop desktop;
    korvane::gui::TForm1 form({&prompt, &dialogs, &desktop}, QDir::currentPath());
    korvane::plot::TPlotView plot;
    korvane::hints::TwHints hints;
    form.attachWindows(&plot, &hints);
    form.show();
    return app.exec();
}
