#pragma once

#include <QString>

// How a stop name falls into the cells of the stop-name display. The display cuts a
// name's code page 932 bytes into pairs, one cell each: a full-width character (2 bytes)
// is one cell, two half-width characters (1 byte each) share one. A run of half-width
// characters of odd length followed by a full-width character therefore puts that
// character's two bytes into two cells, and neither shows it: 白鳥台4丁目 is drawn with 丁
// split, 白鳥台４丁目 whole.
namespace StopNameCells {

// The first full-width character whose bytes would fall into two cells, or an empty text
// when every character is drawn whole. Characters without a code page 932 form are passed
// over (they cannot be stored at all, which the writers report).
QString splitCharacter(const QString& name);

// The name written so that no character is split: every run of half-width characters of
// odd length that stands before a full-width character is written in full-width forms
// (4 as ４, JR as ＪＲ, ｶﾞ as ガ, a blank as a full-width blank). A name that splits nothing
// comes back unchanged.
QString madeWhole(const QString& name);

} // namespace StopNameCells
