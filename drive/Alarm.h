#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// One alarm on the monotonic clock (base/Clock): it rings once at the time it was set to,
// on the user-interface thread, and not at all when set anew or cancelled before. The
// automatic running waits on alarms, so it wakes only when its next event is due; the
// program's alarms are timers, a test's ring when the test moves its clock on.
class Alarm
{
public:
    virtual ~Alarm() = default;

    // Rings at monotonicMs (at once, on the next turn of the event loop, when that has
    // passed), replacing what was set before.
    virtual void setAt(qint64 monotonicMs) = 0;
    virtual void cancel() = 0;
    virtual bool isSet() const = 0;

    std::function<void()> onRing;
};

using AlarmMaker = std::function<std::unique_ptr<Alarm>()>;
