#pragma once

#include "drive/Alarm.h"

#include <QTimer>

// An alarm as a single-shot timer, its interval taken from the clock in use when it is set.
class QtAlarm final : public Alarm
{
public:
    QtAlarm();

    void setAt(qint64 monotonicMs) override;
    void cancel() override { m_timer.stop(); }
    bool isSet() const override { return m_timer.isActive(); }

    static AlarmMaker maker();

private:
    QTimer m_timer;
};
