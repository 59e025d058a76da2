// Budgets of the ticket preview's plug-in work: reading a plug-in (parsing its text, and
// the check that a kept plug-in is unchanged), drawing a barcode ticket at 96 dpi and on a
// screen of twice the pixels, and drawing the worst plug-in the format's limits allow
// (budget: under 50 ms at every stop, the panel's and the full-size window's drawing
// together), at scales 1, 1.5 and 2.
#include "display/JapaneseFaces.h"
#include "preview/Fd4.h"
#include "preview/TicketCheck.h"
#include "preview/TicketPainter.h"
#include "preview/TicketPlugin.h"
#include "preview/TicketPluginFile.h"
#include "support/WorstTicketPlugin.h"

#include "HeadlessBenchmarkMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString sample(const char* name)
{
    return QStringLiteral(KARIMOA_SOURCE_DIR "/samples/plugins/") + QLatin1String(name);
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
// as the preview draws it at every stop, each round a new stop whose name has glyphs the
// stop before did not (what the last stop's drawing made is kept, as in the program), on a
// screen of the given scale: the panel's reduced ticket, the ticket at full size (the
// full-size window, the tool), or both, as a stop does while the full-size window is open.
// "budget" is each round's wall time as a share of the 50 ms a stop may take.
enum class View
{
    Full,
    Panel,
    Both
};

struct WorstTicket
{
    QTemporaryDir dir;
    QString path;
    QSize size;
};

bool writeWorst(benchmark::State& state, WorstTicket& worst, int fontPixels)
{
    worst.path = writeWorstTicketPlugin(worst.dir.path(), fontPixels);
    PlgInfo info;
    if (FD4_GetPlgInfo(worst.path, info) == 0) {
        state.SkipWithError(qPrintable(ticketPluginRefusal(worst.path)));
        return false;
    }
    worst.size = QSize(info.Width, info.Height);
    return true;
}

QImage surface(QSize ticket, qreal scale)
{
    QImage image((QSizeF(ticket) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    return image;
}

void drawStop(const QString& path, QImage& image, const FarePanel::TicketPreviewData& data)
{
    image.fill(Qt::white);
    FD4_DrawSeiriken(path, image, data.stopName, data.dateText, data.timeText, data.routeNumber,
                     data.ticketNo, data.nIndex, qint16(data.companyIndex));
}

void reportBudget(benchmark::State& state, qint64 nanoseconds)
{
    state.counters["budget"] =
        benchmark::Counter(double(nanoseconds) / 50e6, benchmark::Counter::kAvgIterations);
}

void BM_DrawWorst(benchmark::State& state)
{
    const qreal ratio = state.range(1) / 100.0;
    const auto view = View(state.range(2));
    WorstTicket worst;
    if (!writeWorst(state, worst, int(state.range(0))))
        return;
    QImage panel = surface(worst.size, ratio * TicketCheck::panelScale(worst.size));
    QImage full = surface(worst.size, ratio);
    int stop = 0;
    drawStop(worst.path, panel, worstTicketStop(stop));
    drawStop(worst.path, full, worstTicketStop(stop));
    qint64 spent = 0;
    for (auto _ : state) {
        const FarePanel::TicketPreviewData data = worstTicketStop(++stop);
        QElapsedTimer timer;
        timer.start();
        if (view != View::Full)
            drawStop(worst.path, panel, data);
        if (view != View::Panel)
            drawStop(worst.path, full, data);
        spent += timer.nsecsElapsed();
    }
    reportBudget(state, spent);
}
BENCHMARK(BM_DrawWorst)
    ->ArgNames({"font", "scale%", "view"})
    ->ArgsProduct({{16, 64, 88, 125, 400},
                   {100, 150, 200},
                   {int(View::Full), int(View::Panel), int(View::Both)}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The first ticket a plug-in draws (just chosen, or on a screen of another scale): nothing
// made before, every glyph, picture and barcode made anew.
void BM_DrawWorstFirst(benchmark::State& state)
{
    const qreal ratio = state.range(1) / 100.0;
    WorstTicket worst;
    if (!writeWorst(state, worst, int(state.range(0))))
        return;
    const auto read = TicketPluginFile::shared().read(worst.path);
    QImage full = surface(worst.size, ratio);
    int stop = 0;
    qint64 spent = 0;
    for (auto _ : state) {
        const FarePanel::TicketPreviewData data = worstTicketStop(++stop);
        QElapsedTimer timer;
        timer.start();
        full.fill(Qt::white);
        TicketPainter::draw(read->value(), full, data); // a cache of its own, empty
        spent += timer.nsecsElapsed();
    }
    reportBudget(state, spent);
}
BENCHMARK(BM_DrawWorstFirst)
    ->ArgNames({"font", "scale%"})
    ->ArgsProduct({{16, 64, 88, 125, 400}, {100, 150, 200}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The ticket of a plug-in just chosen, in a program that has drawn tickets before, as the
// panel shows it (reduced) or at full size (the full-size window): the fonts at the sizes
// drawn are made, and every glyph rendered, for the first time in the process. One draw a
// row, and a row means that only in a process of its own (the rows after it find the
// glyphs it rendered):
//   bench_preview_budgets --benchmark_filter='DrawWorstChosen/font:16/scale%:200/view:0/'
void BM_DrawWorstChosen(benchmark::State& state)
{
    const qreal ratio = state.range(1) / 100.0;
    const auto view = View(state.range(2));
    for (const char* name : {"barcode.4SP", "plain.4SP"}) {
        PlgInfo info;
        if (FD4_GetPlgInfo(sample(name), info) == 0) {
            state.SkipWithError("a sample plug-in was refused");
            return;
        }
        QImage before = surface(QSize(info.Width, info.Height), ratio);
        drawStop(sample(name), before, worstTicketStop(0));
    }
    WorstTicket worst;
    if (!writeWorst(state, worst, int(state.range(0))))
        return;
    QImage image = surface(
        worst.size, view == View::Panel ? ratio * TicketCheck::panelScale(worst.size) : ratio);
    qint64 spent = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        drawStop(worst.path, image, worstTicketStop(1));
        spent += timer.nsecsElapsed();
    }
    reportBudget(state, spent);
}
BENCHMARK(BM_DrawWorstChosen)
    ->ArgNames({"font", "scale%", "view"})
    ->ArgsProduct({{16, 64, 88, 125, 400}, {100, 150, 200}, {int(View::Full), int(View::Panel)}})
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    JapaneseFaces::install();
    return runHeadlessBenchmarks(argc, argv);
}
