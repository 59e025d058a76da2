#pragma once

#include "trip/Geo.h"

#include <QObject>
#include <QString>

// Where the bus's positions come from: gpsd in the program, a recorded drive in tests.
// Signals arrive on the user-interface thread, a position only with a fix.
class PositionSource : public QObject
{
    Q_OBJECT
public:
    enum class Status
    {
        Stopped,     // not started
        Connecting,  // reaching the position service
        Unreachable, // the service cannot be reached or was lost; tried again by itself
        NoFix,       // reached, no position yet or the fix is lost
        Fix          // positions arrive
    };
    Q_ENUM(Status)

    using QObject::QObject;

    // Starts reading positions from the service at host:port, stopping what ran before.
    virtual void start(const QString& host, int port) = 0;
    // Stops reading; no signal comes after it.
    virtual void stop() = 0;

Q_SIGNALS:
    void position(const GeoPoint& place);
    // why: a line for a person, in Japanese.
    void statusChanged(PositionSource::Status status, const QString& why);
};
