/*
 * Places items from left to right and starts a new row when the next one does not fit, with all
 * rows equally high. arrange() makes this walk for both purposes: heightForWidth() and
 * minimumSize() only count rows with it, and setGeometry() places the items. Measured and placed
 * rows thus follow the same rule.
 */
#include "wrapping_row.h"

#include <QWidget>
#include <algorithm>

namespace korvane::gui {

namespace {

int itemWidth(const QLayoutItem* item) { return item->sizeHint().expandedTo(item->minimumSize()).width(); }

}  // namespace

// The layout owns its items; takeAt() gives nullptr once the list is empty, which ends the loop.
WrappingRowLayout::~WrappingRowLayout()
{
    while (QLayoutItem* item = takeAt(0)) delete item;
}

QLayoutItem* WrappingRowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// A negative spacing would make neighbours overlap, so it counts as 0.
int WrappingRowLayout::gap() const { return std::max(spacing(), 0); }

int WrappingRowLayout::rowHeight() const
{
    int height = 0;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) height = std::max(height, item->sizeHint().expandedTo(item->minimumSize()).height());
    return height;
}

int WrappingRowLayout::arrange(const QRect& area, bool apply) const
{
    const int height = rowHeight();
    int x = area.left(), y = area.top(), rows = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;  // a hidden control takes no room
        const int width = itemWidth(item);
        // QRect's right() is left + width - 1, hence the + 1 below. In a width of 100 with gap 4,
        // a 36-pixel item after a 60-pixel one ends at exactly 100 and stays; one of 37 wraps. The
        // first item of a row never wraps, even if it is too wide, as that would leave an empty
        // row.
        if (rows == 0) {
            rows = 1;
        } else if (x > area.left() && x + width > area.right() + 1) {
            x = area.left();
            y += height + gap();
            ++rows;
        }
        if (apply) item->setGeometry(QRect(x, y, width, height));
        x += width + gap();
    }
    // Without visible items this still counts as one row, which keeps the number of gaps in
    // withMargins() from going negative.
    return std::max(rows, 1);
}

QSize WrappingRowLayout::withMargins(int width, int rows) const
{
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), rows * rowHeight() + (rows - 1) * gap() + m.top() + m.bottom());
}

int WrappingRowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = std::max(width - m.left() - m.right(), 0);
    // The height of 1 is arbitrary: arrange() does not read the area's height.
    return withMargins(inner, arrange(QRect(0, 0, inner, 1), false)).height();
}

QSize WrappingRowLayout::sizeHint() const
{
    int width = 0, shown = 0;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) {
            width += itemWidth(item);
            ++shown;
        }
    return withMargins(width + std::max(shown - 1, 0) * gap(), 1);
}

QSize WrappingRowLayout::minimumSize() const
{
    // Fewer rows never need more width: the narrowest width for minimumRows_ rows lies between
    // the widest item and one row of all of them.
    int low = 0, high = sizeHint().width() - contentsMargins().left() - contentsMargins().right();
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) low = std::max(low, itemWidth(item));
    high = std::max(high, low);
    // Binary search in which high always fits the allowed rows. Three items of 50 with gap 10 and
    // two rows allowed start at 50 to 170 and end at 110, where two items share the first row.
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (arrange(QRect(0, 0, mid, 1), false) <= minimumRows_)
            high = mid;
        else
            low = mid + 1;
    }
    return withMargins(low, arrange(QRect(0, 0, low, 1), false));
}

void WrappingRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Items go inside the margins that withMargins() added to the sizes.
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

}  // namespace korvane::gui
