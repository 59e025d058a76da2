/*
 * Resolves the clock at every call: the installed one, else a function-local SystemClock.
 */
#include "base/Clock.h"

#include "base/SystemClock.h"

namespace {

// Must not itself be installed as the current clock: its calls would recurse endlessly.
class CurrentClock final : public Clock
{
public:
    QDateTime now() const override { return Clock::current().now(); }
    qint64 monotonicMs() const override { return Clock::current().monotonicMs(); }
};

} // namespace

Clock& Clock::current()
{
    static SystemClock system;
    Clock* installed = Installed<Clock>::get();
    return installed ? *installed : system;
}

Clock& Clock::whicheverIsCurrent()
{
    static CurrentClock current;
    return current;
}
