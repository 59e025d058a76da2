// What DispData shows for one stop: 24 fares doubled, four information digits.
#include "route/FarePanel.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FarePanelDispData(benchmark::State& state)
{
    RouteRow row;
    row.StopName = QStringLiteral("市立図書館・文化会館前");
    row.TicketNo = 14;
    // Column 3 holds -1 among positive fares; the others run from 170 at i = 1 to 1660 at i = 150,
    // well inside qint16.
    for (int i = 1; i <= 150; ++i)
        row.Value(i) = qint16(i == 3 ? -1 : 160 + 10 * i);
    FarePanel::Inputs in;
    in.nIndex = 14;
    in.StartSection = 1;
    in.RouteText = QStringLiteral("00012");
    in.lateNight = true;
    in.Check3 = {true, true, true, true};
    in.countFromZero = true;
    in.Combo4 = {1, 2, 3, 4, 25};
    in.Combo6 = 1;
    // The row and the inputs are built once above, so the timing covers DispData and the View it
    // returns.
    for (auto _ : state) {
        FarePanel::View view = FarePanel::DispData(row, in);
        benchmark::DoNotOptimize(view);
    }
}
BENCHMARK(BM_FarePanelDispData);

} // namespace

BENCHMARK_MAIN();
