#include "drive/QtAlarm.h"

#include "base/Clock.h"

#include <limits>

QtAlarm::QtAlarm()
{
    m_timer.setSingleShot(true);
    // A precise timer rings when asked; a coarse one may move the ring by 5 %, which at
    // ×60 would be seconds of the timetable.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        if (onRing)
            onRing();
    });
}

void QtAlarm::setAt(qint64 monotonicMs)
{
    const qint64 wait = monotonicMs - Clock::current().monotonicMs();
    m_timer.start(int(std::clamp<qint64>(wait, 0, std::numeric_limits<int>::max())));
}

AlarmMaker QtAlarm::maker()
{
    return [] { return std::make_unique<QtAlarm>(); };
}
