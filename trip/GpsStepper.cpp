#include "trip/GpsStepper.h"

#include <algorithm>
#include <limits>

GpsStepper::GpsStepper(std::vector<GeoPoint> stops, Options options)
    : m_stops(std::move(stops))
    , m_options(options)
{
    standAt(1);
}

void GpsStepper::standAt(int stop)
{
    m_stop = std::clamp(stop, 1, std::max(1, stopCount()));
    m_left = false;
    m_announced = false;
    m_lostSinceLeft = false;
    m_closest = std::numeric_limits<double>::infinity();
}

double GpsStepper::distanceTo(int stop, const GeoPoint& p) const
{
    return Geo::distanceMetres(m_stops[std::size_t(stop - 1)], p);
}

void GpsStepper::fixLost()
{
    // Also while standing: the bus may leave during the loss and be anywhere on its way
    // when the fix comes back.
    m_lostSinceLeft = true;
}

std::vector<GpsStepper::Decision> GpsStepper::feed(const GeoPoint& position)
{
    std::vector<Decision> decisions;
    // Each pass through the loop moves on by one stop at most, so a position can make up
    // for one stop lost and reach the next.
    for (int guard = 0; guard < 2 && m_stop < stopCount(); ++guard) {
        if (!m_left) {
            if (distanceTo(m_stop, position) <= m_options.arriveMetres + m_options.marginMetres)
                return decisions;
            m_left = true;
            decisions.push_back({Action::Leave, m_stop});
        }
        const int next = m_stop + 1;
        const double d = distanceTo(next, position);
        // Made up for: the fix was lost after leaving, and the bus stands at the stop after
        // the next one. Only after a loss: with the fix kept, the next stop was reached or
        // passed on the way, and a loop route's later stop never counts early.
        if (m_lostSinceLeft && next < stopCount() &&
            distanceTo(next + 1, position) <= m_options.arriveMetres &&
            d > m_options.arriveMetres) {
            decisions.push_back({Action::MakeUp, next});
            standAt(next);
            m_left = true;
            continue;
        }
        m_closest = std::min(m_closest, d);
        if (!m_announced && d <= m_options.announceMetres) {
            m_announced = true;
            decisions.push_back({Action::Announce, next});
        }
        if (d <= m_options.arriveMetres) {
            decisions.push_back({Action::Arrive, next});
            standAt(next);
            return decisions;
        }
        if (m_closest <= m_options.passMetres && d >= m_closest + m_options.marginMetres) {
            decisions.push_back({Action::Pass, next});
            standAt(next);
            continue;
        }
        return decisions;
    }
    return decisions;
}
