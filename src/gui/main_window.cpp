/*
 * Builds the program's main window and runs its commands. The constructor creates the document and
 * its grid model first, since the button bar, menus and panels connect to them. A command usually
 * ends an open cell edit, checks that results or saved state allow it, asks through the services
 * for a file or a value, and then lets the document or an export function do the work inside
 * guarded(), which turns exceptions into messages. Document signals bring title, check mark and
 * plot up to date. Track exports share kmlFileName_ and lastOpenedKml_, which decide what
 * QuickUpdate writes and when Google Earth is started.
 */
#include "main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <stdexcept>

#include <QUndoStack>

#include "app_texts.h"
#include "calc/notation.h"
#include "coincidence_window.h"
#include "document.h"
#include "exchange/flight_route.h"
#include "exchange/gpx_writer.h"
#include "exchange/save_package.h"
#include "hints/hints_window.h"
#include "kml/collection_file.h"
#include "kml/save_track.h"
#include "plot/profile_window.h"
#include "range_circle_panel.h"
#include "recent_files.h"
#include "satellite_panel.h"
#include "text.h"
#include "worksheet/clipboard_text.h"
#include "worksheet/worksheet_file.h"
#include "worksheet_model.h"
#include "worksheet_view.h"
#include "wrapping_row.h"

namespace korvane::gui {

using namespace worksheet;

namespace {

constexpr int rowHeight = 20;
constexpr int columnWidthDefault = 64;
// The division is an integer one: 20 * 20 + 20 / 3 gives 400 + 6. The third of a row leaves a
// strip of the next row in sight at the bottom.
constexpr int gridHeight = rowHeight * 20 + rowHeight / 3;                                   // 406
// With 64 pixels for each of the 17 columns this is 1088 + 32 - 10. The status bar's file name
// panels take a third of it each, so a change here moves them too.
constexpr int windowWidth = columnCount * columnWidthDefault + columnWidthDefault / 2 - 10;  // 1110
constexpr int windowHeight = gridHeight + 5 * rowHeight;                                     // 506

const char* const worksheetFilter = "*.txt (*.txt);;Any file (*)";

const char* const pasteTooLargeCaption = "Paste Error ...";
const char* const pasteTooLargeText =
    "The clipboard holds more than 1 MiB of text, more than the worksheet's cells can take.\n\n"
    "Nothing was pasted.\n";

// A template: the editorPasteRefused handler in the constructor puts the number of characters for
// %1 and the editor's limit for %2.
const char* const editorPasteTooLongText =
    "The clipboard holds %1 characters, more than a cell's editor can take (%2).\n\n"
    "Nothing was pasted. To paste the whole text, end the edit and paste into the cell.\n";

std::string toStd(const QString& s) { return s.toStdString(); }

// Draws the picture of the About panel at run time, a white aeroplane on a blue disc, so no image
// file is needed. A QPixmap and its painter need a running QApplication, which is why this is a
// function and not a constant.
QPixmap makerLogo()
{
    QPixmap logo(72, 72);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1e, 0x5a, 0xa8));
    p.setPen(Qt::NoPen);
    p.drawEllipse(4, 4, 64, 64);
    p.setBrush(Qt::white);
    // The outline starts at the nose and goes round clockwise. The count given to drawPolygon
    // below must be kept equal to the number of points here, eleven now.
    const QPointF plane[] = {{36, 14}, {41, 34}, {62, 42}, {41, 42}, {39, 58}, {46, 62},
                             {26, 62}, {33, 58}, {31, 42}, {10, 42}, {31, 34}};
    p.drawPolygon(plane, 11);
    return logo;
}

}  // namespace

// The order of the steps matters. The document comes before the model and before buildMenus(),
// which connects to its history. The floating panels come after the grid, as children of the same
// central widget, so they lie in front of it. The services are kept as given, and the pointers in
// them must stay valid as long as the window uses them.
MainWindow::MainWindow(const Services& services, const QString& appDir, QWidget* parent)
    : QMainWindow(parent), services_(services)
{
    setObjectName("Form1");
    setAcceptDrops(true);  // a worksheet file dropped on the window is opened

    doc_ = new Document(this);
    model_ = new WorksheetModel(*doc_, this);
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buttonBar_ = buildButtonBar();
    column->addWidget(buttonBar_);
    grid_ = new WorksheetView(model_, central);
    grid_->setMinimumHeight(gridHeight / 2);
    column->addWidget(grid_, 1);
    setCentralWidget(central);
    buildMenus();
    buildStatusBar();

    // The three panels are put into no layout: they float over the grid at fixed places and take
    // no room from it. The satellite panel is given the appDir parameter, because the member
    // appDir_ is set only near the end of this constructor.
    aboutPanel_ = buildAboutPanel(central);
    satellitePanel_ = new SatellitePanel(central, *services_.prompt, *services_.dialogs, *services_.desktop, appDir);
    satellitePanel_->move(150, 40);
    // The panel gets pickColour() as a callback, so range circles and the track colour use the
    // same dialog and start from the colour picked last in either place.
    rangeCirclePanel_ = new RangeCirclePanel(central, [this] { return pickColour(); });
    rangeCirclePanel_->move(360, 60);
    connect(satellitePanel_->closeButton(), &QPushButton::clicked, this, &MainWindow::hideSatellitePanel);
    connect(rangeCirclePanel_->closeButton(), &QPushButton::clicked, this, &MainWindow::hideRangeCirclePanel);
    connect(rangeCirclePanel_->doneButton(), &QPushButton::clicked, this, &MainWindow::finishRangeCircles);
    connect(grid_, &WorksheetView::ellipsisClicked, this, &MainWindow::enterCoordinate);
    connect(grid_, &WorksheetView::editorPasteRefused, this, [this](qsizetype characters, int limit) {
        services_.prompt->show(MessageKind::Error, pasteTooLargeCaption,
                               QString(editorPasteTooLongText).arg(characters).arg(limit).toStdString());
    });

    aboutVersion_->setText(aboutVersion_->text() + texts::versionSuffix);
    showTitle();
    connect(doc_, &Document::flagsChanged, this, &MainWindow::showTitle);
    connect(doc_, &Document::cellsChanged, this, &MainWindow::syncNotationCheck);
    // The plot is refilled only while it is on screen. A hidden plot needs nothing here, because
    // showProfile() fills it when it is opened. Until attachWindows() is called there is no plot
    // to refill.
    connect(doc_, &Document::resultsChanged, this, [this] {
        if (plot_ && plot_->isVisible()) plot_->fillProfilePlot();
    });

    QSize size(windowWidth, windowHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centred; on a screen smaller than the window (1024 x 768) as large as the screen
        // takes with the window's frame, and never beyond its left or top edge.
        const QRect available = screen->availableGeometry();
        // The screen limits the size first, then the layout's minimum has the last word, so the
        // window can still end up larger than a very small screen. That case is what the limits on
        // the position below are for.
        size = sizeWithinScreen(screen, size).expandedTo(minimumSizeHint());
        // On a free area of 1920 x 1040 at the origin the centre is (959, 519), and a window of
        // 1110 x 506 goes to (404, 266). If the window had to stay 1110 wide on a screen of 1024,
        // x would come out as 511 - 555 = -44 and is raised to the left edge, which keeps the
        // title bar's start and the menus in reach.
        const QPoint centred = available.center() - QPoint(size.width() / 2, size.height() / 2);
        move(std::max(centred.x(), available.left()), std::max(centred.y(), available.top()));
    }
    resize(size);

    kmlFileName_ = "";
    // A mark that differs from the empty kmlFileName_ and from the name of a real track, so the
    // first export counts as a new file and exportTrack() opens the collection in Google Earth.
    lastOpenedKml_ = "___None";
    // The start contents are written directly into the cells, so a new window has no step that
    // Undo could take back.
    ClearWorksheet(worksheet(), false);
    appDir_ = appDir;
    // Needs appDir_, set on the line before. The messages can appear before the window itself is
    // shown, and a missing folder does not stop the start.
    checkDataFolders();
    grid_->setEditingAllowed(false);
}

// The document, the models, the panels and the timer are Qt children and go with the window. The
// plot and hints windows belong to the caller: main() declares them after this window, so they are
// already destroyed here and must not be touched.
MainWindow::~MainWindow() = default;

// Connects the two separate windows, which this one uses but does not own. Either pointer may be
// null; the commands that need the missing window then do nothing. The windows must not be used
// through this class after their owner has destroyed them.
void MainWindow::attachWindows(plot::ProfileWindow* plot, hints::HintsWindow* hints)
{
    plot_ = plot;
    hints_ = hints;
    if (plot_) {
        plot_->setServices(services_.prompt, services_.dialogs);
        // The source is asked each time, so the plot sees the results of the latest Calculate. The
        // written return type is needed: without it the lambda would return a copy of the
        // timeline. It holds a plain pointer to the document, so the plot must not ask after the
        // main window is gone.
        plot_->setTimelineSource([doc = doc_]() -> const calc::ProfileTimeline& { return doc->timeline(); });
    }
    if (hints_) hints_->setServices(services_.prompt, services_.dialogs);
}

worksheet::Worksheet& MainWindow::worksheet() { return doc_->worksheet(); }

// Creates the menus and connects their commands. The object names set here let a command be found
// by name whatever its caption says, so they are best kept when a caption changes.
void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    auto action = [this](QMenu* menu, const char* name, const char* caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };

    QMenu* file = bar->addMenu("&File");
    file->setObjectName("File1");
    openAction_ = action(file, "mLoad", "Open Worksheet ...");
    openAction_->setShortcut(QKeySequence("Ctrl+O"));
    QMenu* recent = file->addMenu("&Recent Worksheets");
    recent->setObjectName("mRecent");
    recentFiles_ = new RecentFiles(recent, services_.settings, this);
    connect(recentFiles_, &RecentFiles::chosen, this, &MainWindow::openWorksheetAt);
    saveAction_ = action(file, "mSaveAll", "Save Worksheet ...");
    saveAction_->setShortcut(QKeySequence("Ctrl+S"));
    file->addSeparator();
    importGpxAction_ = action(file, "mImportGpx", "&Import GPX ...");
    importKmlAction_ = action(file, "mImportKml", "Import &KML/KMZ ...");
    exportGpxAction_ = action(file, "mExportGpx", "&Export GPX ...");
    saveKmzAction_ = action(file, "mSaveKmz", "Save as KM&Z ...");
    file->addSeparator()->setObjectName("N3");
    printAction_ = action(file, "mPrint", "Print ...");
    printAction_->setShortcut(QKeySequence("Ctrl+P"));
    file->addSeparator()->setObjectName("N1");
    exitAction_ = action(file, "mExit", "Exit");
    exitAction_->setShortcut(QKeySequence("Ctrl+Q"));

    QMenu* edit = bar->addMenu("&Edit");
    edit->setObjectName("Edit1");
    undoAction_ = action(edit, "mUndo", "Undo");
    undoAction_->setShortcut(QKeySequence("Ctrl+Z"));
    redoAction_ = action(edit, "mRedo", "Redo");
    redoAction_->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    edit->addSeparator();
    cutAction_ = action(edit, "mCut", "Cut");
    cutAction_->setShortcut(QKeySequence("Ctrl+X"));
    copyAction_ = action(edit, "mCopy", "Copy");
    copyAction_->setShortcut(QKeySequence("Ctrl+C"));
    pasteAction_ = action(edit, "mPaste", "Paste");
    pasteAction_->setShortcut(QKeySequence("Ctrl+V"));

    QMenu* sat = bar->addMenu("&Satellite");
    sat->setObjectName("mSat");
    satelliteAction_ = action(sat, "mSatFileCreate", "Create KML File ...");
    sat->addSeparator();
    flightDateAction_ = action(sat, "mFlightDate", "Flight &Date (UTC) ...");
    coincidencesAction_ = action(sat, "mFindCoincidences", "&Find Coincidences ...");

    notationMenu_ = bar->addMenu("&LatLon_Toggle");
    notationMenu_->setObjectName("DegDecDegMin1");
    notationAction_ = action(notationMenu_, "DegDecToDegMin1", "DegDec_To_Deg_Min");
    notationAction_->setCheckable(true);
    // A menu in the bar is greyed through its menuAction(). This one and the profile menu stay off
    // until enableResultCommands() runs after the first validated Calculate.
    notationMenu_->menuAction()->setEnabled(false);

    profileMenu_ = bar->addMenu("Alt. &Profile Plot");
    profileMenu_->setObjectName("Plot1");
    profileAction_ = action(profileMenu_, "AltitudeVsTime1", "Altitude Vs. Time(s)");
    profileMenu_->menuAction()->setEnabled(false);

    QMenu* circles = bar->addMenu("&RangeCircles");
    circles->setObjectName("mRCircle");
    rangeCirclesAction_ = action(circles, "AddToKMLDraw", "Add to KML File -> Draw in GoogleEarth");

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("Help1");
    hintsAction_ = action(help, "mContent", "Hints");
    help->addSeparator()->setObjectName("N2");
    aboutAction_ = action(help, "mAbout", "About");

    connect(openAction_, &QAction::triggered, this, &MainWindow::openWorksheet);
    connect(saveAction_, &QAction::triggered, this, &MainWindow::saveWorksheet);
    connect(importGpxAction_, &QAction::triggered, this, &MainWindow::importGpx);
    connect(importKmlAction_, &QAction::triggered, this, &MainWindow::importKml);
    connect(exportGpxAction_, &QAction::triggered, this, &MainWindow::exportGpx);
    connect(saveKmzAction_, &QAction::triggered, this, &MainWindow::saveKmz);
    connect(exitAction_, &QAction::triggered, this, &MainWindow::exitProgram);
    connect(printAction_, &QAction::triggered, this, &MainWindow::print);
    connect(undoAction_, &QAction::triggered, this, &MainWindow::undo);
    connect(redoAction_, &QAction::triggered, this, &MainWindow::redo);
    // The commands name the step they would undo or redo: "Undo Paste 3 x 4 cells".
    QUndoStack* history = doc_->undoStack();
    // The pointers are captured by value, because the function goes on being called by the
    // history's signals long after buildMenus() has returned.
    auto showHistory = [this, history] {
        undoAction_->setEnabled(history->canUndo());
        // A step may name a file: "Import R&D.gpx".
        undoAction_->setText(history->canUndo() ? "Undo " + literalCaption(history->undoText()) : QString("Undo"));
        redoAction_->setEnabled(history->canRedo());
        redoAction_->setText(history->canRedo() ? "Redo " + literalCaption(history->redoText()) : QString("Redo"));
    };
    connect(history, &QUndoStack::indexChanged, this, showHistory);
    connect(history, &QUndoStack::cleanChanged, this, showHistory);
    // No signal has come yet from the empty history, so the first call is made by hand. It greys
    // both commands and gives them their plain captions.
    showHistory();
    connect(cutAction_, &QAction::triggered, this, &MainWindow::cut);
    connect(copyAction_, &QAction::triggered, this, &MainWindow::copy);
    connect(pasteAction_, &QAction::triggered, this, &MainWindow::paste);
    connect(notationAction_, &QAction::triggered, this, &MainWindow::toggleNotation);
    connect(satelliteAction_, &QAction::triggered, this, &MainWindow::showSatellitePanel);
    connect(flightDateAction_, &QAction::triggered, this, &MainWindow::setFlightDate);
    connect(coincidencesAction_, &QAction::triggered, this, &MainWindow::findCoincidences);
    connect(hintsAction_, &QAction::triggered, this, &MainWindow::showHints);
    connect(aboutAction_, &QAction::triggered, this, &MainWindow::showAbout);
    connect(rangeCirclesAction_, &QAction::triggered, this, &MainWindow::showRangeCirclePanel);
    connect(profileAction_, &QAction::triggered, this, &MainWindow::showProfile);
}

// Builds the row of buttons and options above the grid and connects it. It runs before the grid
// exists, so nothing in here may use grid_; the slots connected here use it only when a command is
// given later.
QWidget* MainWindow::buildButtonBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName("pMenu");
    // One row 49 pixels high on a wide window; on a narrow screen the controls go on in a
    // second row, so that every one of them stays in reach.
    auto* row = new WrappingRowLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);

    auto button = [bar](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(name);
        b->setMinimumHeight(36);
        return b;
    };
    // The doubled ampersand shows as a single one; a lone ampersand would make the next character
    // a keyboard mnemonic.
    calculateButton_ = button("btnCAL", "Calculate Dist && Times ");
    calculateButton_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    saveKmlButton_ = button("btnSaveKML", "Save as KML File -> Google Earth");
    saveKmlButton_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    saveKmlButton_->setEnabled(false);
    quickUpdateButton_ = button("btnUpdateKML", "QuickUpdate KML File -> Google Earth");
    quickUpdateButton_->setEnabled(false);
    runGoogleEarthButton_ = button("btnRunGE", "Run GoogleEarth NOW!");
    runGoogleEarthButton_->setToolTip("Force Run or Update Google Earth Image");
    runGoogleEarthButton_->setStyleSheet("QPushButton { color: red; font-weight: bold; }");
    runGoogleEarthButton_->hide();
    // The bar keeps its layout whatever it shows: the QuickUpdate button is as wide as its
    // widest caption and "Run GoogleEarth NOW!" keeps its place while it is hidden.
    int updateWidth = 0;
    // Each caption is set in turn just to measure it. The last in the list is also the caption the
    // button starts with, so the order matters: the loop leaves that text standing. A new caption
    // for this button must be added here, or it may be cut off by the fixed width.
    for (const char* caption :
         {"Quick Update KML File -> Google Earth", "Update Complete", "QuickUpdate KML File -> Google Earth"}) {
        quickUpdateButton_->setText(caption);
        updateWidth = std::max(updateWidth, quickUpdateButton_->sizeHint().width());
    }
    quickUpdateButton_->setFixedWidth(updateWidth);
    runGoogleEarthButton_->setFixedWidth(updateWidth);
    QSizePolicy keepPlace = runGoogleEarthButton_->sizePolicy();
    // A hidden widget normally gives up its room in the layout. With this set, exportTrack() can
    // show and hide the button without moving its neighbours.
    keepPlace.setRetainSizeWhenHidden(true);
    runGoogleEarthButton_->setSizePolicy(keepPlace);

    keepPreviousTracks_ = new QCheckBox("Keep Previously Created Track(s)", bar);
    keepPreviousTracks_->setObjectName("cbKeepPreviousTrack");
    keepPreviousTracks_->setEnabled(false);
    trackColourLabel_ = new QLabel("Track Color:", bar);
    trackColourLabel_->setObjectName("LabelTrkColor");
    trackColourLabel_->setStyleSheet("QLabel { color: red; } QLabel:disabled { color: #d08080; }");
    trackColourLabel_->setEnabled(false);
    trackColourSwatch_ = new ClickLabel(bar);
    trackColourSwatch_->setObjectName("pnlColorTrack");
    trackColourSwatch_->setToolTip("Click here to change Google Earth track color");
    trackColourSwatch_->setFixedSize(36, 16);
    trackColourSwatch_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    trackColourSwatch_->setStyleSheet("QLabel { background: #ff0000; }");
    trackColourSwatch_->setCursor(Qt::PointingHandCursor);
    trackColourSwatch_->setFocusPolicy(Qt::StrongFocus);  // Space opens the colour dialog
    trackColourSwatch_->hide();

    iconSizeLabel_ = new QLabel("WP_Icon_Size:", bar);
    iconSizeLabel_->setObjectName("Label9");
    iconSize_ = new QComboBox(bar);
    iconSize_->setObjectName("cbIconSz");
    // These texts go unchanged into the track options as the icon scale, so an entry has to be a
    // number written with a point.
    iconSize_->addItems({"1.0", "0.9", "0.8", "0.7", "0.6", "0.5", "0.4"});
    iconSize_->setCurrentText("0.7");
    showLabels_ = new QCheckBox("Show WP Label", bar);
    showLabels_->setObjectName("cbWPName");
    timeTags_ = new QCheckBox("Time Tags (Flight Date)", bar);
    timeTags_->setObjectName("cbTimeTags");
    timeTags_->setToolTip("Time stamps and the aircraft moving along the plan, for Google Earth's time slider");
    useAltitude_ = new QCheckBox("Use Altitude in GoogleEarth", bar);
    useAltitude_->setObjectName("cbAlt");
    useAltitude_->setToolTip("Add Altitude Data to Google Earth Track Plot");
    useAltitude_->hide();
    // A tiny button whose one use is to take the focus from an open cell editor, which ends the
    // edit. The NoFocus policy keeps out Tab and the mouse, but a setFocus() call still works.
    focusSink_ = new QPushButton(bar);
    focusSink_->setObjectName("btnFx");
    focusSink_->setFixedSize(2, 2);
    focusSink_->setFlat(true);
    focusSink_->setFocusPolicy(Qt::NoFocus);  // taken by the program only, never a Tab stop
    focusSink_->move(0, 0);  // in the bar's margin, outside the rows

    auto* trackColumn = new QVBoxLayout;
    trackColumn->setSpacing(1);
    trackColumn->addWidget(keepPreviousTracks_);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(trackColourLabel_);
    colourRow->addWidget(trackColourSwatch_);
    colourRow->addStretch();
    trackColumn->addLayout(colourRow);
    auto* iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(1);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(iconSizeLabel_);
    iconRow->addWidget(iconSize_);
    iconColumn->addLayout(iconRow);
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(showLabels_);
    labelRow->addWidget(timeTags_);
    iconColumn->addLayout(labelRow);

    row->addWidget(calculateButton_);
    row->addWidget(saveKmlButton_);
    // QuickUpdate and "Run GoogleEarth NOW!" share one column, so the bar has room for both.
    auto* updateColumn = new QVBoxLayout;
    updateColumn->setSpacing(1);
    // The height of 36 given by the button function is taken back here, so that two buttons fit
    // one above the other: 22 + 1 + 22 pixels, and 4 more for the bar's margins, make the 49 of
    // the row.
    for (QPushButton* b : {quickUpdateButton_, runGoogleEarthButton_}) {
        b->setMinimumHeight(0);
        b->setFixedHeight(22);
        updateColumn->addWidget(b);
    }
    row->addLayout(updateColumn);
    row->addLayout(trackColumn);
    row->addLayout(iconColumn);
    row->addWidget(useAltitude_);

    captionTimer_ = new QTimer(this);
    captionTimer_->setObjectName("Timer1");
    // The timer runs all the time and is not restarted by an update. "Update Complete" therefore
    // stands for up to five seconds: an update made four seconds after a tick loses the caption
    // one second later.
    captionTimer_->setInterval(5000);
    captionTimer_->start();

    // The main commands' keys work wherever the focus is in the window, an open cell editor
    // included, and leave the focus where it is.
    const struct {
        QPushButton* button;
        QKeySequence keys;
        const char* tip;
    } commandKeys[] = {{calculateButton_, QKeySequence(Qt::Key_F9), "Calculate distances and times"},
                       {saveKmlButton_, QKeySequence(Qt::CTRL | Qt::Key_G), "Save the track as a KML file for Google Earth"},
                       {quickUpdateButton_, QKeySequence(Qt::Key_F5), "Rewrite the same KML file; Google Earth shows the change"}};
    for (const auto& k : commandKeys) {
        k.button->setToolTip(QString("%1 (%2)").arg(k.tip, k.keys.toString(QKeySequence::NativeText)));
        auto* shortcut = new QShortcut(k.keys, this);
        // A copy of the pointer for the lambda: k refers to an array that is gone when this
        // function returns.
        QPushButton* button = k.button;
        connect(shortcut, &QShortcut::activated, button, [button] {
            // A shortcut belongs to the window and fires whatever state the button is in, so the
            // state is asked here. Going through click() runs the same slot as the mouse does, and
            // a key pressed before the first Calculate does not start an export.
            if (button->isEnabled() && button->isVisible()) button->click();
        });
    }

    connect(calculateButton_, &QPushButton::clicked, this, &MainWindow::calculate);
    connect(saveKmlButton_, &QPushButton::clicked, this, &MainWindow::saveKml);
    connect(quickUpdateButton_, &QPushButton::clicked, this, &MainWindow::quickUpdateKml);
    connect(runGoogleEarthButton_, &QPushButton::clicked, this, &MainWindow::runGoogleEarth);
    connect(trackColourSwatch_, &ClickLabel::clicked, this, &MainWindow::chooseTrackColour);
    // When the altitude option is changed, the file just written no longer shows what is chosen,
    // so "Update Complete" goes at once and does not wait for the timer.
    connect(useAltitude_, &QCheckBox::clicked, this, &MainWindow::restoreQuickUpdateCaption);
    connect(captionTimer_, &QTimer::timeout, this, &MainWindow::restoreQuickUpdateCaption);
    return bar;
}

// Makes four panels: 0 names the track file, 1 the worksheet file, 2 and 3 hold fixed hints. Other
// methods refer to the panels by these numbers.
void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    const char* initial[4] = {"KML Filename ...", "TXT Filename ...", "Use Mouse or Shift+Arrow_Keys to select cells ",
                              " F2 or DblClick = Cell Edit Mode"};
    const int widths[4] = {windowWidth / 3, windowWidth / 3, 250, 200};
    // The file names keep their widths; on a narrow window the hints give up room first.
    auto* row = new PanelRow(bar);
    row->setObjectName("StatusPanels");
    row->setLeading(2);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new ElidedLabel(initial[i], row);
        if (i >= 2) {
            panel->setElideMode(Qt::ElideRight);
            panel->setToolTip(initial[i]);  // the whole hint where the panel shows a part of it
        }
        statusPanels_[i] = panel;
        panel->setObjectName(QString("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The fixed hints keep their width unless the font needs more to show them whole.
        const int needed = panel->fontMetrics().horizontalAdvance(initial[i]) + 10;
        // A file name panel gets 1110 / 3 = 370 pixels whatever its text. A hint gets its width
        // from the table or the measured text plus 10 pixels for the frame, whichever is more: a
        // text of 280 pixels makes a panel of 290 and not 250.
        row->addPanel(panel, i >= 2 ? std::max(widths[i], needed) : widths[i]);
    }
    bar->addWidget(row, 1);
}

// Builds the About panel and returns it hidden. It stores the version label in aboutVersion_,
// whose text the constructor completes afterwards, so that label must exist when this returns.
QFrame* MainWindow::buildAboutPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName("pSplash");
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);

    auto* top = new QHBoxLayout;
    auto* imgPemraAbout = new ClickLabel(panel);
    imgPemraAbout->setObjectName("imgPemraAbout");
    imgPemraAbout->setPixmap(makerLogo());
    imgPemraAbout->setCursor(Qt::PointingHandCursor);
    top->addStretch();
    top->addWidget(imgPemraAbout);
    top->addStretch();
    QPushButton* btnCloseAbout = makeCloseButton(panel, "btnCloseAbout");
    top->addWidget(btnCloseAbout, 0, Qt::AlignTop);
    layout->addLayout(top);

    auto* title = new QLabel(texts::applicationTitle, panel);
    title->setObjectName("Label7");
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("QLabel { color: blue; font-weight: bold; font-size: 16pt; background: #ccffcc; }");
    layout->addWidget(title);
    aboutVersion_ = new QLabel(panel);
    aboutVersion_->setObjectName("SplashVer");
    aboutVersion_->setAlignment(Qt::AlignCenter);
    aboutVersion_->setStyleSheet("QLabel { color: blue; font-weight: bold; }");
    layout->addWidget(aboutVersion_);
    // An empty label, used as a blank line between the version and the credit.
    layout->addWidget(new QLabel(panel));
    auto* credit = new QLabel(texts::authorsCredit, panel);
    credit->setObjectName("Label6");
    credit->setAlignment(Qt::AlignCenter);
    layout->addWidget(credit);
    auto* address = new QLabel(texts::makerPostalAddress, panel);
    address->setObjectName("Label5");
    address->setAlignment(Qt::AlignCenter);
    layout->addWidget(address);

    auto* links = new QHBoxLayout;
    const char* linkStyle = "QLabel { color: blue; text-decoration: underline; }";
    auto* urlTXTAbout = new ClickLabel(texts::makerWebAddress, panel);
    urlTXTAbout->setObjectName("urlTXTAbout");
    urlTXTAbout->setStyleSheet(linkStyle);
    urlTXTAbout->setCursor(Qt::PointingHandCursor);
    auto* emailTXTAbout = new ClickLabel(texts::authorEmail1, panel);
    emailTXTAbout->setObjectName("emailTXTAbout");
    emailTXTAbout->setStyleSheet(linkStyle);
    emailTXTAbout->setCursor(Qt::PointingHandCursor);
    links->addWidget(urlTXTAbout);
    links->addStretch();
    links->addWidget(emailTXTAbout);
    layout->addLayout(links);

    panel->resize(460, 300);
    panel->move(300, 80);
    panel->hide();
    connect(btnCloseAbout, &QPushButton::clicked, this, &MainWindow::hideAbout);
    connect(imgPemraAbout, &ClickLabel::clicked, this, &MainWindow::openMakerWebsite);
    connect(urlTXTAbout, &ClickLabel::clicked, this, &MainWindow::openMakerWebsite);
    connect(emailTXTAbout, &ClickLabel::clicked, this, &MainWindow::writeToAuthors);
    return panel;
}

// Shows one message for each folder missing under appDir_, so two can follow each other. It
// reports only: the program goes on, and nothing is created or switched off here.
void MainWindow::checkDataFolders()
{
    const std::string tail = std::string("\n\nTo resolve this error, download and unzip \"Korvane.zip\" from:\n") +
                             texts::downloadAddress + " ";
    if (!QDir(appDir_ + "/img").exists())
        services_.prompt->show(MessageKind::Error, "Directory Error: \"img\" directory missing ...",
                               "Can't read \"img\" directory. This directory and its content (*.gif and "
                               "*.png files) must exist in the same folder as Korvane." +
                                   tail);
    if (!QDir(appDir_ + "/models").exists())
        services_.prompt->show(MessageKind::Error, "Directory Error: \"models\" directory missing ...",
                               "Can't read \"models\" directory.  This directory and its content (*.dae "
                               "files) must exist in the same folder as Korvane." +
                                   tail);
}

// Puts a file name into panel 0 or 1; other numbers are ignored, which keeps the fixed hints from
// being overwritten. Names of up to 56 characters are shown whole. A path of 80 characters becomes
// the dots and its last 56 characters, since the end with the file's own name tells the most. The
// tooltip has the full path.
void MainWindow::showStatusFileName(int panel, const QString& name)
{
    if (panel < 0 || panel > 1) return;
    statusPanels_[panel]->setText(name.size() <= 56 ? name : " ..... " + name.right(56));
    statusPanels_[panel]->setToolTip(name);
}

QString MainWindow::statusText(int panel) const
{
    return panel >= 0 && panel < 4 ? statusPanels_[panel]->text() : QString();
}

// Runs a command and shows what it throws as an error message, because an exception must not leave
// a slot and pass through Qt's event loop. What the command did before it threw is not taken back,
// and the caller goes on after this call: one that needs to know about success sets a flag inside
// the command.
void MainWindow::guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        services_.prompt->show(MessageKind::Error, texts::applicationTitle, e.what());
    } catch (...) {
        services_.prompt->show(MessageKind::Error, texts::applicationTitle, "");
    }
}

// Switches on what makes sense once there are results. Nothing in this class switches these
// commands off again; after a later edit they stay enabled, and the track, KMZ, GPX and profile
// commands ask calcCurrent() themselves. QuickUpdate is left out, as it also needs a track that
// has been written.
void MainWindow::enableResultCommands()
{
    saveKmlButton_->setEnabled(true);
    trackColourSwatch_->show();
    trackColourLabel_->setEnabled(true);
    profileMenu_->menuAction()->setEnabled(true);
    keepPreviousTracks_->setEnabled(true);
    notationMenu_->menuAction()->setEnabled(true);
}

// setChecked() does not emit triggered(), so setting the mark here cannot start toggleNotation()
// again. A click flips the mark by itself; this call then brings it to what the worksheet really
// uses, also after Undo, Redo or the opening of a file.
void MainWindow::syncNotationCheck() { notationAction_->setChecked(doc_->worksheet().degMinNotation()); }

void MainWindow::showTitle()
{
    QString title = QString(texts::applicationTitle) + " -- " + texts::authorsCredit + texts::versionSuffix;
    if (const std::optional<utc::Date>& date = doc_->worksheet().flightDate)
        title += QString(" -- Flight date %1 UTC").arg(QString::fromStdString(utc::isoDateText(*date)));
    // The leading asterisk marks unsaved edits, and goes when the document reports that its saved
    // state has changed.
    setWindowTitle(doc_->worksheetSaved() ? title : "*" + title);
}

// Ends an open cell edit by taking the focus away from the editor, then gives the focus back to
// the grid. With no editor open it returns at once and leaves the focus where it is, for instance
// in one of the panels.
void MainWindow::endEdit()
{
    if (!grid_->isEditing()) return;
    focusSink_->setFocus();
    grid_->setFocus();
}

void MainWindow::calculate()
{
    endEdit();  // the text typed last counts, also when the key was pressed in the editor
    guarded([this] {
        const calc::CalcResult result = doc_->calculate(*services_.prompt);
        // A calculation that was not validated leaves the buttons as they are; it does not grey
        // those that an earlier one enabled.
        if (result.validated) enableResultCommands();
    });
}

void MainWindow::toggleNotation() { doc_->toggleNotation(); }

// Asks for a coordinate for the selected cell until the entry is accepted or the dialog is
// cancelled. The dialog starts with a text made from the cell's present contents, and the cell is
// changed only by an accepted entry.
void MainWindow::enterCoordinate()
{
    focusSink_->setFocus();  // ends the cell edit in progress
    // Read after the edit has ended. Only the top left cell of a larger selection is used.
    const QRect sel = grid_->selectionRectangle();
    const int col = sel.left(), row = sel.top();
    QString text = QString::fromStdString(calc::entryStartText(doc_->worksheet().cell(col, row)));
    for (;;) {
        const std::optional<QString> entry =
            services_.dialogs->askText(texts::coordinateEntryCaption, texts::coordinateEntryPrompt, text);
        if (!entry) break;
        std::string typed = toStd(*entry);
        blankControls(typed);  // a pasted tab or line end counts as a blank
        const calc::EntryCheck check = calc::checkCoordinateEntry(typed);
        if (check.verdict == calc::EntryVerdict::Accepted) {
            doc_->enterCoordinate(col, row, check.cellText);
            break;
        }
        // A verdict that is neither Accepted, MessageA nor MessageB falls through to the message
        // about minutes, so a new verdict needs a branch of its own here.
        const char* message = check.verdict == calc::EntryVerdict::MessageA   ? texts::coordinateSignMessage
                              : check.verdict == calc::EntryVerdict::MessageB ? texts::coordinateDegreesMessage
                                                                              : texts::coordinateMinutesMessage;
        services_.prompt->show(MessageKind::Error, texts::coordinateEntryErrorCaption, message);
        // The user gets back the text exactly as typed, not the copy in which control characters
        // were blanked, and can correct it in place of starting again.
        text = *entry;
    }
    grid_->setFocus();
}

// Asks for a file name each time, saves, and tells whether the cells are now in a file.
// saveChangesFirst() relies on the result: false, for a cancelled dialog as well as for a failed
// write, stops the command that was about to replace the worksheet or close the window.
bool MainWindow::saveWorksheet()
{
    const QString chosen = services_.dialogs->saveFileNameWithExtension(QString(), worksheetFilter, ".txt", QString(), FileKind::Worksheet);
    if (chosen.isEmpty()) {
        // A cancelled dialog marks the worksheet as unsaved even if it had no edits, so the title
        // gets its asterisk and the next Open or Exit asks again.
        doc_->setWorksheetSaved(false);
        return false;
    }
    const QString path = QString::fromStdString(withTxtExtension(toStd(chosen)));
    // Stays false when save() throws. The user then sees two messages, the exception's text from
    // guarded() and the general one below.
    bool saved = false;
    guarded([&] { saved = doc_->save(toStd(path)); });
    if (!saved) {
        services_.prompt->show(MessageKind::Error, "Open File Error...",
                               "Can't create destination file.\n\nDisk maybe full or write access is denied.\n");
        return false;
    }
    // This comes after the file is written, so it is a warning and not a refusal: the method still
    // returns true, and the cells in the window keep their commas. Only the first such cell is
    // named.
    if (const std::optional<std::pair<int, int>> comma = firstCellWithComma(doc_->worksheet())) {
        // The pair holds the row first, while cell() takes the column first; mixing them up would
        // show the text of another cell.
        const auto [row, col] = *comma;
        std::string shown = doc_->worksheet().cell(col, row);
        // size() counts bytes and not characters, so the place of the cut is left to
        // utf8PrefixLength() and is not simply 60.
        if (shown.size() > 60) shown = shown.substr(0, text::utf8PrefixLength(shown, 60)) + "...";
        services_.prompt->show(MessageKind::Warning, "Save Worksheet Warning ...",
                               "Row " + std::to_string(row) + ", column " + std::to_string(col) + " holds a comma: \"" +
                                   shown +
                                   "\"\n\nThe worksheet file separates cells with commas, so each comma in "
                                   "columns 1 to 15 was saved as a blank.\n");
    }
    grid_->setFocus();
    showStatusFileName(1, path);
    recentFiles_->add(path);
    return true;
}

// The edit is ended before the question, so that the text typed last counts as a change worth
// saving. The question comes before the file dialog: whoever cancels there is not asked for a file
// at all.
void MainWindow::openWorksheet()
{
    calculateButton_->setFocus();  // ends any cell edit
    if (!saveChangesFirst("before Opening another one?")) return;
    const QString path =
        services_.dialogs->openFileName("Load: Lat, Lon, DelayTime and Altitude Values ...", worksheetFilter,
                                        FileKind::Worksheet);
    if (path.isEmpty()) return;
    openWorksheetFile(path);
}

// Opens a known path, from the recent list or through openOrImport(). A path that cannot be opened
// is taken off the recent list. If the user cancels the question about unsaved changes, the entry
// stays, because the file was not tried.
bool MainWindow::openWorksheetAt(const QString& path)
{
    calculateButton_->setFocus();  // ends any cell edit
    if (!saveChangesFirst("before Opening another one?")) return false;
    if (openWorksheetFile(path)) return true;
    recentFiles_->remove(path);
    return false;
}

// Loads the file without asking about unsaved edits, so callers must have done that. The flag
// stays false when open() throws as well as when it returns false; both end in the message below,
// and neither the status bar nor the recent list then names the file.
bool MainWindow::openWorksheetFile(const QString& path)
{
    bool loaded = false;
    guarded([&] { loaded = doc_->open(toStd(path)); });
    if (!loaded) {
        services_.prompt->show(MessageKind::Error, "Open File Error...", "Can't open and import data from file.\n");
        return false;
    }
    // The opened file can use the other notation than the worksheet before it, so the check mark
    // is set again.
    syncNotationCheck();
    showStatusFileName(1, path);
    recentFiles_->add(path);
    grid_->setFocus();
    return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Accepts one local file, whatever its name. Several files or a web link are refused here, so
    // the cursor shows it before the drop. The suffix is looked at only after the drop, in
    // openOrImport().
    if (urls.size() == 1 && urls.first().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    // The path is copied into the timer's function, because the event and its data no longer exist
    // when that runs. With this window as the timer's context the call is dropped if the window is
    // destroyed first.
    const QString path = urls.first().toLocalFile();
    // The drag's source waits for the drop to end: the file is opened (and any question asked)
    // once it has.
    QTimer::singleShot(0, this, [this, path] { openOrImport(path); });
}

// Goes through closeEvent(), so the menu command asks the same question about unsaved changes as
// the window frame's close button.
void MainWindow::exitProgram() { close(); }

// Gets the keys that the focused widget did not use. Ctrl+Tab moves the focus, Escape closes one
// floating panel, and the rest goes to the base class.
void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab leaves the grid (where Tab moves between cells); elsewhere it moves as Tab does.
    const bool ctrlTab = (event->modifiers() & Qt::ControlModifier) &&
                         (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab);
    if (ctrlTab) {
        // Shift+Tab normally arrives as Key_Backtab, but can also come as Key_Tab with the Shift
        // modifier. Only a Tab without Shift moves forward; both other forms move back.
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (!event->matches(QKeySequence::Cancel)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    const QList<QWidget*> panels{satellitePanel_, aboutPanel_, rangeCirclePanel_};
    QWidget* close = nullptr;
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* panel : panels)
        if (panel->isVisible() && panel->isAncestorOf(focus)) close = panel;
    // The children of the central widget stand in their stacking order, the front one last.
    const QObjectList stacked = centralWidget()->children();
    // Runs only if no visible panel holds the focus. Going from the back of the list finds the
    // front panel first, so with two panels open each Escape closes the one on top.
    for (auto i = stacked.rbegin(); !close && i != stacked.rend(); ++i)
        if (auto* w = qobject_cast<QWidget*>(*i); w && panels.contains(w) && w->isVisible()) close = w;
    if (!close) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // The panel is only hidden, as its own close button does it. For the range circles this is not
    // the same as Done, which also prepares the lists again.
    close->hide();
    grid_->setFocus();
}

namespace {

// Moves the left edge to colLat at least, so that the columns before it are neither copied nor
// cleared. A selection lying wholly to the left of colLat gives a rectangle whose left is greater
// than its right, and copyText() and clearCells() are called with it in that form.
CellRect withoutNumberColumn(const QRect& sel)
{
    return CellRect{std::max(sel.left(), colLat), sel.top(), sel.right(), sel.bottom()};
}

}  // namespace

void MainWindow::copy()
{
    endEdit();
    const CellRect rect = withoutNumberColumn(grid_->selectionRectangle());
    QGuiApplication::clipboard()->setText(QString::fromStdString(copyText(doc_->worksheet(), rect)));
}

// The text is taken before the cells are cleared, and both steps use the same rectangle; the other
// order would put blanks on the clipboard. Only the clearing is a step of the history: Undo brings
// back the cells but does not change the clipboard.
void MainWindow::cut()
{
    endEdit();
    const CellRect rect = withoutNumberColumn(grid_->selectionRectangle());
    QGuiApplication::clipboard()->setText(QString::fromStdString(copyText(doc_->worksheet(), rect)));
    doc_->clearCells(rect, "Cut");
}

void MainWindow::undo()
{
    // The open editor is closed before the history moves, so no editor is left showing a cell
    // whose contents change beneath it. redo() does the same.
    endEdit();
    doc_->undoStack()->undo();
}

void MainWindow::redo()
{
    endEdit();
    doc_->undoStack()->redo();
}

// Pastes the clipboard's text with its top left cell at the selection's top left cell; the
// selection's size plays no part. An empty clipboard does nothing and says nothing.
void MainWindow::paste()
{
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty()) return;
    // A UTF-8 text has at least as many bytes as characters: a longer text is refused unread.
    const std::string text = clip.size() <= qsizetype(pasteLimitBytes) ? clip.toStdString() : std::string();
    // The clipboard is not empty at this point, so an empty text means that the line above refused
    // it by its length. The second test catches texts that grow in UTF-8: 600,000 Greek letters
    // are below 1 MiB by their count but take 1,200,000 bytes.
    if (text.empty() || text.size() > pasteLimitBytes) {
        services_.prompt->show(MessageKind::Error, pasteTooLargeCaption, pasteTooLargeText);
        return;
    }
    const QRect sel = grid_->selectionRectangle();
    focusSink_->setFocus();  // ends a cell edit in progress
    guarded([&] { doc_->paste(sel.left(), sel.top(), text); });
    grid_->setFocus();
}

// The window's area below the menu bar, status bar included, in the window's own coordinates.
// bottom() is the last line of the bar itself, so for a bar 22 pixels high from 0 it gives 21, and
// the area starts at 22.
QRect MainWindow::clientArea() const
{
    const int top = menuBar()->isVisible() ? menuBar()->geometry().bottom() + 1 : 0;
    return QRect(0, top, width(), height() - top);
}

// Prints the window's contents below the menu bar: it collapses the button bar, records the window
// as a picture, gives the bar its height back on leaving, and in between plays the picture onto as
// many pages as it needs. Nothing is altered when the printer dialog is cancelled.
void MainWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);  // the picture goes to the page's top-left corner, no margin
    if (!services_.dialogs->setUpPrinter(printer)) return;

    // The button bar is collapsed while the picture is taken, and gets its rows back
    // whatever happens.
    struct BarHeight {
        QMainWindow* window;
        QWidget* bar;
        int minimum, maximum;
        // Runs when print() is left, also after an error. The member order above must match the
        // values given at the end of the struct. The layouts are activated inner one first, as
        // below, so the bar is back at once and not at the next event.
        ~BarHeight()
        {
            bar->setMinimumHeight(minimum);
            bar->setMaximumHeight(maximum);
            window->centralWidget()->layout()->activate();
            window->layout()->activate();
        }
    } restore{this, buttonBar_, buttonBar_->minimumHeight(), buttonBar_->maximumHeight()};
    guarded([&] {
        buttonBar_->setFixedHeight(1);
        // Qt puts off layout work until the event loop runs again. Without these two calls
        // render() would still draw the bar at its old height.
        centralWidget()->layout()->activate();
        layout()->activate();
        // Recorded as the window draws itself, so that the texts stay texts on paper (a widget
        // drawn straight onto a printer goes there as a picture of pixels).
        const QRect area = clientArea();
        QPicture picture;
        picture.setBoundingRect(QRect(QPoint(0, 0), area.size()));
        QPainter recorder(&picture);
        // The region leaves out the menu bar, and its top left corner is drawn at the picture's
        // origin.
        render(&recorder, QPoint(0, 0), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        // The recording has to be closed before the picture can be played back.
        recorder.end();
        QPainter painter;
        // This and the other throws below are caught by guarded(), which shows the text as the
        // error message.
        if (!painter.begin(&printer)) throw std::runtime_error("The printer could not start the print job.");
        // The window's size on a screen of 96 pixels per inch. What does not fit on the page
        // goes on over further pages (left to right, then down), so that every column and
        // every shown row is on paper; each page shows its part from the page's corner.
        const double sx = printer.logicalDpiX() / 96.0, sy = printer.logicalDpiY() / 96.0;
        // A page's size in window pixels. At 1200 dots per inch sx is 12.5, so a page 9900 dots
        // wide takes 792 pixels. The lower limit of 1 keeps the divisions on the next line from
        // dividing by zero.
        const int pageWidth = std::max(1, int(printer.width() / sx)), pageHeight = std::max(1, int(printer.height() / sy));
        // Divides and rounds up: for a window of 1110 pixels and a page of 792, (1110 + 791) / 792
        // gives 2 pages across. An exact fit of 792 gives 1583 / 792 = 1, with no empty second
        // page.
        const int across = (area.width() + pageWidth - 1) / pageWidth, down = (area.height() + pageHeight - 1) / pageHeight;
        for (int row = 0; row < down; ++row)
            for (int col = 0; col < across; ++col) {
                // The printer already stands on its first page when painting starts, so a new one
                // is asked for before each page but that one.
                if ((row || col) && !printer.newPage())
                    throw std::runtime_error("The printer could not start a new page.");
                // A picture plays itself scaled from its own resolution to the printer's.
                const double fx = double(printer.logicalDpiX()) / picture.logicalDpiX(),
                             fy = double(printer.logicalDpiY()) / picture.logicalDpiY();
                painter.save();
                // Playing the picture enlarges it by fx, so the painter adds only sx / fx and the
                // total comes to sx. The offset below is multiplied by fx for the same reason: at
                // 1200 dots per inch and a picture of 96, fx is 12.5, the scale is 1, and the
                // second column starts at -792 * 12.5 = -9900 dots, one page width to the left.
                painter.scale(sx / fx, sy / fy);
                painter.drawPicture(QPointF(-col * pageWidth * fx, -row * pageHeight * fy), picture);
                painter.restore();
            }
        // Some failures show only when the job is closed, so the result of end() is looked at too.
        if (!painter.end()) throw std::runtime_error("The print job could not be finished.");
    });
}

void MainWindow::showHints()
{
    if (!hints_) return;
    // A hints window that is already open is closed first, so that it is placed anew over this
    // window.
    hints_->close();
    hints_->showCentredOver(this);
}

void MainWindow::showAbout()
{
    aboutPanel_->show();
    // Brings the panel in front of the others, which also makes it the one that Escape closes
    // first when the focus is in none of them.
    aboutPanel_->raise();
}

void MainWindow::hideAbout() { aboutPanel_->hide(); }

void MainWindow::openMakerWebsite()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = services_.desktop->open(texts::makerWebAddress);
    QApplication::restoreOverrideCursor();
    if (!opened) sayLinkDidNotOpen(texts::makerWebAddress, "web browser");
}

void MainWindow::writeToAuthors()
{
    // One mail to both authors: the comma separates the addresses in a mailto link. If no mail
    // program starts, the message shows the whole link, so the addresses can be taken from there.
    const QString link = QString("mailto:") + texts::authorEmail1 + "," + texts::authorEmail2 + "?subject=Korvane";
    if (!services_.desktop->open(link)) sayLinkDidNotOpen(link, "mail program");
}

// A click on a link that no application took would otherwise do nothing at all.
void MainWindow::sayLinkDidNotOpen(const QString& link, const char* application)
{
    services_.prompt->show(MessageKind::Warning, "Link did not open ...",
                           std::string("No ") + application + " could be started for\n" + toStd(link) + "\n");
}

void MainWindow::showSatellitePanel()
{
    satellitePanel_->show();
    satellitePanel_->raise();
    // Keys typed next go to the panel, not into the grid's cell under it.
    for (QWidget* w = satellitePanel_->nextInFocusChain(); w && w != satellitePanel_; w = w->nextInFocusChain()) {
        // The focus chain is a ring, so the walk ends at the panel itself when nothing in it can
        // take the focus. The first visible and enabled control inside the panel that Tab could
        // reach gets it. The chain can also pass through widgets outside the panel, which is what
        // the ancestor test leaves out.
        if (satellitePanel_->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void MainWindow::hideSatellitePanel() { satellitePanel_->hide(); }

namespace {

// Both captions are also in the list that buildButtonBar() measures, and must be changed there
// too. restoreQuickUpdateCaption() recognises a finished update by comparing the button's text
// with updateComplete.
const char* const quickUpdateReady = "Quick Update KML File -> Google Earth";
const char* const updateComplete = "Update Complete";

}  // namespace

// Returns the picked colour as one number with red in the lowest byte, then green, then blue:
// orange with 255, 128 and 0 gives 0x0080FF. Cancelling gives no value and leaves the remembered
// colour, with which the next dialog opens, as it was.
std::optional<uint32_t> MainWindow::pickColour()
{
    const std::optional<QColor> picked = services_.dialogs->chooseColor(colourDialogColour_);
    if (!picked) return std::nullopt;
    colourDialogColour_ = *picked;
    return static_cast<uint32_t>(picked->red() | picked->green() << 8 | picked->blue() << 16);
}

void MainWindow::chooseTrackColour()
{
    const std::optional<uint32_t> picked = pickColour();
    if (!picked) return;
    trackColour_ = *picked;
    // Takes the bytes apart in the order in which pickColour() packed them, so 0x0080FF becomes
    // "#ff8000" for the style sheets. A changed order in one place needs the same change in the
    // other.
    const QString rgb = QColor(trackColour_ & 0xFF, trackColour_ >> 8 & 0xFF, trackColour_ >> 16 & 0xFF).name();
    trackColourSwatch_->setStyleSheet("QLabel { background: " + rgb + "; }");
    // This replaces the whole style of the label, its grey-red for the disabled state included.
    // The swatch that leads here is shown together with the enabling of the label, so that state
    // is over by then. The file already written keeps its colour until the next export.
    trackColourLabel_->setStyleSheet("QLabel { color: " + rgb + "; }");
}

void MainWindow::restoreQuickUpdateCaption()
{
    if (quickUpdateButton_->text() == updateComplete) {
        quickUpdateButton_->setText(quickUpdateReady);
        quickUpdateButton_->setStyleSheet("QPushButton { color: black; }");
    }
}

// Asks for a file name and writes the track there. Ending the edit comes first, because the text
// typed last can make the results out of date, and the test after it must see that.
void MainWindow::saveKml()
{
    endEdit();
    if (!doc_->calcCurrent()) {
        services_.prompt->show(MessageKind::Warning, texts::notCurrentCaption, texts::notCurrentText);
        return;
    }
    std::optional<calc::FlightTimes> times;
    // The times are worked out here only to report a problem with them before the user is asked
    // for a file name. They are then dropped, and exportTrack() works them out again for the file.
    if (!trackTimes(times)) return;
    const QString chosen =
        services_.dialogs->saveFileNameWithExtension(QString(), "*.kml (*.kml);;Any file (*)", ".kml", QString(),
                                                     FileKind::Track);
    if (chosen.isEmpty()) return;
    exportTrack(QString::fromStdString(kml::withKmlExtension(toStd(chosen))), false);
}

void MainWindow::quickUpdateKml()
{
    endEdit();
    if (!doc_->calcCurrent()) {
        services_.prompt->show(MessageKind::Warning, texts::notCurrentCaption, texts::notCurrentText);
        return;
    }
    // No dialog: the track goes to the file written last. The button is enabled only after a
    // successful export, so kmlFileName_ is set by then. It is passed by reference and assigned to
    // itself in exportTrack(), which does no harm.
    exportTrack(kmlFileName_, true);
}

// Collects the choices of the button bar as they stand now. The time tags are left out, because
// they are a pointer to data that the caller has to keep alive; callers add them.
kml::TrackOptions MainWindow::trackOptions() const
{
    kml::TrackOptions options;
    options.trackColor = trackColour_;
    options.showLabels = showLabels_->isChecked();
    options.iconScale = toStd(iconSize_->currentText());
    options.useAltitude = useAltitude_->isChecked();
    options.appDir = toStd(appDir_);
    return options;
}

// True means that the export may go on, with times left empty if the box is not ticked. False
// means that tags were wanted but could not be worked out; the reason has been shown, and the
// caller only has to stop.
bool MainWindow::trackTimes(std::optional<calc::FlightTimes>& times)
{
    times.reset();
    if (!timeTags_->isChecked()) return true;
    const calc::TimedFlight timed = calc::timedFlight(doc_->worksheet(), doc_->results().plan, doc_->results().legs);
    if (!timed.flight) {
        services_.prompt->show(MessageKind::Error, timed.problem.caption, timed.problem.text);
        return false;
    }
    times = timed.flight;
    return true;
}

// Writes the track for both Save and QuickUpdate, then updates the buttons, the status bar and
// Google Earth. Callers must have found the results current. If the times have a problem, nothing
// is written.
void MainWindow::exportTrack(const QString& path, bool quickUpdate)
{
    std::optional<calc::FlightTimes> times;
    if (!trackTimes(times)) return;
    guarded([&] {
        kml::TrackOptions options = trackOptions();
        // A pointer into the local variable above, which outlives the call of saveTrack(). The
        // options must not be kept beyond this method.
        if (times) options.timeTags = &*times;
        const kml::SaveOutcome outcome =
            kml::saveTrack(doc_->results().plan, doc_->results().legs, options, rangeCirclePanel_->settings(),
                           toStd(path), keepPreviousTracks_->isChecked(), *services_.prompt);
        // Unless the file was written, the name, the buttons and the status bar stay as they were,
        // so QuickUpdate still goes to the earlier track.
        if (outcome != kml::SaveOutcome::Written) return;
        kmlFileName_ = path;
        quickUpdateButton_->setEnabled(true);
        showStatusFileName(0, kmlFileName_);
        if (quickUpdate) {
            quickUpdateButton_->setText(updateComplete);
            quickUpdateButton_->setStyleSheet("QPushButton { color: blue; }");
        }
        // A name other than the last one opens the collection in Google Earth; the same name again
        // only offers the button to do it by hand. Saving A, A, B and A opens it for the first,
        // third and fourth, since only the latest name is remembered. The name is noted before the
        // attempt, so a failed start is not tried again for the same file.
        if (kmlFileName_ != lastOpenedKml_) {
            lastOpenedKml_ = kmlFileName_;
            runGoogleEarthButton_->hide();
            openCollection(false);
        } else {
            runGoogleEarthButton_->show();
        }
    });
}

// An empty result means stop: either the results are not current, which has been said, or the
// dialog was cancelled.
QString MainWindow::exportFileName(const QString& filter, const std::string& ext)
{
    if (!doc_->calcCurrent()) {
        services_.prompt->show(MessageKind::Warning, texts::notCurrentCaption, texts::notCurrentText);
        return QString();
    }
    // The dialog applies the extension rule, so that it asks before replacing the file that is
    // really written.
    return services_.dialogs->saveFileNameWithExtension(QString(), filter, QString::fromStdString(ext), QString(),
                                                        FileKind::Track);
}

// Uses the same options and range circles as a track export, but leaves kmlFileName_ alone and
// does not start Google Earth.
void MainWindow::saveKmz()
{
    const QString path = exportFileName("KMZ files (*.kmz);;Any file (*)", ".kmz");
    if (path.isEmpty()) return;
    std::optional<calc::FlightTimes> times;
    if (!trackTimes(times)) return;
    guarded([&] {
        kml::TrackOptions options = trackOptions();
        if (times) options.timeTags = &*times;
        // The status bar's first panel names the track that QuickUpdate writes; a package is
        // no such track.
        exchange::saveTrackKmz(doc_->results().plan, doc_->results().legs, options, rangeCirclePanel_->settings(),
                               toStd(path), *services_.prompt);
    });
}

void MainWindow::exportGpx()
{
    const QString path = exportFileName("GPX files (*.gpx);;Any file (*)", ".gpx");
    if (path.isEmpty()) return;
    guarded([&] {
        const CalcResults& r = doc_->results();
        // The waypoint times are passed whether or not the time tags box is ticked; that box is
        // for the KML and KMZ files.
        const auto points = exchange::routeFromPlan(r.plan, exchange::waypointTimes(doc_->worksheet(), r.plan, r.legs));
        // The status bar's first panel names the track that QuickUpdate writes, which this
        // export does not change.
        exchange::saveGpx(toStd(path), points, *services_.prompt);
    });
}

void MainWindow::importGpx() { importFile(exchange::ImportFormat::Gpx, "GPX files (*.gpx);;Any file (*)"); }

void MainWindow::importKml()
{
    importFile(exchange::ImportFormat::KmlOrKmz, "KML and KMZ files (*.kml *.kmz);;Any file (*)");
}

void MainWindow::importFile(exchange::ImportFormat format, const QString& filter)
{
    endEdit();
    if (!saveChangesFirst("before Importing a file?")) return;
    const QString path = services_.dialogs->openFileName(exchange::importCaption(format), filter, FileKind::Track);
    if (path.isEmpty()) return;
    importFrom(path, format);
}

// Decides by the last suffix alone, whatever its case: "ROUTE.GPX" is GPX, and "trip.gpx.txt" is
// not. No value means that the file is to be read as a worksheet.
std::optional<exchange::ImportFormat> MainWindow::importFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "gpx") return exchange::ImportFormat::Gpx;
    if (suffix == "kml" || suffix == "kmz") return exchange::ImportFormat::KmlOrKmz;
    return std::nullopt;
}

// The common way in for a dropped file and for the one named on the command line. For an import,
// true says that it was tried, not that it worked: importFrom() shows its own errors.
bool MainWindow::openOrImport(const QString& path)
{
    // A route from a flight bag or a path drawn in Google Earth is imported, never read as
    // worksheet rows.
    const std::optional<exchange::ImportFormat> format = importFormatOf(path);
    if (!format) return openWorksheetAt(path);
    endEdit();
    if (!saveChangesFirst("before Importing a file?")) return false;
    importFrom(path, *format);
    return true;
}

// Reads the file and puts its points into the worksheet. Callers must have ended the edit and
// asked about unsaved changes. When the reader reports an error, the worksheet and the status bar
// keep what they had.
void MainWindow::importFrom(const QString& path, exchange::ImportFormat format)
{
    guarded([&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);  // a large file takes a moment
        const exchange::ImportResult result = exchange::importFile(toStd(path), format);
        QApplication::restoreOverrideCursor();
        const std::string name = toStd(QFileInfo(path).fileName());
        if (!result.error.empty()) {
            services_.prompt->show(MessageKind::Error, exchange::importCaption(format),
                                   exchange::importErrorText(result, name));
            return;
        }
        // The import is one step of the history, named after the file, so a single Undo brings
        // back the rows it replaced.
        doc_->importPoints(result.points, "Import " + QFileInfo(path).fileName());
        syncNotationCheck();
        // The rows no longer are those of the worksheet file named there.
        showStatusFileName(1, "TXT Filename ...");
        // Notes do not stop an import: the points are already in the worksheet when the report is
        // shown.
        if (!result.notes.empty())
            services_.prompt->show(MessageKind::Info, exchange::importCaption(format),
                                   exchange::importReport(result, name));
    });
    grid_->setFocus();
}

// Asks until it gets a date, an empty text or a cancel. Cancel keeps the present date, while an
// empty text, or one of blanks only, removes it.
void MainWindow::setFlightDate()
{
    const std::optional<utc::Date>& current = doc_->worksheet().flightDate;
    QString text = current ? QString::fromStdString(utc::isoDateText(*current)) : QString();
    for (;;) {
        const std::optional<QString> entry =
            services_.dialogs->askText("Flight Date ...",
                                       "UTC date of the flight (YYYY-MM-DD), saved with the worksheet.\n"
                                       "Leave it empty for none.",
                                       text);
        if (!entry) return;
        const std::string typed = entry->trimmed().toStdString();
        if (typed.empty()) {
            doc_->setFlightDate(std::nullopt);
            return;
        }
        if (const std::optional<utc::Date> date = utc::parseIsoDate(typed)) {
            doc_->setFlightDate(date);
            return;
        }
        services_.prompt->show(MessageKind::Error, "Flight Date Error ...",
                               "\"" + typed +
                                   "\" is not a date.\n\nType the UTC date of the flight as YYYY-MM-DD, "
                                   "for example 2012-08-15.");
        text = *entry;
    }
}

void MainWindow::findCoincidences()
{
    // The window is made at the first use and kept, so later calls present the same one. It gets a
    // function in place of a list of satellite files, and so sees the panel's files as they are
    // when it asks.
    if (!coincidenceWindow_)
        coincidenceWindow_ = new CoincidenceWindow(this, *doc_, *services_.prompt, *services_.dialogs,
                                                   [this] { return satellitePanel_->files(); });
    coincidenceWindow_->present();
}

void MainWindow::showProfile()
{
    if (!doc_->calcCurrent()) {
        services_.prompt->show(MessageKind::Warning, texts::notCurrentCaption, texts::notCurrentText);
        return;
    }
    if (!plot_) return;
    plot_->showCentredOver(this);
    // Filled after it is shown; from then on the resultsChanged handler of the constructor refills
    // it as long as it stays visible.
    plot_->fillProfilePlot();
}

void MainWindow::runGoogleEarth() { openCollection(true); }

// Starts the application for the collection file, not for the single track. With everyTime, from
// the red button, a failure is always reported; without it, after an export, only if none has been
// reported before.
void MainWindow::openCollection(bool everyTime)
{
    const std::string path = kml::collectionPath(toStd(appDir_));
    // The attempt is made on each call, because it stands first in the condition; the flag only
    // silences a repeated message. Once an application can be started, later exports work without
    // a restart of the program.
    if (services_.desktop->open(QString::fromStdString(path)) || (openFailureShown_ && !everyTime)) return;
    openFailureShown_ = true;
    services_.prompt->show(MessageKind::Warning, "Google Earth did not open ...",
                           "No application could be started for the track collection file. Open it in Google "
                           "Earth by hand (File -> Open):\n\n" +
                               path +
                               "\n\nTo have .kml files open in Google Earth, make it the default application "
                               "for them (see the README, \"Google Earth\").");
}

void MainWindow::showRangeCirclePanel()
{
    // The number of waypoints can have changed since the panel was last open, so its lists are
    // prepared before it is shown.
    rangeCirclePanel_->prepareLists(doc_->waypointCount());
    rangeCirclePanel_->show();
    rangeCirclePanel_->raise();
}

void MainWindow::finishRangeCircles()
{
    rangeCirclePanel_->prepareLists(doc_->waypointCount());
    rangeCirclePanel_->hide();
}

void MainWindow::hideRangeCirclePanel() { rangeCirclePanel_->hide(); }

// To be called before anything that replaces or closes the worksheet; the command may go on only
// if the result is true. It is true when nothing is unsaved, when the save worked, or when the
// user chose No. The question is the end of the sentence shown, such as "before Exiting?".
bool MainWindow::saveChangesFirst(const char* question)
{
    if (doc_->worksheetSaved()) return true;
    const std::string text =
        std::string("Changes to the worksheet were detected ...\n\nQ: Would you like to save the worksheet ") +
        question + "\n";
    switch (services_.prompt->askYesNoCancel("Question: Save Worksheet? ", text)) {
    case UserPrompt::Answer::Yes:
        return saveWorksheet();  // a cancelled or failed save keeps the edits
    case UserPrompt::Answer::No:
        return true;
    case UserPrompt::Answer::Cancel:
        break;
    }
    return false;
}

bool MainWindow::closeQuery() { return saveChangesFirst("before Exiting?"); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (closeQuery()) {
        // The plot and the hints are windows of their own. Left open, they would keep the program
        // running after the main window has closed, since Qt ends its event loop with the last
        // window.
        if (plot_) plot_->close();
        if (hints_) hints_->close();
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace korvane::gui
