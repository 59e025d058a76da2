#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The two faces a dot cell is rendered with.
enum class DotFace
{
    Gothic,
    Mincho
};

// The unit's face name for a DotFace ("ＭＳ ゴシック" or "ＭＳ 明朝").
QString dotFaceFamily(DotFace face);

// The face of a name cell by FontMode and the CP932 code of the cell's first character
// (one byte for a half-width character, two for a full-width one):
//   1 Mincho everywhere; 2 Mincho for 0x8000-0x889E (full-width non-kanji), else Gothic;
//   3 the opposite of 2; 4 Gothic for 0x824F-0x829A (full-width digits and Latin letters),
//   else Mincho; any other value Gothic everywhere.
DotFace dotFaceForCell(qint16 fontMode, const QByteArray& cellBytes);

// The CP932 code of a cell's first character as the face choice reads it.
int dotCellLeadCode(const QByteArray& cellBytes);

// The prefix faces by TsugiwaFontMode: 0 both Gothic; 1 only "は" Mincho; 2 both Mincho;
// 3 only "は" Gothic. Other values give no face (the scratch keeps the one it had).
std::optional<DotFace> tsugiwaFaceForTsugi(qint16 tsugiwaFontMode);
std::optional<DotFace> tsugiwaFaceForHa(qint16 tsugiwaFontMode);
