/*
 * Checks what ChimeiLayout::forName() computes from a name's byte length and the prefix flag: the
 * cell positions, the strip width, the start position and whether the strip scrolls. layout_data()
 * lists the cases, and Qt Test runs layout() once per row, fetching the columns by name. Two bytes
 * make one whole cell, so an odd length leaves a last byte that the listed positions do not cover.
 * longestNamesAreCut() checks the upper limit outside the table.
 */
#include "display/ChimeiLayout.h"

#include <QTest>

// The places of the cells, the strip's width and the scroll condition by byte length.
class TestChimeiLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void longestNamesAreCut();
};

void TestChimeiLayout::layout_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<QList<int>>("cellX"); // left edges of the whole cells
    QTest::addColumn<int>("stripWidth");
    QTest::addColumn<int>("startX");
    QTest::addColumn<bool>("scrolls");

    using L = QList<int>;
    QTest::newRow("empty") << 0 << false << L{} << 432 << 0 << false;
    QTest::newRow("1 cell") << 2 << false << L{188} << 432 << 0 << false;
    QTest::newRow("1 cell prefix") << 2 << true << L{242} << 432 << 0 << false;
    QTest::newRow("2 cells") << 4 << false << L{135, 243} << 432 << 0 << false;
    QTest::newRow("2 cells prefix") << 4 << true << L{188, 296} << 432 << 0 << false;
    QTest::newRow("3 cells prefix") << 6 << true << L{162, 243, 324} << 432 << 0 << false;
    QTest::newRow("4 cells prefix") << 8 << true << L{135, 207, 279, 351} << 432 << 0 << false;
    QTest::newRow("5 cells prefix")
        << 10 << true << L{135, 189, 243, 297, 351} << 432 << 0 << false;
    QTest::newRow("6 cells prefix")
        << 12 << true << L{108, 162, 216, 270, 324, 378} << 432 << 0 << false;
    QTest::newRow("7 cells") << 14 << false << L{18, 75, 132, 189, 246, 303, 360} << 432 << 0
                             << false;
    // The prefix takes the room of two cells of 54, so the strip is (2 + 7) * 54 = 486, wider than
    // 432, and the name's first cell stands at 2 * 54 = 108.
    QTest::newRow("7 cells prefix scrolls from x 0")
        << 14 << true << L{108, 162, 216, 270, 324, 378, 432} << 486 << 0 << true;
    // Eight cells of 54 come to exactly 432 and still do not scroll; the limit itself belongs to
    // the resting case.
    QTest::newRow("8 cells fill the window")
        << 16 << false << L{0, 54, 108, 162, 216, 270, 324, 378} << 432 << 0 << false;
    QTest::newRow("8 cells prefix")
        << 16 << true << L{108, 162, 216, 270, 324, 378, 432, 486} << 540 << 0 << true;
    // The start is 432 here but 0 in the two prefixed scrolling rows above, so scrolling alone
    // does not tell where the strip starts.
    QTest::newRow("9 cells") << 18 << false << L{0, 54, 108, 162, 216, 270, 324, 378, 432} << 486
                             << 432 << true;
    QTest::newRow("10 cells prefix")
        << 20 << true << L{108, 162, 216, 270, 324, 378, 432, 486, 540, 594} << 648 << 432 << true;
    QTest::newRow("20 half-width = 10 cells")
        << 20 << false << L{0, 54, 108, 162, 216, 270, 324, 378, 432, 486} << 540 << 432 << true;
    QTest::newRow("15 half-width = 7 cells and a byte")
        << 15 << false << L{18, 75, 132, 189, 246, 303, 360} << 432 << 0 << false;
    QTest::newRow("1 half-width") << 1 << false << L{} << 432 << 0 << false;
    // With no whole cell the prefix adds nothing: cellPlaces must be 1 here, not 1 + 4.
    QTest::newRow("1 half-width prefix") << 1 << true << L{} << 432 << 0 << false;
}

void TestChimeiLayout::longestNamesAreCut()
{
    // A stored name can be 65535 bytes; the strip stays paintable and its size bounded.
    const ChimeiLayout plain = ChimeiLayout::forName(65535, false);
    QCOMPARE(plain.cells, 600);
    QCOMPARE(plain.stripWidth, 600 * 54);
    QCOMPARE(plain.cellPlaces, 1200);
    const ChimeiLayout prefixed = ChimeiLayout::forName(65535, true);
    // The cut counts the name's own cells and the prefix's two come on top: 602 * 54 = 32508,
    // which is 259 below the signed 16-bit maximum checked next. Raising the cut by more than four
    // cells would pass that maximum.
    QCOMPARE(prefixed.stripWidth, 602 * 54);
    QVERIFY(prefixed.stripWidth <= 32767);
    QVERIFY(prefixed.scrolls);
}

void TestChimeiLayout::layout()
{
    QFETCH(int, bytes);
    QFETCH(bool, prefix);
    QFETCH(QList<int>, cellX);
    QFETCH(int, stripWidth);
    QFETCH(int, startX);
    QFETCH(bool, scrolls);

    const ChimeiLayout layout = ChimeiLayout::forName(bytes, prefix);
    QCOMPARE(layout.cells, cellX.size());
    // cellX() counts from 1, the list from 0. The size check above must come first, as a mismatch
    // there leaves the test before the loop asks for cells the layout does not have.
    for (int k = 1; k <= cellX.size(); ++k)
        QCOMPARE(layout.cellX(k), cellX[k - 1]);
    QCOMPARE(layout.stripWidth, stripWidth);
    QCOMPARE(layout.startX, startX);
    QCOMPARE(layout.scrolls, scrolls);
    // Every whole cell, and an odd last byte, gets a place; the prefix adds four places.
    QCOMPARE(layout.cellPlaces, bytes + (prefix && bytes >= 2 ? 4 : 0));
    // A lone byte takes the next place of the table.
    if (bytes % 2 == 1)
        QCOMPARE(layout.cellX((bytes + 1) / 2), layout.x0 + layout.d * (bytes / 2));
}

QTEST_GUILESS_MAIN(TestChimeiLayout)
#include "tst_chimeilayout.moc"
