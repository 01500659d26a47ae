// korvane: the main window, the plot window and the hints window.
//   korvane [WORKSHEET]   starts the program and opens the worksheet file, as Open Worksheet does.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <cstdio>

#include "app_look.h"
#include "desktop_services.h"
#include "hints/hints_window.h"
#include "main_window.h"
#include "plot/profile_window.h"
#include "qt_prompt.h"
#include "standard_streams.h"

namespace {

const char* const usage = "usage: korvane [WORKSHEET]\n"
                          "  Starts Korvane in the current folder and opens WORKSHEET, when given.\n";

}  // namespace

int main(int argc, char** argv)
{
    // Before Qt opens anything: its warnings must not go into a file that took stderr's number.
    korvane::reopenClosedStandardStreams();
    QApplication app(argc, argv);  // takes Qt's own options (-platform, -style, ...) out
    korvane::gui::applyApplicationLook(app);

    QString worksheetPath;
    const QStringList args = app.arguments().mid(1);
    bool optionsEnded = false;
    for (const QString& arg : args) {
        if (!optionsEnded && (arg == "-h" || arg == "--help")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.startsWith('-')) {
            std::fprintf(stderr, "korvane: unknown option '%s'\n%s", arg.toLocal8Bit().constData(), usage);
            return 1;
        } else if (worksheetPath.isEmpty() && !arg.isEmpty()) {
            worksheetPath = QFileInfo(arg).absoluteFilePath();
        } else {
            std::fprintf(stderr, "korvane: one worksheet only\n%s", usage);
            return 1;
        }
    }

    // The recent worksheets and the folder last used, kept between runs.
    QSettings settings("Korvane", "korvane");
    korvane::gui::QtPrompt prompt;
    korvane::gui::QtDialogs dialogs(&settings);
    korvane::gui::QtDesktop desktop;
    korvane::gui::MainWindow window({&prompt, &dialogs, &desktop, &settings}, QDir::currentPath());
    korvane::plot::ProfileWindow plot;
    korvane::hints::HintsWindow hints;
    window.attachWindows(&plot, &hints);
    window.show();
    if (!worksheetPath.isEmpty())
        QTimer::singleShot(0, &window, [&window, worksheetPath] { window.openOrImport(worksheetPath); });
    return app.exec();
}
