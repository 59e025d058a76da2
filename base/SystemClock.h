#pragma once

#include "base/Clock.h"

// The system's clock: the local date and time, and a monotonic count of milliseconds
// since the first reading of any SystemClock.
class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    qint64 monotonicMs() const override;
};
