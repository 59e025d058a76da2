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
    // Encodes data (QR: as UTF-8); std::nullopt with zint's reason when the data cannot be
    // coded in the symbology, or the loader's when libzint cannot be opened.
    static std::optional<BarcodeSymbol> encode(TicketPlugin::Symbology symbology,
                                               const QString& data, QString* error = nullptr);

    // Modules across and down, quiet zones included (down is 1 for a linear barcode).
    QSize modules() const { return m_modules.size(); }
    bool isLinear() const { return m_linear; }

    // The widest whole number of device pixels per module that fits box (at least 1).
    int moduleSize(QSize box) const;

    // Paints the barcode centred in box, given in device pixels on a painter without
    // scaling. A linear barcode fills the box's height.
    void paint(QPainter& painter, const QRect& box) const;

private:
    QImage m_modules; // Format_Grayscale8, 0 = bar
    bool m_linear = true;
};
