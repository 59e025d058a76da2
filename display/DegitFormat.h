#pragma once

#include <QString>
#include <QVariant>

// Text formatting of a seven-segment digit row, kept apart from the widget so that it can
// be checked without a screen. A value is a number (any numeric QVariant), a text
// (QString) or empty (the empty text; an invalid QVariant counts as empty too).
namespace DegitFormat {

// Geometry of one size class: the width of one digit cell, the element's height (both in
// pixels at 96 dpi) and the nominal point size of the digit face.
struct SizeClass
{
    int cellWidth;
    int height;
    int facePoints;
};

// Size classes 1 to 3; 0 and every other value give class 0.
SizeClass sizeClass(qint16 degitSize);

// True when value is a number or a text that reads as a finite number.
bool isNumeric(const QVariant& value);

// The ordinary decimal text of a value (9.0 gives "9"); texts are returned unchanged.
QString valueText(const QVariant& value);

// Zero handling by zeroMode, zero fill to fillZero digits (rounded to a whole number,
// minus sign ahead of the digits; texts that are no number are never filled) and shift
// (shift spaces appended). The result is the whole text before it is cut to the cells.
QString formatValue(const QVariant& value, qint16 zeroMode, qint16 fillZero, qint16 shift);

// The last keta characters of text (all of it when shorter, nothing when keta <= 0).
QString visibleCells(const QString& text, int keta);

} // namespace DegitFormat
