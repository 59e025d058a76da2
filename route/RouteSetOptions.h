#pragma once

#include <QString>

#include <array>

// The options the route set, the keys and the data step read, taken from the options
// window's controls at the moment of use.
struct RouteSetOptions
{
    QString fareFolder;      // Text2(0)
    QString broadcastFolder; // Text2(1)

    // txtSelectSound(0) set sound, (1) key and route-list sound, (7) the fixed step sound,
    // (8), (9), (10) the step sounds for the column values 1, 2 and 3.
    std::array<QString, 11> txtSelectSound;

    bool stepSoundByColumn = false; // Option2(1) selected; false for Option2(0)
    bool stepSoundWait = false;     // Option6(0) selected; false for Option6(1), the default
    int stepSoundColumn = 1;        // Combo1: selected position counted from 1, 0 for none

    // Option4: 0 and 1 take the system date, 2 the fixed date of Label10.
    int dateChoice = 0;
    QString fixedDate; // caption of Label10
};
