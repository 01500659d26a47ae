#pragma once
// The worksheet as a Qt table model: a view over the document's worksheet, not a copy of it.
// Model row i is worksheet row i+1; the header row is the horizontal header. Edits go to the
// document, which records them.

#include <QAbstractTableModel>

#include "worksheet/worksheet.h"

namespace korvane::gui {

class Document;

class WorksheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit WorksheetModel(Document& document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Document& document() { return doc_; }
    // The text of a cell by worksheet address (row 1..100).
    QString text(int col, int row) const;

    // After a command changed cells or headers behind the model's back.
    void refresh();

    static QColor cellColour(int col, int row);

    // The grid draws at most this many bytes of a cell's text, followed by an ellipsis.
    static constexpr size_t displayLimitBytes = 4096;

private:
    Document& doc_;
};

}  // namespace korvane::gui
