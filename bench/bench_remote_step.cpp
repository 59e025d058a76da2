// Budget of a remote data step: a Step call sent over the session bus, carried out by
// the unit (the fares and the stop name shown) and answered. Run it inside a bus of its
// own:  dbus-run-session -- build/default/bench/bench_remote_step
//
// Both ends live in this process on two connections, so the process CPU time counts the
// caller's side too (and the bus library's thread): an upper bound of the unit's share.
// The direct press of the same button, without the bus, is measured beside it.
#include "BenchRoute.h"
#include "display/JapaneseFaces.h"
#include "remote/RemoteControl.h"
#include "route/FareFile.h"
#include "settings/frmOption.h"
#include "support/OptionControls.h"
#include "support/ScriptedHost.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include <QApplication>
#include <QComboBox>
#include <QDBusMessage>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A unit with route 12 set, served on the session bus, and a caller's connection.
struct ServedUnit
{
    ScriptedHost host; // answers at once: the set's pause takes no time
    QTemporaryDir dir;
    Form1 form;
    std::unique_ptr<RemoteControl> remote;
    QDBusConnection caller{QString()};
    QString served;
    int direction = 1;

    ServedUnit()
    {
        writeBenchRoute(dir.filePath(QStringLiteral("12.hy3")));
        form.settingsPath = dir.filePath(QStringLiteral("bench.in4"));
        form.Load();
        optionControls(form.option()).Text2[0]->setText(dir.path());
        optionControls(form.option()).Combo6->setCurrentIndex(1);
        form.option().SetProp();
        remote = std::make_unique<RemoteControl>(form);
        served = remote->serve(QDBusConnection::sessionBus());
        caller = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                               QStringLiteral("bench-caller"));
        remote->unit().setRoute(QStringLiteral("12"), QStringLiteral("1"));
    }
    ~ServedUnit()
    {
        remote.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("bench-caller"));
    }

    // Forward to the last stop, then back to the first, and so on.
    int nextDirection()
    {
        const DataIo& data = form.ctl().data();
        if (data.CurIndex() == data.RowCount() - 1)
            direction = -1;
        else if (data.CurIndex() == 0)
            direction = 1;
        return direction;
    }
};

void BM_RemoteStep(benchmark::State& state)
{
    ServedUnit unit;
    if (!unit.served.isEmpty() || !unit.caller.isConnected()) {
        state.SkipWithError("no session bus: run inside dbus-run-session");
        return;
    }
    for (auto _ : state) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(UnitService::ServiceName, UnitService::ObjectPath,
                                           UnitService::Interface, QStringLiteral("Step"));
        call << unit.nextDirection();
        // Waits in a local loop, in which the unit (on the same thread) takes the call.
        const QDBusMessage reply = unit.caller.call(call, QDBus::BlockWithGui);
        if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool()) {
            state.SkipWithError("the step was not answered true");
            return;
        }
    }
}
BENCHMARK(BM_RemoteStep)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
// The user-interface thread alone: the caller's marshalling and the unit's handler.
BENCHMARK(BM_RemoteStep)->Name("BM_RemoteStep/ui_thread")->Unit(benchmark::kMicrosecond);

// The same press without the bus, its repaints included: what the unit's own handler and
// the painting cost.
void BM_PressedStep(benchmark::State& state)
{
    ServedUnit unit;
    for (auto _ : state) {
        const RemoteAnswer answer = unit.remote->unit().step(unit.nextDirection());
        benchmark::DoNotOptimize(answer.ok);
        // The repaints the step posted, as the remote caller's loop lets them run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}
BENCHMARK(BM_PressedStep)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    JapaneseFaces::install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
