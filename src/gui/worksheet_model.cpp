#include "worksheet_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "document.h"
#include "text.h"

namespace korvane::gui {

using namespace worksheet;

namespace {

const QColor yellow(0xff, 0xff, 0x00);
const QColor inactiveBorderGrey(0xd4, 0xd0, 0xc8);
const QColor light3dGrey(0xe3, 0xe3, 0xe3);
const QColor silver(0xc0, 0xc0, 0xc0);

bool isStartClock(int col, int row) { return row == 1 && (col == colUTC || col == colLocalT); }

// The start of a text of at most `limit` bytes, cut before a whole UTF-8 character.
QString utf8Prefix(const std::string& text, size_t limit)
{
    if (text.size() <= limit) return QString::fromStdString(text);
    const size_t n = korvane::text::utf8PrefixLength(text, limit);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(n)) + QChar(0x2026);
}

// A line edit holds at most 32767 characters and cuts a longer text, which committing the edit
// would then cut in the cell; laying out megabytes in it would also stall the window. A text
// of at most that many bytes has at most that many characters.
bool isEditableText(const std::string& text) { return text.size() <= 32767; }

}  // namespace

WorksheetModel::WorksheetModel(Document& document, QObject* parent) : QAbstractTableModel(parent), doc_(document)
{
    connect(&doc_, &Document::cellsChanged, this, &WorksheetModel::refresh);
}

int WorksheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : waypointRows; }

int WorksheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : worksheet::columnCount;
}

QColor WorksheetModel::cellColour(int col, int row)
{
    if (isStartClock(col, row)) return yellow;
    if (col == colWP) return inactiveBorderGrey;
    if (col >= colLat && col <= colSpeed) return yellow;
    if (col == colDelayT || col == colAltitude) return light3dGrey;
    return QColor(Qt::white);
}

QString WorksheetModel::text(int col, int row) const { return QString::fromStdString(doc_.worksheet().cell(col, row)); }

QVariant WorksheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int col = index.column(), row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        // A cell may hold megabytes (a comment read from a file); drawing all of it would
        // stall every repaint. The cell keeps its whole text; the editor gets all of it.
        return utf8Prefix(doc_.worksheet().cell(col, row), displayLimitBytes);
    case Qt::EditRole:
        return text(col, row);
    case Qt::BackgroundRole:
        return QBrush(cellColour(col, row));
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    case Qt::ToolTipRole:
        if (!isEditableText(doc_.worksheet().cell(col, row)))
            return QString("This cell holds %1 bytes of text, too long to edit in the grid; "
                           "Delete empties it.")
                .arg(doc_.worksheet().cell(col, row).size());
        return {};
    default:
        return {};
    }
}

bool WorksheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == colWP) return false;
    const int col = index.column(), row = index.row() + 1;
    if (value.toString().toStdString() == doc_.worksheet().cell(col, row)) return true;
    // An edit that changed the cell always counts as a change, also when it was a single
    // character typed from the select state: closing then asks to save it.
    doc_.typeCell(col, row, value.toString());
    return true;
}

QVariant WorksheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= worksheet::columnCount) {
        if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
        return {};
    }
    const bool input = section >= colLat && section <= colAltitude;
    switch (role) {
    case Qt::DisplayRole:
        return text(section, 0);
    case Qt::FontRole:
        if (input) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::BackgroundRole:
        if (input) return QBrush(silver);
        return {};
    case Qt::ToolTipRole:
        return text(section, 0);
    default:
        return {};
    }
}

Qt::ItemFlags WorksheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() == colWP) return Qt::ItemIsEnabled;  // never selectable
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return isEditableText(doc_.worksheet().cell(index.column(), index.row() + 1)) ? flags | Qt::ItemIsEditable : flags;
}

void WorksheetModel::refresh()
{
    emit dataChanged(index(0, 0), index(waypointRows - 1, worksheet::columnCount - 1));
    emit headerDataChanged(Qt::Horizontal, 0, worksheet::columnCount - 1);
}

}  // namespace korvane::gui
