#pragma once
// A row of controls that goes on in a second row where the width runs out, as text wraps:
// on a wide window one row, on a narrow screen (1024 x 768) as many rows as the width needs.
// Each item keeps its preferred width; every row is as high as the highest item.

#include <QLayout>
#include <QList>

namespace korvane::gui {

class WrappingRowLayout : public QLayout {
public:
    explicit WrappingRowLayout(QWidget* parent = nullptr) : QLayout(parent) {}
    ~WrappingRowLayout() override;

    void addItem(QLayoutItem* item) override { items_.append(item); }
    // A group of controls (a column of two) that goes into a row as one item.
    void addLayout(QLayout* layout)
    {
        addChildLayout(layout);
        addItem(layout);
    }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // All items in one row.
    QSize sizeHint() const override;
    // The narrowest width at which the items take at most `minimumRows` rows, and the height
    // of those rows.
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // How many rows the narrowest width may take (2 unless set).
    void setMinimumRows(int rows) { minimumRows_ = rows; }

private:
    // Lays the items out in `width` (or only counts, when apply is false); returns the rows.
    int arrange(const QRect& area, bool apply) const;
    int rowHeight() const;
    int gap() const;
    QSize withMargins(int width, int rows) const;

    QList<QLayoutItem*> items_;
    int minimumRows_ = 2;
};

}  // namespace korvane::gui
