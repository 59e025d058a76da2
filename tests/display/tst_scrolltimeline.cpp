#include "display/ScrollPacer.h"
#include "display/ScrollTimeline.h"
#include "tests/display/StepLoopPositions.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

class TestScrollTimeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slicesGiveTheSamePositions_data();
    void slicesGiveTheSamePositions();
    void sleepUntilChangeIsExact_data() { slicesGiveTheSamePositions_data(); }
    void sleepUntilChangeIsExact();
    void sleepLength_data();
    void sleepLength();
    void aStillStripLooksAheadBoundedly();
    void capDropsTimeAfterAStall();

    void pacerSleeps_data();
    void pacerSleeps();
    void pacerKeepsTheRefreshGrid();
    void pacerRestartsTheGridAfterALateFrame();
    void pacerRestartsTheGridAfterAFrameAPeriodLate();
    void pacerRefreshRates_data();
    void pacerRefreshRates();
};

void TestScrollTimeline::slicesGiveTheSamePositions_data()
{
    QTest::addColumn<int>("stripWidth");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("ms");
    // 12 cells (648 pixels), the first-start speed: a pixel every 200 steps.
    QTest::newRow("speed 1") << 648 << 1 << 1500 << 20000;
    QTest::newRow("speed 5") << 648 << 5 << 1500 << 20000;
    QTest::newRow("speed 41") << 648 << 41 << 1500 << 20000;
    QTest::newRow("speed 199") << 486 << 199 << 300 << 5000;
    QTest::newRow("speed 200, several passes") << 648 << 200 << 1500 << 8000;
    QTest::newRow("speed 200, no pause") << 486 << 200 << 0 << 3000;
    QTest::newRow("speed 2000, 1 ms pause") << 486 << 2000 << 1 << 3000;
    QTest::newRow("speed -3 moves right") << 648 << -3 << 0 << 3000;
}

void TestScrollTimeline::slicesGiveTheSamePositions()
{
    QFETCH(int, stripWidth);
    QFETCH(int, speed);
    QFETCH(int, wait);
    QFETCH(int, ms);
    const std::vector<int> reference = stepLoopPositions(stripWidth, qint16(speed), wait, ms);

    // Slices of 1 to 300 milliseconds, as a timer that sleeps between changes hands them.
    QRandomGenerator random(42);
    ScrollTimeline timeline;
    timeline.start(stripWidth);
    int t = 0;
    while (t < ms) {
        const int slice = std::min(ms - t, int(random.bounded(1, 301)));
        timeline.advance(slice, qint16(speed), wait, 1000);
        t += slice;
        QCOMPARE(timeline.shownX(), reference[t]);
    }
}

void TestScrollTimeline::sleepUntilChangeIsExact()
{
    QFETCH(int, stripWidth);
    QFETCH(int, speed);
    QFETCH(int, wait);
    QFETCH(int, ms);
    const std::vector<int> reference = stepLoopPositions(stripWidth, qint16(speed), wait, ms);

    ScrollTimeline timeline;
    timeline.start(stripWidth);
    int checked = 0;
    for (int t = 0; t < ms; ++t) {
        // The first later millisecond that shows another pixel, if the record reaches it.
        int next = t + 1;
        while (next <= ms && reference[next] == reference[t])
            ++next;
        if (next <= ms) {
            QCOMPARE(timeline.msUntilShownChanges(qint16(speed), wait), qint64(next - t));
            ++checked;
        }
        timeline.advance(1, qint16(speed), wait, 1000);
    }
    QVERIFY(checked > ms / 2);
}

void TestScrollTimeline::sleepLength_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("after");
    QTest::addColumn<qint64>("sleep");
    // Speed 1 moves 0.005 pixel a step. The first step shows 432 and keeps 431.995; the
    // shown pixel becomes 431 once the position is below 431.5, after 102 steps, and from
    // then on every 200 steps.
    QTest::newRow("speed 1, at the start") << 1 << 1500 << 0 << qint64(102);
    QTest::newRow("speed 1, just after a change") << 1 << 1500 << 102 << qint64(200);
    QTest::newRow("speed 1, half way") << 1 << 1500 << 202 << qint64(100);
    // Speed 5: 0.025 pixel a step, a pixel every 40 steps, the first after 22.
    QTest::newRow("speed 5, at the start") << 5 << 1500 << 0 << qint64(22);
    QTest::newRow("speed 5, after a change") << 5 << 1500 << 22 << qint64(40);
    // Speed 200 shows a new pixel every step.
    QTest::newRow("speed 200") << 200 << 1500 << 100 << qint64(1);
    // 648 pixels at speed 200: 431, 429, ... -647 are shown, -649 ends the pass at step
    // 541. Just before it the next change is that parking at the right edge.
    QTest::newRow("speed 200, last step of a pass") << 200 << 1500 << 540 << qint64(1);
    // The pause counts in: it starts in the millisecond that ends the pass (541) and
    // lasts to 2040; the first step of the next pass shows 430 at 2041.
    QTest::newRow("speed 200, pause just begun") << 200 << 1500 << 541 << qint64(1500);
    QTest::newRow("speed 200, within the pause") << 200 << 1500 << 1541 << qint64(500);
    QTest::newRow("speed 200, no pause") << 200 << 0 << 541 << qint64(1);
}

void TestScrollTimeline::sleepLength()
{
    QFETCH(int, speed);
    QFETCH(int, wait);
    QFETCH(int, after);
    QFETCH(qint64, sleep);
    ScrollTimeline timeline;
    timeline.start(648);
    timeline.advance(after, qint16(speed), wait, 100000);
    const int shown = timeline.shownX();
    QCOMPARE(timeline.msUntilShownChanges(qint16(speed), wait), sleep);
    // One millisecond short of it the pixel stands; at it, it has changed.
    ScrollTimeline probe = timeline;
    probe.advance(sleep - 1, qint16(speed), wait, 100000);
    QCOMPARE(probe.shownX(), shown);
    probe.advance(1, qint16(speed), wait, 100000);
    QVERIFY(probe.shownX() != shown);
}

void TestScrollTimeline::aStillStripLooksAheadBoundedly()
{
    // Speed 0 set while a name scrolls: the strip stands, and the timer looks again after
    // a bounded time instead of searching for ever.
    ScrollTimeline timeline;
    timeline.start(648);
    timeline.advance(10, 200, 1500, 1000);
    // The fraction kept from the last step at 200 still shows once.
    QCOMPARE(timeline.msUntilShownChanges(0, 1500), qint64(1));
    timeline.advance(1, 0, 1500, 1000);
    QCOMPARE(timeline.msUntilShownChanges(0, 1500), qint64(ScrollTimeline::kMaxLookAheadSteps));
}

void TestScrollTimeline::capDropsTimeAfterAStall()
{
    ScrollTimeline timeline;
    timeline.start(100000);
    QCOMPARE(timeline.advance(10'000'000, 200, 1500, 250), 250);
    QCOMPARE(timeline.shownX(), 433 - 2 * 250);
    // The next millisecond goes on from there.
    QCOMPARE(timeline.advance(1, 200, 1500, 250), 1);
    QCOMPARE(timeline.shownX(), 433 - 2 * 251);
}

void TestScrollTimeline::pacerSleeps_data()
{
    QTest::addColumn<qint64>("lastFrame"); // -1: none since the scroll began at 0
    QTest::addColumn<qint64>("now");
    QTest::addColumn<qint64>("untilChange");
    QTest::addColumn<int>("sleep");
    // 60 Hz: a frame every 16.67 ms.
    QTest::newRow("first frame at once") << qint64(-1) << qint64(0) << qint64(1) << 1;
    QTest::newRow("slow: until the change") << qint64(0) << qint64(0) << qint64(200) << 200;
    QTest::newRow("fast: one frame") << qint64(0) << qint64(0) << qint64(1) << 17;
    QTest::newRow("fast: rest of the frame") << qint64(0) << qint64(10) << qint64(1) << 7;
    QTest::newRow("change just after the frame") << qint64(0) << qint64(0) << qint64(17) << 17;
    QTest::newRow("early wake, no frame") << qint64(0) << qint64(199) << qint64(1) << 1;
    QTest::newRow("long pause") << qint64(0) << qint64(0) << qint64(3000) << 3000;
    QTest::newRow("stored pause out of reason")
        << qint64(0) << qint64(0) << qint64(100'000'000) << ScrollPacer::kMaxSleepMs;
}

void TestScrollTimeline::pacerSleeps()
{
    QFETCH(qint64, lastFrame);
    QFETCH(qint64, now);
    QFETCH(qint64, untilChange);
    QFETCH(int, sleep);
    ScrollPacer pacer;
    pacer.restart(0);
    if (lastFrame >= 0)
        pacer.frameShown(lastFrame);
    // As the display asks: when the frame is due, then how long to sleep until then.
    const qint64 due = pacer.frameDueMs(now + untilChange);
    QCOMPARE(ScrollPacer::sleepUntil(now, due), sleep);
}

void TestScrollTimeline::pacerKeepsTheRefreshGrid()
{
    // A strip that always has a new pixel ready, waking where the pacer says and showing a
    // frame every time: frames 16 or 17 ms apart, 600 of them in ten seconds (not 588 at
    // 17 ms or 625 at 16 ms).
    ScrollPacer pacer;
    pacer.restart(0);
    qint64 now = ScrollPacer::sleepUntil(0, pacer.frameDueMs(1));
    QCOMPARE(now, qint64(1)); // the first frame at once
    pacer.frameShown(now);
    for (int frame = 1; frame <= 600; ++frame) {
        const int sleep = ScrollPacer::sleepUntil(now, pacer.frameDueMs(now + 1));
        QVERIFY2(sleep == 16 || sleep == 17, qPrintable(QString::number(sleep)));
        now += sleep;
        pacer.frameShown(now);
    }
    QCOMPARE(now, qint64(10000));
}

void TestScrollTimeline::pacerRestartsTheGridAfterALateFrame()
{
    ScrollPacer pacer;
    pacer.restart(0);
    pacer.frameShown(0);
    // The thread was held up for 100 ms: the next frames come a period apart from the late
    // one, not in a burst to catch up with the old grid.
    pacer.frameShown(100);
    QCOMPARE(pacer.frameDueMs(101), qint64(117));
    QCOMPARE(ScrollPacer::sleepUntil(100, 117), 17);
    QCOMPARE(ScrollPacer::sleepUntil(110, pacer.frameDueMs(111)), 7);
}

void TestScrollTimeline::pacerRestartsTheGridAfterAFrameAPeriodLate()
{
    // At 144 Hz the grid's eleventh place is 69.44, shown at 69. A frame woken 7 ms after
    // that, a period late, shows its wake-up (76) and starts a new grid from it: the next
    // frame comes a period on, not at the old grid's next place (76.39, the millisecond
    // just shown).
    ScrollPacer pacer;
    pacer.setRefreshRate(144);
    pacer.restart(0);
    for (int frame = 0; frame < 10; ++frame)
        pacer.frameShown(pacer.frameDueMs(0));
    QCOMPARE(pacer.frameDueMs(0), qint64(69));
    QCOMPARE(pacer.shownMs(75, 69), qint64(69)); // less than a period late: its place
    QCOMPARE(pacer.shownMs(76, 69), qint64(76));
    pacer.frameShown(76);
    QCOMPARE(pacer.frameDueMs(77), qint64(83));
}

void TestScrollTimeline::pacerRefreshRates_data()
{
    QTest::addColumn<double>("hertz");
    QTest::addColumn<double>("period");
    QTest::newRow("60 Hz") << 60.0 << 1000.0 / 60;
    QTest::newRow("144 Hz") << 144.0 << 1000.0 / 144;
    QTest::newRow("30 Hz") << 30.0 << 1000.0 / 30;
    QTest::newRow("unknown (0)") << 0.0 << 1000.0 / 60;
    QTest::newRow("out of reason") << 100000.0 << 1000.0 / 60;
}

void TestScrollTimeline::pacerRefreshRates()
{
    QFETCH(double, hertz);
    QFETCH(double, period);
    ScrollPacer pacer;
    pacer.setRefreshRate(hertz);
    QCOMPARE(pacer.framePeriodMs(), period);
}

QTEST_GUILESS_MAIN(TestScrollTimeline)
#include "tst_scrolltimeline.moc"
