#include "preview/TicketText.h"

#include "display/JapaneseFaces.h"

#include <QPainter>

#include <array>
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

// Thickens a mask by amount pixels to the right and downwards: each pixel takes the
// darkest of the amount pixels before it along each axis (the part of a pixel beyond the
// whole ones counts in proportion). The maximum over a window is built by doubling, a few
// passes of one comparison a pixel whatever the amount.
class Coverage
{
public:
    Coverage(int width, int height)
        : m_width(width)
        , m_height(height)
        , m_values(std::size_t(width) * std::size_t(height), 0)
    {
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    uchar* row(int y) { return m_values.data() + std::size_t(y) * std::size_t(m_width); }
    const uchar* row(int y) const
    {
        return m_values.data() + std::size_t(y) * std::size_t(m_width);
    }

private:
    int m_width;
    int m_height;
    std::vector<uchar> m_values;
};

// Each value becomes the darker of itself and the one shift before it (along x or y);
// weight scales that one (256: whole).
Coverage darkerOf(const Coverage& in, int shift, bool across, int weight = 256)
{
    Coverage out(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y) {
        const uchar* here = in.row(y);
        uchar* to = out.row(y);
        if (across) {
            for (int x = 0; x < shift && x < in.width(); ++x)
                to[x] = here[x];
            for (int x = shift; x < in.width(); ++x)
                to[x] = uchar(qMax<int>(here[x], (weight * here[x - shift] + 128) >> 8));
        } else if (y < shift) {
            std::copy(here, here + in.width(), to);
        } else {
            const uchar* before = in.row(y - shift);
            for (int x = 0; x < in.width(); ++x)
                to[x] = uchar(qMax<int>(here[x], (weight * before[x] + 128) >> 8));
        }
    }
    return out;
}

Coverage thickenAlong(const Coverage& in, int whole, int part, bool across)
{
    // Room for the growth, then windows of 1, 2, 4, ... pixels, then the rest of the whole
    // window (overlapping), then the partial pixel beyond it.
    const int grow = whole + (part > 0 ? 1 : 0);
    Coverage cur(in.width() + (across ? grow : 0), in.height() + (across ? 0 : grow));
    for (int y = 0; y < in.height(); ++y)
        std::copy(in.row(y), in.row(y) + in.width(), cur.row(y));
    const Coverage original = cur;
    int covered = 1;
    while (covered * 2 <= whole + 1) {
        cur = darkerOf(cur, covered, across);
        covered *= 2;
    }
    if (covered < whole + 1)
        cur = darkerOf(cur, whole + 1 - covered, across);
    if (part > 0) {
        // The partial pixel lies whole + 1 before. The shifted original also holds the
        // pixel itself, which the windows already have.
        const Coverage shifted = darkerOf(original, whole + 1, across, part);
        for (int y = 0; y < cur.height(); ++y) {
            uchar* to = cur.row(y);
            const uchar* other = shifted.row(y);
            for (int x = 0; x < cur.width(); ++x)
                to[x] = qMax(to[x], other[x]);
        }
    }
    return cur;
}

QImage thicken(const QImage& in, qreal amount)
{
    const int whole = int(amount);
    const int part = qRound((amount - whole) * 256);
    Coverage source(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y)
        std::copy(in.constScanLine(y), in.constScanLine(y) + in.width(), source.row(y));
    const Coverage out = thickenAlong(thickenAlong(source, whole, part, true), whole, part, false);
    QImage image(out.width(), out.height(), QImage::Format_Alpha8);
    for (int y = 0; y < out.height(); ++y)
        std::copy(out.row(y), out.row(y) + out.width(), image.scanLine(y));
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

const QImage& TicketFace::mask(quint32 index) const
{
    auto& slot = m_masks[index];
    if (slot.isNull())
        slot = alphaMap(m_font, index);
    return slot;
}

QImage TicketFace::thickened(quint32 index, bool turned, const QImage& mask) const
{
    auto& slot = m_thickened[{index, turned}];
    if (slot.isNull())
        slot = thicken(mask, m_embolden);
    return slot;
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
        const int width = glyph.mask.width();
        const int height = glyph.mask.height();
        for (int y = 0; y < height; ++y) {
            const uchar* from = glyph.mask.constScanLine(y);
            uchar* to = mask.scanLine(at.y() + y) + at.x();
            for (int x = 0; x < width; ++x)
                to[x] = qMax(to[x], from[x]);
        }
    }
    // The colour at each of the 256 coverages.
    std::array<QRgb, 256> shade{};
    const QRgb rgb = color.rgb();
    for (int a = 0; a < 256; ++a)
        shade[std::size_t(a)] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), a));
    QImage ink(mask.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = mask.width();
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* alpha = mask.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(ink.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = shade[alpha[x]];
    }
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
