#include "WorstTicketPlugin.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace {

// The format's limits, written out: the test of the worst plug-in is that the reader
// accepts it, so a limit lowered by mistake shows there.
constexpr qint64 Side = 2000;
constexpr qint64 DrawnArea = 4 * Side * Side;
constexpr qint64 GlyphArea = 2LL * 1000 * 1000;
constexpr int Barcodes = 8;
constexpr int Images = 4;
constexpr int ImageSide = 1000;
constexpr int Items = 256;
constexpr int Dashes = 1000;

} // namespace

QString worstTicketStopName()
{
    return QStringLiteral("県立中央図書館・総合医療センター東口入口").repeated(4).left(64);
}

QString writeWorstTicketPlugin(const QString& folder, int fontPixels)
{
    const QDir dir(folder);
    QStringList lines = {QStringLiteral("ticket-plugin 1"), QStringLiteral("size %1 %1").arg(Side),
                         QStringLiteral("coding route-max 99999 route-mode serial stops 0 9999")};
    for (int i = 0; i < 32; ++i)
        lines << QStringLiteral("company \"%1\"").arg(QStringLiteral("社").repeated(64));
    const char* const faces[] = {"gothic", "mincho", "pgothic"};
    for (int i = 0; i < 16; ++i)
        lines << QStringLiteral("font f%1 %2 %3 bold")
                     .arg(i)
                     .arg(QLatin1String(faces[i % 3]))
                     .arg(fontPixels);

    qint64 area = 0;
    int items = 0;
    // Text: distinct kanji, as many as the glyph budget allows, in 8 statements of up to
    // 4 lines of up to 200 characters.
    const QString kanji = QStringLiteral("整理券番号駅前市役所県立図書館総合医療東口入北南西");
    qint64 glyphs = GlyphArea / (qint64(fontPixels) * fontPixels);
    for (int t = 0; t < 8 && glyphs > 0; ++t) {
        QStringList texts;
        for (int l = 0; l < 4 && glyphs > 0; ++l) {
            const int count = int(qMin<qint64>(glyphs, 200));
            QString text;
            for (int k = 0; k < count; ++k)
                text += kanji.at((t * 7 + l * 3 + k) % kanji.size());
            texts << QLatin1Char('"') + text + QLatin1Char('"');
            glyphs -= count;
        }
        const int height = int(qMin<qint64>(Side, qint64(fontPixels) * texts.size() + 10));
        lines << QStringLiteral("text f%1 0 0 %2 %3 center %4")
                     .arg(t)
                     .arg(Side)
                     .arg(height)
                     .arg(texts.join(QLatin1Char(' ')));
        area += Side * height;
        ++items;
    }
    // QR codes of 512 bytes: two stop names of 64 characters (192 bytes each) and 128 more.
    for (int b = 0; b < Barcodes; ++b) {
        lines << QStringLiteral("barcode qr %1 %1 1000 1000 \"{stop}{stop}%2\" ecc H")
                     .arg(b * 100)
                     .arg(QString(128, QLatin1Char('0' + b)));
        area += 1000 * 1000;
        ++items;
    }
    // Pictures of the largest size, in boxes twice as large.
    for (int i = 0; i < Images; ++i) {
        QImage picture(ImageSide, ImageSide, QImage::Format_ARGB32);
        picture.fill(QColor(40 * i, 100, 200, 180));
        QPainter(&picture).fillRect(100, 100, 300 + 100 * i, 500, Qt::red);
        const QString name = QStringLiteral("logo%1.png").arg(i);
        picture.save(dir.filePath(name));
        lines << QStringLiteral("image 0 %1 1000 1000 \"%2\"").arg(i * 250).arg(name);
        area += 1000 * 1000;
        ++items;
    }
    // Slanting wide lines for what is left of the area, dashed as finely as the dashes
    // allow, then solid.
    const qint64 lineArea = 2829 * 50;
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
