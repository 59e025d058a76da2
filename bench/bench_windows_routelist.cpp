// The route list of a fare folder of 1,000 routes (budget: shown within 100 ms of F2):
// the files read for what the list shows, and the dialog built and painted. The folder is
// made once, in the system's temporary folder; the page cache holds it after the first
// run, as it does for a folder a driver opens twice. Run with --benchmark_min_time=... for
// steadier figures; QT_QPA_PLATFORM=xcb under an X server measures a real paint.
#include "HeadlessBenchmarkMain.h"
#include "route/FareFile.h"
#include "route/RouteList.h"
#include "windows/RouteListDialog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

constexpr int Routes = 1000;
constexpr int StopsPerRoute = 40;

// Route r has 40 stops with names of six to nine double-byte characters and every value
// column used, about 13 KB a file.
QString folder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        for (int r = 1; r <= Routes; ++r) {
            std::vector<RouteRow> rows(StopsPerRoute);
            for (int e = 0; e < StopsPerRoute; ++e) {
                RouteRow& row = rows[std::size_t(e)];
                row.StopName = QStringLiteral("市立総合病院前%1").arg(QString(e % 4, u'東'));
                row.TicketNo = qint16(e + 1);
                for (int i = 1; i <= RouteRow::ValueCount; ++i)
                    row.Value(i) = qint16(170 + 10 * i);
            }
            QFile file(dir.filePath(QStringLiteral("%1.hy3").arg(r)));
            if (!file.open(QIODevice::WriteOnly) || file.write(FareFile::encode(rows).bytes) < 0)
                return false;
        }
        return true;
    }();
    return made ? dir.path() : QString();
}

void BM_ReadRouteList(benchmark::State& state)
{
    const QString path = folder();
    if (path.isEmpty())
        state.SkipWithError("fixture");
    for (auto _ : state) {
        const std::vector<RouteList::Entry> entries = RouteList::read(path);
        if (entries.size() != std::size_t(Routes))
            state.SkipWithError("routes missing");
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_ReadRouteList)->Unit(benchmark::kMillisecond);

// What F2 costs until the list is on the screen: read, build, show, paint.
void BM_ShowRouteList(benchmark::State& state)
{
    const QString path = folder();
    if (path.isEmpty())
        state.SkipWithError("fixture");
    for (auto _ : state) {
        RouteListDialog dialog(path, RouteList::read(path), nullptr);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            state.SkipWithError("not exposed");
        dialog.repaint();
        state.PauseTiming();
        dialog.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowRouteList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runHeadlessBenchmarks(argc, argv);
}
