#pragma once

#include "route/DataIo.h"

#include <QString>

// What the route set and the data step ask of the windows. The control panel implements
// it; tests record the calls.
class RouteSetActions
{
public:
    virtual ~RouteSetActions() = default;

    // Plays a sound file on a channel ("S1" ... "S4"), waiting for its end or not.
    virtual void SndPlay(const QString& file, const QString& channel, bool wait, int pause) = 0;

    // Reads the broadcast file folder + routeNumber + "tp.csv". The folder is empty or ends
    // with the separator; the route number has no leading zeros.
    virtual void TapeLoad(const QString& folder, const QString& routeNumber) = 0;

    // The set is refused (a message box with the OK button, no title and no icon, and the
    // text of the refusal); what was set before stays.
    virtual void refuseSet(const LoadRefusal& refusal) = 0;

    // The keypad's two entry fields changed (Label2(0) route, Label2(2) section).
    virtual void showKeypadEntry(const QString& routeDigits, const QString& sectionDigits) = 0;

    // First half of the route-selection sequence: keep the prefix mode in
    // SavedTsugiwaMode, show "系統選別中" without prefix, restore the mode, light every
    // segment of Degit(1) to Degit(24) in this order, and paint it once.
    virtual void showRouteSelection(const QString& text) = 0;

    // Value 0 on Degit(1) to Degit(24), in this order.
    virtual void ClearFares() = 0;

    // Enables Command2(0), Command2(1) and Check1.
    virtual void enableStepping() = 0;

    // ChimeiCtl.TsugiwaMode := SavedTsugiwaMode.
    virtual void restoreTsugiwaMode() = 0;

    // Shows row nIndex of the route table.
    virtual void DispData(qint16 nIndex) = 0;
};
