/*
 * Forwards each request from the options window and the settings file to the window that owns the
 * control, either the main window itself or the control panel reached through m_main.ctl().
 * Nothing is stored here but the reference, so the main window must outlive this object, and the
 * panel is asked for afresh at each call.
 */
#include "windows/WindowTargets.h"

#include "windows/Form1.h"
#include "windows/frmCtl.h"

void WindowTargets::SetSeiriNumVisible(bool visible)
{
    m_main.setTicketLabelsVisible(visible);
}

void WindowTargets::SeirikenNumSet(qint16 nScheme, qint16 nZeroFill)
{
    m_main.SeirikenNumSet(nScheme, nZeroFill);
}

void WindowTargets::SetDigitColours(const DigitColours& colours)
{
    m_main.setDigitColours(colours);
}

void WindowTargets::SetStopNameStyle(const StopNameStyle& style)
{
    m_main.setStopNameStyle(style);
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
    m_main.ctl().clearCompanies();
}

void WindowTargets::SetPreviewSize(qint32 nWidth, qint32 nHeight)
{
    m_main.ctl().SetPreviewSize(nWidth, nHeight);
}

void WindowTargets::AddCompanies(const QStringList& names)
{
    m_main.ctl().addCompanies(names);
}

void WindowTargets::SetExtraOptions(const ExtraOptions& options)
{
    m_main.ctl().applyExtraOptions(options);
}

SettingsTargets::DigitFormats WindowTargets::GetDigitFormats()
{
    return m_main.digitFormats();
}

void WindowTargets::RestoreDigitFormats(const DigitFormats& formats)
{
    m_main.restoreDigitFormats(formats);
}

CtrlDataInfo WindowTargets::GetCtrlDataInfo()
{
    return m_main.ctl().GetCtrlDataInfo();
}

SettingsError WindowTargets::SetCtrlDataInfo(const CtrlDataInfo& info)
{
    // The panel stops at the first value it refuses, so after a failure part of info is already
    // applied; the error goes back unchanged.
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
