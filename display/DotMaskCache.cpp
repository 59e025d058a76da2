#include "display/DotMaskCache.h"

#include "base/Cp932.h"
#include "display/JapaneseFaces.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <bit>

namespace {

// The bold glyph's width in percent of the regular one: with the overstrike's extra
// column, the widest full-width glyphs (rules, box drawing) still span 18 columns.
constexpr int kBoldStretch = 95;

} // namespace

int DotMask::count() const
{
    int dots = 0;
    for (quint32 row : rows)
        dots += std::popcount(row);
    return dots;
}

DotMaskCache::DotMaskCache()
{
    JapaneseFaces::install();
}

QFont DotMaskCache::scratchFont(DotFace face, bool bold, int pixelSize)
{
    QFont font(dotFaceFamily(face));
    font.setPixelSize(pixelSize);
    // Bold is an overstrike of the regular glyph (renderGlyph), never a bold face or an
    // outline emboldening; its glyph is narrower so that the overstrike stays in the cell.
    font.setBold(false);
    if (bold)
        font.setStretch(kBoldStretch);
    // Pure black and white pixels: the samples read exactly black, never grey. Full
    // hinting is asked for explicitly: it keeps strokes on whole pixels (legible at an 18-
    // pixel em) and makes the glyph shapes independent of the desktop's hinting setting.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    return font;
}

DotGlyphFit DotMaskCache::fit(DotFace, DotGlyphSize size)
{
    // Both faces measured alike: at an 18-pixel em with the em's top on the cell's top,
    // Gothic's full-width ink spans rows 0 to 17 and columns 0 to 17; Mincho's the same but
    // for a handful of glyphs one row out, which renderGlyph moves back in.
    return size == DotGlyphSize::Small ? DotGlyphFit{15, 4} : DotGlyphFit{18, 0};
}

DotGlyph DotMaskCache::renderGlyph(const QString& text, DotFace face, bool bold,
                                   DotGlyphSize size) const
{
    constexpr int margin = DotGlyph::kMargin;
    DotGlyph glyph;
    glyph.canvas =
        QImage(kScratchSize + 2 * margin, kScratchSize + 2 * margin, QImage::Format_RGB32);
    glyph.canvas.fill(Qt::white);
    glyph.cell = QPoint(margin, margin);
    if (text.isEmpty())
        return glyph;

    const DotGlyphFit place = fit(face, size);
    const QFont font = scratchFont(face, bold, place.pixelSize);
    {
        QPainter painter(&glyph.canvas);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The em's top (its ascent line) at the fitted top of the cell.
        const QPoint origin(margin, margin + place.top + QFontMetrics(font).ascent());
        painter.drawText(origin, text);
        if (bold)
            painter.drawText(origin + QPoint(1, 0), text);
    }

    // The ink's extent; a glyph that reaches past an edge moves the cell over it.
    int left = glyph.canvas.width(), right = -1, top = glyph.canvas.height(), bottom = -1;
    for (int y = 0; y < glyph.canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(glyph.canvas.constScanLine(y));
        for (int x = 0; x < glyph.canvas.width(); ++x) {
            if ((line[x] & 0xFFFFFFu) == 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return glyph;
    const auto cover = [](int& start, int first, int last) {
        if (last > start + kScratchSize - 1)
            start = last - (kScratchSize - 1);
        if (first < start)
            start = first;
    };
    cover(glyph.cell.rx(), left, right);
    cover(glyph.cell.ry(), top, bottom);
    return glyph;
}

QImage DotMaskCache::renderScratch(const QString& text, DotFace face, bool bold,
                                   DotGlyphSize size) const
{
    const DotGlyph glyph = renderGlyph(text, face, bold, size);
    return glyph.canvas.copy(QRect(glyph.cell, QSize(kScratchSize, kScratchSize)));
}

void DotMaskCache::openFace(DotFace face) const
{
    ++m_openings;
    // One character of each script a name mixes: kanji, kana, Latin, digits.
    for (const QString& text : {QStringLiteral("駅"), QStringLiteral("あ"), QStringLiteral("ア"),
                                QStringLiteral("AB"), QStringLiteral("12")})
        renderGlyph(text, face, false, DotGlyphSize::Cell);
}

DotMask DotMaskCache::sample(const QImage& scratch)
{
    DotMask mask;
    const int w = std::min(scratch.width(), DotMask::kSamples);
    const int h = std::min(scratch.height(), DotMask::kSamples);
    for (int j = 0; j < h; ++j) {
        quint32 row = 0;
        for (int i = 0; i < w; ++i) {
            if ((scratch.pixel(i, j) & 0xFFFFFFu) == 0)
                row |= 1u << i;
        }
        mask.rows[j] = row;
    }
    return mask;
}

const DotMask& DotMaskCache::mask(const QByteArray& cellBytes, DotFace face, bool bold,
                                  DotGlyphSize size)
{
    QByteArray key = cellBytes;
    key.append('\0');
    key.append(char(face == DotFace::Mincho ? 'M' : 'G'));
    key.append(char(bold ? 'B' : 'R'));
    key.append(char(size == DotGlyphSize::Small ? 'S' : 'C'));
    auto it = m_masks.constFind(key);
    if (it != m_masks.constEnd())
        return *it;
    if (m_masks.size() >= kMaxEntries)
        m_masks.clear();
    ++m_renders;
    const QImage scratch = renderScratch(Cp932::decode(cellBytes), face, bold, size);
    return *m_masks.insert(key, sample(scratch));
}
