#pragma once

#include "display/DotFace.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QImage>

#include <array>

// The dots of one cell: 19 × 19 samples of the 18 × 18 scratch surface, one bit per
// sample (bit i of rows[j] is sample column i of row j). A sample is a dot when the scratch
// pixel is exactly black; samples outside the scratch are never dots.
struct DotMask
{
    static constexpr int kSamples = 19;
    std::array<quint32, kSamples> rows{};

    bool dot(int i, int j) const { return (rows[j] >> i) & 1u; }
    int count() const;
    bool operator==(const DotMask&) const = default;
};

// The two glyph sizes the display draws: a whole cell, and the smaller "は" of the prefix.
enum class DotGlyphSize
{
    Cell,
    Small
};

// Where a face's glyphs sit in the 18 × 18 cell: the em's pixel size and the em's top.
// Measured on the full-width characters of the faces: at an 18-pixel em whose top is the
// cell's top, the ink of every full-width character lies inside 18 × 18 (a 19-pixel em puts
// the bottom row and the right column of many glyphs outside the cell). The smaller "は"
// (15 pixels, about the 12 : 14 point ratio of the prefix's two sizes) sits four pixels
// lower.
struct DotGlyphFit
{
    int pixelSize = 18;
    int top = 0;
};

// One glyph drawn uncut on a canvas with room around the cell, and where the 18 × 18 cell
// lies on that canvas (normally at (kMargin, kMargin)).
struct DotGlyph
{
    static constexpr int kMargin = 8;
    QImage canvas;
    QPoint cell;
};

// Renders cell texts without antialiasing and samples them into DotMasks, keeping each
// mask by what decides its pixels (CP932 bytes, face, bold, size), so a name shown again
// renders no text.
//
// Bold is drawn as the unit's bitmap faces are emboldened: the glyph once more, one pixel to
// the right. Its glyph is drawn 5 % narrower, so that the extra column stays inside the
// cell. (An outline emboldening grows strokes in both directions and fills in dense kanji.)
// A glyph whose ink still reaches past an edge of the cell (a few symbols sit a row low) is
// moved back inside it as a whole; the cell never cuts ink off.
class DotMaskCache
{
public:
    static constexpr int kScratchSize = 18;

    DotMaskCache();

    // The mask of cellBytes (CP932) in face, bold or not, at size.
    const DotMask& mask(const QByteArray& cellBytes, DotFace face, bool bold, DotGlyphSize size);

    // The fit of a face's glyphs (both faces are fitted alike).
    static DotGlyphFit fit(DotFace face, DotGlyphSize size);

    // Renders text uncut and places the cell over its ink.
    DotGlyph renderGlyph(const QString& text, DotFace face, bool bold, DotGlyphSize size) const;
    // The 18 × 18 scratch image of text: white, black text, the cell of renderGlyph().
    QImage renderScratch(const QString& text, DotFace face, bool bold, DotGlyphSize size) const;
    // 19 × 19 exact-black sampling of a scratch image.
    static DotMask sample(const QImage& scratch);

    // Opens a face by drawing one glyph of each script, so that the first name drawn in it
    // costs only its own glyphs. Renders nothing into the cache.
    void openFace(DotFace face) const;

    int renders() const { return m_renders; }
    // Faces opened so far.
    int openings() const { return m_openings; }
    int size() const { return static_cast<int>(m_masks.size()); }
    void clear() { m_masks.clear(); }

    // The font a glyph is drawn with (no antialiasing, full hinting; narrower for bold).
    static QFont scratchFont(DotFace face, bool bold, int pixelSize);

private:
    // Bounds memory for programs that show endless distinct names.
    static constexpr int kMaxEntries = 8192;

    QHash<QByteArray, DotMask> m_masks;
    int m_renders = 0;
    mutable int m_openings = 0;
};
