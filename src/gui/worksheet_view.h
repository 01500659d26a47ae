#pragma once
// The worksheet grid: a QTableView over WorksheetModel with the program's editing rules.
//
// Select state (editing not allowed): the mouse and Shift+arrows select a rectangle; Delete
// empties it. Edit state (editing allowed): entered by a double click or any key without Ctrl
// other than Delete; a printable key opens the cell's editor with that character, F2 opens it.
// Every key pressed in an open editor returns to the select state and marks the worksheet as
// changed. Tab, Up, Down, Left at the start and Right at the end of the text, and Shift+Left/
// Right end the edit and move or extend the selection; Enter ends the edit.

#include <QRect>
#include <QStyledItemDelegate>
#include <QTableView>

namespace korvane::gui {

class WorksheetModel;

class WorksheetView : public QTableView {
    Q_OBJECT
public:
    explicit WorksheetView(WorksheetModel* model, QWidget* parent = nullptr);

    bool editingAllowed() const { return editingAllowed_; }
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    void setEditingAllowed(bool allowed) { editingAllowed_ = allowed; }

    // The selection rectangle in worksheet addresses (columns 1..16, rows 1..100): left, top,
    // right, bottom. The current cell when nothing is selected.
    QRect selectionRectangle() const;
    void setSelectionRectangle(const QRect& r);
    // Makes (col, row) the current, selected cell; column 0 gives column 1 of the row.
    void setCurrentCell(int col, int row);

    // Called by the cell editors.
    void editorKeyPressed(const class QKeyEvent* e);
    void navigateFromEditor(QKeyEvent* e);

signals:
    void ellipsisClicked();  // the "..." button of a latitude or longitude editor
    // A paste into an open editor was refused: the clipboard's field (characters long) does
    // not fit the editor's limit, which would cut it.
    void editorPasteRefused(qsizetype characters, int limit);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void clearSelectedCells();
    // Ctrl+Tab, Ctrl+Shift+Tab: the focus goes to the next or previous control of the window.
    bool leaveByKey(const QKeyEvent* e);

    WorksheetModel* model_;
    bool editingAllowed_ = false;
};

// The in-place editors: a plain line edit, and for latitude and longitude a line edit with a
// "..." button.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CellDelegate(WorksheetView* view);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void finish(QWidget* editor, bool commit, QAbstractItemDelegate::EndEditHint hint);
    WorksheetView* view_;
};

}  // namespace korvane::gui
