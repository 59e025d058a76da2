#pragma once

#include "settings/SettingsRecords.h"

class ChimeiCtl_DX;
class Lum_Degit;

// What the settings save and load touch beyond the options window: the fare and clock
// digits, the stop-name display, the control panel's state and the main window's place.
// The windows implement it. A class may implement this and OptionTargets together: the
// element accessors have the same signatures in both.
class SettingsTargets
{
public:
    virtual ~SettingsTargets() = default;

    // The fare digits Degit(1) to Degit(24) and the clock digits TimeDegit(0..1);
    // nullptr where an element does not exist.
    virtual Lum_Degit* Degit(int nIndex) = 0;
    virtual Lum_Degit* TimeDegit(int nIndex) = 0;

    // The main window's stop-name display.
    virtual ChimeiCtl_DX* ChimeiCtl() = 0;

    // The control panel's state: entry mode, the two scroll bars (widened to 32 bits),
    // late-night fare, preview open, and its place in 1/1440 inch (Units::pixelsToTwips).
    virtual CtrlDataInfo GetCtrlDataInfo() = 0;

    // Restores the control panel, in this order: left, top, HScroll1(0) = ScrollSpeed,
    // HScroll1(1) = ScrollWait (each as a 16-bit value), EntryMode, Check4 = PreviewOpen,
    // Check2 = NightFare, then the entry-mode switch. A value a control refuses (a scroll
    // position outside its range: SettingsError::invalidProperty(); one beyond 16 bits:
    // SettingsError::overflow()) ends it there and is returned; what was set before stays.
    // A restored place that lies on no screen falls back to the start-up place.
    virtual SettingsError SetCtrlDataInfo(const CtrlDataInfo& info) = 0;

    // The main window's left and top edge in 1/1440 inch (Units::pixelsToTwips).
    virtual FormInfo GetFormInfo() = 0;

    // Moves the main window there. A place that lies on no screen falls back to the
    // start-up place (0, 0).
    virtual void SetFormInfo(const FormInfo& info) = 0;
};
