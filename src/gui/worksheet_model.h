#pragma once
// The worksheet as a Qt table model: a view over the core Worksheet, not a copy of it.
// Model row i is worksheet row i+1; the header row is the horizontal header.

#include <QAbstractTableModel>

#include "worksheet/worksheet.h"

namespace korvane::gui {

class WorksheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    WorksheetModel(worksheet::Worksheet& ws, worksheet::ChangeFlags& flags, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    worksheet::Worksheet& worksheet() { return ws_; }
    // The texts of a cell by worksheet address (row 1..100).
    QString text(int col, int row) const;
    void setText(int col, int row, const QString& text);

    // After a command changed cells or headers behind the model's back.
    void refresh();

    // A cell was edited by the user: the results and the saved file no longer match.
    void markEdited();

    static QColor cellColour(int col, int row);

private:
    worksheet::Worksheet& ws_;
    worksheet::ChangeFlags& flags_;
};

}  // namespace korvane::gui
