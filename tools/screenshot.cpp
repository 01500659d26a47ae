// Takes a picture of the program's main window with a worksheet opened and calculated, for
// the README. Run under a real X server (scripts/screenshot.sh starts Xvfb).
//   korvane-screenshot WORKSHEET OUT.png [PLOT.png]

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app_look.h"
#include "desktop_services.h"
#include "hints/hints_window.h"
#include "main_window.h"
#include "plot/plot_view.h"
#include "worksheet/worksheet_file.h"
#include "worksheet_model.h"

namespace {

class PrintingPrompt : public korvane::UserPrompt {
public:
    void show(korvane::MessageKind, const std::string& caption, const std::string& text) override
    {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    }
    bool askYesNo(const std::string&, const std::string&) override { return false; }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    korvane::gui::applyApplicationLook(app);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: korvane-screenshot WORKSHEET OUT.png [PLOT.png]\n");
        return 1;
    }
    PrintingPrompt prompt;
    korvane::gui::QtDialogs dialogs;
    korvane::gui::QtDesktop desktop;
    korvane::gui::TForm1 form({&prompt, &dialogs, &desktop}, QDir::currentPath());
    korvane::plot::TPlotView plot;
    korvane::hints::TwHints hints;
    form.attachWindows(&plot, &hints);
    if (!korvane::worksheet::loadWorksheetFile(argv[1], form.worksheet())) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    form.model()->refresh();
    form.ShowStatusFileName(1, QString::fromLocal8Bit(argv[1]));
    form.show();
    form.findChild<QPushButton*>("btnCAL")->click();
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString plotOut = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (!plotOut.isEmpty()) form.findChild<QAction*>("AltitudeVsTime1")->trigger();
    int code = 0;
    QTimer::singleShot(1200, [&] {
        if (!form.grab().save(out, "PNG")) code = 1;
        if (!plotOut.isEmpty() && !plot.grab().save(plotOut, "PNG")) code = 1;
        app.quit();
    });
    app.exec();
    return code;
}
