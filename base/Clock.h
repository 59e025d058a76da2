#pragma once

#include "base/Installed.h"

#include <QDateTime>

// The time of day and the time that passes, apart from the desktop's dialogs so that a
// class that only paces an animation or dates a record needs nothing else. The program
// uses SystemClock; tests install a clock that moves only when they say so.
class Clock
{
public:
    virtual ~Clock() = default;

    // Wall-clock date and time.
    virtual QDateTime now() const = 0;

    // Monotonic milliseconds, for pacing animations and timing sounds.
    virtual qint64 monotonicMs() const = 0;

    // The clock in use: the system's unless a Scoped has installed another.
    static Clock& current();

    // A clock that asks current() at every reading: the default of the classes that take
    // a clock, so that one installed after they were made is still the one they read.
    static Clock& whicheverIsCurrent();

    using Scoped = Installed<Clock>::Scoped;
};
