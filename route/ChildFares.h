#pragma once

#include "route/FarePanel.h"

#include <QtGlobal>

#include <array>

// Child fares (小児運賃): half the adult fare, a 5-yen remainder rounded up to 10 yen, as
// Japanese operators charge children. The face alternates each fare cell between the
// adult fare and this one.
namespace ChildFares {

// The child fare of an adult fare as the cell shows it (the late-night fare already
// applied): 210 gives 110, 150 gives 80, 160 gives 80. 0 (a dark cell) stays 0, and a value
// below 0 is no fare and is kept as it is.
qint32 of(qint32 adult);

// Which cells of a view show a fare: the cells the fare step wrote that no information
// digit took over afterwards (index 1 to RouteRow::FareCells; index 0 is unused).
std::array<bool, RouteRow::FareCells + 1> fareCells(const FarePanel::View& view);

// The view's cells with every fare cell given its child fare; information digits and cells
// the view leaves alone stay as they are.
std::array<FarePanel::CellContent, RouteRow::FareCells + 1> childCells(const FarePanel::View& view);

} // namespace ChildFares
