// Takes the README's pictures of the program's windows, with a worksheet opened and
// calculated. Run under a real X server (scripts/screenshot.sh starts Xvfb).
//   korvane-screenshot WORKSHEET OUTDIR [DATED_WORKSHEET FOV]
// writes OUTDIR/main-window.png, plot-window.png, hints-window.png and satellite-panel.png, and
// with a worksheet that has a flight date and a FOV file, coincidence-window.png.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app_look.h"
#include "coincidence_window.h"
#include "desktop_services.h"
#include "document.h"
#include "hints/hints_window.h"
#include "main_window.h"
#include "plot/profile_window.h"
#include "worksheet/worksheet_file.h"
#include "worksheet_model.h"

namespace {

// Sends the program's messages to stderr and answers every question with no, so a run does not
// wait for someone to press a button in these prompts.
class PrintingPrompt : public korvane::UserPrompt {
public:
    void show(korvane::MessageKind, const std::string& caption, const std::string& text) override
    {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    }
    bool askYesNo(const std::string&, const std::string&) override { return false; }
};

}  // namespace

// Loads the worksheet, drives the window through its own buttons and menu actions, then takes the
// pictures from a chain of nested timers. Each stage starts the next, and the last one quits the
// event loop.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    korvane::gui::applyApplicationLook(app);
    // Counted after QApplication is built, because Qt removes its own options, such as -platform,
    // from argc and argv.
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: korvane-screenshot WORKSHEET OUTDIR [DATED_WORKSHEET FOV]\n");
        return 1;
    }
    // These three are declared before the window, which gets their addresses, so they are
    // destroyed after it.
    PrintingPrompt prompt;
    korvane::gui::QtDialogs dialogs;
    korvane::gui::QtDesktop desktop;
    korvane::gui::MainWindow window({&prompt, &dialogs, &desktop}, QDir::currentPath());
    korvane::plot::ProfileWindow plot;
    korvane::hints::HintsWindow hints;
    window.attachWindows(&plot, &hints);
    if (!korvane::worksheet::loadWorksheetFile(argv[1], window.worksheet())) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    window.model()->refresh();
    window.showStatusFileName(1, QString::fromLocal8Bit(argv[1]));
    window.show();
    window.findChild<QPushButton*>("btnCAL")->click();
    window.findChild<QAction*>("AltitudeVsTime1")->trigger();
    window.findChild<QAction*>("mContent")->trigger();
    const QDir out(QString::fromLocal8Bit(argv[2]));
    int code = 0;
    // Renders the widget itself rather than copying the screen, so overlapping windows do not
    // spoil a picture. A failed save sets the exit code to 1 but later pictures are still
    // attempted.
    auto save = [&](QWidget& w, const char* name) {
        if (!w.grab().save(out.filePath(name), "PNG")) code = 1;
    };
    // The delay runs inside app.exec(), giving the windows time to lay out and paint. Capturing by
    // reference works because main's locals live until exec returns.
    QTimer::singleShot(1200, [&] {
        save(window, "main-window.png");
        save(plot, "plot-window.png");
        save(hints, "hints-window.png");
        window.findChild<QAction*>("mSatFileCreate")->trigger();
        QTimer::singleShot(300, [&] {
            save(window, "satellite-panel.png");
            // With three arguments argv[3] is null, so the run must end here.
            if (argc != 5) {
                app.quit();
                return;
            }
            if (!window.document()->open(argv[3])) {
                std::fprintf(stderr, "cannot open %s\n", argv[3]);
                code = 1;
            }
            window.findChild<QPushButton*>("btnCAL")->click();
            window.findChild<QAction*>("mFindCoincidences")->trigger();
            auto* coincidences = window.findChild<korvane::gui::CoincidenceWindow*>("fCoincidences");
            coincidences->setFovFiles({QString::fromLocal8Bit(argv[4])});
            coincidences->find();
            coincidences->resize(1270, 290);
            // The pointer is captured by value because it is a local of the enclosing lambda,
            // which has returned by the time this fires.
            QTimer::singleShot(600, [&, coincidences] {
                save(*coincidences, "coincidence-window.png");
                app.quit();
            });
        });
    });
    app.exec();
    // Read only after the loop ends, since the timer callbacks may change it.
    return code;
}
