#pragma once

#include <QByteArray>
#include <QString>

// Where the cells of a stop name go on the strip. A name of n CP932 bytes has c = n div 2
// whole cells; the table spreads up to eight of them over the 432-pixel window (after the
// two prefix cells when the prefix is on), longer names get a strip of 54 pixels a cell.
struct ChimeiLayout
{
    int cells = 0; // c, whole 2-byte cells
    int x0 = 0;    // left edge of cell 1
    int d = 0;     // distance between the left edges of neighbouring cells
    int stripWidth = 432;
    int cellPlaces = 0;   // m: cell places drawn (n, plus 4 with the prefix and c >= 1)
    int startX = 0;       // where the strip stands while it is drawn (0, or 432 to scroll)
    bool scrolls = false; // more than eight cells, the prefix included

    // Names are cut to this many bytes (600 cells): a stored name may be up to 65535 bytes,
    // which would ask for a strip of nearly two million pixels; 600 cells keep the strip
    // within the 32767 pixels an image can be painted on.
    static constexpr int kMaxBytes = 1200;

    // The layout of a name of byteLength bytes (cut to kMaxBytes).
    static ChimeiLayout forName(int byteLength, bool prefix);

    // Left edge of cell k (1-based).
    int cellX(int k) const { return x0 + d * (k - 1); }
};

// Cells of a name and the characters a cell draws in place of others.
namespace ChimeiCell {

// Cell k (1-based) of CP932 bytes: the 2 bytes from byte 2k - 1, fewer at the end, empty
// beyond it.
QByteArray cell(const QByteArray& bytes, int k);

// "丨" → "ー", "｜" → "－", "↓" → "→", "↑" → "←" when the cell is exactly one of them;
// any other cell comes back unchanged.
QByteArray substitute(const QByteArray& cellBytes);
QString substitute(const QString& cellText);

} // namespace ChimeiCell
