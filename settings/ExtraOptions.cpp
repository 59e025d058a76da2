/*
 * Clamps the two intervals in a copy, leaving the original untouched: 0 becomes 1, 25 becomes 10.
 */
#include "settings/ExtraOptions.h"

#include <QtGlobal>

ExtraOptions ExtraOptions::bounded() const
{
    ExtraOptions o = *this;
    o.childFareSeconds = qBound(MinSeconds, childFareSeconds, MaxSeconds);
    o.nameSeconds = qBound(MinSeconds, nameSeconds, MaxSeconds);
    return o;
}
