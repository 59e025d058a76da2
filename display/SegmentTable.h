#pragma once

#include <QChar>
#include <QtGlobal>

// Which of the seven segments a character lights. Kept apart from the drawing so that
// every face shows the same characters.
//
//    aaa
//   f   b
//    ggg
//   e   c
//    ddd
namespace SegmentTable {

enum Segment : quint8
{
    A = 0x01,
    B = 0x02,
    C = 0x04,
    D = 0x08,
    E = 0x10,
    F = 0x20,
    G = 0x40,
};

constexpr quint8 All = A | B | C | D | E | F | G;
constexpr int SegmentCount = 7;

// The lit segments of c: digits, the minus sign, the letters that seven segments can show
// and a few marks. A space and every character without a form light nothing.
quint8 litSegments(QChar c);

} // namespace SegmentTable
