// Draws the built-in panel picture of the fare display unit's face: a light grey bezel
// around a black face, the "次は" arrow box beside the dark stop-name window, the words
// 整理券 and 運 賃 written downwards on the left, and four rows of six cells, each a black
// ticket-number strip over a grey window of four unlit seven-segment digits. The cell
// windows and strips are placed on the main window's grid (1/1440 inch ÷ 15 = pixels),
// so the digit elements and labels sit exactly inside them.

#include "base/Units.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cstdio>

namespace {

constexpr int kWidth = 582;
constexpr int kHeight = 332;

constexpr std::array<int, 6> kCellLeft = {885, 2145, 3420, 4680, 5940, 7185};
constexpr std::array<int, 4> kCellTop = {1740, 2550, 3345, 4140};
constexpr std::array<int, 6> kLabelLeft = {1065, 2325, 3600, 4860, 6120, 7395};
constexpr std::array<int, 4> kLabelTop = {1440, 2250, 3045, 3840};
constexpr int kCellWidth = Units::twipsToPixels(1140);
constexpr int kCellHeight = Units::twipsToPixels(435);
constexpr int kLabelWidth = Units::twipsToPixels(780);
constexpr int kLabelHeight = Units::twipsToPixels(240);

using Units::twipsToPixels;

const QColor kBezel(206, 206, 202);
const QColor kBezelLight(236, 236, 232);
const QColor kBezelDark(150, 150, 146);
const QColor kFace(0, 0, 0);
const QColor kCellWindow(128, 128, 128);
const QColor kUnlit(150, 150, 150);
const QColor kLegend(235, 235, 235);

QString loadFamily(const char* path, const char* fallback)
{
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString::fromLatin1(fallback) : families.first();
}

// One seven-segment "8" in a cell of w × h pixels, as seven slanted bars.
QPainterPath segmentEight(QRectF cell)
{
    const qreal t = 2.6;     // bar thickness
    const qreal slant = 1.6; // horizontal lean over the full height
    const qreal x0 = cell.left() + 3.5, x1 = cell.right() - 3.0;
    const qreal y0 = cell.top() + 3.5, y2 = cell.bottom() - 3.5;
    const qreal y1 = (y0 + y2) / 2;
    auto lean = [&](qreal x, qreal y) { return QPointF(x + slant * (y2 - y) / (y2 - y0), y); };
    auto hbar = [&](qreal y) {
        QPolygonF p;
        p << lean(x0 + 1.2, y) << lean(x0 + t * 0.6, y - t / 2) << lean(x1 - t * 0.6, y - t / 2)
          << lean(x1 - 1.2, y) << lean(x1 - t * 0.6, y + t / 2) << lean(x0 + t * 0.6, y + t / 2);
        return p;
    };
    auto vbar = [&](qreal x, qreal ya, qreal yb) {
        QPolygonF p;
        p << lean(x, ya + 1.2) << lean(x + t / 2, ya + t * 0.6) << lean(x + t / 2, yb - t * 0.6)
          << lean(x, yb - 1.2) << lean(x - t / 2, yb - t * 0.6) << lean(x - t / 2, ya + t * 0.6);
        return p;
    };
    QPainterPath path;
    for (const QPolygonF& p : {hbar(y0), hbar(y1), hbar(y2), vbar(x0, y0, y1), vbar(x1, y0, y1),
                               vbar(x0, y1, y2), vbar(x1, y1, y2)})
        path.addPolygon(p);
    return path;
}

void drawVertical(QPainter& p, const QString& text, QFont font, int x, int top, int step)
{
    p.setFont(font);
    for (int i = 0; i < text.size(); ++i) {
        const QRect box(x, top + i * step, font.pixelSize() + 4, step);
        p.drawText(box, Qt::AlignCenter, text.mid(i, 1));
    }
}

QImage drawPanel(const QString& gothic)
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Bezel with a soft bevel, then the black face.
    p.fillRect(img.rect(), kBezel);
    p.setPen(QPen(kBezelLight, 2));
    p.drawLine(1, 1, kWidth - 2, 1);
    p.drawLine(1, 1, 1, kHeight - 2);
    p.setPen(QPen(kBezelDark, 2));
    p.drawLine(1, kHeight - 1, kWidth - 1, kHeight - 1);
    p.drawLine(kWidth - 1, 1, kWidth - 1, kHeight - 1);
    p.setPen(QPen(kBezelDark, 1));
    p.setBrush(kFace);
    p.drawRoundedRect(QRectF(7.5, 7.5, kWidth - 15, kHeight - 15), 6, 6);

    // Stop-name window: the dot display sits at 109,18 (432 × 56).
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(64, 64, 64));
    p.drawRect(QRectF(105.5, 14.5, 440, 64));

    // Arrow box with 次は, pointing at the stop name.
    QPolygonF arrow;
    arrow << QPointF(16, 19) << QPointF(82, 19) << QPointF(99, 46.5) << QPointF(82, 74)
          << QPointF(16, 74);
    p.setPen(QPen(kLegend, 2));
    p.setBrush(QColor(24, 24, 24));
    p.drawPolygon(arrow);
    QFont big(gothic);
    big.setPixelSize(27);
    big.setBold(true);
    p.setFont(big);
    p.setPen(kLegend);
    p.drawText(QRect(16, 19, 70, 55), Qt::AlignCenter, QStringLiteral("次は"));

    // Written downwards on the left: 整理券 beside the upper rows, 運 賃 beside the lower.
    QFont legend(gothic);
    legend.setPixelSize(21);
    legend.setBold(true);
    p.setPen(kLegend);
    drawVertical(p, QStringLiteral("整理券"), legend, 20, 104, 30);
    drawVertical(p, QStringLiteral("運 賃"), legend, 20, 222, 28);
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.drawLine(QPointF(16.5, 207.5), QPointF(50.5, 207.5));

    // Cells: a black ticket-number strip over a grey window with four unlit digits.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 6; ++c) {
            const QRect cell(twipsToPixels(kCellLeft[c]), twipsToPixels(kCellTop[r]), kCellWidth,
                             kCellHeight);
            const QRect label(twipsToPixels(kLabelLeft[c]), twipsToPixels(kLabelTop[r]),
                              kLabelWidth, kLabelHeight);
            const QRect strip(cell.left() - 3, label.top() - 2, cell.width() + 6,
                              cell.top() - label.top());
            p.setPen(QColor(72, 72, 72));
            p.setBrush(QColor(8, 8, 8));
            p.drawRect(strip.adjusted(0, 0, -1, -1));
            const QRect window = cell.adjusted(-3, -2, 3, 2);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(96, 96, 96));
            p.drawRect(window);
            p.setBrush(QColor(176, 176, 176));
            p.drawRect(window.left() + 1, window.bottom(), window.width() - 1, 1);
            p.drawRect(window.right(), window.top() + 1, 1, window.height() - 1);
            p.fillRect(cell, kCellWindow);
            p.setRenderHint(QPainter::Antialiasing, true);
            const qreal w = cell.width() / 4.0;
            for (int d = 0; d < 4; ++d)
                p.fillPath(segmentEight(QRectF(cell.left() + d * w, cell.top(), w, cell.height())),
                           kUnlit);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    p.end();
    return img;
}

// The tick of a checked check box on the control panel, 9 × 9, black on transparent.
QImage drawTick()
{
    QImage img(9, 9, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    for (int dy = 0; dy < 3; ++dy) {
        p.drawLine(1, 3 + dy, 3, 5 + dy);
        p.drawLine(3, 5 + dy, 7, 1 + dy);
    }
    p.end();
    return img;
}

// The picture as the program loads it fastest: the unit's face is drawn in few colours, so
// it is stored with a colour table (an indexed PNG, which is written without row filters and
// decodes in about half the time of a true-colour one) whenever that keeps every pixel.
QImage forStoring(const QImage& picture)
{
    const QImage indexed =
        picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    return indexed.convertToFormat(picture.format()) == picture ? indexed : picture;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr,
                     "usage: panel-picture [-platform offscreen] <panel.png> [<tick.png>]\n");
        return 2;
    }
    const QString gothic =
        loadFamily("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "IPAGothic");
    if (!forStoring(drawPanel(gothic)).save(args.at(1), "PNG")) {
        std::fprintf(stderr, "panel-picture: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    if (args.size() == 3 && !drawTick().save(args.at(2), "PNG")) {
        std::fprintf(stderr, "panel-picture: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
