#pragma once

#include "preview/BarcodeSymbol.h"
#include "preview/TicketPlugin.h"
#include "preview/TicketText.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <tuple>

// What drawing a ticket makes that the next stop's ticket can use again: the fonts at each
// device size with the glyphs rendered (and thickened) in them, the pictures at the size
// they are drawn, and the barcodes by their data (the panel's reduced ticket and the
// full-size window draw the same stop). Everything is found by what it is made from, so
// one cache serves any plug-in. What the last two draws did not use is let go when a
// draw begins (a face's glyphs: what its last draw did not use), so a long run over many
// stop names holds no more than a few tickets' worth.
class TicketDrawCache
{
public:
    struct Encoded
    {
        std::optional<BarcodeSymbol> symbol;
        QString error; // why there is no symbol
    };

    // Starts a draw: forgets what neither this draw's two predecessors used.
    void beginDraw();

    const TicketFace& face(TicketPlugin::Face face, int devicePixels, bool bold);
    // The picture smoothly scaled to size (premultiplied ARGB).
    const QImage& picture(const QImage& source, QSize size);
    const Encoded& barcode(TicketPlugin::Symbology symbology, const QString& data,
                           BarcodeSymbol::Options options);

private:
    template <typename T>
    struct Kept
    {
        T value;
        quint64 used = 0; // the draw that used it last
    };
    template <typename Map>
    void forgetUnused(Map& map);

    using FaceKey = std::tuple<int, int, bool>;
    using PictureKey = std::tuple<qint64, int, int>;
    using BarcodeKey = std::tuple<int, QString, bool, int>;
    quint64 m_draw = 0;
    std::map<FaceKey, Kept<std::unique_ptr<TicketFace>>> m_faces;
    std::map<PictureKey, Kept<QImage>> m_pictures;
    std::map<BarcodeKey, Kept<Encoded>> m_barcodes;
};
