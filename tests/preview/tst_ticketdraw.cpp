// Drawing tickets: the barcodes that libzint draws decode back to their data (read by
// zbarimg of zbar-tools, independently), stay sharp and keep their share of the box at
// every screen scale, and the drawing follows the stop's data: company choice, long names,
// whole-pixel lines and dashes, bold at every size, text placed by its ink, several lines,
// columns, pictures, the check's warnings, and the worst plug-in the limits allow.
#include "preview/BarcodeSymbol.h"
#include "preview/Fd4.h"
#include "preview/TicketCheck.h"
#include "preview/TicketDrawCache.h"
#include "preview/TicketPainter.h"
#include "preview/TicketPlugin.h"
#include "preview/TicketPluginFile.h"
#include "support/WorstTicketPlugin.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table of the test it is named after before that test runs once per row. Most tests write a
// tiny plug-in as text, draw it with drawn() and measure the pixels with the helpers below.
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
    void unusablePluginDrawsItsReason();
    void boldHasMoreInk_data();
    void boldHasMoreInk();
    void textPlacedByItsInk_data();
    void textPlacedByItsInk();
    void severalLines();
    void columns();
    void pictureKeepsItsShape();
    void dashes_data();
    void dashes();
    void barcodeOptions_data();
    void barcodeOptions();
    void readableLineHoldsTheCheck_data();
    void readableLineHoldsTheCheck();
    void barcodeShareAtEveryScale_data();
    void barcodeShareAtEveryScale();
    void missingGlyphLeftOut();
    void checkWarnings_data();
    void checkWarnings();
    void worstPluginWithinTheLimits_data();
    void worstPluginWithinTheLimits();
    void keptDrawingDrawsTheSame_data();
    void keptDrawingDrawsTheSame();

private:
    // Gives what zbarimg prints, "type:data". Its failures come back as text in brackets, which
    // matches no expected value, so the comparison in the caller shows the cause.
    QString decode(const QImage& image);
    // Holds the files the tests write, and goes with the test object. decode() reuses one file
    // name in it for every picture.
    QTemporaryDir m_dir;
};

namespace {

// Needs KARIMOA_SOURCE_DIR in the environment.
QString sample(const QString& name)
{
    return qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/plugins/") + name;
}

// Parses a plug-in that the test itself wrote, so a refusal is a mistake in the test and ends the
// whole program. QVERIFY cannot be used here, as it returns without a value.
TicketPlugin plugin(const QByteArray& bytes)
{
    const TicketPluginRead read = parseTicketPlugin(bytes);
    if (!read.ok())
        qFatal("%s", qPrintable(lineMessage(read.refusal())));
    return read.value();
}

// The expected strings of many rows rest on these defaults: {route:3}{ticket:3} gives 012034, and
// {order} gives 3 from nIndex. A companyIndex of -1 means that no company is chosen.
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
    // The image has logical size times ratio real pixels, so 220×93 at 1.5 becomes 330×140. With
    // the ratio set on it, the painter still works in the plug-in's own coordinates.
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

QImage drawn(const TicketPlugin& p, const FarePanel::TicketPreviewData& data, qreal ratio = 1.0)
{
    // Starts from plain white, so a plug-in that draws nothing compares equal to white(p.size,
    // ratio).
    QImage image = white(p.size, ratio);
    TicketPainter::draw(p, image, data);
    return image;
}

// The rectangle of the pixels darker than mid grey, in device pixels.
QRect inkOf(const QImage& image, const QRect& within = {})
{
    const QRect area = within.isNull() ? image.rect() : within;
    // Starts as a null rectangle, which a union ignores, and is returned so when no pixel is dark.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Faint smoothing at the edge of a glyph is lighter than this and does not widen the
            // rectangle.
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// How much ink: the sum of darkness over the image.
double inkAmount(const QImage& image)
{
    // Grey pixels count in part, unlike in inkOf: the result is in whole black pixels, so two
    // pixels of grey 127 add up to about one.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    }
    return sum / 255;
}

// Every pixel of image inside r is pure black or pure white.
bool onlyBlackAndWhite(const QImage& image, const QRect& r)
{
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            // The mask drops the opaque alpha byte, so that black reads as 0. The rectangle must
            // lie inside the image.
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            if (p != 0 && p != 0xFFFFFF)
                return false;
        }
    }
    return true;
}

} // namespace

// Passes the picture to zbarimg as a file, a reader that shares no code with the drawing, so a
// fault in the coding cannot cancel itself out.
QString TestTicketDraw::decode(const QImage& image)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        qFatal("zbarimg is missing: scripts/setup installs zbar-tools");
    // PNG loses nothing, so the reader sees exactly the pixels that were drawn.
    const QString path = m_dir.filePath(QStringLiteral("ticket.png"));
    if (!image.save(path))
        return QStringLiteral("(not saved)");
    QProcess process;
    // -q leaves the decoded data alone on the standard output; trimmed() below takes off its line
    // end.
    process.start(zbarimg, {QStringLiteral("-q"), QStringLiteral("--nodbus"), path});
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
    // The sample codes route and ticket with three digits each between A and B: route 12 and
    // ticket 34 become 012 and 034.
    QTest::newRow("96 dpi") << 1.0 << qint16(34) << 12 << "Codabar:A012034B";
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
    // Route comes before ticket in this call. Swapped, the first row would decode as A034012B, so
    // the expected strings guard the order too.
    FD4_DrawSeiriken(path, image, QStringLiteral("市役所前"), QStringLiteral("01-11-2008"),
                     QStringLiteral("08:05:09"), route, ticket, 3, 0);
    QCOMPARE(decode(image), expected);
    // The barcode strip (from y 66, 23 high, inside the frame) has no grey at all.
    const QRect strip(qRound(6 * ratio), qRound(66 * ratio), qRound(208 * ratio),
                      qRound(23 * ratio));
    // Grey here would mean a bar edge that falls between two device pixels. At scale 1.5 the strip
    // starts at row 99 and is 35 rows high, 34.5 rounded up.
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
    // ITF codes digits in pairs. Three and two digits make 01234, five in all, so a zero goes in
    // front: 001234.
    QTest::newRow("itf odd length")
        << QByteArray("itf") << QByteArray("{route:3}{ticket:2}") << 2.0 << "I2/5:001234";
    QTest::newRow("code128") << QByteArray("code128") << QByteArray("R{route}T{ticket:3} {time}")
                             << 1.0 << "CODE-128:R12T034 08:05:09";
    // The stop name lies outside ASCII, so this row also checks that its characters survive the
    // way into the symbol and back.
    QTest::newRow("qr with a stop name")
        << QByteArray("qr") << QByteArray("{stop}/{ticket}") << 2.0 << "QR-Code:市役所前/34";
}

void TestTicketDraw::everySymbologyDecodes()
{
    QFETCH(QByteArray, symbology);
    QFETCH(QByteArray, data);
    QFETCH(qreal, ratio);
    QFETCH(QString, expected);
    // The plug-in holds the barcode and nothing else that draws, which is why the whole image can
    // be held to pure black and white below.
    const TicketPlugin p =
        plugin("ticket-plugin 1\nsize 240 100\ncoding route-max 9999 route-mode serial stops 1 "
               "99\nbarcode " +
               symbology + " 10 10 220 80 \"" + data + "\"\n");
    const QImage image = drawn(p, stop(), ratio);
    QCOMPARE(decode(image), expected);
    QVERIFY(onlyBlackAndWhite(image, image.rect()));
}

void TestTicketDraw::uncodableDataLeavesTheBarcodeOut()
{
    // A negative ticket number has a "-", which ITF cannot code: no barcode, no crash.
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 100 40\ncoding route-max 9 route-mode "
                                  "serial stops 1 9\nbarcode itf 0 0 100 40 \"{ticket:2}\"\n");
    // The same data as {ticket:2} gives for ticket -5, tried without the painter: the refusal
    // comes from the coding itself.
    QVERIFY(!BarcodeSymbol::encode(TicketPlugin::Symbology::Itf, QStringLiteral("-5")));
    QCOMPARE(drawn(p, stop(-5)), white(p.size, 1.0));
    // With ticket 5 the data is "05" and the barcode appears, so the white image above is not due
    // to a plug-in that draws nothing at all.
    QVERIFY(drawn(p, stop(5)) != white(p.size, 1.0));
}

void TestTicketDraw::linesAndFramesOnWholeDevicePixels()
{
    // Each shape is probed at its first pixel or just past its last one, where an offset of half a
    // line width would show.
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 60 40\n"
                                  "frame 0 0 60 40 2\n"
                                  "fill 5 5 10 7 #C00000\n"
                                  "line 20 10 50 10 1\n"
                                  "line 30 15 30 35 3 #0000FF\n");
    const QImage one = drawn(p, stop());
    // The frame lies inside its box; the level line covers the row from its y down.
    QCOMPARE(one.pixelColor(0, 0), QColor(Qt::black));
    // A frame of width 2 covers columns 0 and 1 and leaves column 2 white.
    QCOMPARE(one.pixelColor(1, 20), QColor(Qt::black));
    QCOMPARE(one.pixelColor(2, 20), QColor(Qt::white));
    QCOMPARE(one.pixelColor(59, 39), QColor(Qt::black));
    QCOMPARE(one.pixelColor(5, 5), QColor(0xC0, 0, 0));
    // The fill runs from x 5 for 10 pixels, so 14 is its last column and 15 is white.
    QCOMPARE(one.pixelColor(15, 5), QColor(Qt::white));
    QCOMPARE(one.pixelColor(20, 10), QColor(Qt::black));
    QCOMPARE(one.pixelColor(20, 11), QColor(Qt::white));
    // The upright line of width 3 covers columns 30 to 32. Centred on its x it would cover 29 to
    // 31 and leave this pixel white.
    QCOMPARE(one.pixelColor(32, 20), QColor(Qt::blue));
    // At twice the pixels the same drawing is exactly the 96-dpi one doubled.
    QImage two = drawn(p, stop(), 2.0);
    // Back to plain pixels, so that both sides of the comparison are ordinary 120×80 images.
    two.setDevicePixelRatio(1.0);
    // The fast transformation repeats each pixel as a 2×2 block; a smooth one would mix colours at
    // the edges and never match.
    QCOMPARE(two, one.scaled(120, 80, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void TestTicketDraw::companyChoice()
{
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 120 30\ncompany \"みなと交通\"\n"
                                  "company \"やまなみバス\"\nfont f gothic 14\n"
                                  "text f 0 0 120 30 center \"{company}\"\n");
    FarePanel::TicketPreviewData data = stop();
    // Changes the captured data in place. Each call sets the index anew, so the order of the calls
    // does not matter.
    const auto with = [&](int company) {
        data.companyIndex = company;
        return drawn(p, data);
    };
    const QImage none = with(-1);
    // The only text is {company}, so without a company the ticket stays blank.
    QCOMPARE(none, white(p.size, 1.0));
    QCOMPARE(with(2), none); // beyond the list: none
    // The second check tells the two names apart; with the first alone, a choice stuck on one
    // company would pass.
    QVERIFY(with(0) != none);
    QVERIFY(with(1) != with(0));
}

void TestTicketDraw::longStopNameCondensedIntoItsBox()
{
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 200 40\nfont f gothic 16 bold\n"
                                  "text f 50 10 80 20 left \"{stop}\"\n");
    FarePanel::TicketPreviewData data = stop();
    // Fifteen characters at 16 pixels are about 240 wide, for a box of 80: the line has to shrink
    // to about a third.
    data.stopName = QStringLiteral("市立総合病院前・中央図書館入口");
    const QImage image = drawn(p, data);
    const QRect box(50, 10, 80, 20);
    bool inRightEnd = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool dark = qGray(image.pixel(x, y)) < 128;
            if (dark && !box.contains(x, y))
                QFAIL(qPrintable(QStringLiteral("ink outside the box at %1,%2").arg(x).arg(y)));
            // The box ends at column 129, so ink from 124 on means that the text reaches its last
            // six columns.
            inRightEnd = inRightEnd || (dark && x >= 124);
        }
    }
    QVERIFY(inRightEnd); // condensed to the full width, not cut short
}

void TestTicketDraw::unusablePluginDrawsItsReason()
{
    // A plug-in that was fine when chosen and broke on disk: the preview says why.
    const QString path = m_dir.filePath(QStringLiteral("bad.4SP"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The fill ends at 10 + 200 = 210 on a ticket 200 wide. It stands on the third line, the line
    // the refusal names.
    f.write("ticket-plugin 1\nsize 200 80\nfill 10 0 200 60\n");
    f.close();
    QImage image = white(QSize(200, 80), 1.0);
    FD4_DrawSeiriken(path, image, QStringLiteral("駅前"), QString(), QString(), 1, 1, 1, -1);
    QCOMPARE(ticketPluginRefusal(path),
             QStringLiteral("3 行目: 枠 10,0 200×60 が券（200×80）からはみ出しています"));
    // The expected picture is made by drawRefusal itself, so the comparison does not depend on
    // fonts or on how the message wraps.
    QImage expected = white(QSize(200, 80), 1.0);
    TicketPainter::drawRefusal(expected, ticketPluginRefusal(path));
    QCOMPARE(image, expected);
    QVERIFY(inkOf(image).height() > 20); // written out over several lines
    PlgInfo info;
    // A value no plug-in here has: it shows whether the call, which returns 0 on a refusal, wrote
    // to the structure all the same.
    info.Width = 7;
    QCOMPARE(FD4_GetPlgInfo(path, info), 0);
    QCOMPARE(info.Width, 7); // untouched
    QString remarks = QStringLiteral("前の見本");
    FD4_SetPlgComment(path, remarks);
    QCOMPARE(remarks, QStringLiteral("前の見本")); // the remarks of the plug-in before stay
    // No plug-in chosen: nothing drawn.
    QImage none = white(QSize(200, 80), 1.0);
    FD4_DrawSeiriken(QString(), none, QStringLiteral("駅前"), QString(), QString(), 1, 1, 1, -1);
    QCOMPARE(none, white(QSize(200, 80), 1.0));
}

void TestTicketDraw::boldHasMoreInk_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    // Each size runs at both scales, as the weight has to show in large glyphs as well as in small
    // ones.
    for (int size : {16, 48, 96}) {
        for (qreal ratio : {1.0, 2.0})
            QTest::addRow("%d px at scale %g", size, ratio) << size << ratio;
    }
}

void TestTicketDraw::boldHasMoreInk()
{
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    // The same text, regular and bold, in the same box.
    const auto ink = [&](const char* weight) {
        // For the regular weight the font line ends in a blank, which the parser has to accept.
        const QByteArray n = QByteArray::number(size);
        const TicketPlugin p = plugin("ticket-plugin 1\nsize 400 200\nfont f gothic " + n + " " +
                                      weight + "\ntext f 0 0 400 200 center \"整理券12\"\n");
        return inkAmount(drawn(p, stop(), ratio));
    };
    const double regular = ink("");
    const double bold = ink("bold");
    // The margin keeps small differences in smoothing from passing as bold: with 500 pixels of
    // regular ink, bold needs more than 600.
    QVERIFY2(bold > 1.2 * regular,
             qPrintable(QStringLiteral("regular %1, bold %2").arg(regular).arg(bold)));
}

void TestTicketDraw::textPlacedByItsInk_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QByteArray>("align");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("digits, gothic")
        << QByteArray("gothic") << QByteArray("center") << "1234" << 1.0;
    QTest::newRow("digits, mincho, scale 2")
        << QByteArray("mincho") << QByteArray("center") << "1234" << 2.0;
    QTest::newRow("kanji, proportional")
        << QByteArray("pgothic") << QByteArray("center") << "整理券" << 1.0;
    // The ink of this mark is one thin stroke, far lower than its character cell, so centring by
    // the cell and centring by the ink can differ visibly.
    QTest::newRow("long vowel mark") << QByteArray("gothic") << QByteArray("center") << "ー" << 1.0;
    QTest::newRow("top left") << QByteArray("gothic") << QByteArray("left-top") << "12" << 1.0;
    QTest::newRow("bottom right, scale 2")
        << QByteArray("gothic") << QByteArray("right-bottom") << "12" << 2.0;
    QTest::newRow("top right") << QByteArray("gothic") << QByteArray("right-top") << "券" << 1.0;
    QTest::newRow("bottom centre")
        << QByteArray("gothic") << QByteArray("center-bottom") << "券" << 1.0;
}

void TestTicketDraw::textPlacedByItsInk()
{
    QFETCH(QByteArray, face);
    QFETCH(QByteArray, align);
    QFETCH(QString, text);
    QFETCH(qreal, ratio);
    // A 40-pixel font in a box 80 high leaves free space on every side, so each alignment gives a
    // clearly different position.
    const TicketPlugin p =
        plugin("ticket-plugin 1\nsize 200 100\nfont f " + face + " 40\ntext f 20 10 160 80 " +
               align + " \"" + text.toUtf8() + "\"\n");
    const QImage image = drawn(p, stop(), ratio);
    const QRect ink = inkOf(image);
    const QRectF box(20 * ratio, 10 * ratio, 160 * ratio, 80 * ratio);
    QVERIFY(!ink.isEmpty());
    // Across the writing by the ink, within a pixel; along it by the advance, so within
    // the side bearing of the first or last character.
    const double top = ink.top() - box.top();
    // QRect::bottom() is the last row itself, so the gap is taken from y + height. Ink on rows 10
    // to 89 in this box at scale 1 gives 90 - 90 = 0.
    const double bottom = box.y() + box.height() - (ink.y() + ink.height());
    const double left = ink.left() - box.left();
    const double right = box.x() + box.width() - (ink.x() + ink.width());
    const QString where = QStringLiteral("ink %1,%2 %3×%4")
                              .arg(ink.x())
                              .arg(ink.y())
                              .arg(ink.width())
                              .arg(ink.height());
    // In the centred case the difference of the two gaps is twice the distance from the middle, so
    // 1.5 allows the ink to be three quarters of a pixel off.
    if (align.endsWith("-top"))
        QVERIFY2(qAbs(top) <= 1, qPrintable(where));
    else if (align.endsWith("-bottom"))
        QVERIFY2(qAbs(bottom) <= 1, qPrintable(where));
    else
        QVERIFY2(qAbs(top - bottom) <= 1.5, qPrintable(where));
    // The room for the side bearing grows with the scale: 6 device pixels at scale 1, 12 at scale
    // 2.
    const double bearing = 6 * ratio;
    if (align.startsWith("left"))
        QVERIFY2(left >= 0 && left <= bearing, qPrintable(where));
    else if (align.startsWith("right"))
        QVERIFY2(right >= 0 && right <= bearing, qPrintable(where));
    else
        QVERIFY2(qAbs(left - right) <= bearing, qPrintable(where));
}

void TestTicketDraw::severalLines()
{
    // Two lines, each centred, the block centred from top to bottom by its ink.
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 200 100\nfont f gothic 20\n"
                                  "text f 0 0 200 100 center \"整理券番号\" \"券\"\n");
    const QImage image = drawn(p, stop());
    const QRect ink = inkOf(image);
    // The block is centred on a ticket 100 high, so the gap between two lines of equal size falls
    // near row 50, and each half holds one line.
    const QRect upper = inkOf(image, QRect(0, 0, 200, 50));
    const QRect lower = inkOf(image, QRect(0, 50, 200, 50));
    // The factor is 3 and not 5 because the blank margins within the characters count differently
    // in one character than in five.
    QVERIFY(upper.width() > 3 * lower.width()); // five characters above one
    QVERIFY(lower.top() > upper.bottom());
    // Rows run from 0 to 99, so 99 - bottom is the blank space below, which must match the space
    // above.
    QVERIFY2(qAbs(ink.top() - (99 - ink.bottom())) <= 2,
             qPrintable(QStringLiteral("%1..%2").arg(ink.top()).arg(ink.bottom())));
    QVERIFY(qAbs(lower.center().x() - 100) <= 2);
    QVERIFY(qAbs(upper.center().x() - 100) <= 2);
}

void TestTicketDraw::columns()
{
    // 縦書き: the first line is the right column, written downwards; a long vowel mark lies
    // on its side in a column, where it runs downwards.
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 100 200\nfont f gothic 20\n"
                                  "vtext f 0 0 100 200 center-top \"国\" \"国国国国\"\n"
                                  "vtext f 0 0 100 200 left-bottom \"ー\"\n");
    const QImage image = drawn(p, stop());
    // Two columns of 20 pixels centred on a width of 100 meet at x 50, so this half holds the
    // first line alone. The next area stops at row 149 and begins at column 20, clear of the mark
    // in the lower left corner.
    const QRect right = inkOf(image, QRect(50, 0, 50, 200));
    const QRect left = inkOf(image, QRect(20, 0, 30, 150));
    QVERIFY(right.height() < 25); // one character
    // Four characters of 20 pixels are 80 high, less the blank margins at the two ends.
    QVERIFY(left.height() > 75);  // four, one below the other
    QVERIFY(left.width() < 25);
    QVERIFY2(right.top() <= 4 && left.top() <= 4,
             qPrintable(QStringLiteral("%1 %2").arg(right.top()).arg(left.top()))); // from the top
    const QRect mark = inkOf(image, QRect(0, 150, 20, 50));
    // Lying as in a row, the mark would be wider than high; in a column it must stand upright.
    QVERIFY2(mark.height() > 2 * mark.width(), qPrintable(QString::number(mark.height())));
    QVERIFY(qAbs(mark.bottom() - 199) <= 3);
}

void TestTicketDraw::pictureKeepsItsShape()
{
    QTemporaryDir dir;
    // Twice as wide as high, for a square box: stretching to fill the box would give 40×40 instead
    // of 40×20.
    QImage wide(8, 4, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    QVERIFY(wide.save(dir.filePath(QStringLiteral("wide.png"))));
    // The plug-in names its picture without a folder, so the two files stand side by side. It is
    // read through TicketPluginFile because the bytes alone, as plugin() takes them, do not say
    // where the picture is.
    const QString path = dir.filePath(QStringLiteral("p.4SP"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("ticket-plugin 1\nsize 60 60\nimage 10 10 40 40 \"wide.png\"\n");
    f.close();
    const auto read = TicketPluginFile().read(path);
    QVERIFY2(read->ok(), qPrintable(lineMessage(read->refusal())));
    for (qreal ratio : {1.0, 2.0}) {
        const QImage image = drawn(read->value(), stop(), ratio);
        // 40 × 20 in the middle of the 40 × 40 box.
        QRect red;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Pure red alone counts: edges blended with the white around them would make the
                // rectangle smaller than expected.
                if (image.pixelColor(x, y) == QColor(Qt::red))
                    red |= QRect(x, y, 1, 1);
            }
        }
        // The spare 20 rows are split evenly, so the picture starts at y 20. At scale 2 that is
        // 80×40 pixels from 20,40.
        QCOMPARE(red, QRectF(10 * ratio, 20 * ratio, 40 * ratio, 20 * ratio).toRect());
    }
}

void TestTicketDraw::dashes_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QPoint>("step"); // one pixel along the line, from its first point
    QTest::addColumn<QPoint>("first");
    QTest::newRow("level") << QByteArray("10 5 60 5") << QPoint(1, 0) << QPoint(10, 5);
    // The end with the larger x is not covered: the line from 60 to 10 fills columns 59 down to
    // 10, and its dashes count from 59.
    QTest::newRow("level, drawn backwards")
        << QByteArray("60 5 10 5") << QPoint(-1, 0) << QPoint(59, 5);
    QTest::newRow("upright") << QByteArray("5 10 5 60") << QPoint(0, 1) << QPoint(5, 10);
}

void TestTicketDraw::dashes()
{
    QFETCH(QByteArray, line);
    QFETCH(QPoint, step);
    QFETCH(QPoint, first);
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 70 70\nline " + line + " 1 dash 6 3\n");
    for (qreal ratio : {1.0, 2.0}) {
        const QImage image = drawn(p, stop(), ratio);
        QString pattern;
        // Eighteen pixels are two full rounds of six drawn and three blank, so a slip in the
        // repeat shows as well.
        for (int i = 0; i < 18; ++i) {
            const QPoint at = first + step * i;
            // At scale 2 each logical pixel is a 2 × 2 block; look at its middle.
            const QPoint device(int((at.x() + 0.5) * ratio), int((at.y() + 0.5) * ratio));
            pattern += qGray(image.pixel(device)) < 128 ? QLatin1Char('#') : QLatin1Char('.');
        }
        QCOMPARE(pattern, QStringLiteral("######...######..."));
    }
}

void TestTicketDraw::barcodeOptions_data()
{
    QTest::addColumn<QByteArray>("barcode");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("expected");
    // Weighted 3 and 1 in turn from the right, the digits of 012034 add up to 20, so the check
    // digit is 0. That makes seven digits, and a zero goes in front to complete the pairs:
    // 00120340.
    QTest::newRow("itf with its check digit")
        << QByteArray("itf 10 10 220 60 \"{route:3}{ticket:3}\" check") << 1.0 << "I2/5:00120340";
    // Nine characters of modules one pixel wide are too thin to read: at scale 2.
    QTest::newRow("codabar with its check character")
        << QByteArray("codabar 10 10 220 60 \"A{route:3}{ticket:3}B\" check") << 2.0
        << "Codabar:A0120345B";
    QTest::newRow("codabar with the line a person reads")
        << QByteArray("codabar 10 10 220 80 \"A{route:3}{ticket:3}B\" text") << 1.0
        << "Codabar:A012034B";
    // The decoded text is the same at any level of correction; barcodeShareAtEveryScale checks
    // that the level changes the symbol.
    QTest::newRow("qr at the highest error correction")
        << QByteArray("qr 10 10 220 80 \"{stop}\" ecc H") << 1.0 << "QR-Code:市役所前";
}

void TestTicketDraw::barcodeOptions()
{
    QFETCH(QByteArray, barcode);
    QFETCH(qreal, ratio);
    QFETCH(QString, expected);
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 240 100\ncoding route-max 999 "
                                  "route-mode serial stops 1 99\nbarcode " +
                                  barcode + "\n");
    const QImage image = drawn(p, stop(), ratio);
    QCOMPARE(decode(image), expected);
    if (barcode.endsWith(" text")) {
        // The line under the bars: ink in the strip below them, between the quiet zones.
        const QRect strip(10, 72, 220, 18);
        // The box ends at y 90, so the strip is its last 18 rows.
        const QRect words = inkOf(image, strip);
        QVERIFY(!words.isEmpty());
        // Less than 200 of the 220 columns means that these are words and not bars running down
        // into the strip; more than 40 means that more than a character or two is there.
        QVERIFY(words.width() < 200 && words.width() > 40);
    }
}

void TestTicketDraw::readableLineHoldsTheCheck_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("readable"); // what the bars carry, as the rows above decode
    // Codabar counts A as 16 and B as 17, so A012034B adds up to 43. The next multiple of 16 is
    // 48, and the missing 5 goes before the closing B.
    QTest::newRow("codabar") << int(TicketPlugin::Symbology::Codabar) << "A012034B"
                             << "A0120345B";
    QTest::newRow("itf") << int(TicketPlugin::Symbology::Itf) << "012034"
                         << "00120340";
}

void TestTicketDraw::readableLineHoldsTheCheck()
{
    // The line under the bars reads as the bars do, check character included.
    QFETCH(int, symbology);
    QFETCH(QString, data);
    QFETCH(QString, readable);
    QString error;
    // The first option asks for the check character. The correction level has a meaning for QR
    // alone and stays at its default.
    const std::optional<BarcodeSymbol> symbol = BarcodeSymbol::encode(
        TicketPlugin::Symbology(symbology), data, &error, {true, TicketPlugin::QrLevel::Default});
    QVERIFY2(symbol, qPrintable(error));
    QCOMPARE(symbol->text(), readable);
}

void TestTicketDraw::barcodeShareAtEveryScale_data()
{
    QTest::addColumn<QByteArray>("barcode");
    QTest::newRow("qr") << QByteArray("qr 0 0 200 100 \"{stop}/{ticket}\"");
    QTest::newRow("codabar") << QByteArray("codabar 0 0 200 40 \"A{route:3}{ticket:3}B\"");
    // The line break inside the string makes two barcode lines in the plug-in, both in one box, so
    // the ink measured is that of the two together.
    QTest::newRow("qr, highest and lowest correction")
        << QByteArray("qr 0 0 200 100 \"{stop}\" ecc L\nbarcode qr 0 0 200 100 \"{stop}\" ecc H");
}

void TestTicketDraw::barcodeShareAtEveryScale()
{
    QFETCH(QByteArray, barcode);
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 200 100\ncoding route-max 999 "
                                  "route-mode serial stops 1 99\nbarcode " +
                                  barcode + "\n");
    const QRect one = inkOf(drawn(p, stop(), 1.0));
    for (qreal ratio : {2.0, 3.0}) {
        const QRect scaled = inkOf(drawn(p, stop(), ratio));
        // Choosing the largest whole module afresh at each scale would break this: room for 1.9
        // pixels a module gives 1, and at scale 2 room for 3.8 gives 3, half as large again as its
        // share.
        QCOMPARE(scaled.width(), qRound(one.width() * ratio));
        QCOMPARE(scaled.height(), qRound(one.height() * ratio));
    }
    if (barcode.contains("ecc H")) {
        // More correction, more modules for the same data.
        const auto modules = [](TicketPlugin::QrLevel level) {
            // No check character and no message are asked for; the level is the one thing that
            // differs between the two calls.
            return BarcodeSymbol::encode(TicketPlugin::Symbology::Qr,
                                         QStringLiteral("市役所前から乗車 整理券 34"), nullptr,
                                         {false, level})
                ->modules()
                .width();
        };
        QVERIFY(modules(TicketPlugin::QrLevel::H) > modules(TicketPlugin::QrLevel::L));
    }
}

void TestTicketDraw::missingGlyphLeftOut()
{
    // A character no face here has: nothing drawn for it (no empty box), and it is told.
    const TicketPlugin p = plugin("ticket-plugin 1\nsize 100 40\nfont f gothic 20\n"
                                  "text f 0 0 100 40 center \"{stop}\"\n");
    FarePanel::TicketPreviewData data = stop();
    // This character takes two QChars, so it also shows that such a pair is handled as one
    // character: exactly one finding is expected below.
    data.stopName = QString::fromUcs4(U"\U0002A6A5"); // a CJK extension B ideograph
    QImage image = white(p.size, 1.0);
    std::vector<TicketPainter::Finding> findings;
    TicketPainter::draw(p, image, data, {}, &findings);
    QCOMPARE(image, white(p.size, 1.0));
    QCOMPARE(findings.size(), std::size_t(1));
    // The lines count from the header: ticket-plugin is 1, size 2, font 3 and text 4.
    QCOMPARE(findings[0].line, 4);
    QCOMPARE(findings[0].kind, TicketPainter::Finding::Kind::MissingGlyphs);
    QVERIFY(findings[0].text.contains(data.stopName));
}

void TestTicketDraw::checkWarnings_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("warnings"); // the start of each, in order
    // Put in front of a body, this becomes the third line of the plug-in and the barcode the
    // fourth. The bodies without it have their font on the third line and their text on the
    // fourth.
    const QByteArray coding = "coding route-max 99999 route-mode serial stops 1 999\n";
    QTest::newRow("a good ticket") << QByteArray("font f gothic 12\ntext f 0 0 200 20 left "
                                                 "\"{stop}\"\n")
                                   << QStringList{};
    QTest::newRow("thin modules with the longest route")
        << coding + "barcode codabar 0 0 200 40 \"A{route}{ticket}B\"\n"
        << QStringList{"4 行目: バーコードの細いバーが 1 ピクセル"};
    // The smallest QR code is 21 modules wide, so even at one pixel a module it cannot fit into
    // 20.
    QTest::newRow("a qr code larger than its box")
        << coding + "barcode qr 0 0 20 20 \"{stop}\"\n"
        << QStringList{"4 行目: バーコードが枠に入りません"};
    QTest::newRow("text taller than its box")
        << QByteArray("font f gothic 20\ntext f 0 0 200 12 left \"整理券\"\n")
        << QStringList{"4 行目: 文字が枠の高さに収まらず切れます"};
    QTest::newRow("a column wider than its box")
        << QByteArray("font f gothic 20\nvtext f 0 0 12 100 left \"整理券\"\n")
        << QStringList{"4 行目: 文字の列が枠の幅に収まらず切れます"};
    // Squeezed to 25% to fit 100 pixels, the line is about 400 long, or twenty characters of 20
    // pixels. The check fills {stop} with a long name of its own, as no stop is passed to it.
    QTest::newRow("the longest stop name squeezed")
        << QByteArray("font f gothic 20\ntext f 0 0 100 30 left \"{stop}\"\n")
        << QStringList{"4 行目: 文字が 25% に縮められて"};
    QTest::newRow("a character the face lacks")
        << QStringLiteral("font f mincho 12\ntext f 0 0 200 20 left \"券\U0002A6A5\"\n").toUtf8()
        << QStringList{"4 行目: 書体 IPAMincho に"};
    // Both texts have the same fault on different lines, so the row also checks that findings are
    // reported one by one, after the one about the size.
    QTest::newRow("larger than the panel shows, and two findings")
        << QByteArray("font f gothic 20\ntext f 0 0 200 10 left \"券\"\n"
                      "text f 0 20 200 10 left \"券\"\n")
        << QStringList{"2 行目: 券の大きさ 240×120 は操作盤で実寸に見える 231×116 を超える",
                       "4 行目: 文字が", "5 行目: 文字が"};
}

void TestTicketDraw::checkWarnings()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, warnings);
    // The size hangs on the name of the row. Renamed in the table alone, that row would run at
    // 200×100 and miss its first warning.
    const QByteArray size =
        QTest::currentDataTag() ==
                QByteArrayLiteral("larger than the panel shows, and two findings")
            ? "size 240 120\n"
            : "size 200 100\n";
    const QStringList found = TicketCheck::warnings(plugin("ticket-plugin 1\n" + size + body));
    // Ends the test on a different count, so that the loop below cannot read past the end of the
    // expected list.
    QCOMPARE(found.size(), warnings.size());
    for (qsizetype i = 0; i < found.size(); ++i)
        QVERIFY2(found[i].startsWith(warnings[i]), qPrintable(found[i]));
}

void TestTicketDraw::worstPluginWithinTheLimits_data()
{
    QTest::addColumn<int>("fontPixels");
    QTest::newRow("many small glyphs") << 16;
    QTest::newRow("the size where bold is made here") << 64;
    QTest::newRow("a few of the largest") << 400;
}

void TestTicketDraw::worstPluginWithinTheLimits()
{
    // The plug-in that asks for everything the limits allow is read, and drawn whole in a
    // bounded time (the budget, 50 ms, is measured by bench_preview_budgets; this bound
    // only catches work without bounds, which took tens of seconds).
    QFETCH(int, fontPixels);
    const QString path = writeWorstTicketPlugin(m_dir.path(), fontPixels);
    const auto read = TicketPluginFile().read(path);
    QVERIFY2(read->ok(), qPrintable(lineMessage(read->refusal())));
    // Guards the test itself: a plug-in with few items would pass the time limit without proving
    // anything.
    QCOMPARE(read->value().items.size() > 20, true);
    QImage image = white(read->value().size, 1.0);
    FarePanel::TicketPreviewData data = stop(300, 99999);
    data.stopName = worstTicketStopName();
    data.companyIndex = 31;
    QElapsedTimer timer;
    // Started after reading, so the time is that of the drawing alone.
    timer.start();
    TicketPainter::draw(read->value(), image, data);
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    // A drawing given up halfway to save time would fail here, as the ink has to span more than
    // 900 of the first 1000 columns.
    QVERIFY(inkOf(image, QRect(0, 0, 1000, 1000)).width() > 900);
}

void TestTicketDraw::keptDrawingDrawsTheSame_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("the sample's barcode, on a screen of twice the pixels")
        << sample(QStringLiteral("barcode.4SP")) << 2.0;
    QTest::newRow("many small glyphs, pictures and QR codes")
        << writeWorstTicketPlugin(m_dir.path(), 16) << 1.0;
    QTest::newRow("glyphs thickened here, at a fractional scale")
        << writeWorstTicketPlugin(m_dir.path(), 64) << 1.5;
}

void TestTicketDraw::keptDrawingDrawsTheSame()
{
    // The preview keeps fonts, glyphs, pictures and barcodes from one stop to the next and
    // draws the reduced ticket and the full-size one with the same store: every ticket it
    // draws so is the one a drawing of its own makes, stop after stop, also where a stop
    // comes back after its glyphs were let go.
    QFETCH(QString, path);
    QFETCH(qreal, ratio);
    const auto read = TicketPluginFile().read(path);
    QVERIFY2(read->ok(), qPrintable(lineMessage(read->refusal())));
    const TicketPlugin& p = read->value();
    // One store serves all the stops and both scales of a row. It is declared before the options
    // that point to it and so outlives them.
    TicketDrawCache cache;
    TicketPainter::Options kept;
    kept.cache = &cache;
    // Stop 0 returns after one other stop and stop 1 after three, so kept drawings are met again
    // both soon and late.
    for (const int s : {0, 1, 0, 2, 3, 1}) {
        FarePanel::TicketPreviewData data = stop(qint16(s + 1), 99999 - s);
        data.stopName = worstTicketStopName(s);
        // The company alternates too, so text kept for one stop would show up as a wrong name at
        // the next.
        data.companyIndex = s % 2;
        // Both scales draw in turn from the same store, so a glyph or barcode kept for one size
        // and reused at the other would differ from the drawing made alone.
        for (const qreal scale : {ratio, ratio * TicketCheck::panelScale(p.size)}) {
            QImage withKept = white(p.size, scale);
            TicketPainter::draw(p, withKept, data, kept);
            QImage alone = white(p.size, scale);
            TicketPainter::draw(p, alone, data);
            QVERIFY2(withKept == alone,
                     qPrintable(QStringLiteral("stop %1 at scale %2").arg(s).arg(scale)));
        }
    }
}

// Drawing text needs the fonts of a QGuiApplication, so the variant without a GUI would not do
// here.
QTEST_MAIN(TestTicketDraw)
#include "tst_ticketdraw.moc"
