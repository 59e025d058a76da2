#pragma once

#include <QString>

// Byte-string functions of the companion library. Texts are measured and cut in their
// code page 932 form, where a full-width character takes 2 bytes and a half-width one 1.

// Length of the text in CP932 bytes (a character without a CP932 form counts as 1).
int LenB_ASCII(const QString& text);

// nCount bytes of the text's CP932 form from the 1-based byte nStart, decoded again.
// Beyond the end the result is the empty text; a start below 1 counts from byte 1.
// A cut through a double-byte character keeps that byte as it is: it decodes to U+FFFD
// on its own, or to whatever character it forms with its neighbour in the piece.
QString MidB_ASCII(const QString& text, int nStart, int nCount);
