/*
 * Turns a stop's row into a position in the broadcast file by counting flagged rows.
 */
#include "trip/AnnouncementPlan.h"

#include <algorithm>

namespace AnnouncementPlan {

std::optional<int> indexAt(std::span<const qint16> dataFlags, int rowCount, int row)
{
    if (row < 1 || row > rowCount)
        return std::nullopt;
    const auto steps = std::count(dataFlags.begin(), dataFlags.end(), qint16(1));
    if (steps != rowCount - 1)
        return std::nullopt;
    int seen = 0;
    int index = 0;
    // With flags 0, 1, 0, 1, row 2 gives index 2.
    while (seen < row - 1)
        seen += dataFlags[std::size_t(index++)] == 1 ? 1 : 0;
    return index;
}

} // namespace AnnouncementPlan
