// The data step with the ticket preview on (the barcode sample, or the worst plug-in the
// format's limits allow, which the panel shows reduced), beside the same step with it off:
// the difference is what the preview costs a stop (the drawing of the barcode ticket and
// everything around it: date and time texts, the look at the plug-in file, the clear,
// the hand-over to the picture).
#include "BenchRoute.h"
#include "HeadlessBenchmarkMain.h"
#include "display/JapaneseFaces.h"
#include "settings/frmOption.h"
#include "support/OptionControls.h"
#include "support/ScriptedHost.h"
#include "support/WorstTicketPlugin.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

void BM_DataStepWithPreview(benchmark::State& state)
{
    // 0 off, 1 the barcode sample, 2 the worst plug-in the format's limits allow.
    const bool previewOn = state.range(0) != 0;
    ScriptedHost host; // answers at once: the set's pause takes no time
    QTemporaryDir dir;
    writeBenchRoute(dir.filePath(QStringLiteral("12.hy3")));
    Form1 form;
    form.settingsPath = dir.filePath(QStringLiteral("bench.in4"));
    form.Load();
    frmOption& options = form.option();
    optionControls(options).Text2[0]->setText(dir.path());
    const QString plugin = state.range(0) == 2
                               ? writeWorstTicketPlugin(dir.path(), 64)
                               : QStringLiteral(KARIMOA_SOURCE_DIR "/samples/plugins/barcode.4SP");
    if (options.SetPlgin(plugin) == 0) {
        state.SkipWithError("the sample plug-in was refused");
        return;
    }
    optionControls(options).txtSeiriPlgDir->setText(plugin);
    optionControls(options).chkUseSeiriPrev->setChecked(previewOn);
    options.Command4_Click(); // OK: the options window stores what its controls show
    frmCtl& ctl = form.ctl();
    ctl.CommandButton1_Click(10);
    ctl.CommandButton1_Click(1);
    ctl.CommandButton1_Click(2);
    ctl.Command1_Click(1);
    if (ctl.data().RowCount() == 0) {
        state.SkipWithError("the route was not set");
        return;
    }

    int direction = 1;
    for (auto _ : state) {
        if (ctl.data().CurIndex() == ctl.data().RowCount() - 1)
            direction = 0;
        else if (ctl.data().CurIndex() == 0)
            direction = 1;
        ctl.Command2_Click(direction);
    }
}
BENCHMARK(BM_DataStepWithPreview)
    ->ArgName("preview")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    JapaneseFaces::install();
    return runHeadlessBenchmarks(argc, argv);
}
