// The GPS stepping rule on recorded drives: a bus that stops at every stop, the same with
// its position jittering, one that passes its stops without stopping, a loop route that
// runs close by a later stop early, and a fix lost while a stop goes by.

#include "trip/GpsStepper.h"

#include <QTest>

#include <cmath>
#include <random>

using Decision = GpsStepper::Decision;
using Action = GpsStepper::Action;

namespace {

const GeoPoint Origin{35.0, 135.0};

// A place given in metres east and north of the origin.
GeoPoint at(double east, double north)
{
    return Geo::offset(Geo::offset(Origin, 90, east), 0, north);
}

struct Leg
{
    GeoPoint to;
    int dwellSeconds = 0; // standing there once reached
};

// A drive recorded once a second at 10 m/s through the legs, from the first leg's place;
// jitterMetres moves each position by up to that much in some direction (the same each
// run); positions from lostFrom to lostTo (seconds) are missing, as when the fix is lost.
struct Drive
{
    std::vector<Leg> legs;
    double jitterMetres = 0;
    int lostFrom = -1;
    int lostTo = -1;

    std::vector<std::optional<GeoPoint>> positions() const
    {
        std::vector<std::optional<GeoPoint>> out;
        std::mt19937 random(12345);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const auto record = [&](const GeoPoint& p) {
            GeoPoint place = p;
            if (jitterMetres > 0)
                place = Geo::offset(p, 360 * unit(random), jitterMetres * unit(random));
            const int second = int(out.size());
            out.push_back(second >= lostFrom && second <= lostTo ? std::nullopt
                                                                 : std::optional<GeoPoint>(place));
        };
        GeoPoint here = legs.front().to;
        for (int s = 0; s < legs.front().dwellSeconds; ++s)
            record(here);
        for (std::size_t i = 1; i < legs.size(); ++i) {
            const double metres = Geo::distanceMetres(here, legs[i].to);
            const int steps = std::max(1, int(std::ceil(metres / 10.0)));
            for (int s = 1; s <= steps; ++s)
                record(Geo::between(here, legs[i].to, double(s) / steps));
            here = legs[i].to;
            for (int s = 0; s < legs[i].dwellSeconds; ++s)
                record(here);
        }
        return out;
    }
};

// Five stops 600 m apart along a straight road going east.
std::vector<GeoPoint> straightStops()
{
    std::vector<GeoPoint> stops;
    for (int i = 0; i < 5; ++i)
        stops.push_back(at(600.0 * i, 0));
    return stops;
}

Drive stoppingAtEveryStop(const std::vector<GeoPoint>& stops, int dwell)
{
    Drive drive;
    for (const GeoPoint& stop : stops)
        drive.legs.push_back({stop, dwell});
    return drive;
}

// Announce and arrive at every stop after the first.
QList<Decision> announceAndArrive(int stops)
{
    QList<Decision> out;
    for (int k = 2; k <= stops; ++k)
        out << Decision{Action::Announce, k} << Decision{Action::Arrive, k};
    return out;
}

} // namespace

QT_BEGIN_NAMESPACE
namespace QTest {
template <>
char* toString(const Decision& d)
{
    static const char* const names[] = {"Leave", "Announce", "Arrive", "Pass", "MakeUp"};
    return qstrdup(QByteArray(names[int(d.action)]) + ' ' + QByteArray::number(d.stop));
}
} // namespace QTest
QT_END_NAMESPACE

Q_DECLARE_METATYPE(Drive)
Q_DECLARE_METATYPE(std::vector<GeoPoint>)

class tst_GpsStepper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drives_data();
    void drives();
    void announcesAtItsDistanceAfterLeaving();
    void neverStepsBackOrTwiceWhileStandingInJitter();
};

void tst_GpsStepper::drives_data()
{
    QTest::addColumn<std::vector<GeoPoint>>("stops");
    QTest::addColumn<Drive>("drive");
    QTest::addColumn<QList<Decision>>("decisions");

    const std::vector<GeoPoint> straight = straightStops();
    QTest::newRow("stopping at every stop")
        << straight << stoppingAtEveryStop(straight, 20) << announceAndArrive(5);

    Drive jittering = stoppingAtEveryStop(straight, 120);
    jittering.jitterMetres = 15;
    QTest::newRow("±15 m of jitter, two minutes at every stop")
        << straight << jittering << announceAndArrive(5);

    // The road runs 50 m north of the stops: the bus never comes within 30 m.
    Drive passing;
    for (const GeoPoint& stop : straight)
        passing.legs.push_back({Geo::offset(stop, 0, 50)});
    // ... and on past the last one.
    passing.legs.push_back({Geo::offset(Geo::offset(straight.back(), 0, 50), 90, 300)});
    QList<Decision> passed;
    for (int k = 2; k <= 5; ++k)
        passed << Decision{Action::Announce, k} << Decision{Action::Pass, k};
    QTest::newRow("passing every stop at 50 m without stopping") << straight << passing << passed;
    Drive passingJitter = passing;
    passingJitter.jitterMetres = 15;
    QTest::newRow("passing with jitter") << straight << passingJitter << passed;

    // A loop: east from stop 1 to stop 2, then round by the north and back south to stop
    // 3, which stands 10 m from the road the bus took to stop 2. Passing it early is not
    // arriving there, nor making up for a stop lost.
    const std::vector<GeoPoint> loop{at(0, 0), at(800, 0), at(400, 10), at(400, -400)};
    Drive loopDrive;
    loopDrive.legs = {{at(0, 0), 5},  {at(400, 0)},      {at(800, 0), 20},
                      {at(800, 400)}, {at(0, 400)},      {at(0, 200)},
                      {at(400, 200)}, {at(400, 10), 20}, {at(400, -400), 20}};
    QTest::newRow("a loop past a later stop early") << loop << loopDrive << announceAndArrive(4);

    // The fix is lost from 200 m before stop 3 (announced at 300 m) until 100 m after it.
    Drive lost = stoppingAtEveryStop(straight, 0);
    lost.lostFrom = 1000 / 10;
    lost.lostTo = 1300 / 10;
    QTest::newRow("the fix lost while stop 3 goes by")
        << straight << lost
        << QList<Decision>{{Action::Announce, 2}, {Action::Arrive, 2},   {Action::Announce, 3},
                           {Action::MakeUp, 3},   {Action::Announce, 4}, {Action::Arrive, 4},
                           {Action::Announce, 5}, {Action::Arrive, 5}};
    Drive lostShort = stoppingAtEveryStop(straight, 0);
    lostShort.lostFrom = 1150 / 10;
    lostShort.lostTo = 1250 / 10;
    QTest::newRow("the fix lost for the last 50 m before stop 3: passed on its return")
        << straight << lostShort
        << QList<Decision>{{Action::Announce, 2}, {Action::Arrive, 2},   {Action::Announce, 3},
                           {Action::Pass, 3},     {Action::Announce, 4}, {Action::Arrive, 4},
                           {Action::Announce, 5}, {Action::Arrive, 5}};
}

void tst_GpsStepper::drives()
{
    QFETCH(std::vector<GeoPoint>, stops);
    QFETCH(Drive, drive);
    QFETCH(QList<Decision>, decisions);
    GpsStepper stepper(stops);
    QList<Decision> made;
    for (const std::optional<GeoPoint>& position : drive.positions()) {
        if (!position) {
            stepper.fixLost();
            continue;
        }
        // Leaving is looked at on its own below.
        for (const Decision& d : stepper.feed(*position)) {
            if (d.action != Action::Leave)
                made << d;
        }
    }
    if (made != decisions)
        for (const Decision& d : made)
            qInfo("made %s", QTest::toString(d));
    QCOMPARE(made, decisions);
    QCOMPARE(stepper.stop(), int(stops.size()));
}

void tst_GpsStepper::announcesAtItsDistanceAfterLeaving()
{
    // Stops 250 m apart: at stop 1 the bus is already within 300 m of stop 2, but stop 2 is
    // announced only once it has left stop 1 (70 m), never while it stands.
    GpsStepper stepper({at(0, 0), at(250, 0), at(1000, 0)});
    for (int s = 0; s < 60; ++s)
        QVERIFY(stepper.feed(at(5, 0)).empty());
    QVERIFY(stepper.feed(at(60, 0)).empty());
    QCOMPARE(stepper.feed(at(80, 0)),
             (std::vector<Decision>{{Action::Leave, 1}, {Action::Announce, 2}}));
    QVERIFY(stepper.feed(at(150, 0)).empty());
    QCOMPARE(stepper.feed(at(225, 0)), (std::vector<Decision>{{Action::Arrive, 2}}));
    // On to stop 3, 750 m away: left at 70 m from stop 2, announced at 300 m, not before.
    QVERIFY(stepper.feed(at(290, 0)).empty());
    QCOMPARE(stepper.feed(at(330, 0)), (std::vector<Decision>{{Action::Leave, 2}}));
    QVERIFY(stepper.feed(at(690, 0)).empty());
    QCOMPARE(stepper.feed(at(710, 0)), (std::vector<Decision>{{Action::Announce, 3}}));
}

void tst_GpsStepper::neverStepsBackOrTwiceWhileStandingInJitter()
{
    // Standing at stop 2, 30 m out (at the arrival radius) for an hour of ±15 m jitter,
    // after a standAt() as a driver's step would make it.
    GpsStepper stepper({at(0, 0), at(500, 0), at(1000, 0)});
    stepper.standAt(2);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int s = 0; s < 3600; ++s) {
        const GeoPoint p = Geo::offset(at(530, 0), 360 * unit(random), 15 * unit(random));
        QVERIFY(stepper.feed(p).empty());
    }
    QCOMPARE(stepper.stop(), 2);
    QVERIFY(!stepper.hasLeft());
}

QTEST_GUILESS_MAIN(tst_GpsStepper)
#include "tst_gpsstepper.moc"
