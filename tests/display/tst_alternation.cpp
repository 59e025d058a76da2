// Alternation between the faces of one display, on a scripted clock: each phase for the
// interval, a scrolling one until its first pass is over, the one timer set for the next
// change only, and the stop-name display telling when a pass ends.

#include "display/AlternationTimer.h"
#include "display/ChimeiCtl_DX.h"
#include "tests/support/ScriptedHost.h"

#include <QSignalSpy>
#include <QTest>

class TestAlternation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void phasesFollowTheClock();
    void aScrollingPhaseStaysForItsPass_data();
    void aScrollingPhaseStaysForItsPass();
    void fewerThanTwoPhasesNeverWake();
    void aScrollingNameTellsTheEndOfEachPass();
};

void TestAlternation::phasesFollowTheClock()
{
    ScriptedHost host;
    AlternationTimer alternation;
    QSignalSpy changes(&alternation, &AlternationTimer::phaseChanged);
    alternation.start(3, 3000);
    QVERIFY(alternation.running());
    QCOMPARE(alternation.phase(), 0);
    // One wake-up a change: the timer sleeps for the whole interval.
    QVERIFY(alternation.timer().isActive());
    QCOMPARE(alternation.timer().interval(), 3000);

    host.advance(2999);
    alternation.tick(); // early: nothing changes, the timer sleeps for the rest
    QCOMPARE(changes.count(), 0);
    QCOMPARE(alternation.timer().interval(), 1);
    host.advance(1);
    alternation.tick();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.last().at(0).toInt(), 1);
    QCOMPARE(alternation.timer().interval(), 3000);

    // A late wake-up moves one phase and counts the next interval from then.
    host.advance(4500);
    alternation.tick();
    QCOMPARE(alternation.phase(), 2);
    QCOMPARE(alternation.timer().interval(), 3000);
    host.advance(3000);
    alternation.tick();
    QCOMPARE(alternation.phase(), 0); // round again
    QCOMPARE(changes.count(), 3);

    alternation.start(3, 3000); // a new stop starts from the first phase
    QCOMPARE(alternation.phase(), 0);
    alternation.stop();
    QVERIFY(!alternation.running());
    QVERIFY(!alternation.timer().isActive());
    host.advance(10'000);
    alternation.tick();
    QCOMPARE(changes.count(), 3);
}

void TestAlternation::aScrollingPhaseStaysForItsPass_data()
{
    QTest::addColumn<int>("passMs");
    QTest::addColumn<int>("timerAfterPass"); // how long it then sleeps until the change

    QTest::newRow("pass longer than the interval: changes at its end") << 7000 << 0;
    QTest::newRow("pass shorter: the interval still counts") << 1000 << 2000;
}

void TestAlternation::aScrollingPhaseStaysForItsPass()
{
    QFETCH(int, passMs);
    QFETCH(int, timerAfterPass);

    ScriptedHost host;
    AlternationTimer alternation;
    alternation.start(2, 3000);
    alternation.holdForPass();
    // No timer while the pass runs: the scroll's own end says when.
    QVERIFY(!alternation.timer().isActive());
    host.advance(passMs);
    alternation.tick();
    QCOMPARE(alternation.phase(), 0);

    alternation.passEnded();
    QVERIFY(alternation.timer().isActive());
    QCOMPARE(alternation.timer().interval(), timerAfterPass);
    host.advance(timerAfterPass);
    alternation.tick();
    QCOMPARE(alternation.phase(), 1);

    // A second pass end of the same name is no news.
    alternation.passEnded();
    QCOMPARE(alternation.timer().interval(), 3000);
}

void TestAlternation::fewerThanTwoPhasesNeverWake()
{
    ScriptedHost host;
    AlternationTimer alternation;
    QSignalSpy changes(&alternation, &AlternationTimer::phaseChanged);
    alternation.start(1, 3000);
    QVERIFY(!alternation.running());
    QVERIFY(!alternation.timer().isActive());
    alternation.holdForPass();
    alternation.passEnded();
    QVERIFY(!alternation.timer().isActive());
    alternation.start(2, 0); // no interval: nothing to alternate with
    QVERIFY(!alternation.timer().isActive());
    host.advance(60'000);
    alternation.tick();
    QCOMPARE(changes.count(), 0);
}

void TestAlternation::aScrollingNameTellsTheEndOfEachPass()
{
    ScriptedHost host;
    ChimeiCtl_DX chimei;
    chimei.setSpeed(200); // two pixels a step
    chimei.setScrollStartWait(1000);
    QSignalSpy passes(&chimei, &ChimeiCtl_DX::passEnded);
    chimei.SetChimei(QStringLiteral("県立総合運動公園前")); // 9 cells: 486 pixels
    QVERIFY(chimei.isScrolling());

    // The scroll's timer, a millisecond at a time.
    const auto runFor = [&](int ms) {
        for (int i = 0; i < ms; ++i) {
            host.advance(1);
            chimei.tickScroll();
        }
    };
    // From 432 to -486 at two pixels a millisecond: the pass ends in the 460th step.
    runFor(458);
    QCOMPARE(passes.count(), 0);
    runFor(2);
    QCOMPARE(passes.count(), 1);
    QVERIFY(chimei.isPausing());
    runFor(1000 + 460);
    QCOMPARE(passes.count(), 2);

    // A short name ends the scroll: no further pass is told.
    chimei.SetChimei(QStringLiteral("駅前"));
    runFor(2000);
    QCOMPARE(passes.count(), 2);
}

QTEST_MAIN(TestAlternation)
#include "tst_alternation.moc"
