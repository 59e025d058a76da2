#include "display/SegmentTable.h"

namespace SegmentTable {
namespace {

constexpr quint8 Digits[10] = {
    A | B | C | D | E | F, // 0
    B | C,                 // 1
    A | B | D | E | G,     // 2
    A | B | C | D | G,     // 3
    B | C | F | G,         // 4
    A | C | D | F | G,     // 5
    A | C | D | E | F | G, // 6
    A | B | C,             // 7
    All,                   // 8
    A | B | C | D | F | G, // 9
};

// Letters where the upper and lower case forms differ on seven segments; every other
// letter has one form for both cases.
quint8 letter(char c)
{
    switch (c) {
    case 'A':
    case 'a':
        return A | B | C | E | F | G;
    case 'B':
    case 'b':
        return C | D | E | F | G;
    case 'C':
        return A | D | E | F;
    case 'c':
        return D | E | G;
    case 'D':
    case 'd':
        return B | C | D | E | G;
    case 'E':
    case 'e':
        return A | D | E | F | G;
    case 'F':
    case 'f':
        return A | E | F | G;
    case 'G':
    case 'g':
        return A | C | D | E | F;
    case 'H':
        return B | C | E | F | G;
    case 'h':
        return C | E | F | G;
    case 'I':
    case 'i':
        return E | F;
    case 'J':
    case 'j':
        return B | C | D | E;
    case 'L':
    case 'l':
        return D | E | F;
    case 'N':
    case 'n':
        return C | E | G;
    case 'O':
        return A | B | C | D | E | F;
    case 'o':
        return C | D | E | G;
    case 'P':
    case 'p':
        return A | B | E | F | G;
    case 'Q':
    case 'q':
        return A | B | C | F | G;
    case 'R':
    case 'r':
        return E | G;
    case 'S':
    case 's':
        return A | C | D | F | G;
    case 'T':
    case 't':
        return D | E | F | G;
    case 'U':
        return B | C | D | E | F;
    case 'u':
        return C | D | E;
    case 'Y':
    case 'y':
        return B | C | D | F | G;
    default:
        return 0; // K M V W X Z have no readable form
    }
}

} // namespace

quint8 litSegments(QChar c)
{
    char16_t u = c.unicode();
    // Full-width digits, letters and minus look the same on a segment cell.
    if (u >= 0xFF01 && u <= 0xFF5E)
        u = static_cast<char16_t>(u - 0xFF01 + 0x21);
    if (u >= '0' && u <= '9')
        return Digits[u - '0'];
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return letter(static_cast<char>(u));
    switch (u) {
    case '-':
    case 0x2212: // minus sign
    case 0x2010: // hyphen
        return G;
    case '_':
        return D;
    case '=':
        return D | G;
    case 0x00AF: // macron: an overline
        return A;
    case '[':
        return A | D | E | F;
    case ']':
        return A | B | C | D;
    case 0x00B0: // degree sign
        return A | B | F | G;
    default:
        return 0;
    }
}

} // namespace SegmentTable
