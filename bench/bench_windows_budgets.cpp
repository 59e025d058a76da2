// Budgets of the assembled windows: start to the first painted frame, one data step from
// the click to the repainted face, and the resident memory of a running unit.
#include "BenchRoute.h"
#include "display/JapaneseFaces.h"
#include "route/FareFile.h"
#include "support/OptionControls.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include "ProcStatus.h"
#include "settings/frmOption.h"
#include "support/ScriptedHost.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

QString settingsPathIn(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("bench.in4"));
}

double residentMegabytes()
{
    return procStatusNumber(QStringLiteral("/proc/self/status"), "VmRSS") / 1024.0;
}

void BM_StartToFirstFrame(benchmark::State& state)
{
    ScriptedHost host; // answers at once: the set's pause and any box take no time
    QTemporaryDir dir;
    for (auto _ : state) {
        auto form = std::make_unique<Form1>();
        form->settingsPath = settingsPathIn(dir);
        form->Load();
        // The first frame of both windows, painted as the screen would show them.
        benchmark::DoNotOptimize(form->grab());
        benchmark::DoNotOptimize(form->ctl().grab());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
// The first run pays for font loading and glyph caches: report it on its own.
BENCHMARK(BM_StartToFirstFrame)
    ->Name("StartToFirstFrame/cold")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrame)->Name("StartToFirstFrame/warm")->Unit(benchmark::kMillisecond);

void BM_DataStep(benchmark::State& state)
{
    ScriptedHost host; // answers at once: the set's pause and any box take no time
    QTemporaryDir dir;
    writeBenchRoute(dir.filePath(QStringLiteral("12.hy3")));
    Form1 form;
    form.settingsPath = settingsPathIn(dir);
    form.Load();
    optionControls(form.option()).Text2[0]->setText(dir.path());
    optionControls(form.option()).Combo6->setCurrentIndex(1);
    form.option().SetProp();
    frmCtl& ctl = form.ctl();
    ctl.CommandButton1_Click(10);
    ctl.CommandButton1_Click(1);
    ctl.CommandButton1_Click(2);
    ctl.Command1_Click(1);

    int direction = 1;
    for (auto _ : state) {
        if (ctl.data().CurIndex() == ctl.data().RowCount() - 1)
            direction = 0;
        else if (ctl.data().CurIndex() == 0)
            direction = 1;
        ctl.Command2_Click(direction);
        form.repaint();
    }
    state.counters["resident_MB"] = residentMegabytes();
}
BENCHMARK(BM_DataStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer appStart;
    appStart.start();
    QApplication app(argc, argv);
    JapaneseFaces::install();
    std::fprintf(stderr, "application object: %.1f ms\n", appStart.nsecsElapsed() / 1e6);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fprintf(stderr, "resident at the end: %.1f MB\n", residentMegabytes());
    return 0;
}
