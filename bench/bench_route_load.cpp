// Loading a full fare file of 301 rows, from disk through the route table.
#include "route/DataIo.h"
#include "route/FareFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 301 rows with names of 12 double-byte characters and every value column used.
std::vector<RouteRow> fullRoute()
{
    std::vector<RouteRow> rows(301);
    for (int e = 1; e <= 301; ++e) {
        RouteRow& row = rows[std::size_t(e - 1)];
        // Only the last digit of the row number is appended, so row 301 ends in 1 just as row 1
        // does and the name length stays the same.
        row.StopName = QStringLiteral("県立総合運動公園野球場%1").arg(e % 10);
        row.TicketNo = qint16(e);
        // The largest value, at e = 301 and i = 150, is 170 + 1500 + 301 = 1971, which fits a
        // qint16.
        for (int i = 1; i <= 150; ++i)
            row.Value(i) = qint16(170 + 10 * i + e);
    }
    return rows;
}

void BM_LoadFullFareFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const FareFile::Encoded encoded = FareFile::encode(fullRoute());
    QFile file(dir.filePath(QStringLiteral("301.hy3")));
    if (!encoded.ok() || !file.open(QIODevice::WriteOnly) || file.write(encoded.bytes) < 0) {
        state.SkipWithError("fixture");
        return;
    }
    // Flushes QFile's buffer before the timed loads; without it they could find the file short.
    file.close();
    DataIo io;
    for (auto _ : state) {
        const LoadOutcome outcome = io.load(dir.path(), QStringLiteral("00301"), 1);
        benchmark::DoNotOptimize(outcome);
        if (!outcome.ok())
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadFullFareFile)->Unit(benchmark::kMicrosecond);

void BM_ParseFullFareFile(benchmark::State& state)
{
    const FareFile::Encoded encoded = FareFile::encode(fullRoute());
    // The rows are encoded once and stay in memory, so no file access is timed here; 301 matches
    // the rows fullRoute() makes.
    for (auto _ : state) {
        FareFile::Records records = FareFile::readRecords(encoded.bytes, 301);
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_ParseFullFareFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
