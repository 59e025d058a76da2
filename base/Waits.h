#pragma once

#include "base/Installed.h"

#include <functional>

// The blocking waits of the user-interface thread: a handler that must hold the program
// for a time (the route-selection sequence, a sound played to its end) waits here. The
// program uses QtWaits; tests install waits that take no real time.
class Waits
{
public:
    virtual ~Waits() = default;

    // Blocks the caller for ms milliseconds. Windows keep repainting and timers run,
    // but no user input is handled until the wait ends; input that comes meanwhile is
    // kept and handled afterwards, in its order.
    virtual void wait(int ms) = 0;

    // Blocks the caller like wait() until done() returns true (checked at least every
    // pollMs milliseconds) or timeoutMs has passed. Returns done().
    virtual bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = 5) = 0;

    // The waits in use: QtWaits unless a Scoped has installed others.
    static Waits& current();

    // Waits that go to current() at every call: the default of the classes that take
    // waits, so that waits installed after they were made (a test's, or the remote
    // control's gate) are still the ones they use.
    static Waits& whicheverIsCurrent();

    using Scoped = Installed<Waits>::Scoped;
};
