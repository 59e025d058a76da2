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

namespace {

// A number cell's value: numbers as they are, texts read as decimal numbers.
std::optional<qint64> cellNumber(const RouteTable::Cell& value)
{
    if (const auto* number = std::get_if<qint64>(&value))
        return *number;
    bool ok = false;
    const qint64 parsed = std::get<QString>(value).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return parsed;
}

} // namespace

RouteTable::CellError RouteTable::SetCell(int row, int column, const Cell& value)
{
    if (!hasRow(row) || column < NameColumn || column > LastValueColumn)
        return CellError::IndexOutOfRange;
    RouteRow& target = m_rows[static_cast<std::size_t>(row - 1)];
    if (column == NameColumn) {
        if (const auto* text = std::get_if<QString>(&value))
            target.StopName = *text;
        else
            target.StopName = QString::number(std::get<qint64>(value));
        return CellError::None;
    }
    const std::optional<qint64> number = cellNumber(value);
    if (!number)
        return CellError::TypeMismatch;
    if (*number < std::numeric_limits<qint16>::min() ||
        *number > std::numeric_limits<qint16>::max())
        return CellError::Overflow;
    const auto v = static_cast<qint16>(*number);
    if (column == TicketColumn)
        target.TicketNo = v;
    else
        target.Values[static_cast<std::size_t>(column - FirstValueColumn)] = v;
    return CellError::None;
}

void RouteTable::ClearTable()
{
    for (RouteRow& r : m_rows) {
        r.StopName.clear();
        r.TicketNo = 0;
        r.Values.fill(0);
    }
}
