// Drawing tickets: the barcodes that libzint draws decode back to their data (read by
// zbarimg of zbar-tools, independently), stay sharp at every screen scale, and the
// drawing follows the stop's data: company choice, long names, whole-pixel lines.
#include "preview/BarcodeSymbol.h"
#include "preview/Fd4.h"
#include "preview/TicketPainter.h"
#include "preview/TicketPlugin.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Draws small plug-in texts onto white images and checks either single pixels or what an outside
// barcode reader makes of the result. Most tests go through plugin(), stop() and drawn(): the text
// is parsed, one fixed stop is filled in and TicketPainter paints it at a chosen pixel ratio. Two
// tests use the FD4_ functions with a file path instead. decode() writes the image into the shared
// temporary directory and hands it to zbarimg. Since an unpainted ticket is plain white, "draws
// nothing" is tested by comparing with white().
class TestTicketDraw : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sampleBarcodeDecodes_data();
    void sampleBarcodeDecodes();
    void everySymbologyDecodes_data();
    void everySymbologyDecodes();
    void uncodableDataLeavesTheBarcodeOut();
    void linesAndFramesOnWholeDevicePixels();
    void companyChoice();
    void longStopNameCondensedIntoItsBox();
    void unusablePluginDrawsNothing();

private:
    QString decode(const QImage& image);
    // Shared by the tests of one run: each decode() overwrites ticket.png here, and the unusable
    // plug-in is written beside it. The directory goes away with the test object.
    QTemporaryDir m_dir;
};

namespace {

QString sample(const QString& name)
{
    // With the variable unset the path begins at /samples, so the tests need KARIMOA_SOURCE_DIR to
    // point at the source tree.
    return qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/plugins/") + name;
}

TicketPlugin plugin(const QByteArray& bytes)
{
    const TicketPluginRead read = parseTicketPlugin(bytes);
    // QVERIFY needs a function that returns void, so a plug-in text that does not parse ends the
    // whole program here with its message.
    if (!read.ok())
        qFatal("%s", qPrintable(read.message()));
    return *read.plugin;
}

// The expected barcode texts rest on these values: with nIndex 3 and ticket 34,
// "C{order}-{ticket}D" must read C3-34D.
FarePanel::TicketPreviewData stop(qint16 ticket = 34, qint32 route = 12)
{
    FarePanel::TicketPreviewData d;
    d.stopName = QStringLiteral("市役所前");
    d.dateText = QStringLiteral("01-11-2008");
    d.timeText = QStringLiteral("08:05:09");
    d.routeNumber = route;
    d.ticketNo = ticket;
    d.nIndex = 3;
    d.companyIndex = -1;
    return d;
}

QImage white(QSize logical, qreal ratio)
{
    // The size is in device pixels, rounded: 220 x 93 at ratio 1.5 becomes 330 x 140, since 139.5
    // rounds up.
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so without the fill no comparison with a blank ticket
    // could hold.
    image.fill(Qt::white);
    return image;
}

QImage drawn(const TicketPlugin& p, const FarePanel::TicketPreviewData& data, qreal ratio = 1.0)
{
    QImage image = white(p.size, ratio);
    TicketPainter::draw(p, image, data);
    return image;
}

// Every pixel of image inside r is pure black or pure white.
bool onlyBlackAndWhite(const QImage& image, const QRect& r)
{
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            // pixel() returns the alpha byte as well; it is masked off so that black compares as
            // 0.
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            if (p != 0 && p != 0xFFFFFF)
                return false;
        }
    }
    return true;
}

} // namespace

// Returns what zbarimg prints, "TYPE:data", or a text in parentheses when a step fails, so that
// the caller's QCOMPARE shows the cause. A picture without a readable barcode gives an empty
// string.
QString TestTicketDraw::decode(const QImage& image)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        qFatal("zbarimg is missing: scripts/setup installs zbar-tools");
    const QString path = m_dir.filePath(QStringLiteral("ticket.png"));
    if (!image.save(path))
        return QStringLiteral("(not saved)");
    QProcess process;
    process.start(zbarimg, {QStringLiteral("-q"), QStringLiteral("--nodbus"), path});
    // Also false when the program could not be started. The limit keeps a hanging reader from
    // stopping the test run.
    if (!process.waitForFinished(20000))
        return QStringLiteral("(zbarimg did not finish)");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void TestTicketDraw::sampleBarcodeDecodes_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<qint16>("ticket");
    QTest::addColumn<qint32>("route");
    QTest::addColumn<QString>("expected");
    QTest::newRow("96 dpi") << 1.0 << qint16(34) << 12 << "Codabar:A012034B";
    // At 1.5 a bar of an odd number of logical pixels would end in the middle of a device pixel,
    // which is where grey edges would show.
    QTest::newRow("scale 1.5") << 1.5 << qint16(7) << 345 << "Codabar:A345007B";
    QTest::newRow("scale 2") << 2.0 << qint16(150) << 999 << "Codabar:A999150B";
}

void TestTicketDraw::sampleBarcodeDecodes()
{
    QFETCH(qreal, ratio);
    QFETCH(qint16, ticket);
    QFETCH(qint32, route);
    QFETCH(QString, expected);
    // Through the program's own call, as the control panel draws it.
    const QString path = sample(QStringLiteral("barcode.4SP"));
    QImage image = white(QSize(220, 93), ratio);
    FD4_DrawSeiriken(path, image, QStringLiteral("市役所前"), QStringLiteral("01-11-2008"),
                     QStringLiteral("08:05:09"), route, ticket, 3, 0);
    QCOMPARE(decode(image), expected);
    // The barcode strip (from y 66, 23 high, inside the frame) has no grey at all.
    const QRect strip(qRound(6 * ratio), qRound(66 * ratio), qRound(208 * ratio),
                      qRound(23 * ratio));
    // At ratio 1.5 the strip starts at 9, 99 and is 312 x 35 pixels, as 23 * 1.5 = 34.5 rounds up.
    QVERIFY(onlyBlackAndWhite(image, strip));
}

void TestTicketDraw::everySymbologyDecodes_data()
{
    QTest::addColumn<QByteArray>("symbology");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("expected");
    QTest::newRow("codabar") << QByteArray("codabar") << QByteArray("C{order}-{ticket}D") << 1.0
                             << "Codabar:C3-34D";
    QTest::newRow("itf") << QByteArray("itf") << QByteArray("{route:4}{ticket:4}") << 1.0
                         << "I2/5:00120034";
    // ITF codes digits in pairs, so the five digits 01234 get a leading zero and read back as
    // 001234.
    QTest::newRow("itf odd length")
        << QByteArray("itf") << QByteArray("{route:3}{ticket:2}") << 2.0 << "I2/5:001234";
    QTest::newRow("code128") << QByteArray("code128") << QByteArray("R{route}T{ticket:3} {time}")
                             << 1.0 << "CODE-128:R12T034 08:05:09";
    QTest::newRow("qr with a stop name")
        << QByteArray("qr") << QByteArray("{stop}/{ticket}") << 2.0 << "QR-Code:市役所前/34";
}

void TestTicketDraw::everySymbologyDecodes()
{
    QFETCH(QByteArray, symbology);
    QFETCH(QByteArray, data);
    QFETCH(qreal, ratio);
    QFETCH(QString, expected);
    // The coding statement is there because a plug-in with a barcode and no coding is rejected.
    // The barcode's box leaves 10 pixels of white on each side for the reader.
    const TicketPlugin p =
        plugin("ticket-plugin 1\nsize 240 100\ncoding route-max 9999 route-mode serial stops 1 "
               "99\nbarcode " +
               symbology + " 10 10 220 80 \"" + data + "\"\n");
    const QImage image = drawn(p, stop(), ratio);
    QCOMPARE(decode(image), expected);
    // Nothing but the barcode is drawn, so here the whole image can be checked, not just a strip.
    QVERIFY(onlyBlackAndWhite(image, image.rect()));
}

void TestTicketDraw::uncodableDataLeavesTheBarcodeOut()
{
    // A negative ticket number has a "-", which ITF cannot code: no barcode, no crash.
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 100 40\ncoding route-max 9 route-mode "
                                  "serial stops 1 9\nbarcode itf 0 0 100 40 \"{ticket:2}\"\n");
    QVERIFY(!BarcodeSymbol::encode(TicketPlugin::Symbology::Itf, QStringLiteral("-5")));
    QCOMPARE(drawn(p, stop(-5)), white(p.size, 1.0));
    // The counter-check: ticket 5 becomes "05" and does draw, so the white image above comes from
    // the data and not from a plug-in that never paints.
    QVERIFY(drawn(p, stop(5)) != white(p.size, 1.0));
}

void TestTicketDraw::linesAndFramesOnWholeDevicePixels()
{
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 60 40\n"
                                  "frame 0 0 60 40 2\n"
                                  "fill 5 5 10 7 #C00000\n"
                                  "line 20 10 50 10 1\n"
                                  "line 30 15 30 35 3 #0000FF\n");
    const QImage one = drawn(p, stop());
    // The frame lies inside its box; the level line covers the row from its y down.
    QCOMPARE(one.pixelColor(0, 0), QColor(Qt::black));
    // A frame 2 wide takes columns 0 and 1, and column 2 is white again.
    QCOMPARE(one.pixelColor(1, 20), QColor(Qt::black));
    QCOMPARE(one.pixelColor(2, 20), QColor(Qt::white));
    QCOMPARE(one.pixelColor(59, 39), QColor(Qt::black));
    QCOMPARE(one.pixelColor(5, 5), QColor(0xC0, 0, 0));
    // The fill is 10 wide from x 5, so it covers 5 to 14 and column 15 stays white.
    QCOMPARE(one.pixelColor(15, 5), QColor(Qt::white));
    QCOMPARE(one.pixelColor(20, 10), QColor(Qt::black));
    QCOMPARE(one.pixelColor(20, 11), QColor(Qt::white));
    QCOMPARE(one.pixelColor(32, 20), QColor(Qt::blue));
    // At twice the pixels the same drawing is exactly the 96-dpi one doubled.
    QImage two = drawn(p, stop(), 2.0);
    // Gives both images the same ratio, so that the comparison is one of 120 x 80 plain pixels.
    two.setDevicePixelRatio(1.0);
    // The fast transformation repeats pixels; a smooth one would blend the edges and never match.
    QCOMPARE(two, one.scaled(120, 80, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void TestTicketDraw::companyChoice()
{
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 120 30\ncompany \"みなと交通\"\n"
                                  "company \"やまなみバス\"\nfont f gothic 14\n"
                                  "text f 0 0 120 30 center \"{company}\"\n");
    FarePanel::TicketPreviewData data = stop();
    // Changes the shared data and draws again, so two images differ by the company index alone.
    const auto with = [&](int company) {
        data.companyIndex = company;
        return drawn(p, data);
    };
    const QImage none = with(-1);
    QCOMPARE(none, white(p.size, 1.0));
    QCOMPARE(with(2), none); // beyond the list: none
    QVERIFY(with(0) != none);
    QVERIFY(with(1) != with(0));
}

void TestTicketDraw::longStopNameCondensedIntoItsBox()
{
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 200 40\nfont f gothic 16 bold\n"
                                  "text f 50 10 80 20 left \"{stop}\"\n");
    FarePanel::TicketPreviewData data = stop();
    // 15 characters in a box 80 wide leave about 5 pixels for each, far less than size 16 needs
    // uncondensed.
    data.stopName = QStringLiteral("市立総合病院前・中央図書館入口");
    const QImage image = drawn(p, data);
    const QRect box(50, 10, 80, 20);
    bool inRightEnd = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts dark pixels only, so the faint edges of smoothed text do not matter.
            const bool dark = qGray(image.pixel(x, y)) < 128;
            if (dark && !box.contains(x, y))
                QFAIL(qPrintable(QStringLiteral("ink outside the box at %1,%2").arg(x).arg(y)));
            // The box ends at column 129, so some ink must fall in its last six columns, 124 to
            // 129.
            inRightEnd = inRightEnd || (dark && x >= 124);
        }
    }
    QVERIFY(inRightEnd); // condensed to the full width, not cut short
}

void TestTicketDraw::unusablePluginDrawsNothing()
{
    const QString path = m_dir.filePath(QStringLiteral("bad.4SP"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The fill is 60 x 60 on a ticket of 50 x 50, which the parser rejects.
    f.write("ticket-plugin 1\nsize 50 50\nfill 0 0 60 60\n");
    f.close();
    QImage image = white(QSize(50, 50), 1.0);
    FD4_DrawSeiriken(path, image, QStringLiteral("駅前"), QString(), QString(), 1, 1, 1, -1);
    QCOMPARE(image, white(QSize(50, 50), 1.0));
    PlgInfo info;
    // A value the plug-in does not contain, to show that a failed read leaves the caller's record
    // alone.
    info.Width = 7;
    QCOMPARE(FD4_GetPlgInfo(path, info), 0);
    QCOMPARE(info.Width, 7); // untouched
    QString remarks = QStringLiteral("前の見本");
    FD4_SetPlgComment(path, remarks);
    QCOMPARE(remarks, QStringLiteral("前の見本")); // the remarks of the plug-in before stay
}

// Drawing text needs Qt's fonts and so a GUI application, which this macro creates before the
// tests run.
QTEST_MAIN(TestTicketDraw)
#include "tst_ticketdraw.moc"
