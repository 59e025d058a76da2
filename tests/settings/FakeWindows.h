#pragma once

#include "display/ChimeiCtl_DX.h"
#include "display/Lum_Degit.h"
#include "settings/OptionTargets.h"
#include "settings/SettingsTargets.h"

#include <QComboBox>
#include <QList>
#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>

// Stands in for the main window and the control panel: real digit elements and a real
// stop-name display, and plain fields for the labels, the backlight switch and the
// control panel's values, so tests see exactly what the options window and the settings
// load applied, and in which order.
class FakeWindows final : public OptionTargets, public SettingsTargets
{
public:
    FakeWindows()
    {
        for (int i = 1; i <= 24; ++i)
            degit[static_cast<size_t>(i)] = new Lum_Degit(&face);
        for (auto& t : timeDegit)
            t = new Lum_Degit(&face);
        chimei = new ChimeiCtl_DX(&face);
    }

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
    Lum_Degit* Degit(int nIndex) override
    {
        return nIndex >= 1 && nIndex <= 24 ? degit[static_cast<size_t>(nIndex)] : nullptr;
    }
    Lum_Degit* TimeDegit(int nIndex) override
    {
        return nIndex >= 0 && nIndex <= 1 ? timeDegit[static_cast<size_t>(nIndex)] : nullptr;
    }
    ChimeiCtl_DX* ChimeiCtl() override { return chimei; }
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
    QComboBox* CompanyList() override
    {
        calls << QStringLiteral("CompanyList");
        return &companies;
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

    QWidget face;
    QComboBox companies;
    std::array<Lum_Degit*, 25> degit{};
    std::array<Lum_Degit*, 2> timeDegit{};
    ChimeiCtl_DX* chimei = nullptr;

    bool labelsVisible = false;
    qint16 backlight = 0;
    CtrlDataInfo ctrl = startCtrl();
    FormInfo form;
    QStringList calls;
    std::function<void()> onOption4Click; // sees the other windows' state at that moment
};
