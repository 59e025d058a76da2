/*
 * Both waits run a local event loop inside a ModalSection and return once a timer quits that loop.
 */
#include "base/QtWaits.h"

#include "base/ModalSection.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

void QtWaits::wait(int ms)
{
    if (ms <= 0)
        return;
    const ModalSection section;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool QtWaits::waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs)
{
    if (done())
        return true;
    const ModalSection section;
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(std::max(pollMs, 1));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The time limit is tested only on a tick: with pollMs 5 and timeoutMs 12, the wait ends
        // at about 15 ms.
        if (done() || elapsed.elapsed() >= timeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Asked afresh, so done() must stay true once it has been.
    return done();
}
