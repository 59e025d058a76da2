/*
 * Draws the items of a ticket plug-in onto an image in whole device pixels. draw() sets the
 * image's ratio to 1 while it paints, and DeviceSpace does the scaling instead, so that all edges
 * are rounded by the same rule. Items are painted in list order, later ones over earlier ones.
 * Texts and barcodes are first expanded with the stop's data and the company name.
 */
#include "preview/TicketPainter.h"

#include "display/JapaneseFaces.h"
#include "preview/BarcodeSymbol.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace {

// The drawing in device pixels: every logical edge lands on a whole device pixel.
class DeviceSpace
{
public:
    explicit DeviceSpace(qreal ratio)
        : m_ratio(ratio)
    {
    }
    int at(int logical) const { return qRound(logical * m_ratio); }
    QRect rect(const QRect& r) const
    {
        const int left = at(r.x());
        const int top = at(r.y());
        // The size is the distance between rounded edges, not a rounded size, so boxes that touch
        // still touch. At ratio 1.5, a box at x 1 of width 1 covers 2 up to 3, and its neighbour
        // at x 2 starts at 3 and ends at 5.
        return {left, top, at(r.x() + r.width()) - left, at(r.y() + r.height()) - top};
    }
    // At least one pixel, so that a thin line does not vanish on a small ratio: 1 * 0.4 rounds to
    // 0.
    int thickness(int logical) const { return qMax(1, at(logical)); }
    // QFont::setPixelSize() needs a size above zero.
    int fontPixels(int logical) const { return qMax(1, at(logical)); }

private:
    qreal m_ratio;
};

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

// Draws one line of text, centred vertically in its box and clipped to it. item.font has to be a
// valid index into the plug-in's fonts.
void drawText(QPainter& p, const DeviceSpace& d, const TicketPlugin& plugin,
              const TicketPlugin::Text& item, const QString& text)
{
    if (text.isEmpty())
        return;
    const TicketPlugin::Font& style = plugin.fonts[std::size_t(item.font)];
    QFont font(faceName(style.face));
    font.setPixelSize(d.fontPixels(style.pixelSize));
    font.setBold(style.bold);
    const QFontMetricsF metrics(font);
    const QRect box = d.rect(item.box);
    const qreal advance = metrics.horizontalAdvance(text);
    // A text wider than its box (a long stop name) is condensed to fit, as a ticket
    // printer narrows its characters, instead of being cut off.
    const qreal squeeze = advance > box.width() ? box.width() / advance : 1.0;
    // The width after squeezing, which the alignment needs: an advance of 200 in a box of 150
    // gives a squeeze of 0.75 and a width of 150, so left stays at the box's edge.
    const qreal width = advance * squeeze;
    qreal left = box.left();
    if (item.align == TicketPlugin::Align::Center)
        left += (box.width() - width) / 2;
    else if (item.align == TicketPlugin::Align::Right)
        left += box.width() - width;
    // Centres ascent plus descent in the box. With a height of 40, an ascent of 20 and a descent
    // of 6, 7 pixels stay free above and the baseline lies 27 below the top.
    const qreal baseline =
        box.top() + (box.height() - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();

    p.save();
    p.setClipRect(box);
    p.setFont(font);
    p.setPen(item.color);
    // The origin moves to the text's start before the scaling, so the squeeze narrows the
    // characters without shifting where they begin.
    p.translate(qRound(left), qRound(baseline));
    p.scale(squeeze, 1.0);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

void drawLine(QPainter& p, const DeviceSpace& d, const TicketPlugin::Line& item)
{
    const int w = d.thickness(item.width);
    const QPoint a(d.at(item.from.x()), d.at(item.from.y()));
    const QPoint b(d.at(item.to.x()), d.at(item.to.y()));
    // Level and upright lines cover whole pixel rows or columns from their coordinate
    // on; only a slanting line is smoothed.
    if (a.y() == b.y()) {
        // The smaller coordinate and the absolute length make the direction of the line
        // irrelevant. The far end is not covered: from 10 to 20 at ratio 1 fills columns 10 to 19.
        // A line whose ends coincide has no length and draws nothing.
        p.fillRect(QRect(QPoint(qMin(a.x(), b.x()), a.y()), QSize(qAbs(b.x() - a.x()), w)),
                   item.color);
    } else if (a.x() == b.x()) {
        p.fillRect(QRect(QPoint(a.x(), qMin(a.y(), b.y())), QSize(w, qAbs(b.y() - a.y()))),
                   item.color);
    } else {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        // Flat caps end the line at its end points instead of half a width beyond them.
        p.setPen(QPen(item.color, w, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(a, b);
        p.restore();
    }
}

void drawFrame(QPainter& p, const DeviceSpace& d, const TicketPlugin::Frame& item)
{
    // The frame lies inside its box.
    const QRect r = d.rect(item.box);
    // Limited to just over half the shorter side, so the bands stay inside the box. In a box 10
    // pixels high, a width of 30 becomes 6, and the upper and lower bands overlap to fill it.
    const int w = qMin(d.thickness(item.width), qMin(r.width(), r.height()) / 2 + 1);
    p.fillRect(QRect(r.left(), r.top(), r.width(), w), item.color);
    // bottom() is the last row inside the rectangle, hence the + 1: with top 0, height 10 and w 2,
    // the band covers rows 8 and 9.
    p.fillRect(QRect(r.left(), r.bottom() + 1 - w, r.width(), w), item.color);
    p.fillRect(QRect(r.left(), r.top(), w, r.height()), item.color);
    p.fillRect(QRect(r.right() + 1 - w, r.top(), w, r.height()), item.color);
}

} // namespace

namespace TicketPainter {

void draw(const TicketPlugin& plugin, QImage& image, const FarePanel::TicketPreviewData& data)
{
    // The faces a plug-in names are the unit's; make sure they map to installed ones.
    JapaneseFaces::install();
    // Read before the ratio is reset below; it is needed for the scaling and to restore the image
    // at the end.
    const qreal ratio = image.devicePixelRatio();
    const DeviceSpace d(ratio);
    const QString company = data.companyIndex >= 0 && data.companyIndex < plugin.companies.size()
                                ? plugin.companies.at(data.companyIndex)
                                : QString();

    // Paint in device pixels; the image keeps its ratio for whoever shows it.
    image.setDevicePixelRatio(1.0);
    {
        // The painter lives only in this block, so it has finished with the image before the ratio
        // changes back.
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        for (const TicketPlugin::Item& item : plugin.items) {
            if (const auto* text = std::get_if<TicketPlugin::Text>(&item)) {
                drawText(p, d, plugin, *text, text->text.expand(data, company));
            } else if (const auto* line = std::get_if<TicketPlugin::Line>(&item)) {
                drawLine(p, d, *line);
            } else if (const auto* frame = std::get_if<TicketPlugin::Frame>(&item)) {
                drawFrame(p, d, *frame);
            } else if (const auto* fill = std::get_if<TicketPlugin::Fill>(&item)) {
                p.fillRect(d.rect(fill->box), fill->color);
            } else if (const auto* barcode = std::get_if<TicketPlugin::Barcode>(&item)) {
                const std::optional<BarcodeSymbol> symbol =
                    BarcodeSymbol::encode(barcode->symbology, barcode->data.expand(data, company));
                // A barcode that could not be encoded is left out, and the loop goes on with the
                // next item.
                if (symbol)
                    symbol->paint(p, d.rect(barcode->box));
            }
        }
    }
    image.setDevicePixelRatio(ratio);
}

} // namespace TicketPainter
