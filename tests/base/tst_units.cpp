/*
 * Checks the conversions between twips, pixels and points, where a pixel is 15 twips and a point
 * is 4/3 of a pixel. Each _data method fills a table, and QTest runs the method of the same name
 * once for each of its rows. The round trip over window places has no table and loops over whole
 * pixels instead. Most of the chosen values probe rounding, on both sides of zero.
 */
#include "base/Units.h"

#include <QTest>

// The layouts' twips and points in pixels, at the values the windows really use.
class TestUnits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void twipsToPixels_data();
    void twipsToPixels();
    void pixelsToTwips_data();
    void pixelsToTwips();
    void storedPlacesComeBack();
    void pointsToPixels_data();
    void pointsToPixels();
};

void TestUnits::twipsToPixels_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("face cell column 2") << 2145 << 143;
    QTest::newRow("face cell width") << 1140 << 76;
    QTest::newRow("face label height") << 240 << 16;
    QTest::newRow("stop-name display left") << 1635 << 109;
    QTest::newRow("panel frame above the client") << -60 << -4;
    QTest::newRow("preview closed outer width") << 5385 << 359;
    QTest::newRow("preview open outer width") << 9000 << 600;
    QTest::newRow("zero") << 0 << 0;
    // Between pixels: the nearest one, on both sides of zero.
    QTest::newRow("7 down") << 7 << 0;
    // 8 / 15 is 0.53 and goes up, where 7 / 15 is 0.47 and goes down. Since 15 is odd, no whole
    // number of twips lies exactly between two pixels.
    QTest::newRow("8 up") << 8 << 1;
    QTest::newRow("22 down") << 22 << 1;
    QTest::newRow("23 up") << 23 << 2;
    QTest::newRow("-7 up") << -7 << 0;
    QTest::newRow("-8 down") << -8 << -1;
    QTest::newRow("-67 down") << -67 << -4;
    QTest::newRow("-68 down") << -68 << -5;
}

void TestUnits::twipsToPixels()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(Units::twipsToPixels(twips), pixels);
    // The same as rounding the exact quotient.
    QCOMPARE(Units::twipsToPixels(twips), int(std::nearbyint(twips / 15.0)));
}

void TestUnits::pixelsToTwips_data()
{
    QTest::addColumn<double>("pixels");
    QTest::addColumn<int>("twips");
    QTest::newRow("100") << 100.0 << 1500;
    QTest::newRow("-4") << -4.0 << -60;
    // The row names give the exact twips: 0.5 × 15 is 7.5. Halves go to the even number, so 7.5
    // becomes 8 but 22.5 becomes 22.
    QTest::newRow("7.5 up to 8") << 0.5 << 8;
    QTest::newRow("22.5 down to 22") << 1.5 << 22;
    QTest::newRow("37.5 up to 38") << 2.5 << 38;
    QTest::newRow("-7.5 to -8") << -0.5 << -8;
    QTest::newRow("-22.5 to -22") << -1.5 << -22;
    QTest::newRow("a third") << 1.0 / 3.0 << 5;
}

void TestUnits::pixelsToTwips()
{
    QFETCH(double, pixels);
    QFETCH(int, twips);
    QCOMPARE(Units::pixelsToTwips(pixels), twips);
}

void TestUnits::storedPlacesComeBack()
{
    // A window place written to the settings file and read back is the same pixel, on
    // every screen place from far left/up to far right/down.
    for (int pixels = -4000; pixels <= 8000; ++pixels)
        QCOMPARE(Units::twipsToPixels(Units::pixelsToTwips(pixels)), pixels);
}

void TestUnits::pointsToPixels_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("pixels");
    // 14.25 × 4 / 3 is exactly 19, while 14 points come to 18.67 and reach the same 19 by
    // rounding.
    QTest::newRow("face numbers 14.25") << 14.25 << 19;
    QTest::newRow("word label 12") << 12.0 << 16;
    QTest::newRow("number label 14") << 14.0 << 19; // 18.67
    QTest::newRow("options 9") << 9.0 << 12;
    QTest::newRow("9.75") << 9.75 << 13;
    QTest::newRow("10.5") << 10.5 << 14;
    QTest::newRow("a half up, 1.125") << 1.125 << 2;
}

void TestUnits::pointsToPixels()
{
    QFETCH(double, points);
    QFETCH(int, pixels);
    QCOMPARE(Units::pointsToPixels(points), pixels);
}

QTEST_GUILESS_MAIN(TestUnits)
#include "tst_units.moc"
