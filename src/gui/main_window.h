#pragma once
// The main window: the worksheet grid, the button bar, the menus, the status bar and the
// floating panels. Its slots carry the command names; each calls the core and refreshes the
// view.

#include <QMainWindow>
#include <QString>
#include <functional>
#include <optional>

#include "calc/calculate.h"
#include "prompt.h"
#include "desktop_services.h"
#include "panel_widgets.h"
#include "worksheet/worksheet.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace korvane::plot { class TPlotView; }
namespace korvane::hints { class TwHints; }

namespace korvane::gui {

class WorksheetModel;
class WorksheetView;
class RangeCirclePanel;
class SatellitePanel;

struct Services {
    UserPrompt* prompt;
    Dialogs* dialogs;
    Desktop* desktop;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1(const Services& services, const QString& appDir, QWidget* parent = nullptr);
    ~TForm1() override;

    // The plot and hints windows are created after the main window; they are handed in here.
    void attachWindows(plot::TPlotView* plot, hints::TwHints* hints);

    worksheet::Worksheet& worksheet() { return ws_; }
    worksheet::ChangeFlags& flags() { return flags_; }
    // What the last Calculate read and computed; the export and the plot use it.
    const calc::CalcResult& lastCalculation() const { return lastCalc_; }
    WorksheetModel* model() const { return model_; }
    WorksheetView* grid() const { return gCORD; }
    const QString& appDir() const { return appDir_; }
    calc::ProfileTimeline& timeline();

    // Shows a file path in status panel 0 or 1, cut to its last 56 characters when longer.
    void ShowStatusFileName(int panel, const QString& name);
    QString statusText(int panel) const;

public slots:
    void btnCALClick();
    void DegDecToDegMin1Click();
    void EditCellEditor2ElipsisClick();
    void mLoadClick();
    void mSaveAllClick();
    void mExitClick();
    void mCopyClick();
    void mPasteClick();
    void mPrintClick();
    void btnShowHideClick();
    void btnAboutClick();
    void btnAnyClick();
    void btnSaveKMLClick();
    void btnRunGEClick();
    void AddToKMLDrawClick();
    void AltitudeVsTime1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool FormCloseQuery();
    // Runs a command; an exception that escapes it is shown in the standard exception box.
    void guarded(const std::function<void()>& command);
    void buildMenus();
    QWidget* buildButtonBar();
    void buildStatusBar();
    QFrame* buildAboutPanel(QWidget* parent);
    void checkDataFolders();
    void enableResultCommands();
    void syncNotationCheck();
    // The client area as it is drawn now: everything below the menu bar.
    QPixmap clientAreaPicture();

    Services services_;
    QString appDir_;
    worksheet::Worksheet ws_;
    worksheet::ChangeFlags flags_;
    calc::CalcResult lastCalc_;
    calc::ProfileTimeline ownTimeline_;
    plot::TPlotView* plot_ = nullptr;
    hints::TwHints* hints_ = nullptr;

    QString kmlFileName;
    QString prevKmlFileName;

    WorksheetModel* model_;
    WorksheetView* gCORD;

    QAction *mLoad, *mSaveAll, *mPrint, *mExit, *mCut, *mCopy, *mPaste, *mSatFileCreate,
        *DegDecToDegMin1, *AltitudeVsTime1, *AddToKMLDraw, *mContent, *mAbout;
    QMenu *DegDecDegMin1, *Plot1;

    QWidget* pMenu;
    QPushButton *btnCAL, *btnSaveKML, *btnUpdateKML, *btnRunGE, *btnFx;
    QCheckBox *cbKeepPreviousTrack, *cbWPName, *cbAlt;
    QLabel *LabelTrkColor, *Label9;
    ClickLabel* pnlColorTrack;
    QComboBox* cbIconSz;
    QTimer* Timer1;

    // The colour dialog opens on the colour last picked in it, by any panel.
    std::optional<uint32_t> pickColour();
    uint32_t trackColor = 255;           // Windows colour value 0x00BBGGRR
    QColor colorDialogColour_{255, 128, 0};

    SatellitePanel* pSat;
    QFrame* pSplash;
    RangeCirclePanel* PanelDrawCircle;
    QPushButton *btnCloseAbout, *btnSatClose, *btnXCircleDraw;
    ClickLabel *imgPemraAbout, *urlTXTAbout, *emailTXTAbout;
    QLabel* SplashVer;

    QLabel* statusPanels_[4];
};

}  // namespace korvane::gui
