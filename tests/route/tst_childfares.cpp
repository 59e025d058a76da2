// Child fares: half the adult fare with a 5-yen remainder rounded up, taken from what the
// cell shows (the late-night fare first), for fare cells only.

#include "route/ChildFares.h"

#include <QTest>

namespace {

qint32 number(const FarePanel::CellContent& content)
{
    return std::get<qint32>(content);
}

} // namespace

class TestChildFares : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fares_data();
    void fares();
    void onlyFareCellsAreHalved();
};

void TestChildFares::fares_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("lateNight");
    QTest::addColumn<int>("adult");
    QTest::addColumn<int>("child");

    QTest::newRow("210: 105 rounds up") << 210 << false << 210 << 110;
    QTest::newRow("150: 75 rounds up") << 150 << false << 150 << 80;
    QTest::newRow("160: even half") << 160 << false << 160 << 80;
    QTest::newRow("10: 5 rounds up") << 10 << false << 10 << 10;
    QTest::newRow("1: 1 yen is a fare too") << 1 << false << 1 << 10;
    QTest::newRow("0 stays dark") << 0 << false << 0 << 0;
    QTest::newRow("-1 is no fare") << -1 << false << -1 << -1;
    // The late-night fare doubles first; the child pays half of that.
    QTest::newRow("night 210: 420 halves to 210") << 210 << true << 420 << 210;
    QTest::newRow("night 155: 310 halves to 155, rounds up") << 155 << true << 310 << 160;
    QTest::newRow("night 0 stays dark") << 0 << true << 0 << 0;
    QTest::newRow("night -1 is no fare") << -1 << true << -1 << -1;
    // A double beyond 16 bits is shown at its true value, and halved from there.
    QTest::newRow("night 20000: 40000 halves to 20000") << 20000 << true << 40000 << 20000;
}

void TestChildFares::fares()
{
    QFETCH(int, column);
    QFETCH(bool, lateNight);
    QFETCH(int, adult);
    QFETCH(int, child);

    RouteRow row;
    row.StopName = QStringLiteral("市役所前");
    row.Value(5) = qint16(column);
    FarePanel::Inputs in;
    in.nIndex = 2;
    in.lateNight = lateNight;
    const FarePanel::View view = FarePanel::DispData(row, in);

    QCOMPARE(number(view.cells[5]), adult);
    QCOMPARE(number(ChildFares::childCells(view)[5]), child);
    QCOMPARE(ChildFares::of(adult), child);
}

void TestChildFares::onlyFareCellsAreHalved()
{
    // Fares from cell 3 on; the stop order takes cell 4, the route number cell 6, and the
    // data column (never a fare, never doubled) cell 8.
    RouteRow row;
    row.TicketNo = 3;
    for (int c = 1; c <= RouteRow::ValueCount; ++c)
        row.Value(c) = qint16(200 + 10 * c);
    FarePanel::Inputs in;
    in.nIndex = 5;
    in.StartSection = 3;
    in.RouteText = QStringLiteral("012");
    in.Check3 = {true, false, true, true};
    in.Combo4 = {4, 1, 6, 8, 30};
    const FarePanel::View view = FarePanel::DispData(row, in);
    const auto child = ChildFares::childCells(view);
    const auto fares = ChildFares::fareCells(view);

    QVERIFY(std::holds_alternative<std::monostate>(child[1]));
    QVERIFY(std::holds_alternative<std::monostate>(child[2]));
    QVERIFY(!fares[1] && !fares[2]);
    QCOMPARE(number(child[3]), 120); // 230 → 115 → 120
    QCOMPARE(number(child[4]), 5);   // the stop order as it is
    QCOMPARE(number(child[5]), 130); // 250 → 125 → 130
    QCOMPARE(std::get<QString>(child[6]), QStringLiteral("012"));
    QCOMPARE(number(child[8]), 500);  // column 30, raw
    QCOMPARE(number(child[24]), 220); // 440 → 220
    QVERIFY(fares[3] && !fares[4] && !fares[6] && !fares[8] && fares[24]);
}

QTEST_GUILESS_MAIN(TestChildFares)
#include "tst_childfares.moc"
