#include "main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <stdexcept>

#include "app_texts.h"
#include "kml/collection_file.h"
#include "kml/save_track.h"
#include "range_circle_panel.h"
#include "satellite_panel.h"
#include "calc/notation.h"
#include "hints/hints_window.h"
#include "plot/plot_view.h"
#include "worksheet/clipboard_text.h"
#include "worksheet/worksheet_file.h"
#include "worksheet_model.h"
#include "worksheet_view.h"

namespace korvane::gui {

using namespace worksheet;

namespace {

constexpr int rowHeight = 20;
constexpr int columnWidthDefault = 64;
constexpr int gridHeight = rowHeight * 20 + rowHeight / 3;                               // 406
constexpr int windowWidth = columnCount * columnWidthDefault + columnWidthDefault / 2 - 10;  // 1110
constexpr int windowHeight = gridHeight + 5 * rowHeight;                                 // 506

const char* const worksheetFilter = "*.txt (*.txt);;Any file (*)";

const char* const pasteTooLargeCaption = "Paste Error ...";
const char* const pasteTooLargeText =
    "The clipboard holds more than 1 MiB of text, more than the worksheet's cells can take.\n\n"
    "Nothing was pasted.\n";

std::string toStd(const QString& s) { return s.toStdString(); }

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
    const QPointF plane[] = {{36, 14}, {41, 34}, {62, 42}, {41, 42}, {39, 58}, {46, 62},
                             {26, 62}, {33, 58}, {31, 42}, {10, 42}, {31, 34}};
    p.drawPolygon(plane, 11);
    return logo;
}

}  // namespace

TForm1::TForm1(const Services& services, const QString& appDir, QWidget* parent)
    : QMainWindow(parent), services_(services)
{
    setObjectName("Form1");
    ws_.worksheetSaved = true;

    model_ = new WorksheetModel(ws_, this);
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pMenu = buildButtonBar();
    column->addWidget(pMenu);
    gCORD = new WorksheetView(model_, central);
    gCORD->setMinimumHeight(gridHeight / 2);
    column->addWidget(gCORD, 1);
    setCentralWidget(central);
    buildMenus();
    buildStatusBar();

    pSplash = buildAboutPanel(central);
    pSat = new SatellitePanel(central, *services_.prompt, *services_.dialogs, *services_.desktop, appDir);
    pSat->move(150, 40);
    PanelDrawCircle = new RangeCirclePanel(central, [this] { return pickColour(); });
    PanelDrawCircle->move(360, 60);
    btnSatClose = pSat->closeButton();
    connect(btnSatClose, &QPushButton::clicked, this, &TForm1::btnShowHideClick);
    btnXCircleDraw = PanelDrawCircle->closeButton();
    connect(btnXCircleDraw, &QPushButton::clicked, this, &TForm1::btnShowHideClick);
    connect(PanelDrawCircle->doneButton(), &QPushButton::clicked, this, &TForm1::AddToKMLDrawClick);
    connect(gCORD, &WorksheetView::ellipsisClicked, this, &TForm1::EditCellEditor2ElipsisClick);

    SplashVer->setText(SplashVer->text() + texts::versionSuffix);
    setWindowTitle(QString(texts::applicationTitle) + " -- " + texts::authorsCredit + texts::versionSuffix);

    resize(windowWidth, windowHeight);
    statusPanels_[0]->setFixedWidth(windowWidth / 3);
    statusPanels_[1]->setFixedWidth(windowWidth / 3);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(windowWidth / 2, windowHeight / 2));

    kmlFileName = "";
    prevKmlFileName = "___None";
    ws_.nWP = 0;
    ClearWorksheet(ws_, false);
    appDir_ = appDir;
    checkDataFolders();
    gCORD->setEditingAllowed(false);
}

TForm1::~TForm1() = default;

void TForm1::attachWindows(plot::TPlotView* plot, hints::TwHints* hints)
{
    plot_ = plot;
    hints_ = hints;
    if (plot_) plot_->setServices(services_.prompt, services_.dialogs);
    if (hints_) hints_->setServices(services_.prompt, services_.dialogs);
}

calc::ProfileTimeline& TForm1::timeline() { return plot_ ? plot_->timeline() : ownTimeline_; }

void TForm1::buildMenus()
{
    QMenuBar* bar = menuBar();
    auto action = [this](QMenu* menu, const char* name, const char* caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };

    QMenu* file = bar->addMenu("&File");
    file->setObjectName("File1");
    mLoad = action(file, "mLoad", "Open Worksheet ...");
    mSaveAll = action(file, "mSaveAll", "Save Worksheet ...");
    file->addSeparator()->setObjectName("N3");
    mPrint = action(file, "mPrint", "Print ...");
    file->addSeparator()->setObjectName("N1");
    mExit = action(file, "mExit", "Exit");

    QMenu* edit = bar->addMenu("&Edit");
    edit->setObjectName("Edit1");
    mCut = action(edit, "mCut", "Cut");
    mCut->setShortcut(QKeySequence("Ctrl+X"));
    mCopy = action(edit, "mCopy", "Copy");
    mCopy->setShortcut(QKeySequence("Ctrl+C"));
    mPaste = action(edit, "mPaste", "Paste");
    mPaste->setShortcut(QKeySequence("Ctrl+V"));

    QMenu* sat = bar->addMenu("Satellite");
    sat->setObjectName("mSat");
    mSatFileCreate = action(sat, "mSatFileCreate", "Create KML File ...");

    DegDecDegMin1 = bar->addMenu("LatLon_Toggle");
    DegDecDegMin1->setObjectName("DegDecDegMin1");
    DegDecToDegMin1 = action(DegDecDegMin1, "DegDecToDegMin1", "DegDec_To_Deg_Min");
    DegDecToDegMin1->setCheckable(true);
    DegDecDegMin1->menuAction()->setEnabled(false);

    Plot1 = bar->addMenu("Alt. Profile Plot");
    Plot1->setObjectName("Plot1");
    AltitudeVsTime1 = action(Plot1, "AltitudeVsTime1", "Altitude Vs. Time(s)");
    Plot1->menuAction()->setEnabled(false);

    QMenu* circles = bar->addMenu("RangeCircles");
    circles->setObjectName("mRCircle");
    AddToKMLDraw = action(circles, "AddToKMLDraw", "Add to KML File -> Draw in GoogleEarth");

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("Help1");
    mContent = action(help, "mContent", "Hints");
    help->addSeparator()->setObjectName("N2");
    mAbout = action(help, "mAbout", "About");

    connect(mLoad, &QAction::triggered, this, &TForm1::mLoadClick);
    connect(mSaveAll, &QAction::triggered, this, &TForm1::mSaveAllClick);
    connect(mExit, &QAction::triggered, this, &TForm1::mExitClick);
    connect(mPrint, &QAction::triggered, this, &TForm1::mPrintClick);
    connect(mCut, &QAction::triggered, this, &TForm1::mCopyClick);
    connect(mCopy, &QAction::triggered, this, &TForm1::mCopyClick);
    connect(mPaste, &QAction::triggered, this, &TForm1::mPasteClick);
    connect(DegDecToDegMin1, &QAction::triggered, this, &TForm1::DegDecToDegMin1Click);
    connect(mSatFileCreate, &QAction::triggered, this, &TForm1::btnShowHideClick);
    connect(mContent, &QAction::triggered, this, &TForm1::btnShowHideClick);
    connect(mAbout, &QAction::triggered, this, &TForm1::btnShowHideClick);
    connect(AddToKMLDraw, &QAction::triggered, this, &TForm1::AddToKMLDrawClick);
    connect(AltitudeVsTime1, &QAction::triggered, this, &TForm1::AltitudeVsTime1Click);
}

QWidget* TForm1::buildButtonBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName("pMenu");
    bar->setFixedHeight(49);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(6);

    auto button = [bar](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(name);
        b->setMinimumHeight(36);
        return b;
    };
    btnCAL = button("btnCAL", "Calculate Dist && Times ");
    btnCAL->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnSaveKML = button("btnSaveKML", "Save as KML File -> Google Earth");
    btnSaveKML->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btnSaveKML->setEnabled(false);
    btnUpdateKML = button("btnUpdateKML", "QuickUpdate KML File -> Google Earth");
    btnUpdateKML->setEnabled(false);
    btnRunGE = button("btnRunGE", "Run GoogleEarth NOW!");
    btnRunGE->setToolTip("Force Run or Update Google Earth Image");
    btnRunGE->setStyleSheet("QPushButton { color: red; font-weight: bold; }");
    btnRunGE->hide();

    cbKeepPreviousTrack = new QCheckBox("Keep Previously Created Track(s)", bar);
    cbKeepPreviousTrack->setObjectName("cbKeepPreviousTrack");
    cbKeepPreviousTrack->setEnabled(false);
    LabelTrkColor = new QLabel("Track Color:", bar);
    LabelTrkColor->setObjectName("LabelTrkColor");
    LabelTrkColor->setStyleSheet("QLabel { color: red; } QLabel:disabled { color: #d08080; }");
    LabelTrkColor->setEnabled(false);
    pnlColorTrack = new ClickLabel(bar);
    pnlColorTrack->setObjectName("pnlColorTrack");
    pnlColorTrack->setToolTip("Click here to change Google Earth track color");
    pnlColorTrack->setFixedSize(36, 16);
    pnlColorTrack->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlColorTrack->setStyleSheet("QLabel { background: #ff0000; }");
    pnlColorTrack->setCursor(Qt::PointingHandCursor);
    pnlColorTrack->hide();

    Label9 = new QLabel("WP_Icon_Size:", bar);
    Label9->setObjectName("Label9");
    cbIconSz = new QComboBox(bar);
    cbIconSz->setObjectName("cbIconSz");
    cbIconSz->addItems({"1.0", "0.9", "0.8", "0.7", "0.6", "0.5", "0.4"});
    cbIconSz->setCurrentText("0.7");
    cbWPName = new QCheckBox("Show WP Label", bar);
    cbWPName->setObjectName("cbWPName");
    cbAlt = new QCheckBox("Use Altitude in GoogleEarth", bar);
    cbAlt->setObjectName("cbAlt");
    cbAlt->setToolTip("Add Altitude Data to Google Earth Track Plot");
    cbAlt->hide();
    btnFx = new QPushButton(bar);
    btnFx->setObjectName("btnFx");
    btnFx->setFixedSize(2, 2);
    btnFx->setFlat(true);

    auto* trackColumn = new QVBoxLayout;
    trackColumn->setSpacing(1);
    trackColumn->addWidget(cbKeepPreviousTrack);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(LabelTrkColor);
    colourRow->addWidget(pnlColorTrack);
    colourRow->addStretch();
    trackColumn->addLayout(colourRow);
    auto* iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(1);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(Label9);
    iconRow->addWidget(cbIconSz);
    iconColumn->addLayout(iconRow);
    iconColumn->addWidget(cbWPName);

    row->addWidget(btnCAL);
    row->addWidget(btnSaveKML);
    row->addWidget(btnUpdateKML);
    row->addWidget(btnRunGE);
    row->addLayout(trackColumn);
    row->addLayout(iconColumn);
    row->addWidget(cbAlt);
    row->addStretch();
    row->addWidget(btnFx);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(5000);
    Timer1->start();

    connect(btnCAL, &QPushButton::clicked, this, &TForm1::btnCALClick);
    connect(btnSaveKML, &QPushButton::clicked, this, &TForm1::btnSaveKMLClick);
    connect(btnUpdateKML, &QPushButton::clicked, this, &TForm1::btnSaveKMLClick);
    connect(btnRunGE, &QPushButton::clicked, this, &TForm1::btnRunGEClick);
    connect(pnlColorTrack, &ClickLabel::clicked, this, &TForm1::btnAnyClick);
    connect(cbAlt, &QCheckBox::clicked, this, &TForm1::btnAnyClick);
    connect(Timer1, &QTimer::timeout, this, &TForm1::btnAnyClick);
    return bar;
}

void TForm1::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    const char* initial[4] = {"KML Filename ...", "TXT Filename ...",
                              "Use Mouse or Shift+Arrow_Keys to select cells ",
                              " F2 or DblClick = Cell Edit Mode"};
    const int widths[4] = {windowWidth / 3, windowWidth / 3, 250, 200};
    for (int i = 0; i < 4; ++i) {
        statusPanels_[i] = new QLabel(initial[i], bar);
        statusPanels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        statusPanels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The fixed hints keep their width unless the font needs more to show them whole.
        const int needed = statusPanels_[i]->fontMetrics().horizontalAdvance(initial[i]) + 10;
        statusPanels_[i]->setFixedWidth(i >= 2 ? std::max(widths[i], needed) : widths[i]);
        bar->addWidget(statusPanels_[i]);
    }
}

QFrame* TForm1::buildAboutPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName("pSplash");
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);

    auto* top = new QHBoxLayout;
    imgPemraAbout = new ClickLabel(panel);
    imgPemraAbout->setObjectName("imgPemraAbout");
    imgPemraAbout->setPixmap(makerLogo());
    imgPemraAbout->setCursor(Qt::PointingHandCursor);
    top->addStretch();
    top->addWidget(imgPemraAbout);
    top->addStretch();
    btnCloseAbout = makeCloseButton(panel, "btnCloseAbout");
    top->addWidget(btnCloseAbout, 0, Qt::AlignTop);
    layout->addLayout(top);

    auto* title = new QLabel(texts::applicationTitle, panel);
    title->setObjectName("Label7");
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("QLabel { color: blue; font-weight: bold; font-size: 16pt; background: #ccffcc; }");
    layout->addWidget(title);
    SplashVer = new QLabel(panel);
    SplashVer->setObjectName("SplashVer");
    SplashVer->setAlignment(Qt::AlignCenter);
    SplashVer->setStyleSheet("QLabel { color: blue; font-weight: bold; }");
    layout->addWidget(SplashVer);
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
    urlTXTAbout = new ClickLabel(texts::makerWebAddress, panel);
    urlTXTAbout->setObjectName("urlTXTAbout");
    urlTXTAbout->setStyleSheet(linkStyle);
    urlTXTAbout->setCursor(Qt::PointingHandCursor);
    emailTXTAbout = new ClickLabel(texts::authorEmail1, panel);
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
    connect(btnCloseAbout, &QPushButton::clicked, this, &TForm1::btnShowHideClick);
    connect(imgPemraAbout, &ClickLabel::clicked, this, &TForm1::btnAboutClick);
    connect(urlTXTAbout, &ClickLabel::clicked, this, &TForm1::btnAboutClick);
    connect(emailTXTAbout, &ClickLabel::clicked, this, &TForm1::btnAboutClick);
    return panel;
}

void TForm1::checkDataFolders()
{
    const std::string tail = std::string("\n\nTo resolve this error, download and unzip \"Korvane.zip\" from:\n") +
                             texts::downloadAddress + " ";
    if (!QDir(appDir_ + "/img").exists())
        services_.prompt->show(MessageKind::Error, "Directory Error: \"img\" directory missing ...",
                               "Can't read \"img\" directory. This directory and its content (*.gif and "
                               "*.png files) must exist in the same folder as Korvane." + tail);
    if (!QDir(appDir_ + "/models").exists())
        services_.prompt->show(MessageKind::Error, "Directory Error: \"models\" directory missing ...",
                               "Can't read \"models\" directory.  This directory and its content (*.dae "
                               "files) must exist in the same folder as Korvane." + tail);
}

void TForm1::ShowStatusFileName(int panel, const QString& name)
{
    if (panel < 0 || panel > 1) return;
    statusPanels_[panel]->setText(name.size() <= 56 ? name : " ..... " + name.right(56));
}

QString TForm1::statusText(int panel) const
{
    return panel >= 0 && panel < 4 ? statusPanels_[panel]->text() : QString();
}

void TForm1::guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        services_.prompt->show(MessageKind::Error, texts::applicationTitle, e.what());
    } catch (...) {
        services_.prompt->show(MessageKind::Error, texts::applicationTitle, "");
    }
}

void TForm1::enableResultCommands()
{
    btnSaveKML->setEnabled(true);
    pnlColorTrack->show();
    LabelTrkColor->setEnabled(true);
    Plot1->menuAction()->setEnabled(true);
    cbKeepPreviousTrack->setEnabled(true);
    DegDecDegMin1->menuAction()->setEnabled(true);
}

void TForm1::syncNotationCheck() { DegDecToDegMin1->setChecked(ws_.degMinNotation); }

void TForm1::btnCALClick()
{
    guarded([this] {
        const calc::CalcResult result = calc::Calculate(ws_, timeline(), *services_.prompt);
        if (result.validated) enableResultCommands();
    });
    model_->refresh();
    syncNotationCheck();
}

void TForm1::DegDecToDegMin1Click()
{
    calc::toggleNotation(ws_);
    model_->refresh();
    syncNotationCheck();
}

void TForm1::EditCellEditor2ElipsisClick()
{
    btnFx->setFocus();  // ends the cell edit in progress
    const QRect sel = gCORD->selectionRectangle();
    const int col = sel.left(), row = sel.top();
    QString text = QString::fromStdString(calc::entryStartText(ws_.cell(col, row)));
    for (;;) {
        const std::optional<QString> entry =
            services_.dialogs->askText(calc::entryCaption, calc::entryPrompt, text);
        if (!entry) break;
        const calc::EntryCheck check = calc::checkCoordinateEntry(toStd(*entry));
        if (check.verdict == calc::EntryVerdict::Accepted) {
            model_->setText(col, row, QString::fromStdString(check.cellText));
            break;
        }
        services_.prompt->show(MessageKind::Error, calc::entryErrorCaption, calc::entryMessage(check.verdict));
        text = *entry;
    }
    gCORD->setFocus();
}

void TForm1::mSaveAllClick()
{
    const QString chosen = services_.dialogs->saveFileName(QString(), worksheetFilter, QString());
    if (chosen.isEmpty()) {
        ws_.worksheetSaved = false;
        return;
    }
    const QString path = QString::fromStdString(withTxtExtension(toStd(chosen)));
    bool saved = false;
    guarded([&] { saved = saveWorksheetFile(toStd(path), ws_); });
    if (!saved) {
        services_.prompt->show(MessageKind::Error, "Open File Error...",
                               "Can't create destination file.\n\nDisk maybe full or write access is denied.\n");
        return;
    }
    gCORD->setFocus();
    ShowStatusFileName(1, path);
    ws_.worksheetSaved = true;
}

void TForm1::mLoadClick()
{
    btnCAL->setFocus();  // ends any cell edit
    const QString path =
        services_.dialogs->openFileName("Load: Lat, Lon, DelayTime and Altitude Values ...", worksheetFilter);
    if (path.isEmpty()) return;
    bool loaded = false;
    guarded([&] { loaded = loadWorksheetFile(toStd(path), ws_); });
    if (!loaded) {
        services_.prompt->show(MessageKind::Error, "Open File Error...", "Can't open and import data from file.\n");
        return;
    }
    model_->refresh();
    ShowStatusFileName(1, path);
    gCORD->setFocus();
}

void TForm1::mExitClick() { close(); }

void TForm1::mCopyClick()
{
    const QRect sel = gCORD->selectionRectangle();
    const CellRect rect{std::max(sel.left(), colLat), sel.top(), sel.right(), sel.bottom()};
    QGuiApplication::clipboard()->setText(QString::fromStdString(copyText(ws_, rect)));
    if (sender() == mCut) {
        clearCells(ws_, rect);
        model_->refresh();
    }
}

void TForm1::mPasteClick()
{
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty()) return;
    // A UTF-8 text has at least as many bytes as characters: a longer text is refused unread.
    const std::string text = clip.size() <= qsizetype(pasteLimitBytes) ? clip.toStdString() : std::string();
    if (text.empty() || text.size() > pasteLimitBytes) {
        services_.prompt->show(MessageKind::Error, pasteTooLargeCaption, pasteTooLargeText);
        return;
    }
    const QRect sel = gCORD->selectionRectangle();
    btnFx->setFocus();  // ends a cell edit in progress
    pasteText(ws_, sel.left(), sel.top(), text);
    model_->refresh();
    gCORD->setFocus();
}

QPixmap TForm1::clientAreaPicture()
{
    const int top = menuBar()->isVisible() ? menuBar()->geometry().bottom() + 1 : 0;
    return grab(QRect(0, top, width(), height() - top));
}

void TForm1::mPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);  // the picture goes to the page's top-left corner, no margin
    if (!services_.dialogs->setUpPrinter(printer)) return;

    // The button bar is collapsed while the picture is taken, and gets its height back
    // whatever happens.
    struct BarHeight {
        QWidget* bar;
        int height;
        ~BarHeight() { bar->setFixedHeight(height); }
    } restore{pMenu, pMenu->height()};
    guarded([&] {
        pMenu->setFixedHeight(1);
        centralWidget()->layout()->activate();
        layout()->activate();
        const QPixmap picture = clientAreaPicture();
        QPainter painter;
        if (!painter.begin(&printer)) throw std::runtime_error("The printer could not start the print job.");
        painter.scale(printer.logicalDpiX() / 96.0, printer.logicalDpiY() / 96.0);
        painter.drawPixmap(0, 0, picture);
        if (!painter.end()) throw std::runtime_error("The print job could not be finished.");
    });
}

void TForm1::btnShowHideClick()
{
    QObject* s = sender();
    if (s == mContent) {
        if (hints_) {
            hints_->close();
            hints_->showCentredOver(this);
        }
    } else if (s == mAbout) {
        pSplash->show();
        pSplash->raise();
    } else if (s == btnCloseAbout) {
        pSplash->hide();
    } else if (s == mSatFileCreate) {
        pSat->show();
        pSat->raise();
    } else if (s == btnSatClose) {
        pSat->hide();
    } else if (s == btnXCircleDraw) {
        PanelDrawCircle->hide();
    }
}

void TForm1::btnAboutClick()
{
    QObject* s = sender();
    if (s == imgPemraAbout || s == urlTXTAbout) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        services_.desktop->open(texts::makerWebAddress);
        QApplication::restoreOverrideCursor();
    } else if (s == emailTXTAbout) {
        services_.desktop->open(QString("mailto:") + texts::authorEmail1 + "," + texts::authorEmail2 +
                                "?subject=Korvane");
    }
}

namespace {

const char* const quickUpdateReady = "Quick Update KML File -> Google Earth";
const char* const updateComplete = "Update Complete";

}  // namespace

std::optional<uint32_t> TForm1::pickColour()
{
    const std::optional<QColor> picked = services_.dialogs->chooseColor(colorDialogColour_);
    if (!picked) return std::nullopt;
    colorDialogColour_ = *picked;
    return static_cast<uint32_t>(picked->red() | picked->green() << 8 | picked->blue() << 16);
}

void TForm1::btnAnyClick()
{
    if (sender() == pnlColorTrack) {
        if (const std::optional<uint32_t> picked = pickColour()) {
            trackColor = *picked;
            const QString rgb = QColor(trackColor & 0xFF, trackColor >> 8 & 0xFF, trackColor >> 16 & 0xFF).name();
            pnlColorTrack->setStyleSheet("QLabel { background: " + rgb + "; }");
            LabelTrkColor->setStyleSheet("QLabel { color: " + rgb + "; }");
        }
        return;
    }
    // A timer tick (or the hidden altitude box): the caption after a QuickUpdate returns.
    if (btnUpdateKML->text() == updateComplete) {
        btnUpdateKML->setText(quickUpdateReady);
        btnUpdateKML->setStyleSheet("QPushButton { color: black; }");
    }
}

void TForm1::btnSaveKMLClick()
{
    QObject* s = sender();
    if (!ws_.calcCurrent) {
        services_.prompt->show(MessageKind::Warning, kml::notCurrentCaption, kml::notCurrentText);
        return;
    }
    if (s != btnUpdateKML) {
        const QString chosen = services_.dialogs->saveFileName(QString(), "*.kml (*.kml);;Any file (*)", QString());
        if (chosen.isEmpty()) return;
        kmlFileName = chosen;
        btnUpdateKML->setEnabled(true);
        kmlFileName = QString::fromStdString(kml::withKmlExtension(toStd(kmlFileName)));
    }
    guarded([&] {
        kml::TrackOptions options;
        options.trackColor = trackColor;
        options.showLabels = cbWPName->isChecked();
        options.iconScale = toStd(cbIconSz->currentText());
        options.useAltitude = cbAlt->isChecked();
        options.appDir = toStd(appDir_);
        const kml::SaveOutcome outcome = kml::saveTrack(ws_, options, PanelDrawCircle->settings(), toStd(kmlFileName),
                                                        cbKeepPreviousTrack->isChecked(), *services_.prompt);
        if (outcome != kml::SaveOutcome::Written) return;
        ShowStatusFileName(0, kmlFileName);
        if (s == btnUpdateKML) {
            btnUpdateKML->setText(updateComplete);
            btnUpdateKML->setStyleSheet("QPushButton { color: blue; }");
        }
        if (kmlFileName != prevKmlFileName) {
            prevKmlFileName = kmlFileName;
            services_.desktop->open(QString::fromStdString(kml::collectionPath(toStd(appDir_))));
            btnRunGE->hide();
        } else {
            btnRunGE->show();
        }
    });
}

void TForm1::AltitudeVsTime1Click()
{
    if (!ws_.calcCurrent) {
        services_.prompt->show(MessageKind::Warning, kml::notCurrentCaption, kml::notCurrentText);
        return;
    }
    if (!plot_) return;
    plot_->timeline().pointCount = ws_.nWP;
    plot_->showCentredOver(this);
    plot_->FillProfilePlot();
}

void TForm1::btnRunGEClick()
{
    services_.desktop->open(QString::fromStdString(kml::collectionPath(toStd(appDir_))));
}

void TForm1::AddToKMLDrawClick()
{
    PanelDrawCircle->prepareLists(ws_.nWP);
    if (sender() == PanelDrawCircle->doneButton()) {
        PanelDrawCircle->hide();
    } else {
        PanelDrawCircle->show();
        PanelDrawCircle->raise();
    }
}

bool TForm1::FormCloseQuery()
{
    if (!ws_.worksheetSaved) {
        ws_.worksheetSaved = true;
        if (services_.prompt->askYesNo("Question: Save Worksheet? ",
                                       "Changes to the worksheet were detected ...\n\n"
                                       "Q: Would you like to save the worksheet before Exiting?\n"))
            mSaveAllClick();
    }
    return ws_.worksheetSaved;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery()) {
        if (plot_) plot_->close();
        if (hints_) hints_->close();
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace korvane::gui
