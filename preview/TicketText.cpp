#include "preview/TicketText.h"

#include "display/JapaneseFaces.h"

#include <QPainter>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>
#include <map>

namespace {

QString faceName(TicketPlugin::Face face)
{
    switch (face) {
    case TicketPlugin::Face::Mincho:
        return JapaneseFaces::mincho();
    case TicketPlugin::Face::PGothic:
        return JapaneseFaces::pGothic();
    case TicketPlugin::Face::Gothic:
        break;
    }
    return JapaneseFaces::gothic();
}

QRawFont rawFont(TicketPlugin::Face face, int pixels, bool bold)
{
    QFont font(faceName(face));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return QRawFont::fromFont(font, QFontDatabase::Japanese);
}

QImage alphaMap(const QRawFont& font, quint32 index)
{
    QImage mask = font.alphaMapForGlyph(index, QRawFont::PixelAntialiasing);
    return mask.format() == QImage::Format_Alpha8 ? mask
                                                  : mask.convertToFormat(QImage::Format_Alpha8);
}

qint64 inkOf(const QImage& mask)
{
    qint64 sum = 0;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            sum += row[x];
    }
    return sum;
}

// The glyph that stands for "an ideograph" when a face is measured.
constexpr char16_t Ideograph = u'国';

// Thickening a glyph's mask by amount pixels to the right and downwards: each pixel takes
// the darkest of the amount pixels before it along each axis (the part of a pixel beyond
// the whole ones counts in proportion). The darkest over a window is built by doubling, a
// few passes of one comparison a pixel whatever the amount, sixteen pixels at a time, and
// down the mask a whole row at a time: bold costs little more at 400 pixels than at 16.

// to[i] = the darker of a[i] and b[i].
void darker(uchar* to, const uchar* a, const uchar* b, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_max_epu8(x, y));
    }
#endif
    for (; i < n; ++i)
        to[i] = qMax(a[i], b[i]);
}

// to[i] = the darker of to[i] and from[i] times weight / 256, rounded.
void darkerWeighted(uchar* to, const uchar* from, int weight, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i w = _mm_set1_epi16(short(weight));
    const __m128i half = _mm_set1_epi16(128);
    const auto scaled = [&](__m128i v) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(v, w), half), 8);
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i part = _mm_packus_epi16(scaled(_mm_unpacklo_epi8(v, zero)),
                                              scaled(_mm_unpackhi_epi8(v, zero)));
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_max_epu8(here, part));
    }
#endif
    for (; i < n; ++i)
        to[i] = qMax(to[i], uchar((weight * from[i] + 128) >> 8));
}

// out[i] = colour at coverage alpha[i], premultiplied (qPremultiply's rounding).
void shade(QRgb* out, const uchar* alpha, QRgb colour, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i red = _mm_set1_epi16(short(qRed(colour)));
    const __m128i green = _mm_set1_epi16(short(qGreen(colour)));
    const __m128i blue = _mm_set1_epi16(short(qBlue(colour)));
    // c * a / 255 as qPremultiply rounds it: (t + (t >> 8) + 0x80) >> 8 with t = c * a.
    const auto times = [&](__m128i c, __m128i a) {
        const __m128i t = _mm_mullo_epi16(c, a);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
    const auto pixels = [&](__m128i a, QRgb* to) {
        const __m128i bg = _mm_or_si128(times(blue, a), _mm_slli_epi16(times(green, a), 8));
        const __m128i ra = _mm_or_si128(times(red, a), _mm_slli_epi16(a, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), _mm_unpackhi_epi16(bg, ra));
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
        pixels(_mm_unpacklo_epi8(a, zero), out + i);
        pixels(_mm_unpackhi_epi8(a, zero), out + i + 8);
    }
#endif
    for (; i < n; ++i)
        out[i] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha[i]));
}

// Thickens a run of n cells of unit bytes each (a pixel along a row, or a whole row down
// the mask): each cell takes the darkest of itself and the whole cells before it, and
// part / 256 of the one before those, as original held it. scratch holds n cells.
void thickenRun(uchar* run, uchar* scratch, const uchar* original, std::size_t n, std::size_t unit,
                int whole, int part)
{
    const std::size_t bytes = n * unit;
    uchar* cur = run;
    uchar* next = scratch;
    const auto pass = [&](int shift) {
        const std::size_t kept = qMin(n, std::size_t(shift)) * unit;
        std::copy(cur, cur + kept, next);
        darker(next + kept, cur + kept, cur, bytes - kept);
        std::swap(cur, next);
    };
    int covered = 1;
    while (covered * 2 <= whole + 1) {
        pass(covered);
        covered *= 2;
    }
    if (covered < whole + 1)
        pass(whole + 1 - covered); // the rest of the window, overlapping
    if (cur != run)
        std::copy(cur, cur + bytes, run);
    const std::size_t before = std::size_t(whole + 1) * unit;
    if (part > 0 && before < bytes)
        darkerWeighted(run + before, original, part, bytes - before);
}

QImage thicken(const QImage& in, qreal amount)
{
    const int whole = int(amount);
    const int part = qRound((amount - whole) * 256);
    const int grow = whole + (part > 0 ? 1 : 0);
    const std::size_t width = std::size_t(in.width() + grow);
    const std::size_t height = std::size_t(in.height() + grow);
    // Rows one after another, with room for the growth, zero beyond the mask.
    std::vector<uchar> values(width * height, 0);
    std::vector<uchar> scratch(width * height);
    std::vector<uchar> original(width, 0);
    for (int y = 0; y < in.height(); ++y) {
        uchar* row = values.data() + std::size_t(y) * width;
        std::copy(in.constScanLine(y), in.constScanLine(y) + in.width(), row);
        std::copy(row, row + width, original.begin());
        thickenRun(row, scratch.data(), original.data(), width, 1, whole, part);
    }
    const std::vector<uchar> across(values.begin(),
                                    values.begin() + qsizetype(width) * in.height());
    thickenRun(values.data(), scratch.data(), across.data(), height, width, whole, part);
    QImage image(int(width), int(height), QImage::Format_Alpha8);
    for (std::size_t y = 0; y < height; ++y)
        std::copy(values.data() + y * width, values.data() + (y + 1) * width,
                  image.scanLine(int(y)));
    return image;
}

// Characters that lie on their side in a column: long vowel marks, dashes, brackets.
bool turnsInColumn(uint c)
{
    static const QString turned =
        QStringLiteral("ー－—―‐～〜…‥（）「」『』【】〔〕［］｛｝〈〉《》＜＞＝-=~()[]{}<>:：");
    return c < 0x10000 && turned.contains(QChar(char16_t(c)));
}
// Punctuation that stands in the upper right of its cell in a column instead of the
// lower left.
bool mirrorsInColumn(uint c)
{
    return c == u'、' || c == u'。' || c == u'，' || c == u'．';
}
bool isSmallKana(uint c)
{
    static const QString small = QStringLiteral("ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ");
    return c < 0x10000 && small.contains(QChar(char16_t(c)));
}

} // namespace

TicketFace::TicketFace(TicketPlugin::Face face, int devicePixels, bool bold)
    : m_pixels(qMax(1, devicePixels))
{
    JapaneseFaces::install();
    const QRawFont regular = rawFont(face, m_pixels, false);
    // Without any font the engine stands in with one that draws every character as a box
    // and has no tables of a real face: that is no face.
    if (!regular.isValid() || regular.fontTable("head").isEmpty())
        return;
    m_font = regular;
    const QList<quint32> probe = regular.glyphIndexesForString(QString(QChar(Ideograph)));
    const quint32 ideograph = probe.isEmpty() ? 0 : probe.front();
    const QRectF ink = regular.boundingRect(ideograph);
    m_ideoCentreY = ideograph != 0 ? ink.center().y() : -0.4 * m_pixels;
    if (!bold)
        return;
    // The engine's bold: the face's own, or one it makes by thickening; it makes none at
    // large sizes. Then the glyphs are thickened here as the engine would.
    const QRawFont heavy = rawFont(face, m_pixels, true);
    if (heavy.isValid() &&
        inkOf(alphaMap(heavy, ideograph)) * 100 > inkOf(alphaMap(regular, ideograph)) * 104) {
        m_font = heavy;
        return;
    }
    m_embolden = m_pixels / 24.0;
}

template <typename Key>
template <typename Make>
const QImage& TicketFace::Glyphs<Key>::get(const Key& key, Make make)
{
    QImage& slot = m_now[key];
    if (slot.isNull()) {
        const auto before = m_before.find(key);
        slot = before != m_before.end() ? before->second : make();
    }
    return slot;
}

template <typename Key>
void TicketFace::Glyphs<Key>::startDraw()
{
    m_before = std::move(m_now);
    m_now.clear();
}

void TicketFace::startDraw()
{
    m_masks.startDraw();
    m_thickened.startDraw();
}

const QImage& TicketFace::mask(quint32 index) const
{
    return m_masks.get(index, [&] { return alphaMap(m_font, index); });
}

QImage TicketFace::thickened(quint32 index, bool turned, const QImage& mask) const
{
    return m_thickened.get({index, turned}, [&] { return thicken(mask, m_embolden); });
}

TicketTextBlock::TicketTextBlock(const TicketFace& face, const QStringList& lines, bool vertical)
    : m_face(face)
    , m_vertical(vertical)
{
    if (!face.isValid()) {
        for (const QString& line : lines) {
            for (QChar c : line) {
                if (!c.isSpace() && !m_missing.contains(c))
                    m_missing += c;
            }
        }
        return;
    }
    const QRawFont& font = face.m_font;
    const int em = face.pixels();
    const int pitch = qMax(1, qRound(face.lineHeight()));
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QList<uint> chars = lines[l].toUcs4();
        QList<quint32> indexes = font.glyphIndexesForString(lines[l]);
        if (indexes.size() != chars.size())
            indexes.resize(chars.size());
        const QList<QPointF> advances = font.advancesForGlyphIndexes(indexes);
        qreal pen = 0;
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const uint c = chars[i];
            if (c < 0x20 || (c >= 0x7F && c < 0xA0))
                continue; // a control character of a stop name draws nothing
            const quint32 index = indexes[i];
            const qreal advance = i < advances.size() ? advances[i].x() : em;
            if (index == 0 && !QChar::isSpace(c)) {
                const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
                if (!m_missing.contains(ch))
                    m_missing += ch;
            }
            if (index != 0 && !m_vertical) {
                addGlyph(int(l), index, QPoint(qRound(pen), int(l) * pitch), false, {}, {});
                pen += advance;
                continue;
            }
            if (index != 0) {
                // The cell's middle, with the glyph's em-box middle on it.
                const QPointF centre(-(l + 0.5) * pitch, (pen + 0.5 * em));
                const QPointF pivot(0.5 * advance, face.m_ideoCentreY);
                QPointF to = centre;
                const QRectF ink = font.boundingRect(index);
                if (mirrorsInColumn(c))
                    to = centre - (ink.center() - pivot) * 2;
                else if (isSmallKana(c))
                    to += QPointF(0.125 * em, -0.125 * em);
                addGlyph(int(l), index, {}, turnsInColumn(c), pivot, to);
            }
            pen += m_vertical ? em : advance;
        }
        m_lengths.push_back(pen);
        m_length = qMax(m_length, pen);
    }
    m_offsets.assign(m_lengths.size(), 0);
}

void TicketTextBlock::addGlyph(int line, quint32 index, QPoint at, bool rotate, QPointF pivot,
                               QPointF to)
{
    const QRawFont& font = m_face.m_font;
    Glyph glyph;
    glyph.mask = m_face.mask(index);
    const QRectF bounds = font.boundingRect(index);
    QPointF topLeft = at + bounds.topLeft();
    if (m_vertical) {
        // The pivot (the glyph's em-box middle) goes to the cell's middle, turned a quarter
        // clockwise for a character that lies on its side.
        QPointF p = pivot - bounds.topLeft();
        if (rotate) {
            glyph.mask = glyph.mask.transformed(QTransform().rotate(90));
            p = QPointF(glyph.mask.width() - p.y(), p.x());
        }
        topLeft = to - p;
    }
    if (m_face.m_embolden > 0) {
        glyph.mask = m_face.thickened(index, rotate, glyph.mask);
        topLeft -= QPointF(m_face.m_embolden / 2, m_face.m_embolden / 2);
    }
    glyph.at = QPoint(qRound(topLeft.x()), qRound(topLeft.y()));
    glyph.line = line;
    m_ink |= QRect(glyph.at, glyph.mask.size());
    m_glyphs.push_back(std::move(glyph));
}

QPoint TicketTextBlock::shift(const Glyph& glyph) const
{
    const int offset = m_offsets[std::size_t(glyph.line)];
    return m_vertical ? QPoint(0, offset) : QPoint(offset, 0);
}

void TicketTextBlock::place(const QRect& box, TicketPlugin::Align align,
                            TicketPlugin::VAlign valign)
{
    m_box = box;
    const int room = m_vertical ? box.height() : box.width();
    m_condense = m_length > room ? room / m_length : 1.0;
    // Along the writing, by the advance: the longest line fills the (condensed) box, each
    // line placed in it as aligned.
    const TicketPlugin::Align along = m_vertical ? TicketPlugin::Align(int(valign)) : align;
    m_ink = QRect();
    for (std::size_t l = 0; l < m_lengths.size(); ++l) {
        const qreal free = room / m_condense - m_lengths[l];
        m_offsets[l] = along == TicketPlugin::Align::Left     ? 0
                       : along == TicketPlugin::Align::Center ? qRound(free / 2)
                                                              : qRound(free);
    }
    for (const Glyph& glyph : m_glyphs)
        m_ink |= QRect(glyph.at + shift(glyph), glyph.mask.size());
    // Across it, by the ink.
    const TicketPlugin::VAlign across = m_vertical ? TicketPlugin::VAlign(int(align)) : valign;
    const int space = m_vertical ? box.width() : box.height();
    const int inkFrom = m_vertical ? m_ink.left() : m_ink.top();
    const int inkSize = m_vertical ? m_ink.width() : m_ink.height();
    const int edge = m_vertical ? box.left() : box.top();
    const int acrossAt = across == TicketPlugin::VAlign::Top ? edge - inkFrom
                         : across == TicketPlugin::VAlign::Middle
                             ? edge + (space - inkSize) / 2 - inkFrom
                             : edge + space - inkSize - inkFrom;
    const int alongAt = m_vertical ? box.top() : box.left();
    m_origin = m_vertical ? QPointF(acrossAt, alongAt) : QPointF(alongAt, acrossAt);
}

QRect TicketTextBlock::inkOnTicket() const
{
    if (m_ink.isEmpty())
        return {};
    QRectF r;
    if (m_vertical)
        r = QRectF(m_origin.x() + m_ink.left(), m_origin.y() + m_condense * m_ink.top(),
                   m_ink.width(), m_condense * m_ink.height());
    else
        r = QRectF(m_origin.x() + m_condense * m_ink.left(), m_origin.y() + m_ink.top(),
                   m_condense * m_ink.width(), m_ink.height());
    return r.toAlignedRect();
}

void TicketTextBlock::paint(QPainter& painter, const QColor& color) const
{
    if (m_ink.isEmpty())
        return;
    // One mask for the whole block, the darkest of the glyphs where they overlap.
    QImage mask(m_ink.size(), QImage::Format_Alpha8);
    mask.fill(0);
    for (const Glyph& glyph : m_glyphs) {
        const QPoint at = glyph.at + shift(glyph) - m_ink.topLeft();
        const std::size_t width = std::size_t(glyph.mask.width());
        for (int y = 0; y < glyph.mask.height(); ++y) {
            uchar* to = mask.scanLine(at.y() + y) + at.x();
            darker(to, to, glyph.mask.constScanLine(y), width);
        }
    }
    QImage ink(mask.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mask.height(); ++y)
        shade(reinterpret_cast<QRgb*>(ink.scanLine(y)), mask.constScanLine(y), color.rgb(),
              std::size_t(mask.width()));
    painter.save();
    painter.setClipRect(m_box);
    if (m_condense == 1.0) {
        painter.drawImage(
            QPoint(qRound(m_origin.x()) + m_ink.left(), qRound(m_origin.y()) + m_ink.top()), ink);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QRectF target =
            m_vertical
                ? QRectF(m_origin.x() + m_ink.left(), m_origin.y() + m_condense * m_ink.top(),
                         m_ink.width(), m_condense * m_ink.height())
                : QRectF(m_origin.x() + m_condense * m_ink.left(), m_origin.y() + m_ink.top(),
                         m_condense * m_ink.width(), m_ink.height());
        painter.drawImage(target, ink);
    }
    painter.restore();
}
