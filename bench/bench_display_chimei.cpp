// Costs of the stop-name display: drawing a 40-cell name with and without its glyphs
// cached, one scroll step, and the CPU share of ten seconds of real scrolling.
#include "display/ChimeiCtl_DX.h"
#include "support/ScriptedHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Forty cells: 38 distinct full-width characters and two half-width pairs.
QString fortyCells()
{
    return QStringLiteral("国立大学附属病院前経由新港ターミナル行県立総合運動公園東口ABCD北"
                          "側のりば");
}

// Forty cells of characters that fortyCells() does not use.
QString otherFortyCells()
{
    return QStringLiteral("北海道札幌市中央区南一条西丁目交差点角地下鉄駅出口前広場停留所"
                          "番線乗換案内板横断歩道橋");
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_SetChimei40CellsUncached(benchmark::State& state)
{
    const QString name = fortyCells();
    for (auto _ : state) {
        state.PauseTiming();
        auto chimei = std::make_unique<ChimeiCtl_DX>(); // a fresh glyph cache
        state.ResumeTiming();
        chimei->SetChimei(name);
        benchmark::DoNotOptimize(chimei->stripImage().constBits());
        state.PauseTiming();
        chimei.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetChimei40CellsUncached)->Unit(benchmark::kMillisecond);

void BM_SetChimei40CellsCached(benchmark::State& state)
{
    ChimeiCtl_DX chimei;
    const QString name = fortyCells();
    chimei.SetChimei(name);
    for (auto _ : state) {
        chimei.SetChimei(name);
        benchmark::DoNotOptimize(chimei.stripImage().constBits());
    }
}
BENCHMARK(BM_SetChimei40CellsCached)->Unit(benchmark::kMicrosecond);

void BM_ScrollStep(benchmark::State& state)
{
    ScriptedHost host; // its clock moves only when the benchmark moves it
    ChimeiCtl_DX chimei;
    chimei.setSpeed(200);
    chimei.setScrollStartWait(0);
    chimei.SetChimei(fortyCells());
    for (auto _ : state) {
        host.advance(1); // one step: move, compose the window picture, schedule a repaint
        chimei.tickScroll();
        benchmark::DoNotOptimize(chimei.stripX());
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

// Ten seconds of a long name scrolling on the real timer and clock, shown on screen.
void BM_ScrollTenSecondsCpu(benchmark::State& state)
{
    for (auto _ : state) {
        ChimeiCtl_DX chimei;
        chimei.show();
        chimei.setSpeed(100);
        chimei.setScrollStartWait(1500);
        chimei.SetChimei(fortyCells());
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        loop.exec();
        const double cpu = cpuSeconds() - cpuBefore;
        const double elapsed = wall.elapsed() / 1000.0;
        state.counters["cpu_percent"] = 100.0 * cpu / elapsed;
        state.counters["cpu_ms"] = cpu * 1000.0;
        state.counters["strip_x"] = chimei.stripX();
    }
}
BENCHMARK(BM_ScrollTenSecondsCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The figures are taken headless; a machine without a display would not start at all.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        // The very first name of a process: the font database is set up by whatever text
        // a window shows first, then the two Japanese faces are opened for the name.
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(QFontMetrics(QApplication::font()).height());
        const double database = timer.nsecsElapsed() / 1e6;
        timer.restart();
        ChimeiCtl_DX chimei; // opens both faces
        const double creation = timer.nsecsElapsed() / 1e6;
        timer.restart();
        chimei.SetChimei(fortyCells());
        const double gothic = timer.nsecsElapsed() / 1e6;
        timer.restart();
        chimei.setFontMode(1);
        chimei.SetChimei(fortyCells());
        const double mincho = timer.nsecsElapsed() / 1e6;
        timer.restart();
        chimei.setFontMode(0);
        chimei.SetChimei(otherFortyCells());
        const double other = timer.nsecsElapsed() / 1e6;
        std::printf("process start: font database %.2f ms, element created %.2f ms; first "
                    "40-cell name %.2f ms (Gothic), %.2f ms (Mincho)\n",
                    database, creation, gothic, mincho);
        std::printf("then a 40-cell name of other characters: %.2f ms\n", other);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
