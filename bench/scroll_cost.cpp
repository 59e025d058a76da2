// What the stop-name scroll costs as a user runs it: the unit's face in a real window on
// the X server it is given, a 12-cell name scrolling for a number of seconds at each speed.
// Prints, per speed, the CPU of one core (getrusage), the scroll timer's wake-ups and the
// main thread's voluntary context switches per second, repaints of the display per
// second, the worst distance of a painted frame from where the one-millisecond step loop
// has the strip at that moment, and the worst lateness of a frame. With --yardstick it
// runs the literal step loop beside it, speed by speed in the same minute, and prints the
// ratio of the two CPU figures.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/default/bench/scroll_cost
//       --yardstick build/perf-ref/literal_scroll [--seconds 10] [--speeds 1,41,200]
//       [--wait 0] [--rounds 1] [--full]
//
// --wait is ScrollStartWait (default 0: the strip moves the whole time, as the yardstick's
// does); --full starts the whole program (control panel, options, settings) instead of
// the face alone; --rounds repeats the alternation and prints medians (the worst distance
// and lateness are the worst of all rounds).
//
// SCROLL_COST_TRACE=1 in the environment lists every frame that is off by more than a
// pixel or late by more than 5 ms.
//
// Measured by hand, never by the tests: the figures depend on the machine and its load.

#include "companion/Clock.h"
#include "display/ChimeiCtl_DX.h"
#include "display/JapaneseFaces.h"
#include "display/ScrollTimeline.h"
#include "windows/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kName = QStringLiteral("県立中央病院前経由新港行"); // 12 full-width cells

struct Options
{
    double seconds = 10;
    QList<int> speeds{1, 41, 200};
    int wait = 0;
    int rounds = 1;
    bool full = false;
    QString yardstick;
};

struct Figures
{
    double cpuPercent = 0;
    double timerWakeups = 0; // per second
    double threadSwitches = 0;
    double repaints = 0;
    double worstDistancePx = 0;
    double worstLateMs = 0;
};

double cpuSeconds(const rusage& r)
{
    return r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec +
           r.ru_stime.tv_usec / 1e6;
}

// Voluntary context switches of the calling thread: each is one sleep that ended.
long threadVoluntarySwitches()
{
    QFile status(QStringLiteral("/proc/thread-self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(24).trimmed().toLong();
    }
    return 0;
}

// Counts what happens to the display while it scrolls: paints, with the time and the
// strip's place, and the wake-ups of its scroll timer.
class Recorder : public QObject
{
public:
    struct Frame
    {
        qint64 hostMs; // the clock the display steps by
        qint64 fineNs; // the same moment, finer
        int x;
    };

    Recorder(ChimeiCtl_DX& display, const QElapsedTimer& fine)
        : m_display(display)
        , m_fine(fine)
    {
        display.installEventFilter(this);
        if (auto* timer = display.findChild<QTimer*>())
            timer->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_on)
            return false;
        // A filter sees an event before the display does: the place a frame painted is
        // read at the next event, when the paint event has run.
        settle();
        if (watched == &m_display && event->type() == QEvent::Paint) {
            frames.push_back({Clock::current().monotonicMs(), m_fine.nsecsElapsed(), 0});
            m_pending = true;
        } else if (event->type() == QEvent::Timer) {
            ++timerEvents;
        }
        return false;
    }

    void setOn(bool on)
    {
        settle();
        m_on = on;
    }

    std::vector<Frame> frames;
    long timerEvents = 0;

private:
    void settle()
    {
        if (m_pending)
            frames.back().x = m_display.stripX();
        m_pending = false;
    }

    ChimeiCtl_DX& m_display;
    const QElapsedTimer& m_fine;
    bool m_on = false;
    bool m_pending = false;
};

void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Where the clock's millisecond 0 lies on the fine clock, found by watching it tick.
qint64 hostMsOrigin(const QElapsedTimer& fine)
{
    const qint64 first = Clock::current().monotonicMs();
    qint64 now = first;
    qint64 ns = 0;
    while (now == first) {
        ns = fine.nsecsElapsed();
        now = Clock::current().monotonicMs();
    }
    return ns - now * 1'000'000;
}

Figures measure(ChimeiCtl_DX& display, int speed, const Options& options)
{
    display.setSpeed(qint16(speed));
    display.setScrollStartWait(options.wait);
    display.SetChimei(kName); // the glyphs into the cache, the window settled
    display.SetChimei(QString());
    runFor(0.3);

    QElapsedTimer fine;
    fine.start();
    const qint64 origin = hostMsOrigin(fine);
    Recorder recorder(display, fine);

    // Start on a fresh millisecond so that the display's clock and ours agree on it.
    qint64 startMs = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const qint64 tick = Clock::current().monotonicMs();
        while (Clock::current().monotonicMs() == tick) {
        }
        startMs = Clock::current().monotonicMs();
        display.SetChimei(kName);
        if (Clock::current().monotonicMs() == startMs)
            break;
    }
    const int stripWidth = display.stripWidth();

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const long switchesBefore = threadVoluntarySwitches();
    recorder.setOn(true);
    runFor(options.seconds);
    recorder.setOn(false);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const long switchesAfter = threadVoluntarySwitches();
    display.SetChimei(QString());

    // Where the step loop has the strip at every millisecond of the run.
    const int horizon = int(options.seconds * 1000) + 1000;
    ScrollTimeline reference;
    reference.start(stripWidth);
    std::vector<int> shown{reference.shownX()};
    for (int t = 1; t <= horizon; ++t) {
        reference.advance(1, qint16(speed), options.wait, 1000);
        shown.push_back(reference.shownX());
    }
    const auto shownAt = [&](qint64 ms) { return shown[std::clamp<qint64>(ms, 0, horizon)]; };

    const double framePeriodMs =
        1000.0 / (display.screen() ? std::max(1.0, display.screen()->refreshRate()) : 60.0);
    const bool trace = qEnvironmentVariableIsSet("SCROLL_COST_TRACE");
    Figures f;
    f.cpuPercent = 100 * (cpuSeconds(after) - cpuSeconds(before)) / options.seconds;
    f.timerWakeups = recorder.timerEvents / options.seconds;
    f.threadSwitches = (switchesAfter - switchesBefore) / options.seconds;
    f.repaints = double(recorder.frames.size()) / options.seconds;
    for (size_t i = 0; i < recorder.frames.size(); ++i) {
        const Recorder::Frame& frame = recorder.frames[i];
        const qint64 ms = frame.hostMs - startMs;
        f.worstDistancePx = std::max(f.worstDistancePx, double(std::abs(frame.x - shownAt(ms))));
        if (i == 0)
            continue;
        // A frame is due when the step loop first shows something new after the previous
        // frame, but not before a frame period has passed since it.
        const Recorder::Frame& previous = recorder.frames[i - 1];
        qint64 changeMs = previous.hostMs - startMs + 1;
        while (changeMs < horizon && shownAt(changeMs) == shownAt(previous.hostMs - startMs))
            ++changeMs;
        const double changeAt = (origin + (changeMs + startMs) * 1e6) / 1e6;
        const double due = std::max(changeAt, previous.fineNs / 1e6 + framePeriodMs);
        const double late = frame.fineNs / 1e6 - due;
        f.worstLateMs = std::max(f.worstLateMs, late);
        if (trace && (late > 5 || std::abs(frame.x - shownAt(ms)) > 1))
            std::printf("  frame %zu at %lld ms (%.2f): x %d, loop %d, %.1f ms late, %.1f ms "
                        "after the previous\n",
                        i, qlonglong(ms), frame.fineNs / 1e6 - (origin / 1e6 + startMs), frame.x,
                        shownAt(ms), late, (frame.fineNs - previous.fineNs) / 1e6);
    }
    return f;
}

// The literal step loop at this speed, its CPU as it prints it and its context switches.
struct Yardstick
{
    double cpuPercent = -1;
    double switches = 0;
};

Yardstick runYardstick(const QString& program, int speed, double seconds)
{
    Yardstick y;
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, {QString::number(speed), QString::number(seconds)});
    if (!process.waitForFinished(int(seconds * 1000) + 30000))
        return y;
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    // "... cpu 0.554 s = 11.1% of one core"
    const int eq = int(out.lastIndexOf(QLatin1Char('=')));
    const int pc = int(out.lastIndexOf(QLatin1Char('%')));
    if (eq >= 0 && pc > eq)
        y.cpuPercent = out.mid(eq + 1, pc - eq - 1).trimmed().toDouble();
    y.switches = (after.ru_nvcsw - before.ru_nvcsw) / seconds;
    return y;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Options parse(const QStringList& args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--seconds"))
            o.seconds = next.toDouble(), ++i;
        else if (a == QLatin1String("--wait"))
            o.wait = next.toInt(), ++i;
        else if (a == QLatin1String("--rounds"))
            o.rounds = std::max(1, next.toInt()), ++i;
        else if (a == QLatin1String("--yardstick"))
            o.yardstick = next, ++i;
        else if (a == QLatin1String("--full"))
            o.full = true;
        else if (a == QLatin1String("--speeds")) {
            o.speeds.clear();
            for (const QString& s : next.split(QLatin1Char(',')))
                o.speeds << s.toInt();
            ++i;
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Options options = parse(app.arguments());
    JapaneseFaces::install();

    QTemporaryDir settingsDir;
    Form1 face;
    face.settingsPath = settingsDir.filePath(QStringLiteral("scroll_cost.in4"));
    if (options.full) {
        face.Load();
    } else {
        face.setPanelPicture(Form1::builtInPanel());
        face.move(0, 0);
        face.show();
    }
    while (!face.windowHandle() || !face.windowHandle()->isExposed())
        runFor(0.05);
    ChimeiCtl_DX& display = *face.ChimeiCtl;

    std::printf("platform %s, screen %.2f Hz, %s, %d-cell name, ScrollStartWait %d, %.0f s "
                "per run, %d round(s)\n",
                qPrintable(QGuiApplication::platformName()),
                face.screen() ? face.screen()->refreshRate() : 0.0,
                options.full ? "whole program" : "face alone", int(kName.size()), options.wait,
                options.seconds, options.rounds);
    std::printf("%6s | %7s %9s %9s %9s %8s %8s | %7s %9s | %6s\n", "speed", "cpu %", "wakeups/s",
                "switch/s", "paints/s", "worst px", "late ms", "ref %", "switch/s", "ratio");

    for (int speed : options.speeds) {
        std::vector<double> cpu, wake, sw, paints, dist, late, refCpu, refSw;
        for (int round = 0; round < options.rounds; ++round) {
            const Figures f = measure(display, speed, options);
            cpu.push_back(f.cpuPercent);
            wake.push_back(f.timerWakeups);
            sw.push_back(f.threadSwitches);
            paints.push_back(f.repaints);
            dist.push_back(f.worstDistancePx);
            late.push_back(f.worstLateMs);
            if (!options.yardstick.isEmpty()) {
                const Yardstick y = runYardstick(options.yardstick, speed, options.seconds);
                refCpu.push_back(y.cpuPercent);
                refSw.push_back(y.switches);
            }
        }
        const auto worst = [](const std::vector<double>& v) {
            return *std::max_element(v.begin(), v.end());
        };
        const double ours = median(cpu);
        const double theirs = median(refCpu);
        std::printf("%6d | %7.3f %9.1f %9.1f %9.1f %8.0f %8.1f | %7.1f %9.0f | %6.1f\n", speed,
                    ours, median(wake), median(sw), median(paints), worst(dist), worst(late),
                    refCpu.empty() ? 0.0 : theirs, refSw.empty() ? 0.0 : median(refSw),
                    refCpu.empty() || ours <= 0 ? 0.0 : theirs / ours);
        std::fflush(stdout);
    }
    return 0;
}
