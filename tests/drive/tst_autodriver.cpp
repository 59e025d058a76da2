// The automatic running against a control panel that logs what is pressed: whole trips
// replayed in virtual time and compared with their timetable, the driver's own actions on
// the way, presses held back while a handler waits, the refusals of the modes, the
// settings kept, and the GPS mode on positions handed over by the test.

#include "DriveFixture.h"

#include "base/ModalSection.h"
#include "drive/AutoDriver.h"
#include "trip/TripFile.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <sys/stat.h>

using Mode = AutoDriver::Mode;

namespace {

const QStringList Names{QStringLiteral("駅前"), QStringLiteral("市役所前"),
                        QStringLiteral("中央病院"), QStringLiteral("図書館"),
                        QStringLiteral("終点")};

// Stop 3 is 10 s from stop 2, within the 30 s lead; stop 4 stands half a minute. The
// stops lie 600 m apart going north.
std::vector<TripStop> trip()
{
    const qint32 times[5][2] = {{0, 0}, {120, 140}, {150, 150}, {400, 430}, {600, 600}};
    std::vector<TripStop> stops;
    for (int i = 0; i < 5; ++i)
        stops.push_back({i + 1, Names[i], 35.0 + 0.0054 * i, 135.0, times[i][0], times[i][1]});
    return stops;
}

// The greeting, the next stop four times with a step, the farewell.
const std::vector<qint16> Broadcast{0, 1, 1, 1, 1, 0};

struct Fixture
{
    ScriptedHost host;
    QTemporaryDir dir;
    VirtualAlarms alarms;
    FakePanel panel{host};
    FakePositions positions;
    std::unique_ptr<AutoDriver> driver;

    Fixture()
    {
        panel.names = Names;
        panel.folder = dir.path();
        panel.flags = Broadcast;
        writeTrip(trip());
        host.monotonic = 0;
        makeDriver();
    }
    void makeDriver()
    {
        driver.reset();
        driver = std::make_unique<AutoDriver>(panel, positions, alarms.maker(), settingsPath());
    }
    QString settingsPath() const { return dir.filePath(QStringLiteral("karimoa.ini")); }
    void writeTrip(const std::vector<TripStop>& stops)
    {
        QFile file(dir.filePath(QStringLiteral("7trip.csv")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(TripFile::encode(stops));
    }
    // Runs the alarms until the clock reads seconds.
    void runUntil(double seconds) { alarms.run(host, qint64(std::llround(seconds * 1000))); }
};

// "<time> <press>" with the time of a timetable second at a speed, as the alarms ring it.
QString at(double tripSeconds, int speed, const QString& what)
{
    const qint64 ms = (qint64(std::llround(tripSeconds * 1000)) + speed - 1) / speed;
    return QString::number(double(ms) / 1000.0, 'g', 10) + QLatin1Char(' ') + what;
}

using Steps = QList<QPair<int, QString>>;

Steps stepsOf(const QSignalSpy& spy)
{
    Steps out;
    for (const QList<QVariant>& signal : spy)
        out << qMakePair(signal[0].toInt(), signal[1].toString());
    return out;
}

} // namespace

class tst_AutoDriver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeTripByTheTimetable_data();
    void wholeTripByTheTimetable();
    void withoutAnnouncementsItStepsAtArrival();
    void followsTheDriversActions();
    void aPressDueInsideAHandlerWaitsForIt();
    void speedChangedOnTheWay();
    void modesRefused_data();
    void modesRefused();
    void settingsKeptInTheIniFile();
    void offMeansNothingRunsOrWaits();
    void gpsDrive();
    void gpsLostFixAndReconnect();
};

void tst_AutoDriver::wholeTripByTheTimetable_data()
{
    QTest::addColumn<int>("speed");
    QTest::newRow("×1") << 1;
    QTest::newRow("×7") << 7;
    QTest::newRow("×60") << 60;
}

void tst_AutoDriver::wholeTripByTheTimetable()
{
    QFETCH(int, speed);
    Fixture f;
    f.panel.set(1);
    QSignalSpy steps(f.driver.get(), &AutoDriver::autoStep);
    QVERIFY(f.driver->setMode(Mode::Timetable, speed).ok);
    f.runUntil(3600);

    // The greeting as the bus leaves stop 1; each next stop 30 s before its arrival (stop
    // 3 at the departure from stop 2, its run being shorter), stepping with its
    // announcement; the farewell on arriving at the terminal.
    const QStringList expected{at(0, speed, "announce 1"), at(90, speed, "announce 2"),
                               at(90, speed, "step 2"),    at(140, speed, "announce 3"),
                               at(140, speed, "step 3"),   at(370, speed, "announce 4"),
                               at(370, speed, "step 4"),   at(570, speed, "announce 5"),
                               at(570, speed, "step 5"),   at(600, speed, "announce 6")};
    QCOMPARE(f.panel.log, expected);
    QCOMPARE(
        stepsOf(steps),
        (Steps{
            {2, "announcement"}, {3, "announcement"}, {4, "announcement"}, {5, "announcement"}}));
    // At the terminal it waits for nothing more.
    QVERIFY(!f.alarms.next());
    QCOMPARE(f.driver->state().lamp, AutoDriver::Lamp::Waiting);
    QVERIFY(f.driver->state().text.contains(QStringLiteral("終点「終点」に着きました")));
}

void tst_AutoDriver::withoutAnnouncementsItStepsAtArrival()
{
    Fixture f;
    f.panel.voice = false; // no broadcast file, or no speech
    f.panel.set(1);
    QSignalSpy steps(f.driver.get(), &AutoDriver::autoStep);
    QVERIFY(f.driver->setMode(Mode::Timetable, 1).ok);
    f.runUntil(3600);
    QCOMPARE(f.panel.log, (QStringList{"120 step 2", "150 step 3", "400 step 4", "600 step 5"}));
    QCOMPARE(stepsOf(steps),
             (Steps{{2, "arrival"}, {3, "arrival"}, {4, "arrival"}, {5, "arrival"}}));
}

void tst_AutoDriver::followsTheDriversActions()
{
    Fixture f;
    f.panel.set(1);
    QVERIFY(f.driver->setMode(Mode::Timetable, 1).ok);
    f.runUntil(100); // stop 2 announced at 90, shown
    QCOMPARE(f.panel.shown, 2);

    // The driver steps on to stop 3 by hand: the bus stands there from now (100 s) and the
    // broadcast file stands after stop 3's announcement.
    f.panel.stepByHand(1);
    QCOMPARE(f.panel.index, 3);
    f.runUntil(325);
    QCOMPARE(f.panel.log.mid(3), (QStringList{"320 announce 4", "320 step 4"}));

    // A route set from section 2: the bus stands at stop 2 from 325 s for its 20 s there,
    // and stop 3 is announced on leaving, as its run is short.
    f.panel.set(2);
    QCOMPARE(f.panel.index, 2);
    f.runUntil(350);
    QCOMPARE(f.panel.log.mid(5), (QStringList{"345 announce 3", "345 step 3"}));

    // "表示消去": nothing is waited for or pressed until it is off again, then it goes on
    // from the stop shown as if just arrived there.
    f.panel.setErase(true);
    QVERIFY(!f.alarms.next());
    f.runUntil(2000);
    QCOMPARE(f.panel.log.size(), 7);
    QCOMPARE(f.driver->state().lamp, AutoDriver::Lamp::Waiting);
    f.panel.setErase(false);
    f.runUntil(2300);
    QCOMPARE(f.panel.log.mid(7), (QStringList{"2220 announce 4", "2220 step 4"}));
}

void tst_AutoDriver::aPressDueInsideAHandlerWaitsForIt()
{
    Fixture f;
    f.panel.set(1);
    QVERIFY(f.driver->setMode(Mode::Timetable, 1).ok);
    f.runUntil(80);
    // A handler waits (a box, a step sound played to its end) from 85 s to 95 s: the
    // announcement due at 90 s is made after it, not inside it.
    std::optional<ModalSection> handler;
    handler.emplace();
    f.runUntil(95);
    QCOMPARE(f.panel.log, (QStringList{"0 announce 1"}));
    handler.reset();
    QCOMPARE(f.panel.log.size(), 1); // not inside the handler that closed it either
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QCOMPARE(f.panel.log, (QStringList{"0 announce 1", "95 announce 2", "95 step 2"}));
    // The rest of the trip keeps its timetable.
    f.runUntil(145);
    QCOMPARE(f.panel.log.mid(3), (QStringList{"140 announce 3", "140 step 3"}));
}

void tst_AutoDriver::speedChangedOnTheWay()
{
    Fixture f;
    f.panel.set(1);
    QVERIFY(f.driver->setMode(Mode::Timetable, 1).ok);
    f.runUntil(60);
    // ×10 from 60 s: 30 s of the timetable are left to stop 2's announcement, 3 s now.
    QVERIFY(f.driver->setMode(Mode::Timetable, 10).ok);
    QCOMPARE(f.driver->speed(), 10);
    f.runUntil(64);
    QCOMPARE(f.panel.log, (QStringList{"0 announce 1", "63 announce 2", "63 step 2"}));
}

void tst_AutoDriver::modesRefused_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("why"); // a part of it
    QTest::newRow("before the first set") << "no set" << 1 << 0 << AutoDriver::NoRouteText;
    QTest::newRow("GPS before the first set") << "no set" << 2 << 0 << AutoDriver::NoRouteText;
    QTest::newRow("no trip file") << "no trip" << 1 << 0 << "7trip.csv がありません";
    QTest::newRow("a trip of another route")
        << "other trip" << 2 << 0 << "2行目: 時刻表は「市役所」";
    QTest::newRow("a trip file refused") << "bad trip" << 1 << 0 << "7行目";
    QTest::newRow("speed 61") << "" << 1 << 61 << AutoDriver::BadSpeedText;
    QTest::newRow("speed -1") << "" << 0 << -1 << AutoDriver::BadSpeedText;
    QTest::newRow("mode 3") << "" << 3 << 0 << AutoDriver::BadModeText;
}

void tst_AutoDriver::modesRefused()
{
    QFETCH(QString, setup);
    QFETCH(int, mode);
    QFETCH(int, speed);
    QFETCH(QString, why);
    Fixture f;
    if (setup != QLatin1String("no set"))
        f.panel.set(1);
    if (setup == QLatin1String("no trip"))
        QFile::remove(f.dir.filePath(QStringLiteral("7trip.csv")));
    if (setup == QLatin1String("other trip")) {
        std::vector<TripStop> other = trip();
        other[1].name = QStringLiteral("市役所");
        f.writeTrip(other);
    }
    if (setup == QLatin1String("bad trip")) {
        QFile file(f.dir.filePath(QStringLiteral("7trip.csv")));
        QVERIFY(file.open(QIODevice::Append));
        file.write("6,先,35,135,1,0\n");
    }
    QSignalSpy changed(f.driver.get(), &AutoDriver::changed);
    const AutoDriver::Answer answer = f.driver->setMode(Mode(mode), speed);
    QVERIFY(!answer.ok);
    QVERIFY2(answer.why.contains(why), qPrintable(answer.why));
    QCOMPARE(f.driver->mode(), Mode::Off);
    QCOMPARE(f.driver->speed(), 1);
    QVERIFY(!f.alarms.next());
    QVERIFY(!f.positions.running);
    QVERIFY(f.panel.log.isEmpty());
    // Off is always taken.
    QVERIFY(f.driver->setMode(Mode::Off, 0).ok);
}

void tst_AutoDriver::settingsKeptInTheIniFile()
{
    Fixture f;
    // A first start runs by hand.
    QCOMPARE(f.driver->mode(), Mode::Off);
    QVERIFY(!QFile::exists(f.settingsPath()));
    f.panel.set(1);
    QVERIFY(f.driver->setMode(Mode::Timetable, 20).ok);
    AutoSettings more = f.driver->settings();
    more.announceLeadSeconds = 45;
    more.gpsdHost = QStringLiteral("gps.local");
    more.gpsdPort = 3000;
    f.driver->setSettings(more);

    // The next start has them back; the timetable runs from the first route set.
    f.makeDriver();
    QCOMPARE(f.driver->mode(), Mode::Timetable);
    QCOMPARE(f.driver->speed(), 20);
    QCOMPARE(f.driver->settings().announceLeadSeconds, 45);
    QCOMPARE(f.driver->settings().gpsdHost, QStringLiteral("gps.local"));
    QCOMPARE(f.driver->settings().gpsdPort, 3000);
    f.panel.set(1);
    f.host.monotonic = 0;
    f.driver->setMode(Mode::Timetable, 1);
    f.runUntil(80);
    QCOMPARE(f.panel.log.last(), QStringLiteral("75 step 2")); // 45 s before 120 s

    // GPS left on: gpsd is asked for positions at once, at the place set.
    QVERIFY(f.driver->setMode(Mode::Gps).ok);
    f.positions.running = false;
    f.makeDriver();
    QVERIFY(f.positions.running);
    QCOMPARE(f.positions.host, QStringLiteral("gps.local"));
    QCOMPARE(f.positions.port, 3000);

    // Values out of their ranges read as the first start's.
    {
        QSettings ini(f.settingsPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Auto/Mode"), 7);
        ini.setValue(QStringLiteral("Auto/Speed"), 600);
        ini.setValue(QStringLiteral("Auto/GpsdHost"), QStringLiteral("-oProxyCommand=x"));
    }
    f.makeDriver();
    QCOMPARE(f.driver->mode(), Mode::Off);
    QCOMPARE(f.driver->speed(), 1);
    QCOMPARE(f.driver->settings().gpsdHost, QStringLiteral("localhost"));
    // A pipe in the file's place is neither read (which would wait for ever) nor written.
    QVERIFY(QFile::remove(f.settingsPath()));
    QVERIFY(::mkfifo(QFile::encodeName(f.settingsPath()).constData(), 0600) == 0);
    f.makeDriver();
    QCOMPARE(f.driver->mode(), Mode::Off);
    QVERIFY(f.driver->setMode(Mode::Timetable, 5).ok);
    QVERIFY(!QFileInfo(f.settingsPath()).isFile());
}

void tst_AutoDriver::offMeansNothingRunsOrWaits()
{
    Fixture f;
    f.panel.set(1);
    f.panel.stepByHand(1);
    f.panel.setErase(true);
    f.panel.setErase(false);
    f.runUntil(3600);
    QVERIFY(f.panel.log.isEmpty());
    QVERIFY(!f.alarms.next());
    QCOMPARE(f.panel.index, 0); // the broadcast file is left where the driver put it
    QVERIFY(!f.positions.running);
    QCOMPARE(f.driver->state().lamp, AutoDriver::Lamp::Off);

    // Turned off while running, it stops waiting at once.
    QVERIFY(f.driver->setMode(Mode::Timetable, 1).ok);
    QVERIFY(f.alarms.next());
    QVERIFY(f.driver->setMode(Mode::Off).ok);
    QVERIFY(!f.alarms.next());
}

void tst_AutoDriver::gpsDrive()
{
    Fixture f;
    f.panel.set(1);
    QSignalSpy steps(f.driver.get(), &AutoDriver::autoStep);
    QVERIFY(f.driver->setMode(Mode::Gps).ok);
    QVERIFY(f.positions.running);
    QCOMPARE(f.positions.host, QStringLiteral("localhost"));
    QCOMPARE(f.positions.port, 2947);
    QCOMPARE(f.driver->state().lamp, AutoDriver::Lamp::Waiting);

    // North at 10 m/s, a position a second, standing 10 s at stop 2, driving 20 m east of
    // stop 3 (passing it) and on past the terminal.
    const std::vector<TripStop> stops = trip();
    const auto place = [&stops](double metresNorth, double metresEast = 0) {
        return Geo::offset(Geo::offset({stops[0].latitude, stops[0].longitude}, 0, metresNorth), 90,
                           metresEast);
    };
    f.positions.say(PositionSource::Status::Fix);
    const double north = Geo::distanceMetres({stops[0].latitude, 135}, {stops[4].latitude, 135});
    for (int m = 0; m <= int(north) + 200; m += 10) {
        f.host.monotonic += 1000;
        f.positions.send(place(m, std::abs(m - 1200) < 100 ? 35 : 0));
        if (m == 600)
            for (int s = 0; s < 10; ++s)
                f.positions.send(place(600));
    }
    QCOMPARE(f.panel.log.size(), 10);
    QCOMPARE(f.panel.log[0].section(' ', 1), QStringLiteral("announce 1")); // leaving stop 1
    QCOMPARE(
        stepsOf(steps),
        (Steps{
            {2, "announcement"}, {3, "announcement"}, {4, "announcement"}, {5, "announcement"}}));
    QCOMPARE(f.panel.log.last().section(' ', 1), QStringLiteral("announce 6")); // the farewell
    QCOMPARE(f.driver->state().lamp, AutoDriver::Lamp::Waiting);

    // Without speech, the steps come at the stops: arriving, or passing stop 3.
    Fixture g;
    g.panel.voice = false;
    g.panel.set(1);
    QSignalSpy gSteps(g.driver.get(), &AutoDriver::autoStep);
    QVERIFY(g.driver->setMode(Mode::Gps).ok);
    g.positions.say(PositionSource::Status::Fix);
    for (int m = 0; m <= int(north) + 200; m += 10)
        g.positions.send(place(m, std::abs(m - 1200) < 100 ? 35 : 0));
    QCOMPARE(stepsOf(gSteps),
             (Steps{{2, "arrival"}, {3, "passing"}, {4, "arrival"}, {5, "arrival"}}));
}

void tst_AutoDriver::gpsLostFixAndReconnect()
{
    Fixture f;
    f.panel.voice = false;
    f.panel.set(1);
    QVERIFY(f.driver->setMode(Mode::Gps).ok);
    const std::vector<TripStop> stops = trip();
    const auto place = [&stops](double metresNorth) {
        return Geo::offset({stops[0].latitude, stops[0].longitude}, 0, metresNorth);
    };
    f.positions.say(PositionSource::Status::Unreachable,
                    QStringLiteral("gpsd (localhost:2947) に接続できません"));
    QCOMPARE(f.driver->state().lamp, AutoDriver::Lamp::Fault);
    QVERIFY(f.driver->state().text.contains(QStringLiteral("接続できません")));
    f.positions.say(PositionSource::Status::Fix);
    for (int m = 0; m <= 600; m += 10) {
        f.host.monotonic += 1000;
        f.positions.send(place(m));
    }
    QCOMPARE(f.panel.log.size(), 1); // at stop 2
    QCOMPARE(f.driver->state().lamp, AutoDriver::Lamp::Running);

    // The receiver goes quiet: after five seconds without a position the fix counts as lost.
    f.runUntil(f.host.monotonic / 1000.0 + 4);
    QCOMPARE(f.driver->state().lamp, AutoDriver::Lamp::Running);
    f.runUntil(f.host.monotonic / 1000.0 + 2);
    QCOMPARE(f.driver->state().lamp, AutoDriver::Lamp::Fault);
    QVERIFY(f.driver->state().text.contains(QStringLiteral("届いていません")));
    // The fix comes back at stop 4: stop 3 went by unseen, and is made up for.
    QSignalSpy steps(f.driver.get(), &AutoDriver::autoStep);
    f.host.monotonic += 120'000;
    f.positions.send(place(1800));
    QCOMPARE(stepsOf(steps), (Steps{{3, "passing"}, {4, "arrival"}}));
    QCOMPARE(f.panel.shown, 4);
    QCOMPARE(f.driver->state().lamp, AutoDriver::Lamp::Running);
}

QTEST_GUILESS_MAIN(tst_AutoDriver)
#include "tst_autodriver.moc"
