/*
 * Paints a plug-in's items onto an image in the order they are listed, so a later item covers an
 * earlier one. TicketPainter::draw chooses the company and the cache, begins the cache's draw and
 * hands the items to Drawing, which turns logical coordinates into device pixels through
 * DeviceSpace. Texts and the words under a barcode share writeBlock, which also reports what came
 * out badly. The image's ratio is 1 while a painter is at work and is put back afterwards.
 * drawRefusal stands apart and writes a reason on white instead of a ticket.
 */
#include "preview/TicketPainter.h"

#include "display/JapaneseFaces.h"
#include "preview/BarcodeSymbol.h"
#include "preview/TicketDrawCache.h"
#include "preview/TicketText.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// The drawing in device pixels: every logical edge lands on a whole device pixel.
class DeviceSpace
{
public:
    explicit DeviceSpace(qreal ratio)
        : m_ratio(ratio)
    {
    }
    qreal ratio() const { return m_ratio; }
    int at(qreal logical) const { return qRound(logical * m_ratio); }
    // Rounds both edges and subtracts, so boxes that touch in logical units still touch on the
    // device. At ratio 1.25, x 2 and width 2 give the edges 3 and 5, a width of 2; rounding the
    // width by itself would give 3 and overlap the neighbour that starts at 5.
    QRect rect(const QRect& r) const
    {
        const int left = at(r.x());
        const int top = at(r.y());
        return {left, top, at(r.x() + r.width()) - left, at(r.y() + r.height()) - top};
    }
    // At least one pixel, so a thin line does not vanish from a reduced picture: width 1 at ratio
    // 0.25 rounds to 0 and is drawn as 1.
    int thickness(int logical) const { return qMax(1, at(logical)); }
    int fontPixels(int logical) const { return qMax(1, at(logical)); }

private:
    qreal m_ratio;
};

// One draw: the plug-in, the data, where the findings go.
class Drawing
{
public:
    Drawing(const TicketPlugin& plugin, const DeviceSpace& d, const QString& company,
            TicketDrawCache& cache, std::vector<TicketPainter::Finding>* findings)
        : m_plugin(plugin)
        , m_d(d)
        , m_company(company)
        , m_cache(cache)
        , m_findings(findings)
    {
    }

    void text(QPainter& p, const TicketPlugin::Text& item,
              const FarePanel::TicketPreviewData& data);
    void line(QPainter& p, const TicketPlugin::Line& item) const;
    void frame(QPainter& p, const TicketPlugin::Frame& item) const;
    void barcode(QPainter& p, const TicketPlugin::Barcode& item,
                 const FarePanel::TicketPreviewData& data);
    void image(QPainter& p, const TicketPlugin::Image& item);

private:
    using Kind = TicketPainter::Finding::Kind;
    // Can be const although it adds a finding, because the list lies outside this object. Without
    // a list the finding is dropped.
    void find(int line, Kind kind, const QString& text) const
    {
        if (m_findings)
            m_findings->push_back({line, kind, text});
    }
    // Text in a box, with what goes wrong with it found.
    void writeBlock(QPainter& p, int line, const TicketFace& face, const QStringList& lines,
                    bool vertical, const QRect& box, TicketPlugin::Align align,
                    TicketPlugin::VAlign valign, const QColor& color) const;

    // The references and the findings pointer have to outlive this object; draw sets them all up
    // before it makes the Drawing.
    const TicketPlugin& m_plugin;
    const DeviceSpace& m_d;
    QString m_company;
    TicketDrawCache& m_cache;
    std::vector<TicketPainter::Finding>* m_findings;
};

// Paints first and judges afterwards from what the block measured, so a finding neither changes
// nor prevents the drawing. One text can give several findings, all under the same plug-in line.
void Drawing::writeBlock(QPainter& p, int line, const TicketFace& face, const QStringList& lines,
                         bool vertical, const QRect& box, TicketPlugin::Align align,
                         TicketPlugin::VAlign valign, const QColor& color) const
{
    TicketTextBlock block(face, lines, vertical);
    block.place(box, align, valign);
    block.paint(p, color);
    if (!m_findings)
        return;
    // Without a valid face this one message stands for everything, and the measurements below are
    // passed over.
    if (!face.isValid()) {
        find(line, Kind::MissingGlyphs,
             QStringLiteral("書体が見つかりません（日本語の書体 IPAGothic などを入れてくだ"
                            "さい）"));
        return;
    }
    if (!block.missing().isEmpty())
        find(line, Kind::MissingGlyphs,
             QStringLiteral("書体 %1 に「%2」の字形がありません")
                 .arg(face.familyName(), block.missing()));
    // Only the direction across the writing is tested: left and right for columns, top and bottom
    // for rows. Too much text along the writing shows up as condensing instead. Both rectangles
    // are in device pixels, and so are the numbers in the messages.
    const QRect ink = block.inkOnTicket();
    if (!ink.isEmpty()) {
        const bool outAcross = vertical ? (ink.left() < box.left() || ink.right() > box.right())
                                        : (ink.top() < box.top() || ink.bottom() > box.bottom());
        if (outAcross)
            find(line, Kind::TextCut,
                 vertical ? QStringLiteral("文字の列が枠の幅に収まらず切れます（文字 %1 "
                                           "ピクセルに枠 %2 ピクセル）")
                                .arg(ink.width())
                                .arg(box.width())
                          : QStringLiteral("文字が枠の高さに収まらず切れます（文字 %1 "
                                           "ピクセルに枠 %2 ピクセル）")
                                .arg(ink.height())
                                .arg(box.height()));
    }
    if (block.condensed() < 1.0 / 3)
        find(line, Kind::Condensed,
             QStringLiteral("文字が %1% に縮められて読みにくくなります")
                 .arg(qRound(block.condensed() * 100)));
}

void Drawing::text(QPainter& p, const TicketPlugin::Text& item,
                   const FarePanel::TicketPreviewData& data)
{
    const TicketPlugin::Font& style = m_plugin.fonts[std::size_t(item.font)];
    QStringList lines;
    bool anything = false;
    for (const TicketTemplate& line : item.lines) {
        lines << line.expand(data, m_company);
        anything = anything || !lines.back().isEmpty();
    }
    // A single empty line stays in the block beside the others; only when every line expands to
    // nothing is the item skipped, before a face is even looked up.
    if (!anything)
        return;
    writeBlock(p, item.line, m_cache.face(style.face, m_d.fontPixels(style.pixelSize), style.bold),
               lines, item.vertical, m_d.rect(item.box), item.align, item.valign, item.color);
}

// Level and upright lines are filled rectangles that grow down or to the right from their
// coordinate, not centred on it; TicketPlugin::boxOf relies on the same rule. Only slanting lines
// go through a pen.
void Drawing::line(QPainter& p, const TicketPlugin::Line& item) const
{
    const int w = m_d.thickness(item.width);
    const QPoint from = item.from;
    const QPoint to = item.to;
    const bool level = from.y() == to.y();
    const bool upright = from.x() == to.x();
    if (!level && !upright) {
        // A slanting line is smoothed; its dashes are the pen's.
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(item.color, w, Qt::SolidLine, Qt::FlatCap);
        // Qt measures a dash pattern in pen widths, so the device length is divided by w: 6 on at
        // ratio 2 with a pen of 4 gives 3.
        if (item.dashOn > 0)
            pen.setDashPattern({m_d.ratio() * item.dashOn / w, m_d.ratio() * item.dashOff / w});
        p.setPen(pen);
        p.drawLine(QPoint(m_d.at(from.x()), m_d.at(from.y())),
                   QPoint(m_d.at(to.x()), m_d.at(to.y())));
        p.restore();
        return;
    }
    // Level and upright lines cover whole pixel rows or columns from their coordinate on,
    // each dash from its own whole pixel.
    const int length = level ? qAbs(to.x() - from.x()) : qAbs(to.y() - from.y());
    const int start = level ? qMin(from.x(), to.x()) : qMin(from.y(), to.y());
    // A solid line is treated as one dash as long as the line, so the loop runs once. When both
    // ends coincide, length is 0 and nothing is painted.
    const int step = item.dashOn > 0 ? item.dashOn + item.dashOff : length;
    const int on = item.dashOn > 0 ? item.dashOn : length;
    // Dashes run from the first point given.
    const bool backwards = level ? to.x() < from.x() : to.y() < from.y();
    for (int t = 0; t < length && step > 0; t += step) {
        // Offsets a and b count from the smaller coordinate whichever way the line runs. Length 9
        // with 4 on and 2 off gives 0-4 and 6-9 forwards, 5-9 and 0-3 backwards, so the shortened
        // dash falls at the second point either way.
        const int a = backwards ? length - qMin(t + on, length) : t;
        const int b = backwards ? length - t : qMin(t + on, length);
        const int d0 = m_d.at(start + a);
        const int d1 = m_d.at(start + b);
        if (level)
            p.fillRect(QRect(d0, m_d.at(from.y()), d1 - d0, w), item.color);
        else
            p.fillRect(QRect(m_d.at(from.x()), d0, w, d1 - d0), item.color);
    }
}

void Drawing::frame(QPainter& p, const TicketPlugin::Frame& item) const
{
    // The frame lies inside its box.
    const QRect r = m_d.rect(item.box);
    // Capped so that opposite sides meet in a small box instead of reaching beyond it: a box 5 by
    // 20 allows at most 5 / 2 + 1 = 3.
    const int w = qMin(m_d.thickness(item.width), qMin(r.width(), r.height()) / 2 + 1);
    p.fillRect(QRect(r.left(), r.top(), r.width(), w), item.color);
    // QRect's bottom and right name the last pixel inside, hence the + 1 before the width is taken
    // off.
    p.fillRect(QRect(r.left(), r.bottom() + 1 - w, r.width(), w), item.color);
    p.fillRect(QRect(r.left(), r.top(), w, r.height()), item.color);
    p.fillRect(QRect(r.right() + 1 - w, r.top(), w, r.height()), item.color);
}

void Drawing::barcode(QPainter& p, const TicketPlugin::Barcode& item,
                      const FarePanel::TicketPreviewData& data)
{
    // This reference stays good through the face lookup below: the cache holds its entries in
    // maps, and only beginDraw removes any.
    const TicketDrawCache::Encoded& encoded = m_cache.barcode(
        item.symbology, item.data.expand(data, m_company), {item.checkDigit, item.level});
    const std::optional<BarcodeSymbol>& symbol = encoded.symbol;
    if (!symbol) {
        find(item.line, Kind::BarcodeData,
             QStringLiteral("バーコードにできません: %1").arg(encoded.error));
        return;
    }
    // The bars, and under a linear barcode the line a person reads, in the box's pixels at
    // 96 dpi: the module's size is chosen there, so the barcode takes the same share of
    // its box at every scale.
    QRect bars = item.box;
    QRect words;
    if (item.humanReadable && symbol->isLinear()) {
        // A quarter of the box, kept between 8 and 20: a height of 60 gives 15, 20 gives 8 and 100
        // gives 20. The bars keep the rows above.
        const int height = qBound(8, item.box.height() / 4, 20);
        words = QRect(bars.left(), bars.bottom() + 1 - height, bars.width(), height);
        bars.setBottom(words.top() - 1);
    }
    const int module = symbol->moduleSize(bars.size());
    const qreal ratio = m_d.ratio();
    // On a screen of a fractional scale the whole device pixels nearest below; on a
    // reduced picture a part of one.
    const qreal device = ratio >= 1 ? qMax(1.0, std::floor(qMax(1, module) * ratio + 1e-6))
                                    : qMax(1, module) * ratio;
    symbol->paint(p, m_d.rect(bars), device);
    if (!words.isEmpty() && !symbol->text().isEmpty())
        writeBlock(
            p, item.line,
            m_cache.face(TicketPlugin::Face::Gothic, m_d.fontPixels(words.height() - 1), false),
            {symbol->text()}, false, m_d.rect(words), TicketPlugin::Align::Center,
            TicketPlugin::VAlign::Middle, Qt::black);
    // Judged by the size at 96 dpi, not by the device size, so the same ticket gives the same
    // barcode findings at every scale.
    if (module == 0)
        find(item.line, Kind::BarcodeTooWide,
             QStringLiteral("バーコードが枠に入りません: 幅 %1 ピクセルが要りますが、"
                            "枠は %2 ピクセルです")
                 .arg(symbol->modules().width())
                 .arg(bars.width()));
    else if (module < 2)
        find(item.line, Kind::BarcodeThin,
             QStringLiteral("バーコードの細いバーが %1 ピクセルしかなく読みにくくなり"
                            "ます（2 ピクセルにするには枠の幅が %2 ピクセル要ります）")
                 .arg(module)
                 .arg(symbol->modules().width() * 2));
}

void Drawing::image(QPainter& p, const TicketPlugin::Image& item)
{
    if (item.picture.isNull())
        return;
    // As large as fits, its shape kept, in the middle of the box.
    const QRect box = m_d.rect(item.box);
    // A picture of 200 by 100 in a box of 50 by 50 becomes 50 by 25 and starts 12 rows down. An
    // extremely narrow one can round to an empty size, which is skipped.
    const QSize size = item.picture.size().scaled(box.size(), Qt::KeepAspectRatio);
    if (size.isEmpty())
        return;
    p.drawImage(QPoint(box.left() + (box.width() - size.width()) / 2,
                       box.top() + (box.height() - size.height()) / 2),
                m_cache.picture(item.picture, size));
}

} // namespace

namespace TicketPainter {

void draw(const TicketPlugin& plugin, QImage& image, const FarePanel::TicketPreviewData& data,
          const Options& options, std::vector<Finding>* findings)
{
    const qreal ratio = image.devicePixelRatio();
    const DeviceSpace d(ratio);
    const QString company = data.companyIndex >= 0 && data.companyIndex < plugin.companies.size()
                                ? plugin.companies.at(data.companyIndex)
                                : QString();
    TicketDrawCache ownCache;
    // With no cache given, an empty one that lasts for this draw takes its place, so the drawing
    // code has a single path.
    TicketDrawCache& cache = options.cache ? *options.cache : ownCache;
    cache.beginDraw();
    Drawing drawing(plugin, d, company, cache, findings);

    // Paint in device pixels; the image keeps its ratio for whoever shows it.
    image.setDevicePixelRatio(1.0);
    {
        // The painter lives in its own block so that it has finished before the ratio is put back.
        // With the ratio at 1 its coordinates are the image's own pixels, which is what
        // DeviceSpace hands out.
        QPainter p(&image);
        for (const TicketPlugin::Item& item : plugin.items) {
            if (const auto* text = std::get_if<TicketPlugin::Text>(&item))
                drawing.text(p, *text, data);
            else if (const auto* line = std::get_if<TicketPlugin::Line>(&item))
                drawing.line(p, *line);
            else if (const auto* frame = std::get_if<TicketPlugin::Frame>(&item))
                drawing.frame(p, *frame);
            else if (const auto* fill = std::get_if<TicketPlugin::Fill>(&item))
                p.fillRect(d.rect(fill->box), fill->color);
            else if (const auto* barcode = std::get_if<TicketPlugin::Barcode>(&item))
                drawing.barcode(p, *barcode, data);
            else if (const auto* picture = std::get_if<TicketPlugin::Image>(&item))
                drawing.image(p, *picture);
        }
        // Drawn in a second pass, so no item can cover an outline. The outline is one device pixel
        // wide whatever the ratio.
        if (options.outlines) {
            // A thin magenta outline inside each box, over everything.
            for (const TicketPlugin::Item& item : plugin.items) {
                const QRect r = d.rect(TicketPlugin::boxOf(item));
                p.fillRect(QRect(r.left(), r.top(), r.width(), 1), Qt::magenta);
                p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Qt::magenta);
                p.fillRect(QRect(r.left(), r.top(), 1, r.height()), Qt::magenta);
                p.fillRect(QRect(r.right(), r.top(), 1, r.height()), Qt::magenta);
            }
        }
    }
    image.setDevicePixelRatio(ratio);
}

void drawRefusal(QImage& image, const QString& reason)
{
    JapaneseFaces::install();
    const qreal ratio = image.devicePixelRatio();
    image.setDevicePixelRatio(1.0);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        QFont font(JapaneseFaces::gothic());
        // Scales with the image but keeps a floor: ratio 2 gives letters of 24 pixels and a margin
        // of 8, ratio 0.25 gives 10 and 2 instead of 3 and 1.
        font.setPixelSize(qMax(10, qRound(12 * ratio)));
        p.setFont(font);
        p.setPen(Qt::black);
        const int margin = qMax(2, qRound(4 * ratio));
        p.drawText(image.rect().adjusted(margin, margin, -margin, -margin),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("このプラグインは使えません:\n") + reason);
    }
    image.setDevicePixelRatio(ratio);
}

} // namespace TicketPainter
