/*
 * Checks what the fare panel shows for one route row and a set of inputs. DispData, ticketPreview
 * and displayErase return plain values, so the tests compare results and need no window. One
 * fixture row feeds the cell, digit, prefix and preview tests; render() turns the returned cells
 * into strings, and fares() and with() build the expected strings in the same notation. That
 * notation keeps an untouched cell, a number and a text apart.
 */
#include "route/FarePanel.h"

#include <QTest>

namespace {

// Renders what each of the 24 cells receives: "-" untouched, a number, or "'text'".
QStringList render(const FarePanel::View& view)
{
    QStringList out;
    // Cells are numbered from 1, so slot 0 of the array is skipped.
    for (int i = 1; i <= 24; ++i) {
        const auto& c = view.cells[std::size_t(i)];
        if (std::holds_alternative<std::monostate>(c))
            out << "-";
        else if (const auto* n = std::get_if<qint32>(&c))
            out << QString::number(*n);
        else
            out << "'" + std::get<QString>(c) + "'";
    }
    return out;
}

// Fare columns 1 to 24 hold 100 + i, except: 3 holds -1, 5 holds 0, 6 holds 20000 and
// 7 holds -20000. Column 30 holds 555; the ticket number is 7.
RouteRow fixtureRow()
{
    RouteRow row;
    row.StopName = "中央公園";
    row.TicketNo = 7;
    for (int i = 1; i <= 150; ++i)
        row.Value(i) = qint16(100 + i);
    // These overrides must follow the loop that fills the columns. -1 and 0 are the values that
    // doubling leaves alone, and 20000 doubled no longer fits 16 bits.
    row.Value(3) = -1;
    row.Value(5) = 0;
    row.Value(6) = 20000;
    row.Value(7) = -20000;
    // Column 30 has no fare cell of its own, so a 555 in a cell can only have come through the
    // data column.
    row.Value(30) = 555;
    return row;
}

// The plain fares as DispData writes them from cell `start` on.
QStringList fares(int start)
{
    // A start of 25 lies past the last cell and gives 24 dashes, the blank panel that later cases
    // build on.
    const RouteRow row = fixtureRow();
    QStringList out;
    for (int i = 1; i <= 24; ++i) {
        if (i < start)
            out << "-";
        else
            out << QString::number(row.Value(i));
    }
    return out;
}

QStringList with(QStringList cells, const QList<std::pair<int, QString>>& overrides)
{
    // Cell numbers count from one, the list from zero. The list was passed by value, so the
    // caller's copy stays as it was.
    for (const auto& [cell, text] : overrides)
        cells[cell - 1] = text;
    return cells;
}

} // namespace

Q_DECLARE_METATYPE(FarePanel::Inputs)

class TestFarePanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cells_data();
    void cells();
    void infoDigitOrder();
    void prefix_data();
    void prefix();
    void ticketPreview_data();
    void ticketPreview();
    void displayErase();
};

void TestFarePanel::cells_data()
{
    QTest::addColumn<FarePanel::Inputs>("in");
    QTest::addColumn<QStringList>("expected");

    FarePanel::Inputs base;
    base.nIndex = 4;
    base.RouteText = "00012";

    QTest::newRow("all cells from section 1") << base << fares(1);

    FarePanel::Inputs in = base;
    in.StartSection = 3;
    QTest::newRow("section 3 leaves cells 1 and 2") << in << fares(3);
    in.StartSection = 24;
    QTest::newRow("section 24") << in << fares(24);
    in.StartSection = 25;
    QTest::newRow("section 25 writes no fare") << in << fares(25);

    in = base;
    in.lateNight = true;
    // Doubles the plain 100 + i pattern for every cell. The cells whose fixture values differ are
    // then corrected through with(), for instance cell 6 to 2 * 20000 = 40000.
    QStringList doubled;
    for (int i = 1; i <= 24; ++i)
        doubled << QString::number(2 * (100 + i));
    QTest::newRow("late night: 101 -> 202, -1 stays, 0 stays, no 16-bit wrap")
        << in << with(doubled, {{3, "-1"}, {5, "0"}, {6, "40000"}, {7, "-40000"}});

    in = base;
    in.nIndex = 1;
    in.Check3[0] = true;
    in.countFromZero = true;
    QTest::newRow("stop order from zero, row 1") << in << with(fares(1), {{1, "0"}});
    in.nIndex = 2;
    QTest::newRow("stop order from zero, row 2") << in << with(fares(1), {{1, "1"}});
    in.nIndex = 1;
    in.countFromZero = false;
    QTest::newRow("stop order from one, row 1") << in << with(fares(1), {{1, "1"}});

    in = base;
    // Check3[k] turns an extra on and Combo4[k] names its cell: 0 is the stop order, 1 the ticket
    // number, 2 the route number, 3 the data column. Combo4[4] picks the column that the last one
    // shows.
    in.Check3[1] = true;
    in.Combo4[1] = 24;
    QTest::newRow("ticket number in cell 24") << in << with(fares(1), {{24, "7"}});

    in = base;
    in.Check3[2] = true;
    in.Combo4[2] = 4;
    QTest::newRow("route number keeps its zeros") << in << with(fares(1), {{4, "'00012'"}});

    in = base;
    // Column 6 appears twice here: doubled to 40000 as the fare in cell 6, and as the stored 20000
    // in cell 10, where it arrives as the data column.
    in.lateNight = true;
    in.Check3[3] = true;
    in.Combo4[3] = 10;
    in.Combo4[4] = 6;
    QTest::newRow("data column never doubled")
        << in << with(doubled, {{3, "-1"}, {5, "0"}, {6, "40000"}, {7, "-40000"}, {10, "20000"}});

    in = base;
    // Section 25 keeps the fares out, so only the extras show. They are written in the order stop
    // order, ticket, route, data column, and the last one written to a shared cell stays.
    in.StartSection = 25;
    in.Check3 = {true, true, true, true};
    in.Combo4 = {2, 2, 2, 2, 30};
    QTest::newRow("same cell: the data column wins") << in << with(fares(25), {{2, "555"}});
    in.Check3 = {true, true, true, false};
    QTest::newRow("same cell: route beats ticket and order")
        << in << with(fares(25), {{2, "'00012'"}});
    in.Check3 = {true, true, false, false};
    in.Combo4 = {2, 3, 2, 2, 30};
    QTest::newRow("different cells") << in << with(fares(25), {{2, "4"}, {3, "7"}});

    in = base;
    in.StartSection = 25;
    // A 0 in Combo4 means nothing chosen. The stop order has no cell, and the data column has cell
    // 5 but no column to read, so neither writes.
    in.Check3 = {true, false, false, true};
    in.Combo4 = {0, 1, 1, 5, 0};
    QTest::newRow("no cell, no column: nothing written") << in << fares(25);
}

void TestFarePanel::cells()
{
    QFETCH(FarePanel::Inputs, in);
    QFETCH(QStringList, expected);
    QCOMPARE(render(FarePanel::DispData(fixtureRow(), in)), expected);
}

// infoDigits keeps one entry per extra in writing order, even where several share a cell: three of
// the four aim at cell 5 here. The list therefore still holds the 9 and the 7 that the final cells
// have lost.
void TestFarePanel::infoDigitOrder()
{
    FarePanel::Inputs in;
    in.nIndex = 9;
    in.RouteText = "3";
    in.Check3 = {true, true, true, true};
    in.Combo4 = {5, 5, 6, 5, 30};
    const FarePanel::View view = FarePanel::DispData(fixtureRow(), in);
    QCOMPARE(view.infoDigits.size(), std::size_t(4));
    QCOMPARE(view.infoDigits[0].cell, 5);
    QCOMPARE(std::get<qint32>(view.infoDigits[0].content), 9);
    QCOMPARE(std::get<qint32>(view.infoDigits[1].content), 7);
    QCOMPARE(view.infoDigits[2].cell, 6);
    QCOMPARE(std::get<QString>(view.infoDigits[2].content), QString("3"));
    QCOMPARE(std::get<qint32>(view.infoDigits[3].content), 555);
    QCOMPARE(view.stopName, QString("中央公園"));
}

// On row 1 the mode for the name is 0 whatever is selected; from row 2 on it follows the
// selection. The mode afterwards is the selection itself, including -1 for none.
void TestFarePanel::prefix_data()
{
    QTest::addColumn<int>("nIndex");
    QTest::addColumn<int>("combo6");
    QTest::addColumn<int>("forName");
    QTest::addColumn<int>("after");
    QTest::newRow("row 1, mode 1") << 1 << 1 << 0 << 1;
    QTest::newRow("row 1, mode 2") << 1 << 2 << 0 << 2;
    QTest::newRow("row 2, mode 1") << 2 << 1 << 1 << 1;
    QTest::newRow("row 2, mode 2") << 2 << 2 << 2 << 2;
    QTest::newRow("row 30, mode 0") << 30 << 0 << 0 << 0;
    QTest::newRow("row 1, nothing selected") << 1 << -1 << 0 << -1;
}

void TestFarePanel::prefix()
{
    QFETCH(int, nIndex);
    QFETCH(int, combo6);
    QFETCH(int, forName);
    QFETCH(int, after);
    FarePanel::Inputs in;
    in.nIndex = qint16(nIndex);
    in.Combo6 = combo6;
    const FarePanel::View view = FarePanel::DispData(fixtureRow(), in);
    QCOMPARE(view.tsugiwaModeForName, forName);
    QCOMPARE(view.tsugiwaModeAfter, after);
}

void TestFarePanel::ticketPreview_data()
{
    QTest::addColumn<int>("dateChoice");
    QTest::addColumn<QString>("dateText");
    QTest::newRow("system date now") << 0 << "03-04-2010";
    QTest::newRow("date of the set") << 1 << "01-11-2008";
    QTest::newRow("fixed date") << 2 << "12-24-2009";
}

void TestFarePanel::ticketPreview()
{
    QFETCH(int, dateChoice);
    QFETCH(QString, dateText);
    // A fixed moment makes the result repeatable, and its single-digit parts show the zero padding
    // and that the month comes first: 03-04-2010 is 4 March.
    const QDateTime now(QDate(2010, 3, 4), QTime(7, 8, 9));
    const FarePanel::TicketPreviewData data = FarePanel::ticketPreview(
        fixtureRow(), 4, "00012", dateChoice, "01-11-2008", "12-24-2009", now, 2);
    QCOMPARE(data.dateText, dateText);
    QCOMPARE(data.timeText, QString("07:08:09"));
    // The preview takes the route as a number, so 00012 becomes 12, while the panel cell keeps the
    // text.
    QCOMPARE(data.routeNumber, 12);
    QCOMPARE(data.ticketNo, qint16(7));
    QCOMPARE(data.nIndex, qint16(4));
    QCOMPARE(data.stopName, QString("中央公園"));
    QCOMPARE(data.companyIndex, 2);
}

void TestFarePanel::displayErase()
{
    // Every combination of the check, the clock's visibility and the voice: erasing takes
    // the display down and locks the controls whatever else holds; restoring undoes each
    // part of it, starts the clock only where it is shown and frees the voice group only
    // where there is a voice.
    for (const bool checked : {true, false}) {
        for (const bool clockVisible : {true, false}) {
            for (const bool voice : {true, false}) {
                // A failing check ends the test at once, so the tag has to say which of the eight
                // combinations was running.
                const QByteArray tag = QByteArray("checked ") + (checked ? "1" : "0") + " clock " +
                                       (clockVisible ? "1" : "0") + " voice " + (voice ? "1" : "0");
                const FarePanel::DisplayErase p =
                    FarePanel::displayErase(checked, clockVisible, voice);
                QVERIFY2(p.clearStopName == checked, tag);
                QVERIFY2(p.unlightFares == checked, tag);
                QVERIFY2(p.stopClock == checked, tag);
                QVERIFY2(p.redisplay == !checked, tag);
                QVERIFY2(p.controlsEnabled == !checked, tag);
                QVERIFY2(p.startClock == (!checked && clockVisible), tag);
                QVERIFY2(p.voiceGroupEnabled == (!checked && voice), tag);
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestFarePanel)
#include "tst_farepanel.moc"
