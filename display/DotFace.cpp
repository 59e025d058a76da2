/*
 * Chooses between the two faces: a name cell is reduced to the code of its first character, which
 * the font mode may test against code ranges, while the prefix characters go by their mode alone.
 */
#include "display/DotFace.h"

#include "base/Cp932.h"
#include "display/JapaneseFaces.h"

QString dotFaceFamily(DotFace face)
{
    return face == DotFace::Mincho ? JapaneseFaces::mincho() : JapaneseFaces::gothic();
}

int dotCellLeadCode(const QByteArray& cellBytes)
{
    if (cellBytes.isEmpty())
        return 0;
    const auto lead = static_cast<unsigned char>(cellBytes.at(0));
    // A lead byte without its second byte gives just itself, for example 0x82, which lies below
    // the ranges dotFaceForCell() tests.
    if (Cp932::charBytes(lead) == 2 && cellBytes.size() >= 2)
        return (lead << 8) | static_cast<unsigned char>(cellBytes.at(1));
    return lead;
}

DotFace dotFaceForCell(qint16 fontMode, const QByteArray& cellBytes)
{
    const int code = dotCellLeadCode(cellBytes);
    // One-byte codes stay below 0x100, so half-width characters side with kanji: Gothic in mode 2,
    // Mincho in mode 3.
    const bool nonKanji = code >= 0x8000 && code <= 0x889E;
    switch (fontMode) {
    case 1:
        return DotFace::Mincho;
    case 2:
        return nonKanji ? DotFace::Mincho : DotFace::Gothic;
    case 3:
        return nonKanji ? DotFace::Gothic : DotFace::Mincho;
    case 4:
        return (code >= 0x824F && code <= 0x829A) ? DotFace::Gothic : DotFace::Mincho;
    default:
        return DotFace::Gothic;
    }
}

std::optional<DotFace> tsugiwaFaceForTsugi(qint16 tsugiwaFontMode)
{
    switch (tsugiwaFontMode) {
    case 0:
    case 1:
        return DotFace::Gothic;
    case 2:
    case 3:
        return DotFace::Mincho;
    default:
        return std::nullopt;
    }
}

// Differs from tsugiwaFaceForTsugi() only in modes 1 and 3, the two that mix faces.
std::optional<DotFace> tsugiwaFaceForHa(qint16 tsugiwaFontMode)
{
    switch (tsugiwaFontMode) {
    case 0:
    case 3:
        return DotFace::Gothic;
    case 1:
    case 2:
        return DotFace::Mincho;
    default:
        return std::nullopt;
    }
}
