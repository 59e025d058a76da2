// The automatic running's budgets: one position processed (the stepping rule alone, and
// through the driver to the panel's press) under a millisecond; wake-ups while it waits no
// more often than its next timetable event, or than the positions arrive; gpsd's reader
// asleep while gpsd is silent, and waking only for its tries while gpsd is missing; memory
// flat over a two-hour replay at ×60 (virtual time: the logic, not the clock, is measured).
//   bench_drive_budgets [--benchmark_filter=...]
#include "base/SystemClock.h"
#include "drive/AutoDriver.h"
#include "drive/DriveFixture.h"
#include "drive/QtAlarm.h"
#include "gpsd/GpsdSource.h"

#include "HeadlessBenchmarkMain.h"
#include "ProcStatus.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// A route of stops 400 m apart along a slowly turning road, with a timetable: a minute and
// a half between stops, 20 s at each.
std::vector<TripStop> longTrip(int stops)
{
    std::vector<TripStop> trip;
    GeoPoint here{35.0, 135.0};
    qint32 t = 0;
    for (int i = 0; i < stops; ++i) {
        if (i > 0) {
            here = Geo::offset(here, 30.0 * std::sin(i / 10.0), 400);
            t += 90;
        }
        trip.push_back({i + 1, QStringLiteral("停留所%1").arg(i + 1), here.latitude, here.longitude,
                        t, i == 0 ? 0 : t + 20});
        if (i > 0)
            t += 20;
    }
    return trip;
}

std::vector<GeoPoint> placesOf(const std::vector<TripStop>& trip)
{
    std::vector<GeoPoint> places;
    for (const TripStop& s : trip)
        places.push_back({s.latitude, s.longitude});
    return places;
}

// Positions once a second at 10 m/s along the trip's stops.
std::vector<GeoPoint> drive(const std::vector<TripStop>& trip)
{
    std::vector<GeoPoint> out;
    for (std::size_t i = 1; i < trip.size(); ++i) {
        const GeoPoint a{trip[i - 1].latitude, trip[i - 1].longitude};
        const GeoPoint b{trip[i].latitude, trip[i].longitude};
        for (int s = 0; s < 40; ++s)
            out.push_back(Geo::between(a, b, s / 40.0));
    }
    return out;
}

struct Unit
{
    ScriptedHost host;
    QTemporaryDir dir;
    VirtualAlarms alarms;
    FakePanel panel{host};
    FakePositions positions;
    std::unique_ptr<AutoDriver> driver;

    explicit Unit(const std::vector<TripStop>& trip, AlarmMaker maker = {})
    {
        for (const TripStop& s : trip)
            panel.names << s.name;
        panel.folder = dir.path();
        panel.voice = false;
        QFile file(dir.filePath(QStringLiteral("7trip.csv")));
        if (file.open(QIODevice::WriteOnly))
            file.write(TripFile::encode(trip));
        file.close();
        driver = std::make_unique<AutoDriver>(panel, positions, maker ? maker : alarms.maker(),
                                              dir.filePath(QStringLiteral("karimoa.ini")));
        panel.set(1);
    }
};

long residentKb()
{
    const QList<QByteArray> fields = procFile(QStringLiteral("/proc/self/statm")).split(' ');
    return fields.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Voluntary context switches of every thread of the process: each one is a sleep that
// something woke.
long wakeUps()
{
    long sum = 0;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        sum += procStatusNumber(QStringLiteral("/proc/self/task/%1/status").arg(task),
                                "voluntary_ctxt_switches");
    return sum;
}

// Runs the event loop for ms of real time, counting the dispatcher's wake-ups.
int wakeUpsOfTheLoop(int ms)
{
    int woke = 0;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection c = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake,
                                                       dispatcher, [&woke] { ++woke; });
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return woke - 1; // the end of the run itself
}

} // namespace

// The stepping rule alone, over a 301-stop route.
static void BM_GpsStepperPosition(benchmark::State& state)
{
    const std::vector<TripStop> trip = longTrip(301);
    const std::vector<GeoPoint> positions = drive(trip);
    GpsStepper stepper(placesOf(trip));
    std::size_t i = 0;
    for (auto _ : state) {
        if (i == positions.size()) {
            i = 0;
            stepper.standAt(1);
        }
        benchmark::DoNotOptimize(stepper.feed(positions[i++]));
    }
}
BENCHMARK(BM_GpsStepperPosition);

// A position through the driver: the rule, what it decides, the panel's press.
static void BM_DriverPosition(benchmark::State& state)
{
    const std::vector<TripStop> trip = longTrip(301);
    const std::vector<GeoPoint> positions = drive(trip);
    Unit unit(trip);
    unit.driver->setMode(AutoDriver::Mode::Gps);
    unit.positions.say(PositionSource::Status::Fix);
    std::size_t i = 0;
    for (auto _ : state) {
        if (i == positions.size()) {
            state.PauseTiming();
            i = 0;
            unit.panel.log.clear();
            unit.panel.set(1);
            state.ResumeTiming();
        }
        unit.positions.send(positions[i++]);
    }
    state.counters["steps"] = double(unit.panel.log.size());
}
BENCHMARK(BM_DriverPosition);

// Two hours of the timetable at ×60, on a route of 60 stops set again at each terminal:
// the resident memory before and after, and every event carried out.
static void BM_TwoHourReplay(benchmark::State& state)
{
    for (auto _ : state) {
        const std::vector<TripStop> trip = longTrip(60); // 110 s a stop: 108 minutes a trip
        Unit unit(trip);
        unit.driver->setMode(AutoDriver::Mode::Timetable, 60);
        const long before = residentKb();
        qint64 steps = 0;
        long afterOneHour = 0;
        const qint64 twoHoursAtSixty = 2 * 3600 * 1000 / 60;
        for (qint64 t = 0; t < twoHoursAtSixty; t += 1000) {
            unit.alarms.run(unit.host, unit.host.monotonic + 1000);
            steps += unit.panel.log.size();
            unit.panel.log.clear();
            if (unit.panel.shown == unit.panel.rows)
                unit.panel.set(1); // the next trip
            if (t == twoHoursAtSixty / 2)
                afterOneHour = residentKb();
        }
        state.counters["rss_start_kB"] = double(before);
        state.counters["rss_1h_kB"] = double(afterOneHour);
        state.counters["rss_2h_kB"] = double(residentKb());
        state.counters["steps"] = double(steps);
        // And on for a hundred hours more, to see that nothing piles up.
        for (qint64 t = 0; t < 50 * twoHoursAtSixty; t += 1000) {
            unit.alarms.run(unit.host, unit.host.monotonic + 1000);
            steps += unit.panel.log.size();
            unit.panel.log.clear();
            if (unit.panel.shown == unit.panel.rows)
                unit.panel.set(1);
        }
        state.counters["rss_102h_kB"] = double(residentKb());
        state.counters["steps_102h"] = double(steps);
    }
}
BENCHMARK(BM_TwoHourReplay)->Iterations(1)->Unit(benchmark::kMillisecond);

// The real alarms and the real event loop: ×60 on a trip whose events come every 0.5 to
// 1.5 s; the loop's wake-ups over 6 s against the events that fell due.
static void BM_TimetableWakeUps(benchmark::State& state)
{
    for (auto _ : state) {
        const std::vector<TripStop> trip = longTrip(20);
        Unit unit(trip, QtAlarm::maker());
        // The alarms wait on the system's clock, in real time.
        SystemClock system;
        const Clock::Scoped realClock(system);
        unit.driver->setMode(AutoDriver::Mode::Timetable, 60);
        // The events that fall due in the 6 s, as the timetable has them.
        TimetableReplay replay(trip, 30);
        replay.setSpeed(60, 0);
        replay.standAt(1, 0);
        int due = 0;
        while (const auto next = replay.next()) {
            if (next->dueMs > 6000)
                break;
            ++due;
            replay.advance();
        }
        const int woke = wakeUpsOfTheLoop(6000);
        state.counters["wakeups"] = woke;
        state.counters["events_due"] = due;
        state.counters["steps"] = double(unit.panel.log.size());
    }
}
BENCHMARK(BM_TimetableWakeUps)->Iterations(1)->Unit(benchmark::kMillisecond);

// Positions at 10 a second from a timer: the loop wakes for them and for nothing else.
static void BM_GpsWakeUps(benchmark::State& state)
{
    for (auto _ : state) {
        const std::vector<TripStop> trip = longTrip(20);
        const std::vector<GeoPoint> positions = drive(trip);
        Unit unit(trip, QtAlarm::maker());
        SystemClock system;
        const Clock::Scoped realClock(system);
        unit.driver->setMode(AutoDriver::Mode::Gps);
        unit.positions.say(PositionSource::Status::Fix);
        std::size_t i = 0;
        QTimer feed;
        QObject::connect(&feed, &QTimer::timeout, &feed,
                         [&] { unit.positions.send(positions[i++ % positions.size()]); });
        feed.start(100);
        const int woke = wakeUpsOfTheLoop(3000);
        state.counters["wakeups"] = woke;
        state.counters["positions"] = double(i);
    }
}
BENCHMARK(BM_GpsWakeUps)->Iterations(1)->Unit(benchmark::kMillisecond);

// gpsd's reader: connected to a gpsd that says nothing, then with no gpsd at all.
static void BM_GpsdReaderWakeUps(benchmark::State& state)
{
    for (auto _ : state) {
        // A silent server on the loopback.
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(server, 1);
        ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
        const int port = ntohs(address.sin_port);
        std::thread accept([server] {
            const int client = ::accept(server, nullptr, nullptr);
            std::this_thread::sleep_for(std::chrono::seconds(4));
            ::close(client);
        });
        {
            GpsdSource source;
            source.start(QStringLiteral("127.0.0.1"), port);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const long before = wakeUps();
            std::this_thread::sleep_for(std::chrono::seconds(3));
            state.counters["silent_gpsd_wakeups_3s"] = double(wakeUps() - before);
        }
        accept.join();
        ::close(server);
        {
            // Nothing listens there now: tries after 1, 2 and 4 s.
            GpsdSource source;
            const long before = wakeUps();
            source.start(QStringLiteral("127.0.0.1"), port);
            std::this_thread::sleep_for(std::chrono::seconds(8));
            state.counters["no_gpsd_wakeups_8s"] = double(wakeUps() - before);
        }
    }
}
BENCHMARK(BM_GpsdReaderWakeUps)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runHeadlessBenchmarks(argc, argv);
}
