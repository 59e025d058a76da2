/*
 * Keeps the route rows in a vector sized once at construction and translates cell numbers counted
 * from 1 into its fields. The SetCell overloads check position first and then the value, so a
 * refused cell leaves the row untouched.
 */
#include "route/RouteTable.h"

#include <limits>
#include <optional>
#include <stdexcept>

RouteTable::RouteTable()
    : m_rows(RowCapacity)
{
}

const RouteRow& RouteTable::row(int row) const
{
    if (!hasRow(row))
        throw std::out_of_range("route table row");
    return m_rows[static_cast<std::size_t>(row - 1)];
}

RouteTable::CellError RouteTable::SetCell(int row, int column, const Cell& value)
{
    // The variant's held type picks the overload: a qint64 goes to the number version, a QString
    // to the text version.
    return std::visit([&](const auto& v) { return SetCell(row, column, v); }, value);
}

RouteTable::CellError RouteTable::SetCell(int row, int column, qint64 value)
{
    if (!hasRow(row) || column < NameColumn || column > LastValueColumn)
        return CellError::IndexOutOfRange;
    RouteRow& target = m_rows[static_cast<std::size_t>(row - 1)];
    if (column == NameColumn) {
        target.StopName = QString::number(value);
        return CellError::None;
    }
    // The range is tested in 64 bits before narrowing; 40000 would otherwise be stored as a
    // negative number.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return CellError::Overflow;
    const auto v = static_cast<qint16>(value);
    if (column == TicketColumn)
        target.TicketNo = v;
    else
        target.Values[static_cast<std::size_t>(column - FirstValueColumn)] = v;
    return CellError::None;
}

RouteTable::CellError RouteTable::SetCell(int row, int column, const QString& value)
{
    if (!hasRow(row) || column < NameColumn || column > LastValueColumn)
        return CellError::IndexOutOfRange;
    if (column == NameColumn) {
        m_rows[static_cast<std::size_t>(row - 1)].StopName = value;
        return CellError::None;
    }
    // A number column takes a text that reads as a whole number.
    bool ok = false;
    // Surrounding blanks are dropped, so " 12 " stores 12, while an empty text or "1.5" is a
    // TypeMismatch. The number overload then applies the 16-bit check.
    const qint64 number = value.trimmed().toLongLong(&ok);
    if (!ok)
        return CellError::TypeMismatch;
    return SetCell(row, column, number);
}

void RouteTable::ClearTable()
{
    // Rows are emptied in place, so the table keeps its 301 rows and references returned by row()
    // stay valid.
    for (RouteRow& r : m_rows) {
        r.StopName.clear();
        r.TicketNo = 0;
        r.Values.fill(0);
    }
}
