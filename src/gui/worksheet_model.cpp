#include "worksheet_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace korvane::gui {

using namespace worksheet;

namespace {

const QColor yellow(0xff, 0xff, 0x00);
const QColor inactiveBorderGrey(0xd4, 0xd0, 0xc8);
const QColor light3dGrey(0xe3, 0xe3, 0xe3);
const QColor silver(0xc0, 0xc0, 0xc0);

bool isStartClock(int col, int row) { return row == 1 && (col == colUTC || col == colLocalT); }

}  // namespace

WorksheetModel::WorksheetModel(Worksheet& ws, ChangeFlags& flags, QObject* parent)
    : QAbstractTableModel(parent), ws_(ws), flags_(flags)
{
}

int WorksheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : waypointRows;
}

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

QString WorksheetModel::text(int col, int row) const { return QString::fromStdString(ws_.cell(col, row)); }

void WorksheetModel::setText(int col, int row, const QString& text)
{
    ws_.setCell(col, row, text.toStdString());
    const QModelIndex i = index(row - 1, col);
    emit dataChanged(i, i);
}

QVariant WorksheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int col = index.column(), row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(col, row);
    case Qt::BackgroundRole:
        return QBrush(cellColour(col, row));
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    default:
        return {};
    }
}

bool WorksheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == colWP) return false;
    const int col = index.column(), row = index.row() + 1;
    const std::string newText = value.toString().toStdString();
    if (newText == ws_.cell(col, row)) return true;
    ws_.setCell(col, row, newText);
    // An edit that changed the cell always counts as a change, also when it was a single
    // character typed from the select state: closing then asks to save it.
    markEdited();
    emit dataChanged(index, index);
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
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void WorksheetModel::refresh()
{
    emit dataChanged(index(0, 0), index(waypointRows - 1, worksheet::columnCount - 1));
    emit headerDataChanged(Qt::Horizontal, 0, worksheet::columnCount - 1);
}

void WorksheetModel::markEdited()
{
    flags_.calcCurrent = false;
    flags_.worksheetSaved = false;
}

}  // namespace korvane::gui
