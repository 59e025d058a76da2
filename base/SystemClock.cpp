/*
 * Dates come from the wall clock, intervals from one QElapsedTimer shared by all instances.
 */
#include "base/SystemClock.h"

#include <QElapsedTimer>

namespace {

QElapsedTimer& monotonicClock()
{
    // Initialised once, even when threads race here.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock;
}

} // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::monotonicMs() const
{
    return monotonicClock().elapsed();
}
