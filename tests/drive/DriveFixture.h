#pragma once

#include "drive/Alarm.h"
#include "drive/AutoPanel.h"
#include "support/ScriptedHost.h"
#include "trip/PositionSource.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>
#include <vector>

// Alarms that ring only when a test moves the clock on: run() rings each alarm due next,
// with the scripted clock moved to its time, until none is set or a limit is reached.
class VirtualAlarms
{
public:
    class One final : public Alarm
    {
    public:
        explicit One(VirtualAlarms& registry)
            : m_registry(registry)
        {
            m_registry.m_alarms.push_back(this);
        }
        ~One() override { std::erase(m_registry.m_alarms, this); }
        void setAt(qint64 monotonicMs) override
        {
            due = monotonicMs;
            set = true;
        }
        void cancel() override { set = false; }
        bool isSet() const override { return set; }
        qint64 due = 0;
        bool set = false;

    private:
        VirtualAlarms& m_registry;
    };

    AlarmMaker maker()
    {
        return [this] { return std::make_unique<One>(*this); };
    }

    // The earliest alarm set, or nullptr.
    One* next() const
    {
        One* earliest = nullptr;
        for (One* a : m_alarms) {
            if (a->set && (!earliest || a->due < earliest->due))
                earliest = a;
        }
        return earliest;
    }

    // Rings the alarms in their order, the clock moved to each one's time, until none is
    // left before untilMs; the clock then stands at untilMs (when it is not below it).
    // Returns how many rang.
    int run(ScriptedHost& host, qint64 untilMs)
    {
        int rung = 0;
        while (One* a = next()) {
            if (a->due > untilMs)
                break;
            host.monotonic = std::max(host.monotonic, a->due);
            a->set = false;
            ++rung;
            if (a->onRing)
                a->onRing();
            // What the presses left for the event loop's next turn.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        host.monotonic = std::max(host.monotonic, untilMs);
        return rung;
    }

private:
    std::vector<One*> m_alarms; // owned by the driver; each one leaves the list as it goes
};

// A control panel that keeps a log of what was pressed, with the clock's time in seconds
// (to the millisecond), as the real one would do it: "送り" goes one row on in the
// broadcast file and steps the fares where that row's DataFlag is 1; "データ送り" steps.
class FakePanel final : public AutoPanel
{
public:
    explicit FakePanel(ScriptedHost& host)
        : m_host(host)
    {
    }

    QStringList names;
    QString folder;
    QString route = QStringLiteral("7");
    int shown = 0;
    int rows = 0; // 0 until the first set
    bool erase = false;
    bool voice = true;
    std::vector<qint16> flags;
    int index = 0;
    QStringList log;

    int rowCount() const override { return rows; }
    int shownRow() const override { return shown; }
    QStringList stopNames() const override { return names.mid(0, rows); }
    QString routeNumber() const override { return route; }
    QString fareFolder() const override { return folder; }
    bool erased() const override { return erase; }
    bool canAnnounce() const override { return voice && !erase && !flags.empty(); }
    bool announce() override
    {
        if (!canAnnounce())
            return false;
        if (index < int(flags.size())) {
            ++index;
            note(QStringLiteral("announce %1").arg(index));
        }
        if (flags[std::size_t(index - 1)] == 1)
            step();
        return true;
    }
    bool step() override
    {
        if (rows == 0 || erase)
            return false;
        if (shown < rows) {
            ++shown;
            note(QStringLiteral("step %1").arg(shown));
            Q_EMIT stopShown(shown);
        }
        return true;
    }
    std::vector<qint16> announcementFlags() const override { return flags; }
    int announcementIndex() const override { return index; }
    void seekAnnouncement(int i) override { index = i; }

    // The driver's own actions.
    void set(int section)
    {
        rows = int(names.size());
        shown = section;
        index = 0;
        Q_EMIT routeSet();
        Q_EMIT stopShown(shown);
    }
    void stepByHand(int by)
    {
        shown = std::clamp(shown + by, 1, rows);
        Q_EMIT stopShown(shown);
    }
    void setErase(bool on)
    {
        erase = on;
        Q_EMIT eraseChanged(on);
        if (!on)
            Q_EMIT stopShown(shown);
    }

    // "12.5 step 3": the time in seconds, without trailing zeros.
    void note(const QString& what)
    {
        log << QString::number(double(m_host.monotonic) / 1000.0, 'g', 10) + QLatin1Char(' ') +
                   what;
    }

private:
    ScriptedHost& m_host;
};

// Positions as a test hands them over.
class FakePositions final : public PositionSource
{
public:
    int starts = 0;
    QString host;
    int port = 0;
    bool running = false;

    void start(const QString& h, int p) override
    {
        ++starts;
        host = h;
        port = p;
        running = true;
    }
    void stop() override { running = false; }

    void send(const GeoPoint& place) { Q_EMIT position(place); }
    void say(Status status, const QString& why = QString()) { Q_EMIT statusChanged(status, why); }
};
