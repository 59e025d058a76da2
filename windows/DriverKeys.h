#pragma once

#include "windows/PanelAction.h"

#include <QString>
#include <Qt>

#include <optional>
#include <span>

// The driver's keyboard: which control-panel button each key presses. Drivers work the
// panel without looking, often from a numeric keypad, so the digits and the keypad's
// own symbols enter the route and the section, Enter sets, the arrows and the plus and
// minus keys step, the page keys and Esc work the voice announcements, and Space and B are a
// rider's stop button. The table is plain data; the control panel turns a target into its
// button and presses it.
namespace DriverKeys {

// What a key presses: a button of the panel by what it does.
using Target = PanelAction::Target;
using Press = PanelAction;

struct Entry
{
    Qt::Key key;
    Press press;
    const char* name; // as the tool tips and the key list write it
};

// Every key of the map, in the order the tool tips list a button's keys.
std::span<const Entry> map();

// The button press of a key, or nothing for a key that is no driver's key. The keypad
// and the main row give the same digits and symbols, and Shift (which some layouts need
// for "*" and "+") does not matter; a key held with Ctrl, Alt or Meta is none of these.
std::optional<Press> pressFor(int key, Qt::KeyboardModifiers modifiers);

// "キー: " and the names of every key that gives press, joined by "、"; empty when no key
// gives it.
QString toolTip(const Press& press);

} // namespace DriverKeys
