// Redraw cost of the fare cells: one data step assigns Value to 24 four-cell elements of
// size class 2 in the bold face. Budget: the whole step under 1 ms.
#include "bench/HeadlessBenchmarkMain.h"
#include "display/Lum_Degit.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

std::unique_ptr<Lum_Degit> fareCell()
{
    auto degit = std::make_unique<Lum_Degit>();
    degit->setDegitSize(2);
    degit->setDegitStyle(1);
    degit->setKeta(4);
    return degit;
}

// One element, changing fares (the glyph images are made once per colour and reused).
void BM_FareCellSetValue(benchmark::State& state)
{
    auto degit = fareCell();
    qint16 fare = 100;
    for (auto _ : state) {
        degit->setValue(fare);
        fare = fare >= 9990 ? qint16(100) : qint16(fare + 10);
        benchmark::DoNotOptimize(degit->backingImage().constBits());
    }
}
BENCHMARK(BM_FareCellSetValue);

// The data step: 24 cells, each a new fare.
void BM_DataStep24Cells(benchmark::State& state)
{
    std::array<std::unique_ptr<Lum_Degit>, 24> cells;
    for (auto& cell : cells)
        cell = fareCell();
    qint16 base = 100;
    for (auto _ : state) {
        for (int i = 0; i < 24; ++i)
            cells[i]->setValue(qint16(base + 10 * i));
        base = base >= 9000 ? qint16(100) : qint16(base + 10);
    }
}
BENCHMARK(BM_DataStep24Cells)->Unit(benchmark::kMicrosecond);

// The first draw of a new element in a new colour: glyph images made from the vectors.
void BM_FareCellFirstDraw(benchmark::State& state)
{
    qint32 color = 0x102030;
    for (auto _ : state) {
        state.PauseTiming();
        auto degit = fareCell();
        degit->setValue(QStringLiteral("1234"));
        state.ResumeTiming();
        degit->setDegitForeColor(++color);
    }
}
BENCHMARK(BM_FareCellFirstDraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runHeadlessBenchmarks(argc, argv);
}
