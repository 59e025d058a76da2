#pragma once

#include "display/DisplayStyle.h"
#include "settings/SettingsRecords.h"

#include <array>

// What the settings save and load touch beyond the options window: the fare and clock
// digits, the stop-name display, the control panel's state and the main window's place.
// The windows implement it and put the values on their own elements. A class may implement
// this and OptionTargets together: the looks' setters have the same signatures in both.
class SettingsTargets
{
public:
    virtual ~SettingsTargets() = default;

    using DigitFormats = std::array<DegitSetInfo, RouteRow::FareCells>;

    // The per-digit settings the fare digits Degit(1) to Degit(24) hold now (formats[0] is
    // Degit(1)); zeros for a digit that does not exist.
    virtual DigitFormats GetDigitFormats() = 0;

    // Gives each fare digit its per-digit settings and blanks it until the fare panel is
    // next filled.
    virtual void RestoreDigitFormats(const DigitFormats& formats) = 0;

    // The colours of the fare and clock digits, and the look of the stop-name display.
    virtual void SetDigitColours(const DigitColours& colours) = 0;
    virtual void SetStopNameStyle(const StopNameStyle& style) = 0;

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
