#pragma once

#include "preview/TicketPlugin.h"

#include <QImage>
#include <QString>

#include <optional>

class QPainter;

// One barcode encoded by libzint, kept as one pixel per module with its quiet zones, and
// painted at a whole number of device pixels per module so that every bar stays sharp at
// any screen scale.
class BarcodeSymbol
{
public:
    struct Options
    {
        bool checkDigit = false; // codabar: modulo 16, itf: modulo 10
        TicketPlugin::QrLevel level = TicketPlugin::QrLevel::Default;
    };

    // Encodes data (QR: as UTF-8); std::nullopt with zint's reason when the data cannot be
    // coded in the symbology, or the loader's when libzint cannot be opened.
    static std::optional<BarcodeSymbol>
    encode(TicketPlugin::Symbology symbology, const QString& data, QString* error, Options options);
    static std::optional<BarcodeSymbol> encode(TicketPlugin::Symbology symbology,
                                               const QString& data, QString* error = nullptr);

    // Modules across and down, quiet zones included (down is 1 for a linear barcode).
    QSize modules() const { return m_modules.size(); }
    bool isLinear() const { return m_linear; }
    // The data as a person reads it under the bars (check digit and start and stop
    // characters included, as the encoder writes it).
    const QString& text() const { return m_text; }

    // The widest whole number of pixels per module at which the barcode fits box, both in
    // the same pixels; 0 when not even one does. A linear barcode fits by its width alone.
    int moduleSize(QSize box) const;

    // Paints the barcode centred in box, given in device pixels on a painter without
    // scaling, module device pixels per module. A linear barcode fills the box's height.
    // A whole module is drawn as sharp bars; a part of one (a picture drawn smaller than
    // its pixels) by smoothing, so the bars keep their shares.
    void paint(QPainter& painter, const QRect& box, qreal module) const;

private:
    QImage m_modules; // Format_Grayscale8, 0 = bar
    bool m_linear = true;
    QString m_text;
};
