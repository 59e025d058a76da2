#pragma once

#include "trip/PositionSource.h"

#include <memory>

// Positions from gpsd through libgps. A thread of its own connects, asks gpsd to stream
// its reports and sleeps in poll() until a report or the request to stop arrives: the
// user-interface thread hears of a position once per report with a fix and of the status
// only when it changes, and nothing wakes in between. A refused or lost connection is
// tried again by itself after 1, 2, 4 ... up to 30 seconds.
class GpsdSource final : public PositionSource
{
    Q_OBJECT
public:
    explicit GpsdSource(QObject* parent = nullptr);
    ~GpsdSource() override;

    void start(const QString& host, int port) override;
    void stop() override;

    static constexpr int FirstRetryMs = 1000;
    static constexpr int LastRetryMs = 30'000;

private:
    struct Worker;
    std::shared_ptr<Worker> m_worker;
    quint64 m_generation = 0;
};
