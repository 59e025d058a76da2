#include "display/DotMaskCache.h"

#include "companion/Cp932.h"
#include "display/JapaneseFaces.h"

#include <QFontMetrics>
#include <QPainter>

#include <bit>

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
    font.setBold(bold);
    // Pure black and white pixels: the samples read exactly black, never grey. Full
    // hinting is asked for explicitly: it keeps strokes on whole pixels (legible at a 19-
    // pixel em) and makes the glyph shapes independent of the desktop's hinting setting.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    return font;
}

QImage DotMaskCache::renderScratch(const QString& text, DotFace face, bool bold, int pixelSize,
                                   int top) const
{
    QImage scratch(kScratchSize, kScratchSize, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    if (text.isEmpty())
        return scratch;
    const QFont font = scratchFont(face, bold, pixelSize);
    QPainter painter(&scratch);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The text's top (its ascent line) at y = top, as a text drawn at a top-left point.
    painter.drawText(QPoint(0, top + QFontMetrics(font).ascent()), text);
    return scratch;
}

void DotMaskCache::openFaces() const
{
    // One character of each script a name mixes: kanji, kana, Latin, digits.
    for (DotFace face : {DotFace::Gothic, DotFace::Mincho})
        for (const QString& text :
             {QStringLiteral("駅"), QStringLiteral("あ"), QStringLiteral("ア"),
              QStringLiteral("AB"), QStringLiteral("12")})
            renderScratch(text, face, false, 19, 0);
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
                                  int pixelSize, int top)
{
    QByteArray key = cellBytes;
    key.append('\0');
    key.append(char(face == DotFace::Mincho ? 'M' : 'G'));
    key.append(char(bold ? 'B' : 'R'));
    key.append(char(pixelSize));
    key.append(char(top));
    auto it = m_masks.constFind(key);
    if (it != m_masks.constEnd())
        return *it;
    if (m_masks.size() >= kMaxEntries)
        m_masks.clear();
    ++m_renders;
    const QImage scratch = renderScratch(Cp932::decode(cellBytes), face, bold, pixelSize, top);
    return *m_masks.insert(key, sample(scratch));
}
