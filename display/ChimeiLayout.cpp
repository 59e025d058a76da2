/*
 * Works out where the cells of a stop name stand on the pixel strip, then cuts single cells out of
 * its bytes and swaps certain characters. The layout depends only on the byte length and the
 * prefix flag, never on the text itself. Cells count from 1, byte positions from 0.
 */
#include "display/ChimeiLayout.h"

#include "base/Cp932.h"

#include <algorithm>
#include <array>

namespace {

struct Places
{
    int x0;
    int d;
};

// Rows for c = 0 to 8 (8 stands for 8 or more).
constexpr std::array<Places, 9> kPlain{
    {{0, 0}, {188, 0}, {135, 108}, {81, 108}, {67, 81}, {27, 81}, {21, 66}, {18, 57}, {0, 54}}};
// The prefix takes the first 108 pixels, so from c = 6 on the cells stand edge to edge right after
// it.
constexpr std::array<Places, 9> kPrefixed{{{0, 0},
                                           {242, 0},
                                           {188, 108},
                                           {162, 81},
                                           {135, 72},
                                           {135, 54},
                                           {108, 54},
                                           {108, 54},
                                           {108, 54}}};

constexpr int kCellWidth = 54;
constexpr int kWindowWidth = 432;

} // namespace

ChimeiLayout ChimeiLayout::forName(int byteLength, bool prefix)
{
    ChimeiLayout layout;
    const int n = std::clamp(byteLength, 0, kMaxBytes);
    const int c = n / 2;
    layout.cells = c;
    const Places& places = (prefix ? kPrefixed : kPlain)[std::min(c, 8)];
    layout.x0 = places.x0;
    layout.d = places.d;
    // With the prefix, seven cells already need 9 * 54 = 486 pixels; without it, eight still fit
    // exactly into 432.
    if (c >= 8)
        layout.stripWidth = (prefix ? c + 2 : c) * kCellWidth;
    else if (c == 7 && prefix)
        layout.stripWidth = (c + 2) * kCellWidth;
    else
        layout.stripWidth = kWindowWidth;
    layout.cellPlaces = n + ((prefix && c >= 1) ? 4 : 0);
    // The start goes by the name's own cells but scrolling counts the prefix too, so a prefixed
    // name of 7 or 8 cells scrolls from 0, not 432.
    layout.startX = c <= 8 ? 0 : kWindowWidth;
    layout.scrolls = layout.cellPlaces / 2 >= 9;
    return layout;
}

namespace ChimeiCell {

QByteArray cell(const QByteArray& bytes, int k)
{
    // For 5 bytes, k = 3 gives start 4 and a single byte, while k = 4 gives start 6 and an empty
    // cell.
    const qsizetype start = 2 * qsizetype(k) - 2;
    if (k < 1 || start >= bytes.size())
        return {};
    return bytes.mid(start, 2);
}

namespace {

struct Substitution
{
    const char* found;
    const char* drawn;
};

// CP932 forms: 丨 FA 68 → ー 81 5B, ｜ 81 62 → － 81 7C, ↓ 81 AB → → 81 A8,
// ↑ 81 AA → ← 81 A9.
constexpr std::array<Substitution, 4> kSubstitutions{{{"\xFA\x68", "\x81\x5B"},
                                                      {"\x81\x62", "\x81\x7C"},
                                                      {"\x81\xAB", "\x81\xA8"},
                                                      {"\x81\xAA", "\x81\xA9"}}};

} // namespace

QByteArray substitute(const QByteArray& cellBytes)
{
    if (cellBytes.size() != 2)
        return cellBytes;
    for (const Substitution& s : kSubstitutions) {
        if (cellBytes == QByteArrayView(s.found, 2))
            return QByteArray(s.drawn, 2);
    }
    return cellBytes;
}

// The same four pairs for decoded text, where a match is one UTF-16 unit instead of two bytes;
// keep both tables in step.
QString substitute(const QString& cellText)
{
    static const std::array<std::pair<QChar, QChar>, 4> pairs{{{QChar(0x4E28), QChar(0x30FC)},
                                                               {QChar(0xFF5C), QChar(0xFF0D)},
                                                               {QChar(0x2193), QChar(0x2192)},
                                                               {QChar(0x2191), QChar(0x2190)}}};
    if (cellText.size() != 1)
        return cellText;
    for (const auto& [found, drawn] : pairs) {
        if (cellText.at(0) == found)
            return QString(drawn);
    }
    return cellText;
}

} // namespace ChimeiCell
