#include "preview/BarcodeSymbol.h"

#include "base/RuntimeLibrary.h"
#include "preview/BarcodeLibrary.h"

#include <QPainter>

#include <zint.h>

#include <memory>

namespace {

struct ZintDelete
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

int zintSymbology(TicketPlugin::Symbology symbology)
{
    switch (symbology) {
    case TicketPlugin::Symbology::Codabar:
        return BARCODE_CODABAR;
    case TicketPlugin::Symbology::Itf:
        return BARCODE_C25INTER;
    case TicketPlugin::Symbology::Code128:
        return BARCODE_CODE128;
    case TicketPlugin::Symbology::Qr:
        return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

} // namespace

std::optional<BarcodeSymbol> BarcodeSymbol::encode(TicketPlugin::Symbology symbology,
                                                   const QString& data, QString* error)
{
    // Without the library no barcode is drawn, as for data it cannot code; the rest of the
    // ticket still is.
    QString why;
    if (!BarcodeLibrary::zint().load(&why)) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    const std::unique_ptr<zint_symbol, ZintDelete> symbol(ZBarcode_Create());
    if (!symbol) {
        if (error)
            *error = QStringLiteral("out of memory");
        return std::nullopt;
    }
    symbol->symbology = zintSymbology(symbology);
    symbol->input_mode = symbology == TicketPlugin::Symbology::Qr ? UNICODE_MODE : DATA_MODE;
    symbol->show_hrt = 0;
    // The quiet zones belong to the symbol: without them a reader may not find it.
    symbol->output_options = BARCODE_QUIET_ZONES;
    // Raster scale 0.5 is one pixel per module; a linear barcode is drawn one row high
    // and stretched to its box, which repeats the row exactly.
    symbol->scale = 0.5f;
    symbol->height = 1.0f;
    symbol->warn_level = WARN_DEFAULT;

    const QByteArray bytes = data.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()),
        0);
    if (result >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0 ||
        symbol->bitmap_height <= 0) {
        if (error)
            *error = QString::fromLatin1(symbol->errtxt);
        return std::nullopt;
    }

    BarcodeSymbol out;
    out.m_linear = symbology != TicketPlugin::Symbology::Qr;
    const int width = symbol->bitmap_width;
    const int height = symbol->bitmap_height;
    // zint's bitmap is packed RGB888 without row padding.
    const QImage rgb(symbol->bitmap, width, height, 3 * width, QImage::Format_RGB888);
    if (out.m_linear) {
        // Every row of a linear barcode is the same: keep the middle one.
        out.m_modules =
            rgb.copy(0, height / 2, width, 1).convertToFormat(QImage::Format_Grayscale8);
    } else {
        out.m_modules = rgb.convertToFormat(QImage::Format_Grayscale8);
    }
    return out;
}

int BarcodeSymbol::moduleSize(QSize box) const
{
    const QSize m = modules();
    int k = box.width() / qMax(1, m.width());
    if (!m_linear)
        k = qMin(k, box.height() / qMax(1, m.height()));
    return qMax(1, k);
}

void BarcodeSymbol::paint(QPainter& painter, const QRect& box) const
{
    const int k = moduleSize(box.size());
    const QSize m = modules();
    const int width = m.width() * k;
    const int height = m_linear ? box.height() : m.height() * k;
    const int left = box.left() + (box.width() - width) / 2;
    const int top = box.top() + (box.height() - height) / 2;

    painter.save();
    painter.setClipRect(box);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    // The quiet zones are part of the symbol: white even on a dark ticket.
    painter.fillRect(QRect(left, top, width, height), Qt::white);
    // Each run of dark modules is one rectangle on whole device pixels.
    for (int y = 0; y < m.height(); ++y) {
        const uchar* row = m_modules.constScanLine(y);
        const int rowTop = m_linear ? top : top + y * k;
        const int rowHeight = m_linear ? height : k;
        int x = 0;
        while (x < m.width()) {
            if (row[x] >= 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m.width() && row[x] < 128)
                ++x;
            painter.fillRect(QRect(left + start * k, rowTop, (x - start) * k, rowHeight),
                             Qt::black);
        }
    }
    painter.restore();
}
