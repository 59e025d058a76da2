#pragma once

#include "route/RouteRow.h"

#include <QString>

#include <variant>
#include <vector>

// The route table: a fixed table of 301 rows numbered 1 to 301. Before the first load
// every row is empty (no name, ticket number 0, all values 0).
class RouteTable
{
public:
    static constexpr int RowCapacity = 301;

    // Cell columns of a row: 1 is StopName, 2 is TicketNo, 3 to 152 are value columns
    // 1 to 150.
    static constexpr int NameColumn = 1;
    static constexpr int TicketColumn = 2;
    static constexpr int FirstValueColumn = 3;
    static constexpr int LastValueColumn = FirstValueColumn + RouteRow::ValueCount - 1;

    // A cell's value: a text for the name column, a number for the others.
    using Cell = std::variant<QString, qint64>;

    enum class CellError
    {
        None,
        IndexOutOfRange,
        Overflow,
        TypeMismatch
    };

    RouteTable();

    static constexpr bool hasRow(int row) { return row >= 1 && row <= RowCapacity; }

    // Row 1 to 301. Throws std::out_of_range for any other row.
    const RouteRow& row(int row) const;

    // Stores one cell. A row outside 1 to 301 or a column outside 1 to 152 is
    // IndexOutOfRange; a number that does not fit 16 bits is Overflow; a text that is no
    // number in a number column is TypeMismatch. Nothing is stored on an error.
    CellError SetCell(int row, int column, const Cell& value);
    CellError SetCell(int row, int column, qint64 value);
    CellError SetCell(int row, int column, const QString& value);

    // Empties every row 1 to 301.
    void ClearTable();

    friend bool operator==(const RouteTable&, const RouteTable&) = default;

private:
    std::vector<RouteRow> m_rows; // index 0 is row 1
};
