/*
 * A dialog that searches satellite FOV files for coincidences with the calculated flight and shows
 * them in a sortable table. A search needs chosen files and current results in the document; its
 * hits replace rows_, from which the table is filled. Each table row carries its index into rows_,
 * so copying and saving go back to the full records in the order shown rather than parsing cell
 * texts. The search runs in the GUI thread and pumps events from its progress callback, so the
 * window can receive input while it runs.
 */
#include "coincidence_window.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "app_texts.h"
#include "calc/flight_times.h"
#include "coincide/find.h"
#include "coincide/table.h"
#include "document.h"
#include "kml/save_track.h"
#include "kml/track_document.h"
#include "panel_widgets.h"
#include "text.h"

namespace korvane::gui {

namespace {

// A cell that sorts by a number where its column holds numbers (empty cells last), else by
// its text.
class SortItem : public QTableWidgetItem {
public:
    SortItem(const std::string& text, bool numeric) : QTableWidgetItem(QString::fromStdString(text))
    {
        if (!numeric) return;
        // A leading plus is cut off before parsing, so "+3.5" sorts by 3.5. On an empty text,
        // text[0] is the terminating null character, which is allowed.
        const std::optional<double> v = text::parseFloat(text[0] == '+' ? text.substr(1) : text);
        // Text that is no number gets infinity, which puts it behind the numbers in ascending
        // order and ahead of them in descending order.
        key_ = v ? *v : std::numeric_limits<double>::infinity();
        numeric_ = true;
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        const auto* o = dynamic_cast<const SortItem*>(&other);
        // Numbers are compared only when both cells have a key; any other pair falls back to the
        // shown text.
        if (numeric_ && o && o->numeric_) return key_ < o->key_;
        return text() < other.text();
    }

private:
    double key_ = 0;
    bool numeric_ = false;
};

bool isNumericColumn(int c)
{
    // The range relies on the column constants between colOffset and colHalfWidthB being numeric
    // without a gap; a text column placed among them would be sorted and aligned as numbers.
    return c == coincide::colTrack || (c >= coincide::colOffset && c <= coincide::colHalfWidthB);
}

const char* const fileErrorText = "Can't create destination file.\n\nDisk maybe full or write access is denied.\n";

}  // namespace

CoincidenceWindow::CoincidenceWindow(QWidget* parent, const Document& document, UserPrompt& prompt, Dialogs& dialogs,
                                     std::function<QStringList()> panelFiles)
    : QDialog(parent), document_(document), prompt_(prompt), dialogs_(dialogs), panelFiles_(std::move(panelFiles))
{
    setObjectName("fCoincidences");
    setWindowTitle("Find Coincidences: Aircraft and Satellite");
    setModal(false);
    auto* layout = new QVBoxLayout(this);

    auto* inputRow = new QHBoxLayout;
    filesView_ = new QPlainTextEdit(this);
    filesView_->setObjectName("coincidenceFiles");
    filesView_->setReadOnly(true);
    filesView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    filesView_->setPlaceholderText("Satellite FOV files ...");
    filesView_->setFixedHeight(46);
    inputRow->addWidget(filesView_, 1);
    browseButton_ = new QPushButton("Browse ...", this);
    browseButton_->setObjectName("btnCoincidenceBrowse");
    inputRow->addWidget(browseButton_, 0, Qt::AlignTop);
    layout->addLayout(inputRow);

    auto* settingsRow = new QHBoxLayout;
    settingsRow->addWidget(new QLabel("FOV records within", this));
    within_ = new QSpinBox(this);
    within_->setObjectName("spinWithin");
    within_->setRange(0, static_cast<int>(coincide::maxWithinMinutes));
    within_->setValue(120);
    within_->setSuffix(" min");
    settingsRow->addWidget(within_);
    settingsRow->addWidget(new QLabel("of the flight;  closest approaches up to", this));
    maxKm_ = new QSpinBox(this);
    maxKm_->setObjectName("spinMaxKm");
    maxKm_->setRange(0, static_cast<int>(coincide::maxMaxKm));
    maxKm_->setValue(2000);
    maxKm_->setSuffix(" km");
    settingsRow->addWidget(maxKm_);
    settingsRow->addStretch();
    findButton_ = new QPushButton("Find Coincidences", this);
    findButton_->setObjectName("btnFindCoincidences");
    // Enter starts the search.
    findButton_->setDefault(true);
    settingsRow->addWidget(findButton_);
    layout->addLayout(settingsRow);

    table_ = new QTableWidget(0, coincide::columnCount, this);
    table_->setObjectName("tblCoincidences");
    QStringList headers;
    // Two lines a header, so that the table fits: "Distance\n(km)", "Half-width\nA (km)".
    for (int c = 0; c < coincide::columnCount; ++c) {
        QString h = coincide::columnHeader(c);
        const int blank = h.indexOf(' ');
        if (blank > 0) h[blank] = '\n';
        headers << h;
    }
    table_->setHorizontalHeaderLabels(headers);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Set before sorting is switched on, because setSortingEnabled(true) sorts at once by the
    // column the indicator points to.
    table_->horizontalHeader()->setSortIndicator(coincide::colAircraftUtc, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(table_, 1);

    auto* buttons = new QHBoxLayout;
    summary_ = new QLabel(this);
    summary_->setObjectName("lblCoincidenceSummary");
    // As plain text, a file name that looks like markup is shown as typed.
    summary_->setTextFormat(Qt::PlainText);  // it names files
    buttons->addWidget(summary_, 1);
    copyButton_ = new QPushButton("Copy", this);
    copyButton_->setObjectName("btnCopyCoincidences");
    copyButton_->setToolTip("Copy the table as tab-separated text (Ctrl+C)");
    csvButton_ = new QPushButton("Save as CSV ...", this);
    csvButton_->setObjectName("btnSaveCoincidenceCsv");
    kmlButton_ = new QPushButton("Save as KML ...", this);
    kmlButton_->setObjectName("btnSaveCoincidenceKml");
    closeButton_ = new QPushButton("Close", this);
    closeButton_->setObjectName("btnCloseCoincidences");
    // Push buttons in a QDialog are auto-default and would take Enter over from Find when they get
    // the focus.
    for (QPushButton* b : {copyButton_, csvButton_, kmlButton_, closeButton_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    auto* copyAction = new QAction(this);
    copyAction->setShortcut(QKeySequence::Copy);
    // The shortcut works while the focus is in the window or a child such as the table. The action
    // sits in no menu, so addAction is what makes it active.
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copyAction);

    connect(browseButton_, &QPushButton::clicked, this, &CoincidenceWindow::chooseFovFiles);
    connect(findButton_, &QPushButton::clicked, this, &CoincidenceWindow::find);
    connect(copyButton_, &QPushButton::clicked, this, &CoincidenceWindow::copyTable);
    connect(copyAction, &QAction::triggered, this, &CoincidenceWindow::copyTable);
    connect(csvButton_, &QPushButton::clicked, this, &CoincidenceWindow::saveCsv);
    connect(kmlButton_, &QPushButton::clicked, this, &CoincidenceWindow::saveKml);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
    // Without a parent, the dialog's own screen limits the size.
    resize(sizeWithinScreen(parent ? parent->screen() : screen(), QSize(1100, 420)));
    // No rows exist yet, so this starts with copying and saving disabled.
    updateButtons();
}

void CoincidenceWindow::present()
{
    // The panel is asked only while the window has no files, so a choice made here survives
    // closing and reopening. panelFiles_ may be an empty function, hence the second test.
    if (files_.isEmpty() && panelFiles_) setFovFiles(panelFiles_());
    show();
    raise();
    activateWindow();
}

void CoincidenceWindow::setFovFiles(const QStringList& files)
{
    files_ = files;
    filesView_->setPlainText(files.join('\n'));
}

void CoincidenceWindow::chooseFovFiles()
{
    const QStringList chosen = dialogs_.openFileNames("Open 1 or more Satellite FOV files ...", FileKind::Fov);
    // An empty list means nothing was chosen, and the earlier files stay.
    if (!chosen.isEmpty()) setFovFiles(chosen);
}

// Checks the inputs in order (files, current results, a flight with times) and stops with a
// message at the first that is missing. Until then rows_ and the table keep the previous search.
void CoincidenceWindow::find()
{
    if (files_.isEmpty()) {
        prompt_.show(MessageKind::Error, "Input file list is empty ...",
                     "You must select at least 1 Input FOV Satellite file.");
        return;
    }
    if (!document_.calcCurrent()) {
        prompt_.show(MessageKind::Warning, texts::coincidenceNotCurrentCaption, texts::notCurrentText);
        return;
    }
    // timedFlight reports failure through its return value: without a flight, problem holds the
    // caption and text to show.
    const calc::TimedFlight timed =
        calc::timedFlight(document_.worksheet(), document_.results().plan, document_.results().legs);
    if (!timed.flight) {
        prompt_.show(MessageKind::Error, timed.problem.caption, timed.problem.text);
        return;
    }
    std::vector<std::string> files;
    for (const QString& f : files_) files.push_back(f.toStdString());
    coincide::Settings settings;
    settings.withinMinutes = within_->value();
    settings.maxKm = maxKm_->value();

    // Made only when the search starts, so that it never shows by its timer alone.
    QProgressDialog progress("", "Stop after this file", 0, static_cast<int>(files.size()), this);
    progress.setWindowTitle("Find Coincidences");
    usePlainLabel(progress);  // it names the files
    progress.setWindowModality(Qt::WindowModal);
    // Milliseconds: a search expected to be shorter than this shows no dialog.
    progress.setMinimumDuration(300);
    // By default the dialog resets and hides itself when the value reaches the maximum; here it
    // stays until find returns and destroys it.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window takes clicks until the progress dialog shows: a second click on Find (a double
    // click) must not start a search inside this one.
    findButton_->setEnabled(false);
    coincide::SearchResult found;
    try {
        // done counts finished files, so files_[done] is the one about to be read: with done 0 of
        // 3 the label says "File 1 of 3". At done == total there is no next file, and the test
        // below keeps the index in range. processEvents lets a click on Stop arrive, and the
        // result turns false once it has.
        found = coincide::findCoincidences(*timed.flight, files, settings, prompt_, [&](int done, int total) {
            progress.setValue(done);
            if (done < total)
                progress.setLabelText(QString("File %1 of %2: %3").arg(done + 1).arg(total).arg(files_[done]));
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    } catch (...) {
        findButton_->setEnabled(true);
        QApplication::restoreOverrideCursor();
        throw;
    }
    findButton_->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // Replaced even when the search was stopped, so the files read so far still give their rows.
    // fillTable must follow at once, because the indexes stored in the old table items refer to
    // the old rows_.
    rows_ = found.rows;
    fillTable();
    int crossings = 0;
    // Adds 1 for each crossing; the other rows are counted as closest approaches. Seven rows with
    // three crossings read "3 crossing(s), 4 closest approach(es)".
    for (const coincide::Coincidence& c : rows_) crossings += c.kind == coincide::Kind::Crossing;
    QString summary = QString("%1 crossing(s), %2 closest approach(es) within %3 km")
                          .arg(crossings)
                          .arg(static_cast<int>(rows_.size()) - crossings)
                          .arg(maxKm_->value());
    // A file that holds no pass in the flight's span is a different answer from "no coincidence".
    QStringList uncovered;
    // Files that are not ok are left out here; trouble with reading gets its own note below.
    for (const coincide::FileReport& f : found.files)
        if (f.ok && f.records < 2) uncovered << QFileInfo(QString::fromStdString(f.path)).fileName();
    if (!uncovered.isEmpty()) {
        // The names are appended after arg has run, so a "%1" inside a file name can't be taken
        // for a placeholder.
        summary += QString("; %1 file(s) with fewer than two records within the flight's span (").arg(uncovered.size());
        // At most three names are listed: five files give the first three and then ", ...".
        summary += uncovered.size() <= 3 ? uncovered.join(", ") : uncovered.mid(0, 3).join(", ") + ", ...";
        summary += ")";
    }
    if (found.failed) summary += "; some files could not be read";
    if (found.cancelled) summary += "; stopped before the last file";
    summary_->setText(summary);
}

void CoincidenceWindow::fillTable()
{
    // With sorting on, setItem could move the row being filled, and its remaining cells would land
    // in another row.
    table_->setSortingEnabled(false);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (size_t r = 0; r < rows_.size(); ++r) {
        const std::vector<std::string> cells = coincide::rowTexts(rows_[r]);
        for (int c = 0; c < coincide::columnCount; ++c) {
            auto* item = new SortItem(cells[static_cast<size_t>(c)], isNumericColumn(c));
            // The index into rows_ travels with the item when the table is sorted, which is how
            // shownRows finds the record again. It must stay on column 0, where shownRows looks.
            if (c == 0) item->setData(Qt::UserRole, static_cast<int>(r));
            if (isNumericColumn(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item.
            table_->setItem(static_cast<int>(r), c, item);
        }
    }
    table_->setSortingEnabled(true);
    table_->sortByColumn(coincide::colAircraftUtc, Qt::AscendingOrder);  // as found: by the aircraft's time
    table_->resizeRowsToContents();
    updateButtons();
}

// Reads the indexes from top to bottom: if rows_ holds A, B, C and the user's sorting shows C, A,
// B, it reads 2, 0, 1 and returns copies in that order. A row without an item, or with an index
// outside rows_, is skipped.
std::vector<coincide::Coincidence> CoincidenceWindow::shownRows() const
{
    std::vector<coincide::Coincidence> rows;
    for (int r = 0; r < table_->rowCount(); ++r) {
        const QTableWidgetItem* item = table_->item(r, 0);
        const int index = item ? item->data(Qt::UserRole).toInt() : -1;
        if (index >= 0 && static_cast<size_t>(index) < rows_.size()) rows.push_back(rows_[static_cast<size_t>(index)]);
    }
    return rows;
}

void CoincidenceWindow::updateButtons()
{
    const bool any = !rows_.empty();
    copyButton_->setEnabled(any);
    csvButton_->setEnabled(any);
    kmlButton_->setEnabled(any);
}

void CoincidenceWindow::copyTable()
{
    // Needed although the Copy button is disabled without rows: the Ctrl+C action stays enabled
    // and would otherwise put a result for no rows on the clipboard.
    if (rows_.empty()) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(coincide::tabText(shownRows())));
}

void CoincidenceWindow::saveCsv()
{
    // The dialog applies the extension rule itself, so that it asks before replacing the file
    // that is really written ("found" beside an existing found.csv).
    const QString chosen = dialogs_.saveFileNameWithExtension(
        "Save Coincidences as CSV ...", "*.csv (*.csv);;Any file (*)", ".csv", "coincidences.csv", FileKind::Track);
    // An empty name means that no file was chosen; nothing is written and no message appears.
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toStdString();
    // Writes the rows in the order shown, so the file follows the user's sorting.
    if (!coincide::saveCoincidenceCsv(path, shownRows()))
        prompt_.show(MessageKind::Error, "Open File Error...", fileErrorText);
}

void CoincidenceWindow::saveKml()
{
    const QString chosen = dialogs_.saveFileNameWithExtension(
        "Save Coincidences as KML ...", "*.kml (*.kml);;Any file (*)", ".kml", "coincidences.kml", FileKind::Track);
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toStdString();
    // Like the CSV, the KML gets the rows in table order, and a false return leads to the same
    // message.
    if (!coincide::saveCoincidenceKml(path, shownRows()))
        prompt_.show(MessageKind::Error, "Open File Error...", fileErrorText);
}

}  // namespace korvane::gui
