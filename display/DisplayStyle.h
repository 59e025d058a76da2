#pragma once

#include <QtGlobal>

#include <optional>

class ChimeiCtl_DX;
class Lum_Degit;

// The looks the options window chooses for the display elements, as plain values: the
// settings hand these to the windows, and the windows put them on their elements. Colours
// are 0x00BBGGRR.

// The colours every fare and clock digit shares.
struct DigitColours
{
    qint32 back = 0; // the cell behind the segments
    qint32 base = 0; // the unlit segments
    qint32 lit = 0;  // the lit segments

    friend bool operator==(const DigitColours&, const DigitColours&) = default;
};

// The stop-name display and its "次は" prefix.
struct StopNameStyle
{
    // The name's face (a font-mode index and bold).
    struct Face
    {
        qint16 mode = 0;
        bool bold = false;

        friend bool operator==(const Face&, const Face&) = default;
    };

    qint32 backColour = 0;
    qint32 foreColour = 0;
    // Absent: the name keeps its face. The settings load puts the colours and the prefix on
    // the display before the options window is restored, and the face only with the
    // options window's settings that follow, so a load stopped in between leaves it.
    std::optional<Face> face;
    qint16 prefixMode = 0;
    qint32 prefixColour = 0;
    qint16 prefixFontMode = 0;
    bool prefixBold = false;

    friend bool operator==(const StopNameStyle&, const StopNameStyle&) = default;
};

// Puts the values on an element; each setter redraws it.
void applyTo(Lum_Degit& digit, const DigitColours& colours);
void applyTo(ChimeiCtl_DX& display, const StopNameStyle& style);
