#include "windows/WindowTargets.h"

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

Lum_Degit* WindowTargets::Degit(int nIndex)
{
    return nIndex >= 0 && nIndex <= 24 ? m_main.Degit[nIndex] : nullptr;
}

Lum_Degit* WindowTargets::TimeDegit(int nIndex)
{
    return nIndex >= 0 && nIndex <= 1 ? m_main.TimeDegit[nIndex] : nullptr;
}

ChimeiCtl_DX* WindowTargets::ChimeiCtl()
{
    return m_main.ChimeiCtl;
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
