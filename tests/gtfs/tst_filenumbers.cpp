/*
 * Checks how FileNumbers::assign gives a file number to each direction a route runs in. The table
 * in rule_data spells routes and expected numbers as short strings; routes() turns the first into
 * the input that assign takes, and numbers() turns its result back into text, so a failing row
 * shows both lists in full. sharedNumbersNeverCollide then builds a larger feed by arithmetic and
 * checks properties of the result instead of exact numbers.
 */
#include "gtfs/FileNumbers.h"

#include <QTest>

#include <set>

// The numbers of a whole feed's files: the rule by its cases, and never one number twice.
class tst_FileNumbers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rule_data();
    void rule();
    void sharedNumbersNeverCollide();
};

namespace {

// Routes as "number:directions" (e.g. "12:01", "-:1" for one without a number).
std::vector<FileNumbers::Route> routes(const QStringList& entries)
{
    std::vector<FileNumbers::Route> out;
    for (const QString& entry : entries) {
        FileNumbers::Route r;
        const QString number = entry.section(':', 0, 0);
        // With "-" nameNumber stays unset, which is how assign sees a route without a number.
        if (number != "-")
            r.nameNumber = number.toInt();
        // Nothing after the colon, as in "5:", leaves both directions false: a route without
        // trips.
        const QString directions = entry.section(':', 1, 1);
        r.runs[0] = directions.contains('0');
        r.runs[1] = directions.contains('1');
        out.push_back(r);
    }
    return out;
}

QString numbers(const std::vector<FileNumbers::Numbered>& numbered)
{
    QStringList out;
    for (const FileNumbers::Numbered& n : numbered)
        out << QStringLiteral("%1/%2").arg(n.number[0]).arg(n.number[1]);
    return out.join(' ');
}

} // namespace

void tst_FileNumbers::rule_data()
{
    QTest::addColumn<QStringList>("routes");
    QTest::addColumn<QString>("numbers"); // per route "direction 0/direction 1", -1: none
    QTest::newRow("both directions") << QStringList{"12:01"} << "12/10012";
    QTest::newRow("direction 1 only keeps the number") << QStringList{"12:1"} << "-1/12";
    // A route's place among those sharing a number adds 20000 each time, and its second direction
    // 10000 more: the third route of 12 gets 40012 and 50012.
    QTest::newRow("shared numbers take the fifth digit")
        << QStringList{"12:01", "12:1", "12:01"} << "12/10012 -1/20012 40012/50012";
    // Route 1 comes second in the list yet keeps 1, so the routes without a number get 2, then 3
    // and 4.
    QTest::newRow("no number: the lowest free one")
        << QStringList{"-:0", "1:01", "-:01"} << "2/-1 1/10001 3/4";
    // The sixth would be 100007, past five digits, so it falls back to the lowest free number, 1.
    QTest::newRow("a sixth route of one number")
        << QStringList{"7:0", "7:0", "7:0", "7:0", "7:0", "7:0"}
        << "7/-1 20007/-1 40007/-1 60007/-1 80007/-1 1/-1";
    QTest::newRow("five digits keep theirs, once")
        << QStringList{"10012:01", "12:01", "54321:0"} << "1/2 12/10012 54321/-1";
    QTest::newRow("no trips, no number") << QStringList{"5:"} << "-1/-1";
}

void tst_FileNumbers::rule()
{
    QFETCH(QStringList, routes);
    QFETCH(QString, numbers);
    // The fetched variables hide the helpers of the same names, hence the leading colons.
    const std::vector<FileNumbers::Numbered> numbered = FileNumbers::assign(::routes(routes));
    QCOMPARE(::numbers(numbered), numbers);
}

void tst_FileNumbers::sharedNumbersNeverCollide()
{
    // A feed like a real operator's: 78 route directions under 28 route numbers, most
    // numbers shared by several routes, circular routes named by number, some without.
    std::vector<FileNumbers::Route> feed;
    for (int r = 0; r < 50; ++r) {
        FileNumbers::Route route;
        if (r % 9 != 8)
            route.nameNumber = r % 28 == 0 ? 1 : r % 28;
        route.runs[0] = r % 3 != 0;
        route.runs[1] = true;
        feed.push_back(route);
    }
    const std::vector<FileNumbers::Numbered> numbered = FileNumbers::assign(feed);
    std::set<int> seen;
    int files = 0;
    for (std::size_t r = 0; r < feed.size(); ++r) {
        for (int d = 0; d < 2; ++d) {
            const int number = numbered[r].number[std::size_t(d)];
            QCOMPARE(number >= 0, feed[r].runs[d]);
            if (number < 0)
                continue;
            ++files;
            // insert() reports false for a number already given, and the message names it.
            QVERIFY2(seen.insert(number).second, qPrintable(QString::number(number)));
            QVERIFY(number <= 99999);
            // Why, whenever it is not simply the route's own number.
            QCOMPARE(numbered[r].why[std::size_t(d)].isEmpty(),
                     feed[r].nameNumber && number == *feed[r].nameNumber);
        }
    }
    QCOMPARE(int(seen.size()), files);
}

QTEST_GUILESS_MAIN(tst_FileNumbers)
#include "tst_filenumbers.moc"
