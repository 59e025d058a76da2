/*
 * Passes what the options window and the settings code ask for on to the window that holds the
 * control. Cells, labels, stop name and window place are reached on the main window directly,
 * while the backlight, company list, preview and panel state go through ctl(), which may have to
 * create the panel first.
 */
#include "windows/WindowTargets.h"

#include "display/ChimeiCtl_DX.h"
#include "display/Lum_Degit.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include <QComboBox>
#include <QLabel>

void WindowTargets::SetSeiriNumVisible(bool visible)
{
    for (int i = 1; i <= 24; ++i)
        m_main.lblSeiriNum[i]->setVisible(visible);
}

void WindowTargets::SeirikenNumSet(qint16 nScheme, qint16 nZeroFill)
{
    m_main.SeirikenNumSet(nScheme, nZeroFill);
}

void WindowTargets::SetDigitColours(const DigitColours& colours)
{
    for (int i = 1; i <= SettingsData::DegitCount; ++i)
        if (Lum_Degit* digit = m_main.Degit[i])
            applyTo(*digit, colours);
    // The two clock cells take the same colours as the fare cells.
    for (Lum_Degit* clock : m_main.TimeDegit)
        if (clock)
            applyTo(*clock, colours);
}

void WindowTargets::SetStopNameStyle(const StopNameStyle& style)
{
    if (m_main.ChimeiCtl)
        applyTo(*m_main.ChimeiCtl, style);
}

qint16 WindowTargets::SelectedBacklightMode()
{
    return m_main.ctl().selectedBacklight();
}

void WindowTargets::Option4_Click(qint16 Index)
{
    m_main.ctl().Option4_Click(Index);
}

void WindowTargets::ClearCompanyList()
{
    m_main.ctl().Combo1->clear();
}

void WindowTargets::SetPreviewSize(qint32 nWidth, qint32 nHeight)
{
    m_main.ctl().SetPreviewSize(nWidth, nHeight);
}

QComboBox* WindowTargets::CompanyList()
{
    return m_main.ctl().Combo1;
}

SettingsTargets::DigitFormats WindowTargets::GetDigitFormats()
{
    DigitFormats formats{};
    for (int i = 1; i <= SettingsData::DegitCount; ++i) {
        if (const Lum_Degit* digit = m_main.Degit[i]) {
            // Cells count from 1 and the saved formats from 0, so Degit[24] goes to formats[23]. A
            // cell that does not exist keeps its value-initialised entry.
            DegitSetInfo& d = formats[static_cast<size_t>(i - 1)];
            d.ZeroMode = digit->ZeroMode();
            d.Shift = digit->Shift();
            d.FillZero = digit->FillZero();
        }
    }
    return formats;
}

void WindowTargets::RestoreDigitFormats(const DigitFormats& formats)
{
    for (int i = 1; i <= SettingsData::DegitCount; ++i) {
        Lum_Degit* digit = m_main.Degit[i];
        if (!digit)
            continue;
        const DegitSetInfo& d = formats[static_cast<size_t>(i - 1)];
        digit->setZeroMode(d.ZeroMode);
        digit->setShift(d.Shift);
        digit->setFillZero(d.FillZero);
        // The blank goes in after the three format settings, so the cell does not keep a number
        // that was set under the old format.
        digit->setValue(QStringLiteral(" "));
    }
}

CtrlDataInfo WindowTargets::GetCtrlDataInfo()
{
    return m_main.ctl().GetCtrlDataInfo();
}

SettingsError WindowTargets::SetCtrlDataInfo(const CtrlDataInfo& info)
{
    return m_main.ctl().SetCtrlDataInfo(info);
}

FormInfo WindowTargets::GetFormInfo()
{
    return m_main.GetFormInfo();
}

void WindowTargets::SetFormInfo(const FormInfo& info)
{
    m_main.SetFormInfo(info);
}
