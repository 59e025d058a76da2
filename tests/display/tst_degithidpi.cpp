// The digit element on a screen of device pixel ratio 2: the backing image is drawn at
// twice the pixels, from the vectors, not scaled up from the 96-dpi picture.
#include "display/DegitFormat.h"
#include "display/Lum_Degit.h"

#include <QApplication>
#include <QTest>

class tst_DegitHiDpi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawnAtWholeFactor();
};

void tst_DegitHiDpi::drawnAtWholeFactor()
{
    Lum_Degit degit;
    degit.setDegitSize(2);
    degit.setDegitStyle(1);
    degit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&degit));
    QCOMPARE(degit.devicePixelRatioF(), 2.0);
    degit.ResetDegit(true);

    const QImage& image = degit.backingImage();
    QCOMPARE(image.devicePixelRatio(), 2.0);
    QCOMPARE(image.size(), QSize(152, 58));
    QCOMPARE(degit.size(), QSize(76, 29)); // logical size unchanged

    // Cell pitch is exact in device pixels too.
    const QImage first = image.copy(0, 0, 38, 58);
    for (int cell = 1; cell < 4; ++cell)
        QCOMPARE(image.copy(cell * 38, 0, 38, 58), first);

    // Drawn at the finer grid, not doubled: somewhere a 2 × 2 block is not one colour.
    bool finer = false;
    for (int y = 0; y + 1 < first.height() && !finer; y += 2) {
        for (int x = 0; x + 1 < first.width() && !finer; x += 2) {
            const QRgb p = first.pixel(x, y);
            finer = first.pixel(x + 1, y) != p || first.pixel(x, y + 1) != p ||
                    first.pixel(x + 1, y + 1) != p;
        }
    }
    QVERIFY(finer);

    // What the window shows is the backing image itself.
    const QImage shown = degit.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), image.size());
    QCOMPARE(shown, image.convertToFormat(QImage::Format_RGB32));
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    tst_DegitHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_degithidpi.moc"
