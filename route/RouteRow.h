#pragma once

#include <QString>

#include <array>

// One stop of a route: its name, its ticket number and 150 value columns. Value columns
// 1 to FareCells are the fares of fare cells 1 to FareCells; the others hold whatever the
// route's data maker put there (the step-sound choice, for example).
struct RouteRow
{
    static constexpr int ValueCount = 150;
    // The unit's fare cells, numbered from 1, and the value columns that fill them.
    static constexpr int FareCells = 24;

    QString StopName;
    qint16 TicketNo = 0;
    std::array<qint16, ValueCount> Values{};

    static constexpr bool hasColumn(int column) { return column >= 1 && column <= ValueCount; }

    // Value column 1 to 150. Throws std::out_of_range for any other column.
    qint16 Value(int column) const { return Values.at(static_cast<std::size_t>(column - 1)); }
    qint16& Value(int column) { return Values.at(static_cast<std::size_t>(column - 1)); }

    friend bool operator==(const RouteRow&, const RouteRow&) = default;
};
