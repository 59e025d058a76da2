#include "preview/BarcodeSymbol.h"

#include "base/RuntimeLibrary.h"
#include "preview/BarcodeLibrary.h"

#include <QPainter>

#include <zint.h>

#include <cmath>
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

// Why data could not be coded, in the words of this program.
QString reason(int result)
{
    switch (result) {
    case ZINT_ERROR_TOO_LONG:
        return QStringLiteral("データが長すぎるか短すぎます");
    case ZINT_ERROR_INVALID_DATA:
        return QStringLiteral("この種類のバーコードに載せられない文字があります");
    case ZINT_ERROR_INVALID_CHECK:
        return QStringLiteral("検査文字が合いません");
    case ZINT_ERROR_MEMORY:
        return QStringLiteral("メモリーが足りません");
    default:
        break;
    }
    return QStringLiteral("バーコードにできません（符号化の誤り %1）").arg(result);
}

} // namespace

std::optional<BarcodeSymbol> BarcodeSymbol::encode(TicketPlugin::Symbology symbology,
                                                   const QString& data, QString* error,
                                                   Options options)
{
    // Without the library no barcode is drawn, as for data it cannot code; the rest of the
    // ticket still is.
    QString why;
    if (!BarcodeLibrary::zint().load(&why)) {
        if (error)
            *error = QStringLiteral("バーコードの部品 libzint を開けません（%1）").arg(why);
        return std::nullopt;
    }
    const std::unique_ptr<zint_symbol, ZintDelete> symbol(ZBarcode_Create());
    if (!symbol) {
        if (error)
            *error = QStringLiteral("メモリーが足りません");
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
    // Codabar: the modulo-16 character, also in the readable line (1 would hide it there);
    // itf: the modulo-10 digit, which its readable line always shows.
    if (options.checkDigit && symbology == TicketPlugin::Symbology::Codabar)
        symbol->option_2 = 2;
    else if (options.checkDigit && symbology == TicketPlugin::Symbology::Itf)
        symbol->option_2 = 1;
    if (symbology == TicketPlugin::Symbology::Qr && options.level != TicketPlugin::QrLevel::Default)
        symbol->option_1 = int(options.level); // 1 L, 2 M, 3 Q, 4 H

    const QByteArray bytes = data.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()),
        0);
    if (result >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0 ||
        symbol->bitmap_height <= 0) {
        if (error)
            *error = reason(result);
        return std::nullopt;
    }

    BarcodeSymbol out;
    out.m_linear = symbology != TicketPlugin::Symbology::Qr;
    out.m_text = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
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

std::optional<BarcodeSymbol> BarcodeSymbol::encode(TicketPlugin::Symbology symbology,
                                                   const QString& data, QString* error)
{
    return encode(symbology, data, error, Options());
}

int BarcodeSymbol::moduleSize(QSize box) const
{
    const QSize m = modules();
    int k = box.width() / qMax(1, m.width());
    if (!m_linear)
        k = qMin(k, box.height() / qMax(1, m.height()));
    return qMax(0, k);
}

void BarcodeSymbol::paint(QPainter& painter, const QRect& box, qreal module) const
{
    const QSize m = modules();
    const qreal width = m.width() * module;
    const qreal height = m_linear ? box.height() : m.height() * module;
    const qreal left = box.left() + std::floor((box.width() - width) / 2);
    const qreal top = box.top() + std::floor((box.height() - height) / 2);

    painter.save();
    painter.setClipRect(box);
    const bool whole = std::abs(module - std::round(module)) < 1e-6;
    if (!whole) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(left, top, width, height), m_modules);
        painter.restore();
        return;
    }
    const int k = int(std::round(module));
    const int x0 = int(left);
    const int y0 = int(top);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    // The quiet zones are part of the symbol: white even on a dark ticket.
    painter.fillRect(QRect(x0, y0, m.width() * k, int(height)), Qt::white);
    // Each run of dark modules is one rectangle on whole device pixels.
    for (int y = 0; y < m.height(); ++y) {
        const uchar* row = m_modules.constScanLine(y);
        const int rowTop = m_linear ? y0 : y0 + y * k;
        const int rowHeight = m_linear ? int(height) : k;
        int x = 0;
        while (x < m.width()) {
            if (row[x] >= 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m.width() && row[x] < 128)
                ++x;
            painter.fillRect(QRect(x0 + start * k, rowTop, (x - start) * k, rowHeight), Qt::black);
        }
    }
    painter.restore();
}
