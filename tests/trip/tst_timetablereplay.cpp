// The timetable replay's events and when they fall due, at several speeds, with short
// runs, a change of speed on the way and a bus put at a stop in the middle of the trip.

#include "trip/TimetableReplay.h"

#include <QTest>

using Event = TimetableReplay::Event;
using Kind = TimetableReplay::Kind;

QT_BEGIN_NAMESPACE
namespace QTest {
template <>
char* toString(const Event& e)
{
    static const char* const kinds[] = {"Depart", "Announce", "Arrive"};
    return qstrdup(QByteArray(kinds[int(e.kind)]) + ' ' + QByteArray::number(e.stop) + " at " +
                   QByteArray::number(e.dueMs));
}
} // namespace QTest
QT_END_NAMESPACE

namespace {

// Stop 2 is 20 s from stop 1, shorter than the 30 s lead; stop 3 stands a minute.
std::vector<TripStop> trip()
{
    return {{1, QStringLiteral("駅前"), 35, 139, 0, 0},
            {2, QStringLiteral("市役所前"), 35, 139, 20, 30},
            {3, QStringLiteral("中央病院"), 35, 139, 150, 210},
            {4, QStringLiteral("終点"), 35, 139, 330, 330}};
}

// Every event from standAt(stop) at time 1000 on, each carried out when due.
QList<Event> replay(int speed, int stop, int changeSpeedTo = 0, qint64 changeAtMs = 0)
{
    TimetableReplay r(trip(), 30);
    r.setSpeed(speed, 0);
    r.standAt(stop, 1000);
    QList<Event> events;
    bool changed = changeSpeedTo == 0;
    while (const std::optional<Event> next = r.next()) {
        if (!changed && next->dueMs > changeAtMs) {
            r.setSpeed(changeSpeedTo, changeAtMs);
            changed = true;
            continue;
        }
        events << *next;
        r.advance();
    }
    return events;
}

} // namespace

class tst_TimetableReplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void events_data();
    void events();
    void nothingBeforeItIsPlaced();
};

void tst_TimetableReplay::events_data()
{
    QTest::addColumn<QList<Event>>("events");
    QTest::addColumn<QList<Event>>("expected");

    // Stop 2 is announced at the departure (its 20 s run is within the lead), stop 3 at
    // 120 s (30 s before 150), stop 4 at 300 s.
    QTest::newRow("×1 from the first stop")
        << replay(1, 1) << QList<Event>{{Kind::Depart, 1, 1000},     {Kind::Announce, 2, 1000},
                                        {Kind::Arrive, 2, 21000},    {Kind::Depart, 2, 31000},
                                        {Kind::Announce, 3, 121000}, {Kind::Arrive, 3, 151000},
                                        {Kind::Depart, 3, 211000},   {Kind::Announce, 4, 301000},
                                        {Kind::Arrive, 4, 331000}};
    QTest::newRow("×60: a minute a second")
        << replay(60, 1) << QList<Event>{{Kind::Depart, 1, 1000},   {Kind::Announce, 2, 1000},
                                         {Kind::Arrive, 2, 1334},   {Kind::Depart, 2, 1500},
                                         {Kind::Announce, 3, 3000}, {Kind::Arrive, 3, 3500},
                                         {Kind::Depart, 3, 4500},   {Kind::Announce, 4, 6000},
                                         {Kind::Arrive, 4, 6500}};
    // Put at stop 3 at 1000: its minute there is still to stand, whatever the time.
    QTest::newRow("put at stop 3")
        << replay(1, 3)
        << QList<Event>{
               {Kind::Depart, 3, 61000}, {Kind::Announce, 4, 151000}, {Kind::Arrive, 4, 181000}};
    QTest::newRow("at the terminal nothing is left") << replay(1, 4) << QList<Event>{};
    // ×1 until 61000 (stop 2 left at 31000, 30 s on the way), then ×10: 60 s of the
    // timetable are left to the announcement, 6 s at the new speed.
    QTest::newRow("from ×1 to ×10 on the way")
        << replay(1, 1, 10, 61000)
        << QList<Event>{
               {Kind::Depart, 1, 1000},  {Kind::Announce, 2, 1000},  {Kind::Arrive, 2, 21000},
               {Kind::Depart, 2, 31000}, {Kind::Announce, 3, 67000}, {Kind::Arrive, 3, 70000},
               {Kind::Depart, 3, 76000}, {Kind::Announce, 4, 85000}, {Kind::Arrive, 4, 88000}};
}

void tst_TimetableReplay::events()
{
    QFETCH(QList<Event>, events);
    QFETCH(QList<Event>, expected);
    QCOMPARE(events, expected);
}

void tst_TimetableReplay::nothingBeforeItIsPlaced()
{
    TimetableReplay r(trip(), 30);
    QVERIFY(!r.next());
    r.advance();
    QVERIFY(!r.next());
    QCOMPARE(r.stop(), 0);
}

QTEST_GUILESS_MAIN(tst_TimetableReplay)
#include "tst_timetablereplay.moc"
