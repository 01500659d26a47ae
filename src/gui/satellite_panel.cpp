#include "satellite_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "app_texts.h"
#include "panel_widgets.h"
#include "satellite/batch.h"

namespace korvane::gui {

namespace {

// The run's progress in a modal dialog; the batch stays on the GUI thread and the dialog
// keeps the window painted between records.
class ProgressDialog : public satellite::BatchProgress {
public:
    explicit ProgressDialog(QWidget* parent) : dialog_("", "Cancel after this file", 0, 1, parent)
    {
        dialog_.setWindowTitle("Generate Satellite Overpass KML File(s)");
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(500);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
    }
    void fileStarted(int index, int total, const std::string& inputPath) override
    {
        index_ = index;
        total_ = total;
        file_ = QFileInfo(QString::fromStdString(inputPath)).fileName();
        dialog_.setMaximum(total);
        dialog_.setValue(index);
        show(0);
    }
    void recordsWritten(long long records) override { show(records); }
    bool cancelled() const override { return dialog_.wasCanceled(); }

private:
    void show(long long records)
    {
        dialog_.setLabelText(QString("File %1 of %2: %3\n%4 records written")
                                 .arg(index_ + 1)
                                 .arg(total_)
                                 .arg(file_)
                                 .arg(records));
        QApplication::processEvents();
    }
    QProgressDialog dialog_;
    int index_ = 0, total_ = 0;
    QString file_;
};

QLineEdit* field(QWidget* parent, const char* name, int maxLength, const char* text)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setFixedWidth(maxLength == 8 ? 80 : 50);
    return e;
}

}  // namespace

SatellitePanel::SatellitePanel(QWidget* parent, UserPrompt& prompt, Dialogs& dialogs, Desktop& desktop,
                               const QString& appDir)
    : QFrame(parent), prompt_(prompt), dialogs_(dialogs), desktop_(desktop), appDir_(appDir)
{
    setObjectName("pSat");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* title = new QLabel("          Create Satellite Overpass KML File(s)          ", this);
    title->setObjectName("Label2");
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("QLabel { font-weight: bold; }");
    top->addWidget(title, 1);
    btnSatClose = makeCloseButton(this, "btnSatClose");
    top->addWidget(btnSatClose);
    layout->addLayout(top);

    auto* source = new QHBoxLayout;
    auto* label8 = new QLabel("INPUT:  Satellite FOV Filenames -- please download from :", this);
    label8->setObjectName("Label8");
    source->addWidget(label8);
    urlYelmo = new ClickLabel(texts::dataCentreAddress, this);
    urlYelmo->setObjectName("urlYelmo");
    urlYelmo->setStyleSheet("QLabel { color: blue; text-decoration: underline; }");
    urlYelmo->setCursor(Qt::PointingHandCursor);
    source->addWidget(urlYelmo);
    source->addStretch();
    layout->addLayout(source);

    auto* inputRow = new QHBoxLayout;
    inFOV = new QPlainTextEdit(this);
    inFOV->setObjectName("inFOV");
    inFOV->setReadOnly(true);
    inFOV->setLineWrapMode(QPlainTextEdit::NoWrap);
    inFOV->setMinimumHeight(70);
    inputRow->addWidget(inFOV, 1);
    btnSatBrowse = new QPushButton("Browse ...", this);
    btnSatBrowse->setObjectName("btnSatBrowse");
    inputRow->addWidget(btnSatBrowse, 0, Qt::AlignTop);
    layout->addLayout(inputRow);

    layout->addWidget(new QLabel("OUTPUT: This is the Directory where the Satellite Overpass KML Files are saved :", this));
    auto* outputRow = new QHBoxLayout;
    outSatKML = new QLineEdit(this);
    outSatKML->setObjectName("outSatKML");
    outSatKML->setReadOnly(true);
    outputRow->addWidget(outSatKML, 1);
    btnSatBrowseOutput = new QPushButton("Browse ...", this);
    btnSatBrowseOutput->setObjectName("btnSatBrowseOutput");
    outputRow->addWidget(btnSatBrowseOutput);
    layout->addLayout(outputRow);

    auto* windowRow = new QHBoxLayout;
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName("Memo1");
    memo->setReadOnly(true);
    memo->setPlainText("IMPORTANT: DO  NOT  \nchange the FOV filename \nstructure because certain \n"
                       "information is extracted \nfrom it.");
    memo->setStyleSheet("QPlainTextEdit { color: red; font-weight: bold; }");
    memo->setFixedSize(190, 86);
    windowRow->addWidget(memo);
    auto* grid = new QGridLayout;
    strDateBeg = field(this, "strDateBeg", 8, "2012mmdd");
    strTimeBeg = field(this, "strTimeBeg", 4, "0000");
    strDateStp = field(this, "strDateStp", 8, "2012mmdd");
    strTimeStp = field(this, "strTimeStp", 4, "2400");
    grid->addWidget(new QLabel("  YYYYMMDD", this), 0, 1);
    grid->addWidget(new QLabel("HHMM", this), 0, 2);
    auto* start = new QLabel("Start: ", this);
    start->setObjectName("Label3");
    auto* stop = new QLabel("Stop:", this);
    stop->setObjectName("Label4");
    grid->addWidget(start, 1, 0);
    grid->addWidget(strDateBeg, 1, 1);
    grid->addWidget(strTimeBeg, 1, 2);
    grid->addWidget(stop, 2, 0);
    grid->addWidget(strDateStp, 2, 1);
    grid->addWidget(strTimeStp, 2, 2);
    windowRow->addLayout(grid);
    windowRow->addStretch();
    layout->addLayout(windowRow);

    timeTags_ = new QCheckBox("Time tags (a time span per track line, a time stamp per marker)", this);
    timeTags_->setObjectName("cbSatTimeTags");
    timeTags_->setToolTip("For Google Earth's time slider, together with a time-tagged flight track");
    layout->addWidget(timeTags_);

    btnCreateSatKML = new QPushButton("Generate Satellite Overpass KML File(s)", this);
    btnCreateSatKML->setObjectName("btnCreateSatKML");
    layout->addWidget(btnCreateSatKML);

    connect(btnSatBrowse, &QPushButton::clicked, this, &SatellitePanel::chooseFovFiles);
    connect(btnSatBrowseOutput, &QPushButton::clicked, this, &SatellitePanel::chooseOutputFolder);
    connect(btnCreateSatKML, &QPushButton::clicked, this, &SatellitePanel::generate);
    connect(urlYelmo, &ClickLabel::clicked, this, &SatellitePanel::openDataCentre);
    resize(560, 380);
    hide();
}

void SatellitePanel::chooseFovFiles()
{
    // A cancelled dialog leaves its list empty while the memo still shows the old files.
    files_ = dialogs_.openFileNames("Open 1 or more Satellite FOV files ...");
    if (!files_.isEmpty()) inFOV->setPlainText(files_.join('\n'));
}

void SatellitePanel::chooseOutputFolder()
{
    outSatKML->setText(dialogs_.chooseFolder("Select Folder where Satellite KML Files are to be saved: "));
}

void SatellitePanel::generate()
{
    satellite::BatchInput input;
    for (const QString& f : files_) input.files.push_back(f.toStdString());
    input.outDir = outSatKML->text().toStdString();
    input.window = {strDateBeg->text().toStdString(), strTimeBeg->text().toStdString(),
                    strDateStp->text().toStdString(), strTimeStp->text().toStdString()};
    input.appDir = appDir_.toStdString();
    input.timeTags = timeTags_->isChecked();
    input.contactAddress = texts::authorEmail1;

    ProgressDialog progress(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    satellite::BatchResult result;
    try {
        result = satellite::runOverpassBatch(input, prompt_, &progress);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    satRunFailed_ = result.failed;
    if (result.validated && !result.stoppedByUser)
        prompt_.show(MessageKind::Info, satellite::summaryCaption, satellite::summaryText(result, 30));
}

void SatellitePanel::openDataCentre()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    desktop_.open(texts::dataCentreAddress);
    QApplication::restoreOverrideCursor();
}

}  // namespace korvane::gui
