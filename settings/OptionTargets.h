#pragma once

#include "display/DisplayStyle.h"
#include "settings/ExtraOptions.h"

#include <QStringList>
#include <QtGlobal>

// What the options window applies to the other windows when its settings are applied
// (frmOption::SetProp) or restored (frmOption::SetOptionInfo). The windows implement it;
// the options window never sees the windows' own classes.
class OptionTargets
{
public:
    virtual ~OptionTargets() = default;

    // Step 1: all 24 ticket-number labels lblSeiriNum(1..24) shown or hidden.
    virtual void SetSeiriNumVisible(bool visible) = 0;

    // Step 2: the ticket-number label texts for a scheme (the Combo2 index, -1 when
    // nothing is selected) and the zero-fill flag (the Check2 value).
    virtual void SeirikenNumSet(qint16 nScheme, qint16 nZeroFill) = 0;

    // Step 3: the colours of the fare digits Degit(1) to Degit(24) and the clock digits
    // TimeDegit(0) and TimeDegit(1).
    virtual void SetDigitColours(const DigitColours& colours) = 0;

    // Step 4: the look of the main window's stop-name display.
    virtual void SetStopNameStyle(const StopNameStyle& style) = 0;

    // Step 5: the control panel's backlight mode whose button is selected (0 OFF, else
    // 1 ON1, else 2 ON2), and its switch, which re-applies the panel picture and the
    // ticket-number colour for that mode.
    virtual qint16 SelectedBacklightMode() = 0;
    virtual void Option4_Click(qint16 Index) = 0;

    // Step 6: the options beyond the settings file (the stop request, child fares, the stop
    // names' other forms); also whenever they are restored from their own file.
    virtual void SetExtraOptions(const ExtraOptions& options) = 0;

    // The plug-in choice empties the control panel's company list Combo1 before a new
    // plug-in is read.
    virtual void ClearCompanyList() = 0;

    // A plug-in read by SetPlgin gives the control panel's preview picture its size in
    // pixels and adds its company names to the control panel's company list.
    virtual void SetPreviewSize(qint32 nWidth, qint32 nHeight) = 0;
    virtual void AddCompanies(const QStringList& names) = 0;
};
