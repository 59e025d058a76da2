// Budgets of what riders see on the unit's face:
//  - an alternation (the fares with the child fares, the stop name with its kana and English)
//    costs at most one repaint of each element that changes, per change, and no wake-up in
//    between changes;
//  - a stop request, from the press to the lamp painted, under 5 ms.
// Run by hand: build/default/bench/bench_windows_riders (headless unless a platform is named;
// the alternation run takes about seven seconds of wall time).
#include "HeadlessBenchmarkMain.h"

#include "display/AlternationTimer.h"
#include "display/ChimeiCtl_DX.h"
#include "display/Lum_Degit.h"
#include "route/FareFile.h"
#include "route/StopNamesFile.h"
#include "settings/frmOption.h"
#include "sound/mdlSndAPI.h"
#include "support/ScriptedHost.h"
#include "windows/FaceLamp.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <map>
#include <memory>

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Counts the paints of the face's elements and the wake-ups of the alternations' timers.
class Counter final : public QObject
{
public:
    std::map<const QObject*, int> paints;
    int wakeups = 0;
    QElapsedTimer sinceMark;
    qint64 lampPaintedNs = -1;
    const QObject* lamp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints[watched];
            if (watched == lamp && lampPaintedNs < 0)
                lampPaintedNs = sinceMark.nsecsElapsed();
        }
        if (event->type() == QEvent::Timer && qobject_cast<AlternationTimer*>(watched->parent()))
            ++wakeups;
        return false;
    }
};

// The unit with the options given on, route 12 set and stepped to its second stop: eight
// stops with short names (no scrolling), every fare cell lit, kana and English for each.
struct Unit
{
    ScopedSoundPlayer sound;
    QTemporaryDir dir;
    std::unique_ptr<Form1> form;

    explicit Unit(const ExtraOptions& extra)
    {
        std::vector<RouteRow> rows;
        std::vector<StopNameForms> names;
        for (int r = 1; r <= 8; ++r) {
            RouteRow row;
            row.StopName = QStringLiteral("駅前%1").arg(r);
            for (int c = 1; c <= RouteRow::ValueCount; ++c)
                row.Value(c) = qint16(150 + 10 * r + c);
            rows.push_back(row);
            names.push_back({row.StopName, QStringLiteral("えきまえ%1").arg(r),
                             QStringLiteral("Ekimae %1").arg(r)});
        }
        write(QStringLiteral("12.hy3"), FareFile::encode(rows).bytes);
        write(QStringLiteral("12names.csv"), StopNamesFile::encode(names));
        {
            // The start and the set's three seconds at once; afterwards the real clock.
            ScriptedHost host;
            form = std::make_unique<Form1>();
            form->settingsPath = dir.filePath(QStringLiteral("bench.in4"));
            form->Load();
            OptionInfo folders = form->option().GetOptionInfo();
            folders.dataDir.FareDataDir = dir.path();
            form->option().setOptions(folders);
            form->option().setExtraOptions(extra);
            form->ctl().setRouteOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
        }
        // A stop shown on the real clock: the alternations count from now.
        form->ctl().press({PanelAction::Target::StepForward});
    }

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

void BM_Alternation(benchmark::State& state)
{
    ExtraOptions extra;
    extra.childFares = true;
    extra.childFareSeconds = 1;
    extra.nameForms = ExtraOptions::NameForms::KanaAndEnglish;
    extra.nameSeconds = 1;
    Unit unit(extra);
    Form1& face = *unit.form;
    Counter counter;
    for (QObject* child : face.findChildren<QObject*>())
        child->installEventFilter(&counter);
    const QList<AlternationTimer*> alternations = face.findChildren<AlternationTimer*>();
    int changes = 0;
    for (AlternationTimer* alternation : alternations)
        QObject::connect(alternation, &AlternationTimer::phaseChanged, alternation,
                         [&changes] { ++changes; });

    for (auto _ : state) {
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents); // what the step left to paint
        counter.paints.clear();
        counter.wakeups = 0;
        changes = 0;
        const double cpuStart = cpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(6300, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = cpuSeconds() - cpuStart;

        int digitPaints = 0;
        int namePaints = 0;
        int markPaints = 0;
        for (const auto& [object, paints] : counter.paints) {
            if (qobject_cast<const Lum_Degit*>(object))
                digitPaints += paints;
            else if (qobject_cast<const ChimeiCtl_DX*>(object))
                namePaints += paints;
            else if (dynamic_cast<const FaceLamp*>(object))
                markPaints += paints;
        }
        // Six seconds at one second each: six changes of the fares (24 cells each) and six
        // of the name.
        const double fareChanges = changes / 2.0;
        const double nameChanges = changes / 2.0;
        state.counters["changes"] = changes;
        state.counters["wakeups_per_change"] = double(counter.wakeups) / std::max(changes, 1);
        state.counters["cell_paints_per_cell_change"] = digitPaints / (24.0 * fareChanges);
        state.counters["name_paints_per_change"] = namePaints / nameChanges;
        state.counters["mark_paints_per_fare_change"] = markPaints / fareChanges;
        state.counters["cpu_us_per_change"] = 1e6 * cpu / std::max(changes, 1);
    }
}
BENCHMARK(BM_Alternation)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StopRequestPressToLamp(benchmark::State& state)
{
    ExtraOptions extra;
    extra.stopRequest = true;
    Unit unit(extra);
    Form1& face = *unit.form;
    frmCtl& ctl = face.ctl();
    Counter counter;
    const QList<FaceLamp*> lamps = face.findChildren<FaceLamp*>();
    for (FaceLamp* lamp : lamps) {
        lamp->installEventFilter(&counter);
        if (lamp->isVisible())
            counter.lamp = lamp;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    int lit = 0;
    double paintBeganUs = 0;
    for (auto _ : state) {
        counter.lampPaintedNs = -1;
        counter.sinceMark.start();
        // The whole press, the lamp's paint within it (and the chime and the button after
        // it): an upper bound of the press to the lamp painted.
        ctl.press({PanelAction::Target::StopRequest});
        const qint64 pressed = counter.sinceMark.nsecsElapsed();
        const qint64 painted = counter.lampPaintedNs;
        state.SetIterationTime(painted >= 0 ? double(pressed) / 1e9 : 1.0);
        lit += face.stopRequestLit() && painted >= 0;
        paintBeganUs += painted / 1e3;
        // The next stop puts it out; back again, which leaves it out.
        ctl.press({PanelAction::Target::StepForward});
        ctl.press({PanelAction::Target::StepBack});
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    state.counters["lit_and_painted"] = benchmark::Counter(lit, benchmark::Counter::kAvgIterations);
    state.counters["lamp_paint_began_us"] =
        benchmark::Counter(paintBeganUs, benchmark::Counter::kAvgIterations);
}
// Each press is followed by two data steps to put the lamp out again: a fixed count keeps
// the run short.
BENCHMARK(BM_StopRequestPressToLamp)
    ->UseManualTime()
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runHeadlessBenchmarks(argc, argv);
}
