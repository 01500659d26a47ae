#pragma once
// The main window: the worksheet grid, the button bar, the menus, the status bar and the
// floating panels. Its slots carry the command names; each calls the core and refreshes the
// view.

#include <QMainWindow>
#include <QString>
#include <functional>
#include <optional>

#include "calc/calculate.h"
#include "calc/flight_times.h"
#include "desktop_services.h"
#include "exchange/import_file.h"
#include "kml/track_document.h"
#include "panel_widgets.h"
#include "prompt.h"
#include "worksheet/worksheet.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSettings;
class QTimer;

namespace korvane::plot {
class ProfileWindow;
}
namespace korvane::hints {
class HintsWindow;
}

namespace korvane::gui {

class Document;
class WorksheetModel;
class WorksheetView;
class RangeCirclePanel;
class RecentFiles;
class SatellitePanel;
class CoincidenceWindow;

struct Services {
    UserPrompt* prompt;
    Dialogs* dialogs;
    Desktop* desktop;
    // Where the list of recent worksheets is kept between runs; none: for this run only.
    QSettings* settings = nullptr;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const Services& services, const QString& appDir, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The plot and hints windows are created after the main window; they are handed in here.
    void attachWindows(plot::ProfileWindow* plot, hints::HintsWindow* hints);

    Document* document() const { return doc_; }
    worksheet::Worksheet& worksheet();
    WorksheetModel* model() const { return model_; }
    WorksheetView* grid() const { return grid_; }
    const QString& appDir() const { return appDir_; }

    // Shows a file path in status panel 0 or 1, cut to its last 56 characters when longer.
    void showStatusFileName(int panel, const QString& name);
    QString statusText(int panel) const;

public slots:
    void calculate();
    void toggleNotation();
    void enterCoordinate();  // the "..." button of a latitude or longitude editor
    void openWorksheet();
    // Opens the worksheet file at path (from the recent list, the command line or a drop) as
    // Open Worksheet does after its dialog; false when it could not be read (then reported).
    bool openWorksheetAt(const QString& path);
    // A file given from outside (a drop, the command line): GPX, KML and KMZ files are imported,
    // anything else is opened as a worksheet; both ask about unsaved edits first.
    bool openOrImport(const QString& path);
    // False when the dialog was cancelled or the file could not be written.
    bool saveWorksheet();
    void exitProgram();
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void print();
    void showHints();
    void showAbout();
    void hideAbout();
    void openMakerWebsite();
    void writeToAuthors();
    void showSatellitePanel();
    // The flight's UTC date, asked in a dialog; an empty answer clears it.
    void setFlightDate();
    void findCoincidences();
    void hideSatellitePanel();
    void showRangeCirclePanel();
    void finishRangeCircles();
    void hideRangeCirclePanel();
    void chooseTrackColour();
    void saveKml();
    void saveKmz();
    void exportGpx();
    void importGpx();
    void importKml();
    void quickUpdateKml();
    void runGoogleEarth();
    void showProfile();

    RecentFiles* recentFiles() const { return recentFiles_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A worksheet file dropped on the window is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Escape closes a floating panel as it closes a dialog: the one that holds the focus, else
    // the one in front.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sayLinkDidNotOpen(const QString& link, const char* application);
    // Asks whether to save unsaved edits before they are closed or replaced (question: the
    // end of the message's question). False when the user cancels or the save did not happen.
    bool saveChangesFirst(const char* question);
    bool closeQuery();
    bool openWorksheetFile(const QString& path);
    // Ends a cell edit in progress, committing it.
    void endEdit();
    // The caption, with "*" in front while the worksheet holds unsaved edits, and the flight
    // date while one is set.
    void showTitle();
    // With "Time Tags" ticked: the flight in time, or false after saying why there is none.
    bool trackTimes(std::optional<calc::FlightTimes>& times);
    // Writes the track to path; once it is written, path is kmlFileName_ (QuickUpdate's target)
    // and a QuickUpdate shows "Update Complete". A save that fails changes neither.
    void exportTrack(const QString& path, bool quickUpdate);
    kml::TrackOptions trackOptions() const;
    // Import GPX and Import KML/KMZ: the unsaved-edits question, the file choice, the import.
    void importFile(exchange::ImportFormat format, const QString& filter);
    void importFrom(const QString& path, exchange::ImportFormat format);
    static std::optional<exchange::ImportFormat> importFormatOf(const QString& path);
    // The save dialog of an export: the chosen name with ext appended, or "" when cancelled.
    QString exportFileName(const QString& filter, const std::string& ext);
    // Hands the collection file to the application registered for .kml files. When none could
    // be started, a message names the file to open by hand: once per run for the automatic
    // hand-off (everyTime false), at every failure for the "Run GoogleEarth NOW!" button.
    void openCollection(bool everyTime);
    // The timer tick: the QuickUpdate caption returns after "Update Complete".
    void restoreQuickUpdateCaption();
    // Runs a command; an exception that escapes it is shown in the standard exception box.
    void guarded(const std::function<void()>& command);
    void buildMenus();
    QWidget* buildButtonBar();
    void buildStatusBar();
    QFrame* buildAboutPanel(QWidget* parent);
    void checkDataFolders();
    void enableResultCommands();
    void syncNotationCheck();
    // The client area: everything below the menu bar, in the window's coordinates.
    QRect clientArea() const;

    Services services_;
    QString appDir_;
    Document* doc_;
    plot::ProfileWindow* plot_ = nullptr;
    hints::HintsWindow* hints_ = nullptr;

    QString kmlFileName_;            // the track file of the last Save as KML
    QString lastOpenedKml_;          // the track Google Earth was last asked to open
    bool openFailureShown_ = false;  // the collection file could not be handed to an application

    WorksheetModel* model_;
    WorksheetView* grid_;

    QAction *importGpxAction_, *importKmlAction_, *exportGpxAction_, *saveKmzAction_;
    QAction *openAction_, *saveAction_, *printAction_, *exitAction_, *undoAction_, *redoAction_, *cutAction_,
        *copyAction_, *pasteAction_, *satelliteAction_, *flightDateAction_, *coincidencesAction_, *notationAction_,
        *profileAction_, *rangeCirclesAction_, *hintsAction_, *aboutAction_;
    QMenu *notationMenu_, *profileMenu_;

    QWidget* buttonBar_;
    QPushButton *calculateButton_, *saveKmlButton_, *quickUpdateButton_, *runGoogleEarthButton_, *focusSink_;
    QCheckBox *keepPreviousTracks_, *showLabels_, *timeTags_, *useAltitude_;
    QLabel *trackColourLabel_, *iconSizeLabel_;
    ClickLabel* trackColourSwatch_;
    QComboBox* iconSize_;
    QTimer* captionTimer_;

    // The colour dialog opens on the colour last picked in it, by any panel.
    std::optional<uint32_t> pickColour();
    uint32_t trackColour_ = 255;  // Windows colour value 0x00BBGGRR
    QColor colourDialogColour_{255, 128, 0};

    SatellitePanel* satellitePanel_;
    CoincidenceWindow* coincidenceWindow_ = nullptr;  // made when first asked for
    QFrame* aboutPanel_;
    RangeCirclePanel* rangeCirclePanel_;
    QLabel* aboutVersion_;

    QLabel* statusPanels_[4];
    RecentFiles* recentFiles_;
};

}  // namespace korvane::gui
