// Loading a user reading table of the largest size it may have (1 MiB), and reading an
// announcement against it. Budget: the load in under 100 ms.

#include "speech/ReadingTable.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

// 本1 … 本81513 ホ: every entry starting with the same character.
QByteArray sharedFirstCharacter()
{
    QByteArray bytes;
    for (int n = 1; bytes.size() < ReadingTable::MaxFileBytes - 16; ++n)
        bytes += QStringLiteral("本%1\tホ\n").arg(n).toUtf8();
    return bytes;
}

// Names of two to eight kanji with readings of up to 16 kana, as a town's table of local
// names would hold them, up to 1 MiB.
QByteArray varied()
{
    QByteArray bytes;
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    while (bytes.size() < ReadingTable::MaxFileBytes - 128) {
        QString written;
        const int kanji = 2 + int(next() % 7);
        for (int k = 0; k < kanji; ++k)
            written += QChar(char16_t(0x4E00 + next() % 0x5000));
        QString reading;
        const int kana = 2 + int(next() % 15);
        for (int k = 0; k < kana; ++k)
            reading += QChar(char16_t(0x30A2 + next() % 80));
        bytes += (written + u'\t' + reading + u'\n').toUtf8();
    }
    return bytes;
}

void loadTable(benchmark::State& state, const QByteArray& bytes)
{
    qsizetype entries = 0;
    for (auto _ : state) {
        const ReadingTable table = ReadingTable::parse(bytes);
        entries = table.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["entries"] = double(entries);
}

void BM_LoadSharedFirstCharacter(benchmark::State& state)
{
    loadTable(state, sharedFirstCharacter());
}
BENCHMARK(BM_LoadSharedFirstCharacter)->Unit(benchmark::kMillisecond);

void BM_LoadVaried(benchmark::State& state)
{
    loadTable(state, varied());
}
BENCHMARK(BM_LoadVaried)->Unit(benchmark::kMillisecond);

// Every place of a 100-character announcement looked up in the full table.
void BM_MatchAnnouncement(benchmark::State& state)
{
    const ReadingTable table = ReadingTable::parse(sharedFirstCharacter());
    const QString text = QStringLiteral("次は、本町一丁目です。本81513番のりばから発車します。")
                             .repeated(3)
                             .left(100);
    for (auto _ : state) {
        int found = 0;
        for (qsizetype i = 0; i < text.size(); ++i)
            found += table.match(text, i) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MatchAnnouncement)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
