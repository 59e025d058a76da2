#pragma once

#include "settings/frmOption.h"

// The options window's controls, for the tests and benchmarks that work them as a user
// does. The window hands them to no one else: the program reads the options it stores.
struct OptionControls
{
    static frmOptionUi& of(frmOption& window) { return window.ui(); }
};

inline frmOptionUi& optionControls(frmOption& window)
{
    return OptionControls::of(window);
}
