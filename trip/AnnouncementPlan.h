#pragma once

#include <QtGlobal>

#include <optional>
#include <span>

// Where a route's broadcast file stands when the bus is at a stop. A file made for the
// route announces every stop after the first once, in order, with a data step (the rows
// whose DataFlag is 1); rows without a step (a greeting, a notice, the farewell at the
// terminal) may stand anywhere between them. At row r of the fare file the file stands
// just after the row that announced r, so the next row is either a notice that belongs to
// stop r or the announcement of stop r + 1.
namespace AnnouncementPlan {

// The announcement index (as the voice group counts: 0 before the first row) at which the
// bus stands at row (1 to rowCount); nothing when the file does not announce every stop
// once, so that it cannot be matched to the route's rows.
std::optional<int> indexAt(std::span<const qint16> dataFlags, int rowCount, int row);

} // namespace AnnouncementPlan
