#pragma once

#include "settings/OptionTargets.h"
#include "settings/SettingsTargets.h"

class Form1;

// The windows as the options window and the settings file see them: the main window's
// elements and labels, the control panel's backlight switch and its saved state. Each call
// goes to the window that owns the control.
class WindowTargets final : public OptionTargets, public SettingsTargets
{
public:
    explicit WindowTargets(Form1& main)
        : m_main(main)
    {
    }

    // OptionTargets
    void SetSeiriNumVisible(bool visible) override;
    void SeirikenNumSet(qint16 nScheme, qint16 nZeroFill) override;
    void SetDigitColours(const DigitColours& colours) override;
    void SetStopNameStyle(const StopNameStyle& style) override;
    qint16 SelectedBacklightMode() override;
    void Option4_Click(qint16 Index) override;
    void ClearCompanyList() override;
    void SetPreviewSize(qint32 nWidth, qint32 nHeight) override;
    void AddCompanies(const QStringList& names) override;
    void SetExtraOptions(const ExtraOptions& options) override;

    // SettingsTargets
    DigitFormats GetDigitFormats() override;
    void RestoreDigitFormats(const DigitFormats& formats) override;
    CtrlDataInfo GetCtrlDataInfo() override;
    SettingsError SetCtrlDataInfo(const CtrlDataInfo& info) override;
    FormInfo GetFormInfo() override;
    void SetFormInfo(const FormInfo& info) override;

private:
    Form1& m_main;
};
