/*
 * Keeps faces, scaled pictures and coded barcodes from one draw to the next. beginDraw counts the
 * draws and drops what has gone unused; each lookup then makes what is absent and stamps it with
 * the current count. The sweep judges by those stamps, so beginDraw has to come before a draw's
 * lookups.
 */
#include "preview/TicketDrawCache.h"

#include <QPainter>

template <typename Map>
void TicketDrawCache::forgetUnused(Map& map)
{
    for (auto it = map.begin(); it != map.end();) {
        // At draw 10 an entry last used in draw 8 stays and one from draw 7 goes. Adding 2 here,
        // instead of taking it from m_draw, keeps the unsigned count from wrapping in draw 1.
        if (it->second.used + 2 < m_draw)
            it = map.erase(it);
        else
            ++it;
    }
}

void TicketDrawCache::beginDraw()
{
    ++m_draw;
    forgetUnused(m_faces);
    forgetUnused(m_pictures);
    forgetUnused(m_barcodes);
}

const TicketFace& TicketDrawCache::face(TicketPlugin::Face face, int devicePixels, bool bold)
{
    auto& kept = m_faces[{int(face), devicePixels, bold}];
    if (!kept.value)
        kept.value = std::make_unique<TicketFace>(face, devicePixels, bold);
    else if (kept.used != m_draw)
        kept.value->startDraw();
    kept.used = m_draw;
    return *kept.value;
}

const QImage& TicketDrawCache::picture(const QImage& source, QSize size)
{
    auto& kept = m_pictures[{source.cacheKey(), size.width(), size.height()}];
    if (kept.value.isNull()) {
        // Painted as the ticket would paint it, onto nothing: the same pixels, once.
        kept.value = QImage(size, QImage::Format_ARGB32_Premultiplied);
        kept.value.fill(Qt::transparent);
        QPainter p(&kept.value);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRect(QPoint(0, 0), size), source);
    }
    kept.used = m_draw;
    return kept.value;
}

const TicketDrawCache::Encoded& TicketDrawCache::barcode(TicketPlugin::Symbology symbology,
                                                         const QString& data,
                                                         BarcodeSymbol::Options options)
{
    const BarcodeKey key{int(symbology), data, options.checkDigit, int(options.level)};
    auto found = m_barcodes.find(key);
    if (found == m_barcodes.end()) {
        // A failure is kept with its error too, so the same bad data is not coded again at every
        // draw.
        Encoded encoded;
        encoded.symbol = BarcodeSymbol::encode(symbology, data, &encoded.error, options);
        found = m_barcodes.emplace(key, Kept<Encoded>{std::move(encoded), 0}).first;
    }
    found->second.used = m_draw;
    return found->second.value;
}
