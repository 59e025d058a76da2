#pragma once

#include "base/Waits.h"

// Waits that run a local event loop which excludes user input: timers, repaints and other
// posted events go on, while the window system keeps clicks and keys queued until the
// wait has ended.
class QtWaits final : public Waits
{
public:
    void wait(int ms) override;
    bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs) override;
};
