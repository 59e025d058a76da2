// The ticket preview on screens of device pixel ratio 2 and 1: the ticket is drawn into a
// bitmap of the screen's pixels, from the plug-in, not scaled from a 96-dpi picture, and
// drawn again when the panel moves to a screen of another scale.
#include "WindowsFixture.h"
#include "preview/Fd4.h"
#include "windows/TicketImageView.h"

#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QWindow>

class tst_PreviewHiDpi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawnAtTheScreensPixels();
    void drawnAgainOnAScreenOfAnotherScale();
};

namespace {

QString barcodeSample()
{
    return qEnvironmentVariable("KARIMOA_SOURCE_DIR") +
           QStringLiteral("/samples/plugins/barcode.4SP");
}

// The route's first stop shown with the barcode sample chosen.
void showFirstStop(WindowsFixture& f)
{
    f.writeRoute(QStringLiteral("12"),
                 WindowsFixture::rows({QStringLiteral("駅前"), QStringLiteral("終点")}));
    f.optionUi().chkUseSeiriPrev->setChecked(true);
    f.host.fileAnswers.enqueue(barcodeSample());
    f.option().Command1_Click();
    QCOMPARE(f.optionUi().txtSeiriPlgDir->text(), barcodeSample());
    f.confirmOptions();
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
}

QImage expectedAt(const WindowsFixture& f, qreal ratio)
{
    QImage expected((QSizeF(220, 93) * ratio).toSize(), QImage::Format_RGB32);
    expected.setDevicePixelRatio(ratio);
    expected.fill(Qt::white);
    FD4_DrawSeiriken(barcodeSample(), expected, QStringLiteral("駅前"),
                     QStringLiteral("01-11-2008"),
                     f.host.clock.time().toString(QStringLiteral("HH:mm:ss")), 12, 1, 1, 0);
    return expected;
}

} // namespace

void tst_PreviewHiDpi::drawnAtTheScreensPixels()
{
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    QCOMPARE(ui.picSeirikenPrev->devicePixelRatioF(), 2.0);
    showFirstStop(f);

    const QImage& shown = ctl.previewImage();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.size(), QSize(440, 186));
    QCOMPARE(ui.picSeirikenPrev->pixmap().devicePixelRatio(), 2.0);
    QCOMPARE(shown, expectedAt(f, 2.0));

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

    // The full-size window paints those device pixels, one for one.
    ctl.preview().showFullSize();
    auto* view = ctl.preview().fullSizeWindow()->findChild<TicketImageView*>();
    QVERIFY(view);
    QCOMPARE(view->size(), QSize(220, 93));
    const QImage painted = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(painted.size(), QSize(440, 186));
    QCOMPARE(painted, expectedAt(f, 2.0));
}

void tst_PreviewHiDpi::drawnAgainOnAScreenOfAnotherScale()
{
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    ctl.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ctl));
    showFirstStop(f);
    QCOMPARE(ctl.previewImage(), expectedAt(f, 2.0));

    QScreen* single = QGuiApplication::screens().at(1);
    QCOMPARE(single->devicePixelRatio(), 1.0);
    ctl.windowHandle()->setScreen(single);
    QCOMPARE(ui.picSeirikenPrev->devicePixelRatioF(), 1.0);
    QCOMPARE(ctl.previewImage(), expectedAt(f, 1.0));
    QCOMPARE(ui.picSeirikenPrev->pixmap().toImage(), expectedAt(f, 1.0));

    ctl.windowHandle()->setScreen(QGuiApplication::screens().at(0));
    QCOMPARE(ctl.previewImage(), expectedAt(f, 2.0));
}

int main(int argc, char** argv)
{
    // Two screens side by side: the first (primary) of twice the pixels, the second of one.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [
        {"name": "double", "x": 0, "y": 0, "width": 1600, "height": 1000,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2},
        {"name": "single", "x": 1600, "y": 0, "width": 1600, "height": 1000,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    tst_PreviewHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewhidpi.moc"
