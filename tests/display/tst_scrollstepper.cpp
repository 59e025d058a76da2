/*
 * Drives a ScrollStepper by hand, one step() call at a time, and checks the pixel it shows, the
 * position it keeps and the call on which a pass ends. Each test builds its own stepper and calls
 * start() with a strip width before stepping, so no state passes between tests. Where a _data slot
 * exists, Qt Test runs the slot of the same name once per row.
 */
#include "display/ScrollStepper.h"

#include <QTest>

class TestScrollStepper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstPassPositionsAtSpeed200();
    void wrapsWhenTheStripHasLeft_data();
    void wrapsWhenTheStripHasLeft();
    void speed5MovesOnePixelEvery40Steps();
    void distancePerStep_data();
    void distancePerStep();
    void nextPassStartsFromTheRightEdge();
    void speedChangeTakesEffectAtTheNextStep();
};

void TestScrollStepper::firstPassPositionsAtSpeed200()
{
    ScrollStepper stepper;
    stepper.start(540);
    QCOMPARE(stepper.shownX(), 432);
    // The first step moves the picture by one pixel and later ones by two: a step shows the
    // half-way point of its 2-pixel move and keeps the end.
    const QList<int> expected{431, 429, 427, 425, 423};
    for (int x : expected) {
        QCOMPARE(stepper.step(200), ScrollStepper::Step::Moved);
        QCOMPARE(stepper.shownX(), x);
    }
}

void TestScrollStepper::wrapsWhenTheStripHasLeft_data()
{
    QTest::addColumn<int>("stripWidth");
    QTest::addColumn<int>("wrapStep");
    QTest::addColumn<int>("lastShown");
    // At Speed 200 the first pass shows 433 - 2k at step k.
    QTest::newRow("540: -539 still visible, -541 wraps") << 540 << 487 << -539;
    // Reaching minus the width already ends the pass: step 487 gives 433 - 974 = -541.
    QTest::newRow("541: wraps exactly at -541") << 541 << 487 << -539;
    QTest::newRow("539: wraps exactly at -539") << 539 << 486 << -537;
}

void TestScrollStepper::wrapsWhenTheStripHasLeft()
{
    QFETCH(int, stripWidth);
    QFETCH(int, wrapStep);
    QFETCH(int, lastShown);
    ScrollStepper stepper;
    stepper.start(stripWidth);
    // Makes wrapStep - 1 calls, so the call after the loop is step number wrapStep itself.
    for (int k = 1; k < wrapStep; ++k)
        QCOMPARE(stepper.step(200), ScrollStepper::Step::Moved);
    QCOMPARE(stepper.shownX(), lastShown);
    QCOMPARE(stepper.step(200), ScrollStepper::Step::Wrapped);
    QCOMPARE(stepper.shownX(), 432);
}

void TestScrollStepper::speed5MovesOnePixelEvery40Steps()
{
    ScrollStepper stepper;
    stepper.start(4000);
    QList<int> changeSteps;
    int shown = stepper.shownX();
    for (int k = 1; k <= 4000; ++k) {
        QCOMPARE(stepper.step(5), ScrollStepper::Step::Moved);
        QVERIFY(stepper.shownX() <= shown);
        QVERIFY(shown - stepper.shownX() <= 1);
        if (stepper.shownX() != shown)
            changeSteps.append(k);
        shown = stepper.shownX();
    }
    QCOMPARE(changeSteps.size(), 100);
    // Only gaps between changes are compared; the first change comes sooner, since rounding needs
    // about half a pixel of travel from 432.
    for (int i = 1; i < changeSteps.size(); ++i)
        QCOMPARE(changeSteps[i] - changeSteps[i - 1], 40);
    QCOMPARE(stepper.shownX(), 332);
}

void TestScrollStepper::distancePerStep_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<double>("pixelsPerStep");
    QTest::newRow("1") << 1 << 0.005;
    QTest::newRow("100") << 100 << 0.5;
    QTest::newRow("199") << 199 << 0.995;
    // The distance jumps here: speed / 200 pixels up to 199, speed / 100 from 200 on.
    QTest::newRow("200") << 200 << 2.0;
    QTest::newRow("1000") << 1000 << 10.0;
    QTest::newRow("2000") << 2000 << 20.0;
}

void TestScrollStepper::distancePerStep()
{
    QFETCH(int, speed);
    QFETCH(double, pixelsPerStep);
    ScrollStepper stepper;
    stepper.start(100000);
    for (int k = 0; k < 10; ++k)
        stepper.step(qint16(speed));
    // Reads the unrounded position, because ten steps at speed 1 cover only 0.05 pixel, which
    // shownX() cannot show. The tolerance absorbs floating-point error from repeated subtraction.
    QVERIFY(qAbs(stepper.position() - (432 - 10 * pixelsPerStep)) < 1e-9);
}

void TestScrollStepper::nextPassStartsFromTheRightEdge()
{
    // Speed 2000 (20 pixels a step) on a 486-pixel strip: 422, 402, ... down to -478, then
    // -498 wraps; the wrap step's fraction makes the next pass show 412, 392, ...
    ScrollStepper stepper;
    stepper.start(486);
    int steps = 0;
    // The call that wraps ends the loop uncounted, so steps holds the moves alone.
    while (stepper.step(2000) == ScrollStepper::Step::Moved)
        ++steps;
    QCOMPARE(steps, 46);
    QCOMPARE(stepper.shownX(), 432);
    stepper.step(2000);
    QCOMPARE(stepper.shownX(), 412);
    stepper.step(2000);
    QCOMPARE(stepper.shownX(), 392);
}

void TestScrollStepper::speedChangeTakesEffectAtTheNextStep()
{
    ScrollStepper stepper;
    stepper.start(540);
    stepper.step(200); // 431, then 430 kept
    QCOMPARE(stepper.shownX(), 431);
    stepper.step(1000); // 430 - 5 = 425, then 420 kept
    QCOMPARE(stepper.shownX(), 425);
    stepper.step(200); // 419
    QCOMPARE(stepper.shownX(), 419);
}

// Needs no GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(TestScrollStepper)
#include "tst_scrollstepper.moc"
