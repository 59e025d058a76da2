#include "WorstTicketPlugin.h"

#include "base/Cp932.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cmath>

namespace {

// The format's limits, written out: the test of the worst plug-in is that the reader
// accepts it, so a limit lowered by mistake shows there.
constexpr int Side = 2000;
constexpr qint64 DrawnArea = 2LL * Side * Side;
constexpr int SlantWeight = 3;
constexpr qint64 GlyphArea = 1000LL * 1000;
constexpr qint64 TextChars = 500;
constexpr int StopNameFonts = 2;
constexpr int Barcodes = 4;
constexpr int Images = 4;
constexpr int ImageSide = 1000;
constexpr qint64 ImageArea = 500LL * 1000;
constexpr int Items = 256;
constexpr int Fonts = 16;
constexpr int TemplateChars = 200;
constexpr int Dashes = 1000;
constexpr int NameChars = 64;

// The kanji of the first level of JIS X 0208 (Shift-JIS lead bytes 89 to 97), in every
// Japanese face.
const QString& commonKanji()
{
    static const QString kanji = [] {
        QByteArray bytes;
        for (int lead = 0x89; lead <= 0x97; ++lead) {
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail != 0x7F) {
                    bytes += char(lead);
                    bytes += char(trail);
                }
            }
        }
        return Cp932::decode(bytes);
    }();
    return kanji;
}

} // namespace

QString worstTicketStopName(int stop)
{
    const QString& kanji = commonKanji();
    const int names = int(kanji.size()) / NameChars;
    return kanji.mid(qsizetype(stop % names) * NameChars, NameChars);
}

FarePanel::TicketPreviewData worstTicketStop(int stop)
{
    FarePanel::TicketPreviewData data;
    data.stopName = worstTicketStopName(stop);
    data.dateText = QStringLiteral("12-28-2088");
    data.timeText = QStringLiteral("18:58:58");
    data.routeNumber = 99999;
    data.ticketNo = qint16(stop % 300 + 1);
    data.nIndex = 301;
    data.companyIndex = 31;
    return data;
}

QString writeWorstTicketPlugin(const QString& folder, int fontPixels)
{
    const QDir dir(folder);
    QStringList lines = {QStringLiteral("ticket-plugin 1"), QStringLiteral("size %1 %1").arg(Side),
                         QStringLiteral("coding route-max 99999 route-mode serial stops 0 9999")};
    for (int i = 0; i < 32; ++i)
        lines << QStringLiteral("company \"%1\"").arg(QStringLiteral("社").repeated(NameChars));
    // Distinct faces and sizes, so that no font finds the glyphs another one drew.
    const char* const faces[] = {"gothic", "mincho", "pgothic"};
    std::vector<int> sizes;
    for (int i = 0; i < Fonts; ++i) {
        sizes.push_back(qMax(4, fontPixels - i / 3));
        lines << QStringLiteral("font f%1 %2 %3 bold")
                     .arg(i)
                     .arg(QLatin1String(faces[i % 3]))
                     .arg(sizes.back());
    }

    qint64 area = 0;
    int items = 0;
    qint64 glyphs = GlyphArea;
    qint64 chars = TextChars;
    // A text statement of one line of n characters in font f, condensed into a box half as
    // long as the line.
    const auto text = [&](int f, const QString& line, int n) {
        const int size = sizes[std::size_t(f)];
        const int width = qBound(1, n * size / 2, Side);
        const int height = qMin(Side, size + size / 4 + 4);
        lines << QStringLiteral("text f%1 0 %2 %3 %4 left \"%5\"")
                     .arg(f)
                     .arg((items * 97) % (Side - height + 1))
                     .arg(width)
                     .arg(height)
                     .arg(line);
        glyphs -= qint64(n) * size * size; // a text's box counts for nothing in the area
        chars -= n;
        ++items;
    };
    // The stop name, new at every stop, in as many fonts as may write it while a whole
    // name fits in half the budget; then literal kanji (drawn the first time, then kept)
    // in every font for what is left.
    for (int f = 0; f < StopNameFonts; ++f) {
        const qint64 name = qint64(NameChars) * sizes[std::size_t(f)] * sizes[std::size_t(f)];
        if (name * StopNameFonts <= GlyphArea)
            text(f, QStringLiteral("{stop}"), NameChars);
    }
    const QString& kanji = commonKanji();
    for (int f = 0; f < Fonts; ++f) {
        const qint64 glyph = qint64(sizes[std::size_t(f)]) * sizes[std::size_t(f)];
        const int n = int(qMin<qint64>(qMin<qint64>(TemplateChars, chars / (Fonts - f) + 1),
                                       qMin(chars, glyphs / glyph)));
        if (n > 0)
            text(f, kanji.mid((qsizetype(f) * 150) % (kanji.size() - TemplateChars), n), n);
    }

    // QR codes of 512 bytes, new at every stop: two stop names (192 bytes each), the
    // ticket number and 118 digits, in the smallest boxes they fit.
    for (int b = 0; b < Barcodes; ++b) {
        lines << QStringLiteral("barcode qr %1 %1 130 130 \"{stop}{stop}{ticket:6}%2\" ecc H")
                     .arg(200 + b * 150)
                     .arg(QString(118, QLatin1Char('0' + b)));
        area += 130 * 130;
        ++items;
    }
    // Pictures of the largest size with transparency, scaled into boxes that together
    // cover what pictures may.
    const int box = int(std::sqrt(double(ImageArea / Images))) - 1;
    for (int i = 0; i < Images; ++i) {
        QImage picture(ImageSide, ImageSide, QImage::Format_ARGB32);
        picture.fill(QColor(40 * i, 100, 200, 180));
        QPainter(&picture).fillRect(100, 100, 300 + 100 * i, 500, Qt::red);
        const QString name = QStringLiteral("logo%1.png").arg(i);
        picture.save(dir.filePath(name));
        lines << QStringLiteral("image %1 %2 %3 %3 \"%4\"")
                     .arg(1000 + i * 150)
                     .arg(i * 250)
                     .arg(box)
                     .arg(name);
        area += qint64(box) * box;
        ++items;
    }
    // Slanting wide lines for what is left of the area, dashed as finely as the dashes
    // allow, then solid.
    const qint64 lineArea = 2829 * 50 * SlantWeight;
    int dashes = 0;
    while (area + lineArea <= DrawnArea && items < Items) {
        const bool dashed = dashes + 566 <= Dashes; // 2828 pixels in dashes of 5
        lines << QStringLiteral("line 0 %1 2000 %2 50 #C00000%3")
                     .arg(items % 100)
                     .arg(2000 - items % 100)
                     .arg(dashed ? QStringLiteral(" dash 3 2") : QString());
        dashes += dashed ? 566 : 0;
        area += lineArea;
        ++items;
    }
    const QString path = dir.filePath(QStringLiteral("worst%1.4SP").arg(fontPixels));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return path;
}
