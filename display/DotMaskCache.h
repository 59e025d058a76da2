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

// Renders cell texts on an 18 × 18 black-on-white scratch image without antialiasing and
// samples them into DotMasks, keeping each mask by what decides its pixels (CP932 bytes,
// face, bold, pixel size, text top), so a name shown again renders no text.
class DotMaskCache
{
public:
    static constexpr int kScratchSize = 18;

    DotMaskCache();

    // The mask of cellBytes (CP932) drawn in face at pixelSize with its top at y = top.
    const DotMask& mask(const QByteArray& cellBytes, DotFace face, bool bold, int pixelSize,
                        int top);

    // Renders text on a fresh scratch image: white, black text, top-left at (0, top).
    QImage renderScratch(const QString& text, DotFace face, bool bold, int pixelSize,
                         int top) const;
    // 19 × 19 exact-black sampling of a scratch image.
    static DotMask sample(const QImage& scratch);

    // Opens both faces by drawing one glyph of each, so that the first name drawn costs
    // only its own glyphs. Renders nothing into the cache.
    void openFaces() const;

    int renders() const { return m_renders; }
    int size() const { return static_cast<int>(m_masks.size()); }
    void clear() { m_masks.clear(); }

    // The font used for face, bold and pixel size (no antialiasing, full hinting).
    static QFont scratchFont(DotFace face, bool bold, int pixelSize);

private:
    // Bounds memory for programs that show endless distinct names.
    static constexpr int kMaxEntries = 8192;

    QHash<QByteArray, DotMask> m_masks;
    int m_renders = 0;
};
