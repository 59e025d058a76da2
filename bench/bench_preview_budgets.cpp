// Budgets of the ticket preview's plug-in work: reading a plug-in (parsing its text, and
// the check that a kept plug-in is unchanged), drawing a barcode ticket at 96 dpi and on a
// screen of twice the pixels, and drawing the worst plug-in the format's limits allow
// (budget: under 50 ms at every stop), at full size and as the panel shows it.
#include "display/JapaneseFaces.h"
#include "preview/Fd4.h"
#include "preview/TicketPlugin.h"
#include "preview/TicketCheck.h"
#include "preview/TicketPluginFile.h"
#include "support/WorstTicketPlugin.h"

#include "HeadlessBenchmarkMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString sample(const char* name)
{
    const QDir bench = QFileInfo(QStringLiteral(__FILE__)).dir();
    return bench.filePath(QStringLiteral("../samples/plugins/") + QLatin1String(name));
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : QByteArray();
}

void BM_ParsePlugin(benchmark::State& state, const char* name)
{
    const QByteArray bytes = bytesOf(sample(name));
    for (auto _ : state) {
        const TicketPluginRead read = parseTicketPlugin(bytes);
        if (!read.ok())
            state.SkipWithError("the sample plug-in was refused");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK_CAPTURE(BM_ParsePlugin, plain, "plain.4SP")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ParsePlugin, barcode, "barcode.4SP")->Unit(benchmark::kMicrosecond);

// A file read and parsed from disk, every time (a fresh store each round).
void BM_ReadPluginFile(benchmark::State& state)
{
    const QString path = sample("barcode.4SP");
    for (auto _ : state) {
        TicketPluginFile store;
        benchmark::DoNotOptimize(store.read(path));
    }
}
BENCHMARK(BM_ReadPluginFile)->Unit(benchmark::kMicrosecond);

// What every stop pays: the look at the file that finds it unchanged.
void BM_KeptPlugin(benchmark::State& state)
{
    const QString path = sample("barcode.4SP");
    TicketPluginFile store;
    store.read(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.read(path));
}
BENCHMARK(BM_KeptPlugin)->Unit(benchmark::kMicrosecond);

void BM_DrawTicket(benchmark::State& state, const char* name, qreal ratio)
{
    const QString path = sample(name);
    QImage image(qRound(220 * ratio), qRound(93 * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    qint16 ticket = 1;
    for (auto _ : state) {
        image.fill(Qt::white);
        FD4_DrawSeiriken(path, image, QStringLiteral("県立図書館・美術館入口"),
                         QStringLiteral("01-11-2008"), QStringLiteral("08:05:09"), 12, ticket, 3,
                         0);
        ticket = static_cast<qint16>(ticket % 150 + 1); // new barcode data every time
    }
}
BENCHMARK_CAPTURE(BM_DrawTicket, barcode, "barcode.4SP", 1.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawTicket, barcode_x2, "barcode.4SP", 2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawTicket, plain, "plain.4SP", 1.0)->Unit(benchmark::kMicrosecond);

// The worst plug-in at one font size (its glyph budget spent on glyphs of that size), drawn
// as the preview draws it at every stop: at full size (the tool, the full-size window) or
// reduced to the panel's area, on a screen of the given scale.
void BM_DrawWorst(benchmark::State& state)
{
    const int fontPixels = int(state.range(0));
    const qreal ratio = state.range(1) / 100.0;
    const bool panel = state.range(2) != 0;
    QTemporaryDir dir;
    const QString path = writeWorstTicketPlugin(dir.path(), fontPixels);
    PlgInfo info;
    if (FD4_GetPlgInfo(path, info) == 0) {
        state.SkipWithError(qPrintable(ticketPluginRefusal(path)));
        return;
    }
    const QSize size(info.Width, info.Height);
    const qreal scale = ratio * (panel ? TicketCheck::panelScale(size) : 1.0);
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    qint16 ticket = 1;
    for (auto _ : state) {
        image.fill(Qt::white);
        FD4_DrawSeiriken(path, image, QStringLiteral("県立中央図書館・総合医療センター東口入口")
                                          .repeated(4)
                                          .left(64),
                         QStringLiteral("12-28-2088"), QStringLiteral("18:58:58"), 99999, ticket,
                         301, 31);
        ticket = static_cast<qint16>(ticket % 300 + 1);
    }
}
BENCHMARK(BM_DrawWorst)
    ->ArgNames({"font", "scale%", "panel"})
    ->ArgsProduct({{16, 64, 65, 200, 400}, {100}, {0, 1}})
    ->Args({64, 200, 0})
    ->Args({64, 200, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    JapaneseFaces::install();
    return runHeadlessBenchmarks(argc, argv);
}
