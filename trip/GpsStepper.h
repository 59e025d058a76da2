#pragma once

#include "trip/Geo.h"

#include <vector>

// When a bus running by its position reaches its stops. The bus stands at a stop until it
// has left it; on the way to the next stop it announces that stop once it comes within
// the announce distance, and it steps to it on arriving (within the arrival radius) or on
// passing it (the closest approach within the passing radius, then moving away). Only
// the next stop counts, so a route that loops past a later stop early never steps to it.
//
// Positions jitter; every threshold the rule crosses is held apart from the one that
// undoes it by the margin, which must exceed twice the jitter: a bus standing at a stop
// with its position wandering by ±15 m never leaves it, never arrives twice and never
// steps back (the rule only ever steps forward).
//
// While the fix is lost, nothing steps. A stop passed meanwhile is made up for when the
// bus arrives at the stop after it.
class GpsStepper
{
public:
    struct Options
    {
        double announceMetres = 300;
        double arriveMetres = 30;
        double passMetres = 100;
        double marginMetres = 40;
    };

    enum class Action
    {
        Leave,    // the bus has left `stop`
        Announce, // announce `stop`, the next one
        Arrive,   // step to `stop`: the bus is there
        Pass,     // step to `stop`: the bus went by it
        MakeUp    // step to `stop`: passed while the fix was lost
    };
    struct Decision
    {
        Action action;
        int stop; // counted from 1
        friend bool operator==(const Decision&, const Decision&) = default;
    };

    // stops: the stops' places in route order.
    GpsStepper(std::vector<GeoPoint> stops, Options options);
    GpsStepper(std::vector<GeoPoint> stops)
        : GpsStepper(std::move(stops), Options{})
    {
    }

    int stopCount() const { return int(m_stops.size()); }
    const Options& options() const { return m_options; }

    // The bus stands at stop (1 to stopCount()), not yet left.
    void standAt(int stop);
    int stop() const { return m_stop; }
    bool hasLeft() const { return m_left; }

    // A position of the bus: what it does there, in order (an announcement before a step).
    std::vector<Decision> feed(const GeoPoint& position);
    // The fix is lost until the next position.
    void fixLost();

private:
    double distanceTo(int stop, const GeoPoint& p) const;

    std::vector<GeoPoint> m_stops;
    Options m_options;
    int m_stop = 1;
    bool m_left = false;
    bool m_announced = false;
    bool m_lostSinceLeft = false;
    double m_closest = 0; // to the next stop, since leaving
};
