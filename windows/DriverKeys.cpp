/*
 * Maps keyboard keys to panel presses through one constant table, searched in both directions.
 * pressFor goes from a key to its press and stops at the first match; toolTip goes from a press to
 * its keys and collects every match. Neither keeps state, so a changed binding needs a change to
 * the table alone.
 */
#include "windows/DriverKeys.h"

#include <QStringList>

#include <array>

namespace DriverKeys {

namespace {

using T = Target;

// A key belongs in one row only, since a second row for it would never be reached by pressFor. A
// press may have several rows, and their order is the order of the names in its tool tip.
constexpr std::array kMap = {
    Entry{Qt::Key_0, {T::KeypadKey, 0}, "0"},
    Entry{Qt::Key_1, {T::KeypadKey, 1}, "1"},
    Entry{Qt::Key_2, {T::KeypadKey, 2}, "2"},
    Entry{Qt::Key_3, {T::KeypadKey, 3}, "3"},
    Entry{Qt::Key_4, {T::KeypadKey, 4}, "4"},
    Entry{Qt::Key_5, {T::KeypadKey, 5}, "5"},
    Entry{Qt::Key_6, {T::KeypadKey, 6}, "6"},
    Entry{Qt::Key_7, {T::KeypadKey, 7}, "7"},
    Entry{Qt::Key_8, {T::KeypadKey, 8}, "8"},
    Entry{Qt::Key_9, {T::KeypadKey, 9}, "9"},
    Entry{Qt::Key_Slash, {T::KeypadKey, 10}, "/"},
    Entry{Qt::Key_Asterisk, {T::KeypadKey, 11}, "*"},
    Entry{Qt::Key_Return, {T::Reset}, "Enter"},
    // The keypad's Enter is a key of its own; one name says both.
    Entry{Qt::Key_Enter, {T::Reset}, nullptr},
    Entry{Qt::Key_Right, {T::StepForward}, "→"},
    Entry{Qt::Key_Plus, {T::StepForward}, "+"},
    Entry{Qt::Key_Left, {T::StepBack}, "←"},
    Entry{Qt::Key_Minus, {T::StepBack}, "-"},
    Entry{Qt::Key_Period, {T::DisplayErase}, "."},
    Entry{Qt::Key_PageDown, {T::TapeNext}, "Page Down"},
    Entry{Qt::Key_PageUp, {T::TapeBack}, "Page Up"},
    Entry{Qt::Key_Escape, {T::TapeStop}, "Esc"},
    Entry{Qt::Key_F2, {T::RouteList}, "F2"},
    // A rider's stop button, while the panel shows it.
    Entry{Qt::Key_Space, {T::StopRequest}, "Space"},
    Entry{Qt::Key_B, {T::StopRequest}, "B"},
};

} // namespace

std::span<const Entry> map()
{
    return kMap;
}

std::optional<Press> pressFor(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift and the keypad flag are left out of the mask, so they pass and the key code alone
    // decides.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    for (const Entry& entry : kMap) {
        if (entry.key == key)
            return entry.press;
    }
    return std::nullopt;
}

QString toolTip(const Press& press)
{
    QStringList names;
    for (const Entry& entry : kMap) {
        // Rows without a name are skipped: Reset has two keys but lists just "Enter", while
        // StepForward gives "キー: →、+".
        if (entry.press == press && entry.name)
            names << QString::fromUtf8(entry.name);
    }
    return names.isEmpty() ? QString()
                           : QStringLiteral("キー: ") + names.join(QStringLiteral("、"));
}

} // namespace DriverKeys
