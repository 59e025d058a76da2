#pragma once

#include "settings/OptionTargets.h"
#include "settings/SettingsTargets.h"

#include <QList>

#include <functional>

// Stands in for the main window and the control panel: plain fields that record what the
// options window and the settings load hand over (the labels, the digits' settings and
// colours, the stop-name look, the backlight switch, the control panel's values), and the
// order of the calls, so tests see exactly what was applied.
class FakeWindows final : public OptionTargets, public SettingsTargets
{
public:
    // OptionTargets and SettingsTargets
    void SetSeiriNumVisible(bool visible) override
    {
        labelsVisible = visible;
        calls << QStringLiteral("labels %1").arg(visible);
    }
    void SeirikenNumSet(qint16 nScheme, qint16 nZeroFill) override
    {
        calls << QStringLiteral("SeirikenNumSet %1 %2").arg(nScheme).arg(nZeroFill);
    }
    void SetDigitColours(const DigitColours& colours) override { digitColours = colours; }
    void SetStopNameStyle(const StopNameStyle& style) override { stopName = style; }
    qint16 SelectedBacklightMode() override { return backlight; }
    void Option4_Click(qint16 Index) override
    {
        calls << QStringLiteral("Option4_Click %1").arg(Index);
        if (onOption4Click)
            onOption4Click();
    }
    void ClearCompanyList() override
    {
        calls << QStringLiteral("ClearCompanyList");
        companies.clear();
    }
    void SetPreviewSize(qint32 nWidth, qint32 nHeight) override
    {
        calls << QStringLiteral("SetPreviewSize %1 %2").arg(nWidth).arg(nHeight);
    }
    void AddCompanies(const QStringList& names) override
    {
        calls << QStringLiteral("AddCompanies");
        companies += names;
    }
    void SetExtraOptions(const ExtraOptions& options) override { extra = options; }

    DigitFormats GetDigitFormats() override { return formats; }
    void RestoreDigitFormats(const DigitFormats& restored) override
    {
        formats = restored;
        digitsBlanked = true;
    }
    CtrlDataInfo GetCtrlDataInfo() override { return ctrl; }
    SettingsError SetCtrlDataInfo(const CtrlDataInfo& info) override
    {
        calls << QStringLiteral("SetCtrlDataInfo");
        ctrl.CtlLeft = info.CtlLeft;
        ctrl.CtlTop = info.CtlTop;
        // The control panel's scroll bars refuse positions outside their ranges.
        if (info.ScrollSpeed < 1 || info.ScrollSpeed > 2000)
            return SettingsError::invalidProperty();
        ctrl.ScrollSpeed = info.ScrollSpeed;
        if (info.ScrollWait < 0 || info.ScrollWait > 3000)
            return SettingsError::invalidProperty();
        ctrl.ScrollWait = info.ScrollWait;
        ctrl.EntryMode = info.EntryMode;
        ctrl.PreviewOpen = info.PreviewOpen;
        ctrl.NightFare = info.NightFare;
        return {};
    }
    FormInfo GetFormInfo() override { return form; }
    void SetFormInfo(const FormInfo& info) override
    {
        calls << QStringLiteral("SetFormInfo");
        form = info;
    }

    // What a start places before the settings are loaded.
    static CtrlDataInfo startCtrl() { return {0, 1, 0, 0, 0, 15 * 1000, 15 * 600}; }

    QStringList companies;
    ExtraOptions extra;

    bool labelsVisible = false;
    DigitFormats formats{};
    bool digitsBlanked = false; // RestoreDigitFormats blanked the fare digits
    DigitColours digitColours;
    StopNameStyle stopName;
    qint16 backlight = 0;
    CtrlDataInfo ctrl = startCtrl();
    FormInfo form;
    QStringList calls;
    std::function<void()> onOption4Click; // sees the other windows' state at that moment
};
