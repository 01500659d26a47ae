#pragma once
// The worksheet the window edits, with what belongs to it: the results of the last Calculate,
// whether they still match the cells (calcCurrent), whether the cells are saved
// (worksheetSaved), and the edit history. Every change of the cells made by a command is one
// step of the history, which Undo and Redo walk; opening a file starts a new history.
// The windows observe the document through its signals.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/calculate.h"
#include "exchange/route.h"
#include "prompt.h"
#include "worksheet/clipboard_text.h"
#include "worksheet/worksheet.h"

class QUndoStack;

namespace korvane::gui {

// What one Calculate produced; shared between the document and the history steps that
// bring it back.
struct CalcResults {
    calc::FlightPlan plan;
    calc::Legs legs;
};

class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    const worksheet::Worksheet& worksheet() const { return ws_; }
    // Direct access for fixtures and tools that fill cells before the user sees them: such
    // changes are no history step; call refresh() after them.
    worksheet::Worksheet& worksheet() { return ws_; }
    // What the last Calculate read and computed; the exports and the profile use it.
    const CalcResults& results() const { return *results_; }
    const calc::ProfileTimeline& timeline() const { return results_->legs.timeline; }
    int waypointCount() const { return ws_.waypointCount(); }

    // The results match the cells: the last Calculate ran to its end and no cell changed since.
    bool calcCurrent() const { return calcCurrent_; }
    void setCalcCurrent(bool current);
    // No edits since the worksheet was opened or last saved.
    bool worksheetSaved() const;
    // false marks the worksheet as holding unsaved edits (a cancelled save dialog); true is
    // what a successful save does.
    void setWorksheetSaved(bool saved);

    QUndoStack* undoStack() const { return undoStack_; }

    // The edits, each one step of the history with a readable name; a step that would change
    // nothing is not recorded.
    void typeCell(int col, int row, const QString& text);
    void clearCells(const worksheet::CellRect& rect, const QString& verb);  // "Delete", "Cut"
    // false when the text is empty (nothing changes).
    bool paste(int left, int top, const std::string& text);
    void toggleNotation();
    // Replaces the worksheet's rows by imported points (as Open Worksheet fills it: the start
    // clocks stay), as one step named text; the results no longer count as current.
    void importPoints(const std::vector<exchange::RoutePoint>& points, const QString& text);
    // The flight's UTC date (none: nullopt), saved with the worksheet; the results stay current.
    void setFlightDate(const std::optional<utc::Date>& date);
    void enterCoordinate(int col, int row, const std::string& cellText);
    calc::CalcResult calculate(UserPrompt& prompt);

    // A key was pressed in an open cell editor: results and file no longer match the cells.
    void markEdited();

    // false, with the worksheet untouched, when the file cannot be opened. A new history.
    bool open(const std::string& path);
    // false when the file could not be written; the flags then keep their values.
    bool save(const std::string& path);

    // Tells the observers that cells changed behind the document's back.
    void refresh();

signals:
    void cellsChanged();    // any cell or header text, the notation mark
    void flagsChanged();    // calcCurrent or worksheetSaved
    void resultsChanged();  // the results of the last Calculate

private:
    friend class EditStep;
    struct State;
    State capture() const;
    // Runs change (which may set the cells, the results and calcCurrent_) and records what it
    // changed as one step named text, "%1" in it standing for the changed area ("3 x 4
    // cells"). A change that throws is recorded as far as it went. False when nothing changed.
    bool edit(const QString& text, const std::function<void()>& change);
    bool commit(const QString& text, const State& before);
    void historyMoved();

    worksheet::Worksheet ws_;
    std::shared_ptr<const CalcResults> results_;
    bool calcCurrent_ = false;
    // Set by a cancelled save dialog or a key in an editor; cleared on reaching the saved step.
    bool unsavedMark_ = false;
    // The results' state before the first key of an edit in progress.
    bool editPending_ = false;
    bool calcCurrentBeforeEdit_ = false;
    QUndoStack* undoStack_;
};

}  // namespace korvane::gui
