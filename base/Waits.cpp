/*
 * Chooses between installed waits and a shared QtWaits, afresh at each call made through
 * CurrentWaits.
 */
#include "base/Waits.h"

#include "base/QtWaits.h"

namespace {

class CurrentWaits final : public Waits
{
public:
    void wait(int ms) override { Waits::current().wait(ms); }
    bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs) override
    {
        return Waits::current().waitUntil(done, timeoutMs, pollMs);
    }
};

} // namespace

Waits& Waits::current()
{
    static QtWaits desktop;
    Waits* installed = Installed<Waits>::get();
    return installed ? *installed : desktop;
}

Waits& Waits::whicheverIsCurrent()
{
    // Never install this object itself: current() would return it and its calls would recurse
    // without end.
    static CurrentWaits current;
    return current;
}
