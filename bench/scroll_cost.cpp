// What the stop-name scroll costs as a user runs it: the unit's face in a real window on
// the X server it is given, a 12-cell name scrolling for a number of seconds at each speed.
// Prints, per speed, the CPU of one core (getrusage), the scroll timer's wake-ups and the
// main thread's voluntary context switches per second, repaints of the display per
// second, the worst distance of a painted frame from where the one-millisecond step loop
// has the strip at the frame's own millisecond (its paint's, or its place on the frame
// grid), the worst distance of a frame from the evenly moving strip where it moves more
// than a pixel a frame ("uneven", with how far the strip moved from frame to frame), and
// the worst lateness of a frame. With --yardstick it runs the literal step loop beside
// it, speed by speed in the same minute, and prints the ratio of the two CPU figures.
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
// SCROLL_COST_TRACE=1 in the environment lists every frame that is off the loop or the
// even line by more than a pixel, or late by more than 5 ms.
//
// Measured by hand, never by the tests: the figures depend on the machine and its load.

#include "ProcStatus.h"
#include "base/Clock.h"
#include "display/ChimeiCtl_DX.h"
#include "display/JapaneseFaces.h"
#include "display/ScrollTimeline.h"
#include "windows/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

const QString kName = QStringLiteral("県立中央病院前経由新港行"); // 12 full-width cells

struct RunOptions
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
    double worstDistancePx = 0; // from the loop's strip at the frame's own millisecond
    double worstUnevenPx = -1;  // from the evenly moving strip; -1: under a pixel a frame
    int framesOffLine = 0;      // more than a pixel from it
    double worstLateMs = 0;
    std::map<int, int> moves; // pixels moved from one frame to the next, and how often
};

double cpuSeconds(const rusage& r)
{
    return r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec +
           r.ru_stime.tv_usec / 1e6;
}

// Voluntary context switches of the calling thread: each is one sleep that ended.
long threadVoluntarySwitches()
{
    return procStatusNumber(QStringLiteral("/proc/thread-self/status"), "voluntary_ctxt_switches");
}

// Counts what happens to the display while it scrolls: paints, with the time and the
// strip's place, and the wake-ups of its scroll timer.
class Recorder : public QObject
{
public:
    struct Frame
    {
        qint64 hostMs;      // the clock the display steps by, as the paint began
        qint64 fineNs;      // the same moment, finer
        qint64 hostAfterMs; // the display's clock once the paint was done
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
        if (watched == &m_display && event->type() == QEvent::Paint) {
            // The display reads the clock again in its paint event, and a millisecond may
            // begin between a stamp taken here and that reading: the frame then shows the
            // next millisecond's step. So the filter runs the paint itself, between two
            // stamps, and reads the place it painted straight after.
            Frame frame{Clock::current().monotonicMs(), m_fine.nsecsElapsed(), 0, 0};
            static_cast<QObject&>(m_display).event(event);
            frame.hostAfterMs = Clock::current().monotonicMs();
            frame.x = m_display.stripX();
            frames.push_back(frame);
            return true;
        }
        if (event->type() == QEvent::Timer)
            ++timerEvents;
        return false;
    }

    void setOn(bool on) { m_on = on; }

    std::vector<Frame> frames;
    long timerEvents = 0;

private:
    ChimeiCtl_DX& m_display;
    const QElapsedTimer& m_fine;
    bool m_on = false;
};

void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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

Figures measure(ChimeiCtl_DX& display, int speed, const RunOptions& options)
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
    // A frame shows the loop's strip at a millisecond of its own: the one its paint read the
    // clock at, or, a frame less than a period late, its place on the frame grid.
    const auto loopDistance = [&](const Recorder::Frame& frame) {
        int nearest = INT_MAX;
        for (qint64 ms = frame.hostMs - startMs - qint64(std::ceil(framePeriodMs));
             ms <= frame.hostAfterMs - startMs; ++ms)
            nearest = std::min(nearest, std::abs(frame.x - shownAt(ms)));
        return nearest;
    };
    // Evenness, where the strip moves more than a pixel a frame: the frames of a run (each
    // within one and a half periods of the one before, no wrap in between) lie on a line
    // that falls by what the loop covers in a period, at the run's median height. The
    // scroll's first frame, a millisecond after the start, shows the first step at once
    // and begins no run.
    const double perFrame = (speed / 200 + speed / 200.0) * framePeriodMs;
    const bool fast = std::abs(perFrame) > 1;
    const size_t n = recorder.frames.size();
    std::vector<double> late(n, 0);
    std::vector<double> onLine(n, 0); // x raised by the ideal fall since the run began
    std::vector<size_t> runOf(n, 0);  // the first frame of each frame's run
    for (size_t i = 1; i < n; ++i) {
        const Recorder::Frame& frame = recorder.frames[i];
        // A frame is due when the step loop first shows something new after the previous
        // frame, but not before a frame period has passed since it.
        const Recorder::Frame& previous = recorder.frames[i - 1];
        qint64 changeMs = previous.hostMs - startMs + 1;
        while (changeMs < horizon && shownAt(changeMs) == shownAt(previous.hostMs - startMs))
            ++changeMs;
        const double changeAt = (origin + (changeMs + startMs) * 1e6) / 1e6;
        const double due = std::max(changeAt, previous.fineNs / 1e6 + framePeriodMs);
        late[i] = frame.fineNs / 1e6 - due;
        f.worstLateMs = std::max(f.worstLateMs, late[i]);

        const int moved = previous.x - frame.x;
        const bool wrapped = speed > 0 ? moved < 0 : moved > 0;
        if (i > 1 && !wrapped)
            ++f.moves[moved];
        const bool newRun =
            i == 1 || wrapped || frame.fineNs - previous.fineNs >= 1.5e6 * framePeriodMs;
        runOf[i] = newRun ? i : runOf[i - 1];
        onLine[i] = frame.x + perFrame * double(i - runOf[i]);
    }
    std::vector<double> offLine(n, 0);
    if (fast) {
        f.worstUnevenPx = 0;
        for (size_t first = 1; first < n;) {
            size_t end = first;
            while (end < n && runOf[end] == first)
                ++end;
            std::vector<double> heights(onLine.begin() + qsizetype(first),
                                        onLine.begin() + qsizetype(end));
            const double line = median(heights);
            for (size_t i = first; i < end; ++i) {
                offLine[i] = std::abs(onLine[i] - line);
                f.worstUnevenPx = std::max(f.worstUnevenPx, offLine[i]);
                f.framesOffLine += offLine[i] > 1 ? 1 : 0;
            }
            first = end;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const Recorder::Frame& frame = recorder.frames[i];
        const int distance = loopDistance(frame);
        f.worstDistancePx = std::max(f.worstDistancePx, double(distance));
        if (trace && i > 0 && (late[i] > 5 || distance > 1 || offLine[i] > 1)) {
            const Recorder::Frame& previous = recorder.frames[i - 1];
            const qint64 ms = frame.hostMs - startMs;
            std::printf("  frame %zu at %lld ms (%.2f): x %d, loop %d, moved %d, %.1f px off the "
                        "even line, %.1f ms late, %.1f ms after the previous\n",
                        i, qlonglong(ms), frame.fineNs / 1e6 - (origin / 1e6 + startMs), frame.x,
                        shownAt(ms), previous.x - frame.x, offLine[i], late[i],
                        (frame.fineNs - previous.fineNs) / 1e6);
        }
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

RunOptions parse(const QStringList& args)
{
    RunOptions o;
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
    const RunOptions options = parse(app.arguments());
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
    ChimeiCtl_DX& display = *face.findChild<ChimeiCtl_DX*>();

    std::printf("platform %s, screen %.2f Hz, %s, %d-cell name, ScrollStartWait %d, %.0f s "
                "per run, %d round(s)\n",
                qPrintable(QGuiApplication::platformName()),
                face.screen() ? face.screen()->refreshRate() : 0.0,
                options.full ? "whole program" : "face alone", int(kName.size()), options.wait,
                options.seconds, options.rounds);
    std::printf("%6s | %7s %9s %9s %9s %8s %8s %8s | %7s %9s | %6s\n", "speed", "cpu %",
                "wakeups/s", "switch/s", "paints/s", "worst px", "uneven", "late ms", "ref %",
                "switch/s", "ratio");

    for (int speed : options.speeds) {
        std::vector<double> cpu, wake, sw, paints, dist, uneven, late, refCpu, refSw;
        std::map<int, int> moves;
        int offLine = 0;
        int frames = 0;
        for (int round = 0; round < options.rounds; ++round) {
            const Figures f = measure(display, speed, options);
            cpu.push_back(f.cpuPercent);
            wake.push_back(f.timerWakeups);
            sw.push_back(f.threadSwitches);
            paints.push_back(f.repaints);
            dist.push_back(f.worstDistancePx);
            uneven.push_back(f.worstUnevenPx);
            for (const auto& [pixels, count] : f.moves)
                moves[pixels] += count;
            offLine += f.framesOffLine;
            frames += int(f.repaints * options.seconds + 0.5);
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
        const QByteArray unevenText =
            worst(uneven) < 0 ? QByteArray("-") : QByteArray::number(worst(uneven), 'f', 2);
        std::printf("%6d | %7.3f %9.1f %9.1f %9.1f %8.0f %8s %8.1f | %7.1f %9.0f | %6.1f\n", speed,
                    ours, median(wake), median(sw), median(paints), worst(dist),
                    unevenText.constData(), worst(late), refCpu.empty() ? 0.0 : theirs,
                    refSw.empty() ? 0.0 : median(refSw),
                    refCpu.empty() || ours <= 0 ? 0.0 : theirs / ours);
        if (worst(uneven) >= 0) {
            std::printf("%6s   %d of %d frames more than 1 px off the even line; moved per frame:",
                        "", offLine, frames);
            for (const auto& [pixels, count] : moves)
                std::printf(" %d px × %d", pixels, count);
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
