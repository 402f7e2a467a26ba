#ifndef TW_TESTS_SUPPORT_GRIDCELL_H
#define TW_TESTS_SUPPORT_GRIDCELL_H

#include <QGridLayout>

#include <ostream>

// Where a widget sits in a grid layout, for tests of grids filled item by item.
struct GridCell {
    int row, column, rowSpan, columnSpan;
    bool operator==(const GridCell&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const GridCell& c)
{
    return out << "(" << c.row << ", " << c.column << ") span " << c.rowSpan << " x " << c.columnSpan;
}

// All -1 when the widget is not in the grid.
inline GridCell gridCellOf(const QGridLayout& grid, QWidget* widget)
{
    GridCell c{-1, -1, -1, -1};
    const int index = grid.indexOf(widget);
    if (index >= 0)
        grid.getItemPosition(index, &c.row, &c.column, &c.rowSpan, &c.columnSpan);
    return c;
}

#endif
