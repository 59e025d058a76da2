// Loading and applying the settings file, and saving it, through the real options window
// and real display elements standing in for the main window.
#include "bench/HeadlessBenchmarkMain.h"
#include "display/ChimeiCtl_DX.h"
#include "display/DisplayStyle.h"
#include "display/Lum_Degit.h"
#include "settings/OptionTargets.h"
#include "settings/SettingsTargets.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "support/OptionControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>

namespace {

// The main window's elements and the control panel's values, without the windows.
class Targets final : public OptionTargets, public SettingsTargets
{
public:
    Targets()
    {
        for (auto& d : degits)
            d = new Lum_Degit(&face);
        for (auto& t : clocks)
            t = new Lum_Degit(&face);
        chimei = new ChimeiCtl_DX(&face);
    }
    void SetSeiriNumVisible(bool) override {}
    void SeirikenNumSet(qint16, qint16) override {}
    void SetDigitColours(const DigitColours& colours) override
    {
        for (Lum_Degit* d : degits)
            applyTo(*d, colours);
        for (Lum_Degit* t : clocks)
            applyTo(*t, colours);
    }
    void SetStopNameStyle(const StopNameStyle& style) override { applyTo(*chimei, style); }
    DigitFormats GetDigitFormats() override
    {
        DigitFormats formats{};
        for (size_t i = 0; i < degits.size(); ++i)
            formats[i] = {degits[i]->Shift(), degits[i]->ZeroMode(), degits[i]->FillZero()};
        return formats;
    }
    void RestoreDigitFormats(const DigitFormats& formats) override
    {
        for (size_t i = 0; i < degits.size(); ++i) {
            degits[i]->setZeroMode(formats[i].ZeroMode);
            degits[i]->setShift(formats[i].Shift);
            degits[i]->setFillZero(formats[i].FillZero);
            degits[i]->setValue(QStringLiteral(" "));
        }
    }
    qint16 SelectedBacklightMode() override { return 0; }
    void Option4_Click(qint16) override {}
    void ClearCompanyList() override {}
    void SetPreviewSize(qint32, qint32) override {}
    void AddCompanies(const QStringList&) override {}
    void SetExtraOptions(const ExtraOptions&) override {}
    CtrlDataInfo GetCtrlDataInfo() override { return ctrl; }
    SettingsError SetCtrlDataInfo(const CtrlDataInfo& info) override
    {
        ctrl = info;
        return {};
    }
    FormInfo GetFormInfo() override { return form; }
    void SetFormInfo(const FormInfo& info) override { form = info; }

    QWidget face;
    std::array<Lum_Degit*, 24> degits{};
    std::array<Lum_Degit*, 2> clocks{};
    ChimeiCtl_DX* chimei = nullptr;
    CtrlDataInfo ctrl{0, 120, 1500, 0, 1, 15 * 900, 15 * 600};
    FormInfo form{15 * 10, 15 * 20};
};

// A settings file with every text in use and non-default choices.
void fill(frmOption& o)
{
    optionControls(o).Text2[0]->setText(QStringLiteral("/home/driver/運賃データ"));
    optionControls(o).Text2[1]->setText(QStringLiteral("/home/driver/放送データ"));
    for (QLineEdit* t : optionControls(o).txtSelectSound)
        if (t)
            t->setText(QStringLiteral("/home/driver/サウンド/チャイム.wav"));
    for (QLineEdit* t : optionControls(o).txtSelectPanel)
        t->setText(QStringLiteral("/home/driver/パネル/panel.bmp"));
    optionControls(o).Combo2->setCurrentIndex(3);
    optionControls(o).Combo3->setCurrentIndex(1);
    optionControls(o).Combo5->setCurrentIndex(2);
    optionControls(o).Combo6->setCurrentIndex(1);
    optionControls(o).Check3[3]->setChecked(true);
    optionControls(o).Combo4[4]->setCurrentIndex(99);
}

// "OK": what the controls show becomes the options.
void confirm(frmOption& o)
{
    optionControls(o).Command4->click();
}

void BM_LoadAndApplySettings(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("first.in4"));
    const QString path = dir.filePath(QStringLiteral("karimoa.in4"));
    Targets targets;
    frmOption option(&targets);
    mdlIniIoEx::SaveSettings(option.options(), targets, plain);
    fill(option);
    optionControls(option).Check1->setChecked(false);
    optionControls(option).Option3[1]->setChecked(true);
    optionControls(option).chkUseSeiriPrev->setChecked(true);
    confirm(option);
    mdlIniIoEx::SaveSettings(option.options(), targets, path);
    // The two files take turns, so every load changes the controls and their dependent
    // controls follow, as at a real start.
    bool first = true;
    for (auto _ : state) {
        const SettingsError e = mdlIniIoEx::LoadSettings(option, targets, first ? plain : path);
        benchmark::DoNotOptimize(e.number);
        first = !first;
    }
}
BENCHMARK(BM_LoadAndApplySettings)->Unit(benchmark::kMillisecond);

void BM_SaveSettings(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("karimoa.in4"));
    Targets targets;
    frmOption option(&targets);
    fill(option);
    confirm(option);
    for (auto _ : state) {
        const SettingsError e = mdlIniIoEx::SaveSettings(option.options(), targets, path);
        benchmark::DoNotOptimize(e.number);
    }
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

// The options window as the start makes it: loaded, hidden, its display options applied,
// its records read as a save would read them.
void BM_OptionsWindowAtStart(benchmark::State& state)
{
    Targets targets;
    for (auto _ : state) {
        frmOption option(&targets);
        option.SetProp();
        benchmark::DoNotOptimize(option.GetOptionInfo());
    }
}
BENCHMARK(BM_OptionsWindowAtStart)->Unit(benchmark::kMillisecond);

// The same window with its pages built, as when it is first shown.
void BM_OptionsWindowWithPages(benchmark::State& state)
{
    Targets targets;
    for (auto _ : state) {
        frmOption option(&targets);
        option.SetProp();
        benchmark::DoNotOptimize(optionControls(option).Option1[0]);
    }
}
BENCHMARK(BM_OptionsWindowWithPages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runHeadlessBenchmarks(argc, argv);
}
