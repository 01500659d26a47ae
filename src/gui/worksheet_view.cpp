#include "worksheet_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QContextMenuEvent>
#include <memory>
#include <QStyleOptionHeader>
#include <QToolButton>

#include "document.h"
#include "worksheet/clipboard_text.h"
#include "worksheet/worksheet.h"
#include "worksheet_model.h"

namespace korvane::gui {

using namespace worksheet;

namespace {

// The latitude and longitude editor: a line edit and a small "..." button.
class EllipsisEditor : public QWidget {
public:
    EllipsisEditor(QWidget* parent, WorksheetView* view) : QWidget(parent)
    {
        setObjectName("EditCellEditor2");
        setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        edit = new QLineEdit(this);
        edit->setFrame(false);
        button = new QToolButton(this);
        button->setObjectName("ellipsisButton");
        button->setText("...");
        button->setFocusPolicy(Qt::NoFocus);  // F4 or Alt+Down in the editor, instead of a Tab stop
        button->setToolTip("Enter degrees and minutes (F4 or Alt+Down)");
        button->setFixedWidth(18);
        layout->addWidget(edit);
        layout->addWidget(button);
        setFocusProxy(edit);
        QObject::connect(button, &QToolButton::clicked, view, &WorksheetView::ellipsisClicked);
    }
    QLineEdit* edit;
    QToolButton* button;
};

// The header row shows each whole header text: a name above its unit ("Speed(m/s)" is drawn
// as "Speed" over "(m/s)"), so that it fits the column without a tooltip. The texts
// themselves stay as they are.
class WorksheetHeader : public QHeaderView {
public:
    explicit WorksheetHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    static QString twoLines(const QString& header)
    {
        const qsizetype unit = header.indexOf('(');
        return unit <= 0 ? header : header.left(unit) + '\n' + header.mid(unit);
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        option->text = twoLines(option->text);
    }
};

QLineEdit* lineEditOf(QWidget* editor)
{
    if (auto* e = qobject_cast<QLineEdit*>(editor)) return e;
    if (auto* e = dynamic_cast<EllipsisEditor*>(editor)) return e->edit;
    return nullptr;
}

// Whether an open editor handles a clipboard or history key itself. Paste: only a single
// field, which cannot split the cell; a block of rows and columns goes to the Edit menu's
// Paste, which ends the edit and fills the cells. Copy and Cut: the text selected in the
// editor; without a selection the Edit menu's command works on the selected cells. Undo and
// Redo: the editor's own typing while it has some; else the worksheet's history.
bool editorTakesKey(const QKeyEvent* key, const QLineEdit* line)
{
    if (key->matches(QKeySequence::Paste)) {
        const QString text = QGuiApplication::clipboard()->text();
        return !text.contains('\t') && !text.contains('\r') && !text.contains('\n');
    }
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) return line->hasSelectedText();
    if (key->matches(QKeySequence::Undo)) return line->isUndoAvailable();
    if (key->matches(QKeySequence::Redo)) return line->isRedoAvailable();
    return true;
}

// Whether the clipboard's text fits into the editor in place of its selection: a line edit
// cuts a paste at its length limit without a word.
bool pasteFits(const QLineEdit* line, const QString& text)
{
    return line->text().size() - line->selectedText().size() + text.size() <= line->maxLength();
}

// Ctrl+Tab and Ctrl+Shift+Tab leave the grid, where Tab moves between cells. 0: another key.
int focusStep(const QKeyEvent* e)
{
    if (!(e->modifiers() & Qt::ControlModifier)) return 0;
    if (e->key() == Qt::Key_Backtab) return -1;
    if (e->key() == Qt::Key_Tab) return e->modifiers() & Qt::ShiftModifier ? -1 : 1;
    return 0;
}

// F4 or Alt+Down: the "..." entry of a latitude or longitude.
bool opensCoordinateEntry(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    return (e->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (e->key() == Qt::Key_Down && mods == Qt::AltModifier);
}

// Column widths in pixels: the waypoint numbers narrow, the comments wide.
int defaultColumnWidth(int col)
{
    if (col == worksheet::colWP) return 32;
    if (col == worksheet::colComments) return 128;
    return 64;
}

}  // namespace

WorksheetView::WorksheetView(WorksheetModel* model, QWidget* parent) : QTableView(parent), model_(model)
{
    setObjectName("gCORD");
    setHorizontalHeader(new WorksheetHeader(this));
    setModel(model);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(8);
    // Two lines of header text (a name above its unit); the cells keep their sizes.
    horizontalHeader()->setFixedHeight(2 * horizontalHeader()->fontMetrics().height() + 8);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < worksheet::columnCount; ++c) setColumnWidth(c, defaultColumnWidth(c));
    setCurrentCell(colLat, 1);
}

QRect WorksheetView::selectionRectangle() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        const QModelIndex c = currentIndex();
        const int col = c.isValid() ? c.column() : colLat, row = c.isValid() ? c.row() + 1 : 1;
        return QRect(QPoint(col, row), QPoint(col, row));
    }
    int left = columnCount, right = 0, top = waypointRows + 1, bottom = 0;
    for (const QModelIndex& i : selected) {
        left = std::min(left, i.column());
        right = std::max(right, i.column());
        top = std::min(top, i.row() + 1);
        bottom = std::max(bottom, i.row() + 1);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void WorksheetView::setSelectionRectangle(const QRect& r)
{
    const QModelIndex topLeft = model_->index(r.top() - 1, std::max(r.left(), colLat));
    const QModelIndex bottomRight = model_->index(r.bottom() - 1, r.right());
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
}

void WorksheetView::setCurrentCell(int col, int row)
{
    if (col == colWP) col = colLat;
    selectionModel()->setCurrentIndex(model_->index(row - 1, col), QItemSelectionModel::ClearAndSelect);
}

void WorksheetView::clearSelectedCells()
{
    const QRect r = selectionRectangle();
    model_->document().clearCells(CellRect{std::max(r.left(), colLat), r.top(), r.right(), r.bottom()}, "Delete");
}

bool WorksheetView::leaveByKey(const QKeyEvent* e)
{
    const int step = focusStep(e);
    if (step == 0) return false;
    QWidget::focusNextPrevChild(step > 0);  // the window's chain, not the next cell
    return true;
}

void WorksheetView::keyPressEvent(QKeyEvent* e)
{
    if (leaveByKey(e)) {
        e->accept();
        return;
    }
    if (opensCoordinateEntry(e) && (currentIndex().column() == colLat || currentIndex().column() == colLon)) {
        e->accept();
        emit ellipsisClicked();
        return;
    }
    if (e->key() == Qt::Key_Delete) {
        clearSelectedCells();  // changes neither the editing state nor the flags
        e->accept();
        return;
    }
    if (e->modifiers() & Qt::ControlModifier) {
        QTableView::keyPressEvent(e);
        return;
    }
    editingAllowed_ = true;
    if (e->key() == Qt::Key_F2) {
        if (currentIndex().isValid()) edit(currentIndex());
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void WorksheetView::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex at = indexAt(e->position().toPoint());
    if (at.isValid() && at.column() == colWP) {
        setCurrentCell(colLat, at.row() + 1);
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
}

void WorksheetView::mouseReleaseEvent(QMouseEvent* e)
{
    editingAllowed_ = false;
    QTableView::mouseReleaseEvent(e);
}

void WorksheetView::mouseDoubleClickEvent(QMouseEvent* e)
{
    editingAllowed_ = true;
    QTableView::mouseDoubleClickEvent(e);
}

void WorksheetView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid() && current.column() == colWP) {
        // The waypoint numbers are never current: the latitude of the row is.
        const QModelIndex lat = model_->index(current.row(), colLat);
        const auto command =
            selectionModel()->hasSelection() ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect;
        selectionModel()->setCurrentIndex(lat, command);
    }
}

void WorksheetView::editorKeyPressed(const QKeyEvent*)
{
    editingAllowed_ = false;
    model_->document().markEdited();
}

void WorksheetView::navigateFromEditor(QKeyEvent* e)
{
    setFocus();
    if (!leaveByKey(e)) QTableView::keyPressEvent(e);
}

CellDelegate::CellDelegate(WorksheetView* view) : QStyledItemDelegate(view), view_(view) {}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.column() == colLat || index.column() == colLon) {
        auto* editor = new EllipsisEditor(parent, view_);
        editor->edit->installEventFilter(const_cast<CellDelegate*>(this));
        return editor;
    }
    auto* editor = new QLineEdit(parent);
    editor->setObjectName("EditCellEditor1");
    editor->setFrame(false);
    return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (QLineEdit* e = lineEditOf(editor)) {
        e->setText(index.data(Qt::EditRole).toString());
        e->selectAll();
    }
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (QLineEdit* e = lineEditOf(editor)) model->setData(index, e->text(), Qt::EditRole);
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void CellDelegate::finish(QWidget* editor, bool commit, QAbstractItemDelegate::EndEditHint hint)
{
    // An editor is finished once; the focus leaving it afterwards must not commit it again.
    if (editor->property("finished").toBool()) return;
    editor->setProperty("finished", true);
    if (commit) emit commitData(editor);
    emit closeEditor(editor, hint);
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return QStyledItemDelegate::eventFilter(object, event);
    QWidget* editor = widget;
    if (auto* ellipsis = dynamic_cast<EllipsisEditor*>(widget->parentWidget())) editor = ellipsis;
    QLineEdit* line = lineEditOf(editor);
    const bool inner = editor != widget;  // the line edit inside the "..." editor

    if (event->type() == QEvent::ShortcutOverride && line) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!editorTakesKey(key, line)) {
            event->ignore();  // the shortcut of the Edit menu's command runs instead
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress && line) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (inner && opensCoordinateEntry(key)) {
            // After this key's handling: the entry ends the edit, which deletes this editor.
            QMetaObject::invokeMethod(view_, &WorksheetView::ellipsisClicked, Qt::QueuedConnection);
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            const QString text = QGuiApplication::clipboard()->text();
            if (!pasteFits(line, text)) {
                emit view_->editorPasteRefused(text.size(), line->maxLength());  // the cell stays as it is
                return true;
            }
        }
        view_->editorKeyPressed(key);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        const bool noSelection = !line->hasSelectedText();
        bool endsEdit = false;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
            endsEdit = true;
            break;
        case Qt::Key_Left:
            endsEdit = shift || (line->cursorPosition() == 0 && noSelection);
            break;
        case Qt::Key_Right:
            endsEdit = shift || (line->cursorPosition() == line->text().size() && noSelection);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            finish(editor, true, QAbstractItemDelegate::NoHint);
            view_->setFocus();
            return true;
        case Qt::Key_Escape:
            finish(editor, false, QAbstractItemDelegate::RevertModelCache);
            view_->setFocus();
            return true;
        default:
            break;
        }
        if (endsEdit) {
            finish(editor, true, QAbstractItemDelegate::NoHint);
            view_->navigateFromEditor(key);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::ContextMenu && line) {
        // The editor's own menu pastes through the same limit as Ctrl+V.
        std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
        const QString text = QGuiApplication::clipboard()->text();
        for (QAction* paste : menu->actions())
            if (paste->text().startsWith(QLineEdit::tr("&Paste")) && !pasteFits(line, text)) {
                paste->disconnect();
                connect(paste, &QAction::triggered, view_, [view = view_, size = text.size(), limit = line->maxLength()] {
                    emit view->editorPasteRefused(size, limit);
                });
            }
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (event->type() == QEvent::FocusOut && inner) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* focus = QApplication::focusWidget();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            !(focus && editor->isAncestorOf(focus)))
            finish(editor, true, QAbstractItemDelegate::NoHint);
        return false;
    }
    if (inner) return false;
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace korvane::gui
