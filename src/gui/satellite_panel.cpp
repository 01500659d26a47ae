#include "satellite_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app_texts.h"
#include "panel_widgets.h"
#include "satellite/batch.h"

namespace korvane::gui {

namespace {

// A progress dialog whose Cancel (button, Escape or the title bar's close) only asks the run to
// stop: the dialog stays until the file being written is finished.
class RunDialog : public QProgressDialog {
public:
    explicit RunDialog(QWidget* parent) : QProgressDialog("", "Cancel after this file", 0, 1, parent)
    {
        setWindowTitle("Generate Satellite Overpass KML File(s)");
        usePlainLabel(*this);  // it names the files
        setWindowModality(Qt::WindowModal);
        setMinimumDuration(500);
        setAutoClose(false);
        setAutoReset(false);
        disconnect(this, &QProgressDialog::canceled, this, nullptr);  // the dialog would hide itself
        for (QShortcut* escape : findChildren<QShortcut*>()) {        // Escape calls cancel() directly
            disconnect(escape, nullptr, this, nullptr);
            connect(escape, &QShortcut::activated, this, &QProgressDialog::canceled);
        }
        connect(this, &QProgressDialog::canceled, this, [this] {
            stopAsked = true;
            if (QPushButton* b = findChild<QPushButton*>()) b->setEnabled(false);
        });
    }
    bool stopAsked = false;

protected:
    void reject() override { emit canceled(); }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        emit canceled();
    }
};

// The run's progress, made when the first file starts (the window and the selections passed),
// with a bar over the files and the records of each. The batch stays on the GUI thread and the
// dialog keeps the window painted between records. The run's messages come through here too,
// so that they open in front of the dialog.
class RunProgress : public satellite::BatchProgress, public UserPrompt {
public:
    RunProgress(QWidget* parent, UserPrompt& prompt) : parent_(parent), prompt_(prompt) {}

    void fileStarted(int index, int total, const std::string& inputPath) override
    {
        if (!dialog_) dialog_ = std::make_unique<RunDialog>(parent_);
        index_ = index;
        file_ = QFileInfo(QString::fromStdString(inputPath)).fileName();
        inWindow_ = 0;
        dialog_->setMaximum(total * perFile);
        update(0);
    }
    void fileRecords(long long inWindow) override { inWindow_ = inWindow; }
    void recordsWritten(long long records) override { update(records); }
    bool cancelled() const override { return dialog_ && dialog_->stopAsked; }

    void show(MessageKind kind, const std::string& caption, const std::string& text) override
    {
        showDialog();
        prompt_.show(kind, caption, text);
    }
    bool askYesNo(const std::string& caption, const std::string& text) override
    {
        showDialog();
        return prompt_.askYesNo(caption, text);
    }
    Answer askYesNoCancel(const std::string& caption, const std::string& text) override
    {
        showDialog();
        return prompt_.askYesNoCancel(caption, text);
    }
    // The run is over: the dialog goes before the summary is shown.
    void finish() { dialog_.reset(); }

private:
    static constexpr int perFile = 1000;
    void showDialog()
    {
        if (dialog_ && !dialog_->isVisible()) dialog_->show();
    }
    void update(long long records)
    {
        QString text = QString("File %1 of %2: %3\n").arg(index_ + 1).arg(dialog_->maximum() / perFile).arg(file_);
        text += inWindow_ > 0 ? QString("%1 of %2 records written").arg(records).arg(inWindow_)
                              : QString("%1 records written").arg(records);
        if (dialog_->stopAsked) text += "\nCancelled: the run stops when this file is finished.";
        dialog_->setLabelText(text);
        const long long within = inWindow_ > 0 ? std::min<long long>(perFile, records * perFile / inWindow_) : 0;
        dialog_->setValue(index_ * perFile + static_cast<int>(within));
        QApplication::processEvents();
    }

    QWidget* parent_;
    UserPrompt& prompt_;
    std::unique_ptr<RunDialog> dialog_;
    int index_ = 0;
    long long inWindow_ = 0;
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
    closeButton_ = makeCloseButton(this, "btnSatClose");
    top->addWidget(closeButton_);
    layout->addLayout(top);

    auto* source = new QHBoxLayout;
    auto* label8 = new QLabel("INPUT:  Satellite FOV Filenames -- please download from :", this);
    label8->setObjectName("Label8");
    source->addWidget(label8);
    dataCentreLink_ = new ClickLabel(texts::dataCentreAddress, this);
    dataCentreLink_->setObjectName("urlYelmo");
    dataCentreLink_->setStyleSheet("QLabel { color: blue; text-decoration: underline; }");
    dataCentreLink_->setCursor(Qt::PointingHandCursor);
    source->addWidget(dataCentreLink_);
    source->addStretch();
    layout->addLayout(source);

    auto* inputRow = new QHBoxLayout;
    fovFileList_ = new QPlainTextEdit(this);
    fovFileList_->setObjectName("inFOV");
    fovFileList_->setReadOnly(true);
    fovFileList_->setLineWrapMode(QPlainTextEdit::NoWrap);
    fovFileList_->setMinimumHeight(70);
    inputRow->addWidget(fovFileList_, 1);
    browseFovButton_ = new QPushButton("Browse ...", this);
    browseFovButton_->setObjectName("btnSatBrowse");
    inputRow->addWidget(browseFovButton_, 0, Qt::AlignTop);
    layout->addLayout(inputRow);

    layout->addWidget(
        new QLabel("OUTPUT: This is the Directory where the Satellite Overpass KML Files are saved :", this));
    auto* outputRow = new QHBoxLayout;
    outputFolder_ = new QLineEdit(this);
    outputFolder_->setObjectName("outSatKML");
    outputFolder_->setReadOnly(true);
    outputRow->addWidget(outputFolder_, 1);
    browseOutputButton_ = new QPushButton("Browse ...", this);
    browseOutputButton_->setObjectName("btnSatBrowseOutput");
    outputRow->addWidget(browseOutputButton_);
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
    startDate_ = field(this, "strDateBeg", 8, "2012mmdd");
    startTime_ = field(this, "strTimeBeg", 4, "0000");
    stopDate_ = field(this, "strDateStp", 8, "2012mmdd");
    stopTime_ = field(this, "strTimeStp", 4, "2400");
    grid->addWidget(new QLabel("  YYYYMMDD", this), 0, 1);
    grid->addWidget(new QLabel("HHMM", this), 0, 2);
    auto* start = new QLabel("Start: ", this);
    start->setObjectName("Label3");
    auto* stop = new QLabel("Stop:", this);
    stop->setObjectName("Label4");
    grid->addWidget(start, 1, 0);
    grid->addWidget(startDate_, 1, 1);
    grid->addWidget(startTime_, 1, 2);
    grid->addWidget(stop, 2, 0);
    grid->addWidget(stopDate_, 2, 1);
    grid->addWidget(stopTime_, 2, 2);
    windowRow->addLayout(grid);
    windowRow->addStretch();
    layout->addLayout(windowRow);

    timeTags_ = new QCheckBox("Time tags (a time span per track line, a time stamp per marker)", this);
    timeTags_->setObjectName("cbSatTimeTags");
    timeTags_->setToolTip("For Google Earth's time slider, together with a time-tagged flight track");
    layout->addWidget(timeTags_);

    kmzPackages_ = new QCheckBox("KMZ packages (each document with its icons and model, to send anywhere)", this);
    kmzPackages_->setObjectName("cbSatKmz");
    layout->addWidget(kmzPackages_);

    generateButton_ = new QPushButton("Generate Satellite Overpass KML File(s)", this);
    generateButton_->setObjectName("btnCreateSatKML");
    layout->addWidget(generateButton_);

    connect(browseFovButton_, &QPushButton::clicked, this, &SatellitePanel::chooseFovFiles);
    connect(browseOutputButton_, &QPushButton::clicked, this, &SatellitePanel::chooseOutputFolder);
    connect(generateButton_, &QPushButton::clicked, this, &SatellitePanel::generate);
    connect(dataCentreLink_, &ClickLabel::clicked, this, &SatellitePanel::openDataCentre);
    resize(560, 380);
    hide();
}

void SatellitePanel::chooseFovFiles()
{
    // A cancelled dialog leaves its list empty while the memo still shows the old files.
    files_ = dialogs_.openFileNames("Open 1 or more Satellite FOV files ...", FileKind::Fov);
    if (!files_.isEmpty()) fovFileList_->setPlainText(files_.join('\n'));
}

void SatellitePanel::chooseOutputFolder()
{
    outputFolder_->setText(dialogs_.chooseFolder("Select Folder where Satellite KML Files are to be saved: ",
                                                 FileKind::OverpassOutput));
}

void SatellitePanel::generate()
{
    satellite::BatchInput input;
    for (const QString& f : files_) input.files.push_back(f.toStdString());
    input.outDir = outputFolder_->text().toStdString();
    input.window = {startDate_->text().toStdString(), startTime_->text().toStdString(), stopDate_->text().toStdString(),
                    stopTime_->text().toStdString()};
    input.appDir = appDir_.toStdString();
    input.timeTags = timeTags_->isChecked();
    input.kmzPackages = kmzPackages_->isChecked();
    input.contactAddress = texts::authorEmail1;

    RunProgress progress(this, prompt_);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window takes clicks until the progress dialog shows: a second click on Generate (a
    // double click) must not start a run inside this one.
    generateButton_->setEnabled(false);
    satellite::BatchResult result;
    try {
        result = satellite::runOverpassBatch(input, progress, &progress);
    } catch (...) {
        generateButton_->setEnabled(true);
        QApplication::restoreOverrideCursor();
        throw;
    }
    generateButton_->setEnabled(true);
    QApplication::restoreOverrideCursor();
    progress.finish();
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
