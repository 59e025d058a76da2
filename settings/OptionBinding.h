#pragma once

#include "settings/SettingsRecords.h"
#include "settings/frmOptionUi.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

// The pairing of the option records (records 1 to 6 of the settings file) with the controls
// of the options window. One table, optionTable, names every field with its control; each
// direction (controls to records, records to controls) is a visitor walked over that same
// table, so saving and restoring cannot pair a field differently or leave one out.
namespace OptionBinding {

// One control of the layout: a member of frmOptionUi and, for a control array, its index.
template <typename Member>
struct Control
{
    Member frmOptionUi::*member;
    int index = 0;

    auto operator()(const frmOptionUi& ui) const
    {
        if constexpr (std::is_pointer_v<Member>)
            return ui.*member;
        else
            return (ui.*member)[static_cast<std::size_t>(index)];
    }
};

template <typename Member>
Control<Member> at(Member frmOptionUi::*member, int index = 0)
{
    return {member, index};
}

// The fields of one group of option buttons, in the order of the table.
template <typename T, typename... More>
std::array<T*, 1 + sizeof...(More)> fields(T& first, More&... more)
{
    return {&first, &more...};
}

// The table, in the order the settings load restores the controls (the order of the
// records, except that each sound pair of play mode comes before its pair of sound choice).
// Each entry calls one method of bind:
//   text(control, field)         a text box's text or a label's caption (QString)
//   check(control, field)        a check box: 0 off, 1 on (Int16)
//   colour(control, field)       a colour button's 0x00BBGGRR colour (Int32)
//   list(control, count, field)  a drop-down list's index, -1 none; count entries (Int16)
//   choice(buttons, {i...}, {field...})  option buttons of one group, each -1 when selected
//   panelsRestored(), digitsRestored()   points where the load runs an extra step
// Every field expression is expanded once per record given, so a visitor may walk several
// records side by side (the record it reads and the one it writes).
template <typename Bind, typename... Info>
void optionTable(Bind& b, Info&... o)
{
    using U = frmOptionUi;
    b.text(at(&U::Text2, 0), o.dataDir.FareDataDir...);
    b.text(at(&U::Text2, 1), o.dataDir.TapeDataDir...);

    b.check(at(&U::Check1), o.panel.SeiriNumAuto...);
    for (int i = 0; i < 3; ++i)
        b.colour(at(&U::Command5, i), o.panel.SeiriColor[std::size_t(i)]...);
    b.list(at(&U::Combo2), U::SchemeCount, o.panel.SeiriNumMode...);
    b.check(at(&U::Check2), o.panel.SeiriZeroFill...);
    b.choice(&U::Option3, {0, 1}, fields(o.panel.PanelAuto, o.panel.PanelEach)...);
    b.choice(&U::Option3, {7, 6}, fields(o.panel.PanelOffBuiltIn, o.panel.PanelOffUser)...);
    b.choice(&U::Option3, {3, 2}, fields(o.panel.PanelOn1BuiltIn, o.panel.PanelOn1User)...);
    b.choice(&U::Option3, {4, 5}, fields(o.panel.PanelOn2BuiltIn, o.panel.PanelOn2User)...);
    for (int i = 0; i < 3; ++i)
        b.text(at(&U::txtSelectPanel, i), o.panel.PanelFile[std::size_t(i)]...);
    b.panelsRestored();

    b.colour(at(&U::Command8, 0), o.degit.DegitBackColor...);
    b.colour(at(&U::Command8, 1), o.degit.DegitBaseColor...);
    b.colour(at(&U::Command8, 2), o.degit.DegitLitColor...);
    b.check(at(&U::Check3, 0), o.degit.InfoStopShow...);
    b.list(at(&U::Combo4, 0), U::CellCount, o.degit.InfoStopCell...);
    b.check(at(&U::Check3, 4), o.degit.InfoStopFromZero...);
    b.check(at(&U::Check3, 1), o.degit.InfoSeiriShow...);
    b.list(at(&U::Combo4, 1), U::CellCount, o.degit.InfoSeiriCell...);
    b.check(at(&U::Check3, 2), o.degit.InfoRouteShow...);
    b.list(at(&U::Combo4, 2), U::CellCount, o.degit.InfoRouteCell...);
    b.check(at(&U::Check3, 3), o.degit.InfoColumnShow...);
    b.list(at(&U::Combo4, 4), U::ColumnCount, o.degit.InfoColumnNo...);
    b.list(at(&U::Combo4, 3), U::CellCount, o.degit.InfoColumnCell...);
    b.digitsRestored();

    b.colour(at(&U::Command9, 0), o.chimei.NameBackColor...);
    b.colour(at(&U::Command9, 1), o.chimei.NameForeColor...);
    b.list(at(&U::Combo3), int(U::NameFaces.size()), o.chimei.NameFontMode...);
    b.check(at(&U::Check4), o.chimei.NameBold...);
    b.list(at(&U::Combo6), int(U::PrefixModes.size()), o.chimei.PrefixMode...);
    b.colour(at(&U::Command9, 2), o.chimei.PrefixColor...);
    b.list(at(&U::Combo5), int(U::PrefixFaces.size()), o.chimei.PrefixFontMode...);
    b.check(at(&U::Check5), o.chimei.PrefixBold...);

    b.text(at(&U::txtSelectSound, 0), o.sound.SetSound...);
    b.text(at(&U::txtSelectSound, 1), o.sound.ResetSound...);
    b.choice(&U::Option6, {0, 1}, fields(o.sound.StepSync, o.sound.StepAsync)...);
    b.choice(&U::Option2, {0, 1}, fields(o.sound.StepAlways, o.sound.StepByColumn)...);
    b.text(at(&U::txtSelectSound, 7), o.sound.StepSound...);
    b.list(at(&U::Combo1), U::ColumnCount, o.sound.StepColumn...);
    b.text(at(&U::txtSelectSound, 8), o.sound.StepSound1...);
    b.text(at(&U::txtSelectSound, 9), o.sound.StepSound2...);
    b.text(at(&U::txtSelectSound, 10), o.sound.StepSound3...);
    b.choice(&U::Option7, {0, 1}, fields(o.sound.TapeSync, o.sound.TapeAsync)...);
    b.choice(&U::Option2, {2, 3}, fields(o.sound.TapeAlways, o.sound.TapeByFlag)...);
    b.text(at(&U::txtSelectSound, 3), o.sound.TapeSound...);
    b.text(at(&U::txtSelectSound, 4), o.sound.TapeSound1...);
    b.text(at(&U::txtSelectSound, 5), o.sound.TapeSound2...);
    b.text(at(&U::txtSelectSound, 6), o.sound.TapeSound3...);

    b.check(at(&U::chkUseSeiriPrev), o.preview.UsePreview...);
    b.text(at(&U::txtSeiriPlgDir), o.preview.PluginFile...);
    b.choice(&U::Option4, {0, 1, 2},
             fields(o.preview.DateNow, o.preview.DateAtSet, o.preview.DateFixed)...);
    b.text(at(&U::Label10), o.preview.FixedDate...);
}

// The extra steps of a restore, run at their places in the table.
struct RestoreSteps
{
    std::function<void()> panelsRestored; // every panel and ticket-number setting in place
    std::function<void()> digitsRestored; // the digit colours in place
};

// The controls' values as records.
OptionInfo read(const frmOptionUi& ui);

// Sets the options from the records in table order: into the controls when ui is given
// (each control reacting as when the user changes it), else into values, which then end up
// exactly as the controls would show them (a check box 0 or 1, one option button of each
// group selected, a text cut as a text box cuts it). A list index beyond its list stops the
// restore there (what came before stays set) and gives false.
bool restore(frmOptionUi* ui, OptionInfo& values, const OptionInfo& info,
             const RestoreSteps& steps = {});

// The texts of txtSelectSound(0) to txtSelectSound(10) as the table pairs them (the empty
// text at 2, which has no control).
std::array<QString, 11> soundTexts(const OptionInfo& info);

} // namespace OptionBinding
