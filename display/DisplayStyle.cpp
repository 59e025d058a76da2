/*
 * Copies plain style values onto the display elements through their setters, with one overload for
 * the digits and one for the stop-name display.
 */
#include "display/DisplayStyle.h"

#include "display/ChimeiCtl_DX.h"
#include "display/Lum_Degit.h"

void applyTo(Lum_Degit& digit, const DigitColours& colours)
{
    // These setters render nothing themselves: the digit's image is rebuilt when it is next
    // painted.
    digit.setBackColor(colours.back);
    digit.setBaseForeColor(colours.base);
    digit.setDegitForeColor(colours.lit);
}

void applyTo(ChimeiCtl_DX& display, const StopNameStyle& style)
{
    // The back colour first: it clears the strip, and the rest draws on it.
    display.setBackColor(style.backColour);
    display.setForeColor(style.foreColour);
    if (style.face) {
        display.setFontMode(style.face->mode);
        display.setFontBold(style.face->bold);
    }
    display.setTsugiwaMode(style.prefixMode);
    display.setTsugiwaColor(style.prefixColour);
    display.setTsugiwaFontMode(style.prefixFontMode);
    display.setTsugiwaBold(style.prefixBold);
}
