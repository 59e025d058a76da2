/*
 * Works out child fares for a view: fareCells decides which cells hold a fare, and childCells
 * replaces just those in a copy, leaving the view itself unchanged.
 */
#include "route/ChildFares.h"

namespace ChildFares {

qint32 of(qint32 adult)
{
    if (adult <= 0)
        return adult;
    // Half, and whatever is left below 10 yen rounded up: ceil(adult / 20) tens.
    return (adult + 19) / 20 * 10;
}

std::array<bool, RouteRow::FareCells + 1> fareCells(const FarePanel::View& view)
{
    std::array<bool, RouteRow::FareCells + 1> fares{};
    for (int i = 1; i <= RouteRow::FareCells; ++i)
        fares[std::size_t(i)] = std::holds_alternative<qint32>(view.cells[std::size_t(i)]);
    // Numeric information digits are also qint32, so the type test alone would halve a ticket
    // number shown in a cell.
    for (const FarePanel::InfoDigit& digit : view.infoDigits)
        fares[std::size_t(digit.cell)] = false;
    return fares;
}

std::array<FarePanel::CellContent, RouteRow::FareCells + 1> childCells(const FarePanel::View& view)
{
    std::array<FarePanel::CellContent, RouteRow::FareCells + 1> cells = view.cells;
    const auto fares = fareCells(view);
    for (int i = 1; i <= RouteRow::FareCells; ++i) {
        if (fares[std::size_t(i)])
            cells[std::size_t(i)] = of(std::get<qint32>(view.cells[std::size_t(i)]));
    }
    return cells;
}

} // namespace ChildFares
