#include "base/QtWaits.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

// The desktop's waits: they block the caller for their time while timers (and so repaints
// and animations) keep running, and they hold back the user's input until they end.
class TestQtWaits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waitRunsTimersAndBlocksForItsTime();
    void waitUntilEndsWhenDone();
    void waitUntilGivesUpAtTimeout();
    void inputWaitsForTheEndOfTheWait_data();
    void inputWaitsForTheEndOfTheWait();
};

namespace {

// A window that notes the input it is given, and whether a wait was running then.
class InputRecorder final : public QWidget
{
public:
    InputRecorder()
    {
        setFocusPolicy(Qt::StrongFocus);
        resize(120, 80);
    }

    bool waiting = false;
    QStringList input;
    QStringList inputDuringWait;
    int paintsDuringWait = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        note(QStringLiteral("press %1,%2").arg(event->position().x()).arg(event->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        note(QStringLiteral("release %1,%2").arg(event->position().x()).arg(event->position().y()));
    }
    void keyPressEvent(QKeyEvent* event) override { note(QStringLiteral("key ") + event->text()); }
    void paintEvent(QPaintEvent*) override
    {
        if (waiting)
            ++paintsDuringWait;
    }

private:
    void note(const QString& what)
    {
        input << what;
        if (waiting)
            inputDuringWait << what;
    }
};

// What a window system's event reader does when the user clicks and types: the events
// are queued for the user-interface thread, which takes them when its event loop runs.
void queueClickAndKey(QWindow* window)
{
    using Wsi = QWindowSystemInterface;
    const QPointF local(30, 20);
    const QPointF global = window->mapToGlobal(local.toPoint());
    Wsi::handleMouseEvent<Wsi::AsynchronousDelivery>(window, local, global, Qt::LeftButton,
                                                     Qt::LeftButton, QEvent::MouseButtonPress);
    Wsi::handleMouseEvent<Wsi::AsynchronousDelivery>(window, local, global, Qt::NoButton,
                                                     Qt::LeftButton, QEvent::MouseButtonRelease);
    Wsi::handleKeyEvent<Wsi::AsynchronousDelivery>(window, QEvent::KeyPress, Qt::Key_A,
                                                   Qt::NoModifier, QStringLiteral("a"));
    Wsi::handleKeyEvent<Wsi::AsynchronousDelivery>(window, QEvent::KeyRelease, Qt::Key_A,
                                                   Qt::NoModifier, QStringLiteral("a"));
}

} // namespace

void TestQtWaits::waitRunsTimersAndBlocksForItsTime()
{
    // A zero-interval timer fires on every pass of the wait's event loop, so its ticks
    // show that timers keep running without asking a loaded machine to wake the thread on
    // time: a thread stalled for a while (which a timer of a few milliseconds' period
    // counts as lost ticks) still makes many passes before and after the stall.
    QtWaits waits;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start();
    QElapsedTimer elapsed;
    elapsed.start();
    waits.wait(40);
    const qint64 waited = elapsed.elapsed();
    timer.stop();
    QVERIFY2(waited >= 39, qPrintable(QStringLiteral("%1 ms").arg(waited)));
    QVERIFY2(ticks >= 3, qPrintable(QStringLiteral("%1 ticks").arg(ticks)));
}

void TestQtWaits::waitUntilEndsWhenDone()
{
    QtWaits waits;
    bool done = false;
    QTimer::singleShot(10, this, [&] { done = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    // Far from the timeout, however slow the machine: the wait ended because it was done.
    QVERIFY(waits.waitUntil([&] { return done; }, 20000, 1));
    QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QStringLiteral("%1 ms").arg(elapsed.elapsed())));
}

void TestQtWaits::waitUntilGivesUpAtTimeout()
{
    QtWaits waits;
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!waits.waitUntil([] { return false; }, 20, 1));
    QVERIFY(elapsed.elapsed() >= 19);
}

void TestQtWaits::inputWaitsForTheEndOfTheWait_data()
{
    QTest::addColumn<bool>("untilDone");
    QTest::newRow("wait") << false;
    QTest::newRow("waitUntil") << true;
}

void TestQtWaits::inputWaitsForTheEndOfTheWait()
{
    // The user clicks and types while a handler waits: the window repaints meanwhile, but
    // the click and the key reach it only once the wait has ended, in the order they came.
    QFETCH(bool, untilDone);
    InputRecorder window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWindow* handle = window.windowHandle();
    QVERIFY(handle);

    QtWaits waits;
    QElapsedTimer sinceInput;
    QTimer::singleShot(1, this, [&] {
        queueClickAndKey(handle);
        sinceInput.start();
    });
    window.update(); // painted by the wait's first pass
    // The wait goes on well after the input came, so that input it let in would arrive.
    const auto inputLongQueued = [&] { return sinceInput.isValid() && sinceInput.elapsed() >= 30; };
    window.waiting = true;
    if (untilDone)
        QVERIFY(waits.waitUntil(inputLongQueued, 5000, 1));
    else
        waits.wait(60);
    window.waiting = false;

    QVERIFY(sinceInput.isValid()); // the input was queued inside the wait
    QCOMPARE(window.inputDuringWait, QStringList());
    QCOMPARE(window.input, QStringList());
    QVERIFY(window.paintsDuringWait > 0);

    const QStringList expected{QStringLiteral("press 30,20"), QStringLiteral("release 30,20"),
                               QStringLiteral("key a")};
    QTRY_COMPARE(window.input, expected);
}

QTEST_MAIN(TestQtWaits)
#include "tst_qtwaits.moc"
