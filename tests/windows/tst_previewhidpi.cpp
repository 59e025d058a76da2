// The ticket preview on a screen of device pixel ratio 2: the ticket is drawn into a
// bitmap of twice the pixels, from the plug-in, not scaled up from a 96-dpi picture.
#include "WindowsFixture.h"
#include "preview/Fd4.h"

#include <QCheckBox>
#include <QLabel>

class tst_PreviewHiDpi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawnAtTheScreensPixels();
};

void tst_PreviewHiDpi::drawnAtTheScreensPixels()
{
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    QCOMPARE(ctl.picSeirikenPrev->devicePixelRatioF(), 2.0);
    f.writeRoute(QStringLiteral("12"),
                 WindowsFixture::rows({QStringLiteral("駅前"), QStringLiteral("終点")}));
    const QString plugin =
        qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/plugins/barcode.4SP");
    f.option().ui().chkUseSeiriPrev->setChecked(true);
    f.host.fileAnswers.enqueue(plugin);
    f.option().Command1_Click();
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));

    const QImage& shown = ctl.previewImage();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.size(), QSize(440, 186));
    QCOMPARE(ctl.picSeirikenPrev->pixmap().devicePixelRatio(), 2.0);

    QImage expected(440, 186, QImage::Format_RGB32);
    expected.setDevicePixelRatio(2.0);
    expected.fill(Qt::white);
    FD4_DrawSeiriken(plugin, expected, QStringLiteral("駅前"), QStringLiteral("01-11-2008"),
                     f.host.clock.time().toString(QStringLiteral("HH:mm:ss")), 12, 1, 1, 0);
    QCOMPARE(shown, expected);

    // Not a doubled 96-dpi picture: somewhere a 2 × 2 block is not one colour.
    bool finer = false;
    for (int y = 0; y + 1 < shown.height() && !finer; y += 2) {
        for (int x = 0; x + 1 < shown.width() && !finer; x += 2) {
            const QRgb p = shown.pixel(x, y);
            finer = shown.pixel(x + 1, y) != p || shown.pixel(x, y + 1) != p ||
                    shown.pixel(x + 1, y + 1) != p;
        }
    }
    QVERIFY(finer);
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    tst_PreviewHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewhidpi.moc"
