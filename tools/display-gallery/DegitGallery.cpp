/*
 * Draws a PNG sheet of sample values for each pairing of digit faces 0 to 2 and sizes 0 to 3.
 * Every sheet takes two passes over its rows: the first renders them through sampleRow and adds up
 * their extent, the second paints them, because the image needs its final size before anything can
 * be drawn on it.
 */
#include "DegitGallery.h"

#include "display/Lum_Degit.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <vector>

namespace {

struct Sample
{
    QVariant value;
    qint16 keta;
    qint16 fillZero;
};

QImage sampleRow(qint16 face, qint16 size, const Sample& sample)
{
    // A new element for every row, so no setting carries over from the sample before.
    Lum_Degit degit;
    degit.setDegitSize(size);
    degit.setDegitStyle(face);
    degit.setKeta(sample.keta);
    degit.setFillZero(sample.fillZero);
    degit.setValue(sample.value);
    return degit.backingImage();
}

} // namespace

QStringList renderDegitGallery(const QString& dir)
{
    if (!QDir().mkpath(dir))
        return {};
    const std::vector<Sample> samples = {
        {QStringLiteral("0123456789"), 10, 0},
        {8888, 4, 0},
        {-1, 4, 0},
        {5, 4, 2},
    };
    constexpr int Margin = 4;
    QStringList written;
    for (qint16 face = 0; face <= 2; ++face) {
        for (qint16 size = 0; size <= 3; ++size) {
            std::vector<QImage> rows;
            int width = 0;
            // One margin above the first row and one after each: four rows of height h make a
            // sheet 4h + 20 high.
            int height = Margin;
            for (const Sample& sample : samples) {
                rows.push_back(sampleRow(face, size, sample));
                width = std::max(width, rows.back().width());
                height += rows.back().height() + Margin;
            }
            QImage sheet(width + 2 * Margin, height, QImage::Format_RGB32);
            sheet.fill(Qt::black);
            QPainter painter(&sheet);
            int y = Margin;
            for (const QImage& row : rows) {
                painter.drawImage(QPoint(Margin, y), row);
                y += row.height() + Margin;
            }
            painter.end();
            const QString path =
                QDir(dir).filePath(QStringLiteral("degit_face%1_size%2.png").arg(face).arg(size));
            // One failed sheet empties the whole result, though sheets saved before it stay on
            // disk.
            if (!sheet.save(path))
                return {};
            written.append(path);
        }
    }
    return written;
}
