#include "companion/AfterFirstFrame.h"

#include <QTest>
#include <QWidget>

// Work put off until a window's first frame runs once, in the turn after that frame.
class TestAfterFirstFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnceAfterTheFirstFrame();
    void nothingRunsForAWindowThatWentFirst();
};

void TestAfterFirstFrame::runsOnceAfterTheFirstFrame()
{
    QWidget window;
    window.resize(100, 60);
    int runs = 0;
    afterFirstFrame(&window, [&runs] { ++runs; });
    // The event loop's turns before the window is painted run nothing.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.repaint();
    QCOMPARE(runs, 0); // not inside the frame
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
    window.repaint();
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

void TestAfterFirstFrame::nothingRunsForAWindowThatWentFirst()
{
    int runs = 0;
    {
        QWidget window;
        afterFirstFrame(&window, [&runs] { ++runs; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.repaint();
    } // painted, and gone before its turn came
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
}

QTEST_MAIN(TestAfterFirstFrame)
#include "tst_afterfirstframe.moc"
