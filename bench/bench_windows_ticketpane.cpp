// What a stop costs the control panel's ticket preview with the worst plug-in the format's
// limits allow: the ticket drawn for the panel (reduced) and, with the full-size window
// open, at full size, handed to the widgets and painted. Each round is a new stop whose
// stop name has glyphs the stop before did not. "budget" is each round's wall time as a
// share of the 50 ms a stop may take. For a screen of twice the pixels run it with
// QT_SCALE_FACTOR=2.
#include "HeadlessBenchmarkMain.h"
#include "display/JapaneseFaces.h"
#include "preview/Fd4.h"
#include "support/WorstTicketPlugin.h"
#include "windows/TicketPreviewPane.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>

namespace {

void BM_StopInThePane(benchmark::State& state)
{
    const bool fullSizeOpen = state.range(1) != 0;
    QTemporaryDir dir;
    const QString path = writeWorstTicketPlugin(dir.path(), int(state.range(0)));
    PlgInfo info;
    if (FD4_GetPlgInfo(path, info) == 0) {
        state.SkipWithError(qPrintable(ticketPluginRefusal(path)));
        return;
    }
    QWidget panel;
    panel.resize(800, 400);
    auto* picture = new QLabel(&panel);
    auto* menu = new QMenu(&panel);
    auto* copy = new QAction(&panel);
    TicketPreviewPane pane(picture, menu, copy, &panel);
    pane.setTicketSize(QSize(info.Width, info.Height));
    panel.show();
    if (fullSizeOpen)
        pane.showFullSize();
    const auto stop = [&](int n) {
        pane.draw(path, worstTicketStop(n));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // the widgets painted
    };
    int n = 0;
    stop(n);
    qint64 spent = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        stop(++n);
        spent += timer.nsecsElapsed();
    }
    state.counters["ratio"] = picture->devicePixelRatioF();
    state.counters["budget"] =
        benchmark::Counter(double(spent) / 50e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StopInThePane)
    ->ArgNames({"font", "fullsize"})
    ->ArgsProduct({{16, 64, 400}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    JapaneseFaces::install();
    return runHeadlessBenchmarks(argc, argv);
}
