/*
 * Holds the worksheet, its calculated results and the flags for "current" and "saved", and makes
 * changes undoable. An edit captures the state, runs the change directly on the worksheet and then
 * commits: the cells are compared with the captured copy, and the differences go on the undo stack
 * as one step. Since the change is already in place, the push itself applies nothing; later undo
 * and redo write one side of the step back. Views follow through the signals for cells, results
 * and flags.
 */
#include "document.h"

#include <QUndoStack>
#include <algorithm>
#include <vector>

#include "calc/notation.h"
#include "exchange/import_file.h"
#include "worksheet/worksheet_file.h"

namespace korvane::gui {

using namespace worksheet;

// What the history keeps of the document besides the cells.
struct Document::State {
    // A full copy, taken for each edit, so that commit can find the changed cells whatever the
    // change did.
    Worksheet sheet;
    std::shared_ptr<const CalcResults> results;
    bool calcCurrent = false;
};

namespace {

// The worksheet's state besides its cells.
struct SheetMarks {
    // A new mark must also be added to operator==, marksOf and setMarks; otherwise undo would lose
    // it, or an edit that changes it alone would leave no step.
    int waypointCount = 0;
    bool degMinNotation = false;
    std::optional<utc::Date> flightDate;
    bool operator==(const SheetMarks& o) const
    {
        return waypointCount == o.waypointCount && degMinNotation == o.degMinNotation && flightDate == o.flightDate;
    }
};

SheetMarks marksOf(const Worksheet& ws) { return {ws.waypointCount(), ws.degMinNotation(), ws.flightDate}; }

void setMarks(Worksheet& ws, const SheetMarks& m)
{
    ws.setWaypointCount(m.waypointCount);
    ws.setDegMinNotation(m.degMinNotation);
    ws.flightDate = m.flightDate;
}

struct CellChange {
    int col, row;
    std::string before, after;
};

QString cellCount(int rows, int cols)
{
    return rows == 1 && cols == 1 ? QString("1 cell") : QString("%1 x %2 cells").arg(rows).arg(cols);
}

}  // namespace

// One step of the history: the cells it changed, the worksheet's marks, the results and
// whether they were current, each before and after. The step is done when it is pushed.
class EditStep : public QUndoCommand {
public:
    EditStep(Document& doc, const QString& text, std::vector<CellChange> changes, SheetMarks marksBefore,
             SheetMarks marksAfter, std::shared_ptr<const CalcResults> resultsBefore,
             std::shared_ptr<const CalcResults> resultsAfter, bool calcBefore, bool calcAfter)
        : QUndoCommand(text), doc_(doc), changes_(std::move(changes)), marks_{marksBefore, marksAfter},
          results_{std::move(resultsBefore), std::move(resultsAfter)}, calc_{calcBefore, calcAfter}
    {
    }
    void undo() override { apply(0); }
    void redo() override
    {
        // QUndoStack::push calls redo at once, while the worksheet already holds the change. The
        // first undo clears done_, so every later redo does apply.
        if (done_) return;  // pushed after it was done
        apply(1);
    }

    // The area of the cells it changed: rows and columns.
    static QString extent(const std::vector<CellChange>& changes)
    {
        // Starts with the limits crossed over, so the first change sets all four. Changes at
        // column 2, row 3 and column 4, row 7 give "5 x 3 cells": the enclosing rectangle, not the
        // number of changed cells.
        int left = columnCount, right = 0, top = rowCount, bottom = 0;
        for (const CellChange& c : changes) {
            left = std::min(left, c.col);
            right = std::max(right, c.col);
            top = std::min(top, c.row);
            bottom = std::max(bottom, c.row);
        }
        return cellCount(bottom - top + 1, right - left + 1);
    }

private:
    // Side 0 is before, side 1 after. All of the document's state is set before the first signal,
    // so a receiver sees cells, results and flags that belong together.
    void apply(int side)
    {
        done_ = false;
        for (const CellChange& c : changes_) doc_.ws_.setCell(c.col, c.row, side ? c.after : c.before);
        setMarks(doc_.ws_, marks_[side]);
        // Compares pointers, not contents: steps that kept the same results share one object, and
        // the results' views are then left alone.
        const bool resultsMoved = results_[0] != results_[1];
        doc_.results_ = results_[side];
        doc_.calcCurrent_ = calc_[side];
        doc_.editPending_ = false;
        emit doc_.cellsChanged();
        if (resultsMoved) emit doc_.resultsChanged();
        emit doc_.flagsChanged();
    }

    Document& doc_;
    std::vector<CellChange> changes_;
    SheetMarks marks_[2];
    std::shared_ptr<const CalcResults> results_[2];
    bool calc_[2];
    bool done_ = true;
};

// results_ starts as an empty set of results, not as null. The stack is a child of the document,
// which deletes it.
Document::Document(QObject* parent)
    : QObject(parent), results_(std::make_shared<CalcResults>()), undoStack_(new QUndoStack(this))
{
    connect(undoStack_, &QUndoStack::indexChanged, this, &Document::historyMoved);
}

Document::~Document() = default;

Document::State Document::capture() const
{
    // After markEdited the current flag is already false, so the value from before the typing is
    // taken; otherwise undo could not bring "current" back.
    return {ws_, results_, editPending_ ? calcCurrentBeforeEdit_ : calcCurrent_};
}

bool Document::commit(const QString& text, const State& before)
{
    std::vector<CellChange> changes;
    for (int row = 0; row < rowCount; ++row)
        for (int col = 0; col < columnCount; ++col)
            if (ws_.cell(col, row) != before.sheet.cell(col, row))
                changes.push_back({col, row, before.sheet.cell(col, row), ws_.cell(col, row)});
    const SheetMarks marksBefore = marksOf(before.sheet), marksAfter = marksOf(ws_);
    const bool resultsMoved = results_ != before.results;
    // Cleared before the push, whose indexChanged signal reaches historyMoved and emits
    // flagsChanged before this function's own signals.
    editPending_ = false;
    if (changes.empty() && marksBefore == marksAfter) {
        // Nothing to undo: the flags and new results of the same cells are just taken.
        if (resultsMoved) emit resultsChanged();
        emit flagsChanged();
        return false;
    }
    // "%1" in the text stands for the extent: "Paste %1" becomes, for example, "Paste 5 x 3
    // cells". Other texts are used unchanged.
    const QString name = text.contains("%1") ? text.arg(EditStep::extent(changes)) : text;
    undoStack_->push(new EditStep(*this, name, std::move(changes), marksBefore, marksAfter, before.results, results_,
                                  before.calcCurrent, calcCurrent_));
    emit cellsChanged();
    if (resultsMoved) emit resultsChanged();
    emit flagsChanged();
    return true;
}

// The change must act on the document's members directly. Returns whether a step was added, so
// false also covers a change that left the cells and marks as they were.
bool Document::edit(const QString& text, const std::function<void()>& change)
{
    const State before = capture();
    try {
        change();
    } catch (...) {
        commit(text, before);  // what was changed before the failure stays undoable
        throw;
    }
    return commit(text, before);
}

void Document::historyMoved()
{
    // Undoing or redoing back to the saved step makes the worksheet count as saved again, even if
    // it was marked unsaved in between.
    if (undoStack_->isClean()) unsavedMark_ = false;
    emit flagsChanged();
}

// Two conditions, because markEdited and setWorksheetSaved(false) mark the worksheet unsaved
// without adding a step.
bool Document::worksheetSaved() const { return undoStack_->isClean() && !unsavedMark_; }

void Document::setWorksheetSaved(bool saved)
{
    if (saved) {
        undoStack_->setClean();
        unsavedMark_ = false;
    } else {
        unsavedMark_ = true;
    }
    emit flagsChanged();
}

void Document::setCalcCurrent(bool current)
{
    calcCurrent_ = current;
    emit flagsChanged();
}

void Document::markEdited()
{
    // Only the first call of a pending edit stores the flag; a second would store the false set
    // below and lose the real value.
    if (!editPending_) {
        editPending_ = true;
        calcCurrentBeforeEdit_ = calcCurrent_;
    }
    calcCurrent_ = false;
    unsavedMark_ = true;
    emit flagsChanged();
}

void Document::setFlightDate(const std::optional<utc::Date>& date)
{
    edit(date ? QString("Set Flight Date %1").arg(QString::fromStdString(utc::isoDateText(*date)))
              : QString("Clear Flight Date"),
         [&] { ws_.flightDate = date; });
}

void Document::typeCell(int col, int row, const QString& text)
{
    // The text in row 0 of the column serves as its name in the history.
    const QString name = QString("Edit %1 in row %2").arg(QString::fromStdString(ws_.cell(col, 0))).arg(row);
    edit(name, [&] {
        ws_.setCell(col, row, text.toStdString());
        calcCurrent_ = false;
    });
}

void Document::clearCells(const CellRect& rect, const QString& verb)
{
    const QString name = verb + " " + cellCount(rect.bottom - rect.top + 1, rect.right - rect.left + 1);
    edit(name, [&] { worksheet::clearCells(ws_, rect); });
}

bool Document::paste(int left, int top, const std::string& text)
{
    bool pasted = false;
    edit("Paste %1", [&] {
        // Pasting that reports failure leaves the current flag alone.
        pasted = pasteText(ws_, left, top, text);
        if (pasted) calcCurrent_ = false;
    });
    return pasted;
}

void Document::toggleNotation()
{
    const QString name = ws_.degMinNotation() ? "Notation to decimal degrees" : "Notation to degrees-minutes";
    edit(name, [&] { calc::toggleNotation(ws_); });
}

void Document::importPoints(const std::vector<exchange::RoutePoint>& points, const QString& text)
{
    edit(text, [&] {
        exchange::fillWorksheet(ws_, points, std::string());
        calcCurrent_ = false;
    });
}

void Document::enterCoordinate(int col, int row, const std::string& cellText)
{
    const QString name = QString("Enter %1 in row %2").arg(QString::fromStdString(ws_.cell(col, 0))).arg(row);
    edit(name, [&] { ws_.setCell(col, row, cellText); });
}

calc::CalcResult Document::calculate(UserPrompt& prompt)
{
    calc::CalcResult result;
    edit("Calculate", [&] {
        try {
            result = calc::Calculate(ws_, prompt);
        } catch (...) {
            calcCurrent_ = false;  // some rows were rewritten: the old results no longer match
            throw;
        }
        calcCurrent_ = result.validated;  // a rejected run leaves no current results
        // A new object on each run that returns, so commit sees the results as moved even when the
        // numbers are equal. If Calculate throws, this line is not reached and the old results
        // stay, no longer marked current.
        results_ = std::make_shared<CalcResults>(CalcResults{result.plan, result.legs});
    });
    return result;
}

bool Document::open(const std::string& path)
{
    // Loads into a copy, so a file that can't be read leaves the worksheet, history and flags
    // untouched.
    Worksheet opened = ws_;
    if (!loadWorksheetFile(path, opened)) return false;
    ws_ = opened;
    // The results of the last Calculate belong to the cells before: until Calculate runs on the
    // opened flight, the exports and the profile warn instead of showing the other flight.
    calcCurrent_ = false;
    editPending_ = false;
    // The old steps hold cells of the previous worksheet and would write them into the new one. An
    // emptied stack is also clean, so the opened file counts as saved.
    undoStack_->clear();
    unsavedMark_ = false;
    emit cellsChanged();
    emit flagsChanged();
    return true;
}

bool Document::save(const std::string& path)
{
    // A failed write changes neither the clean point of the history nor the unsaved mark.
    if (!saveWorksheetFile(path, ws_)) return false;
    setWorksheetSaved(true);
    return true;
}

void Document::refresh()
{
    emit cellsChanged();
    emit resultsChanged();
    emit flagsChanged();
}

}  // namespace korvane::gui
