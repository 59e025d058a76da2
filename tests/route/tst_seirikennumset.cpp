/*
 * Checks the text of a ticket number and the 24 cell labels that a scheme and a zero option
 * produce. Each `_data` slot fills a table, and the slot of the same name runs once per row. In
 * the scheme test, render() turns the optional cell texts into a plain list and expected() builds
 * the list to match, so one comparison covers all 24 cells.
 */
#include "route/SeirikenNumSet.h"

#include <QTest>

namespace {

// Marks a cell without a value, which is not the same as an empty text: scheme 10 empties cell 1,
// scheme -1 gives no cell a value.
const QString Keep = QStringLiteral("<keep>");

QString fw(int n, bool zero)
{
    return seirikenNumberText(n, zero);
}

QStringList render(const SeirikenLabels& labels)
{
    QStringList out;
    for (int i = 1; i <= 24; ++i)
        out << labels.texts[std::size_t(i)].value_or(Keep);
    return out;
}

// Cell 1 shows first; cells 2 to 24 show the numbers from `from` on.
QStringList expected(const QString& first, int from, bool zero)
{
    // 23 numbers follow the first cell: from 2 they run 2 to 24, from 1 they run 1 to 23. fw()
    // calls the tested number function itself, so the digits of these cells are pinned only by the
    // literals in numberText_data().
    QStringList out{first};
    for (int n = from; n < from + 23; ++n)
        out << fw(n, zero);
    return out;
}

} // namespace

class TestSeirikenNumSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numberText_data();
    void numberText();
    void schemes_data();
    void schemes();
};

void TestSeirikenNumSet::numberText_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("zero");
    QTest::addColumn<QString>("text");
    QTest::newRow("5") << 5 << false << "５";
    QTest::newRow("5 with zero") << 5 << true << "０５";
    QTest::newRow("0 with zero") << 0 << true << "００";
    QTest::newRow("12 with zero") << 12 << true << "１２";
    QTest::newRow("24") << 24 << false << "２４";
    QTest::newRow("every digit") << 1234567890 << false << "１２３４５６７８９０";
}

void TestSeirikenNumSet::numberText()
{
    QFETCH(int, n);
    QFETCH(bool, zero);
    QFETCH(QString, text);
    QCOMPARE(seirikenNumberText(n, zero), text);
}

void TestSeirikenNumSet::schemes_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("zero");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("pointSize");

    QTest::newRow("0, zero option: ０１ ... ２４") << 0 << 1 << expected("０１", 2, true) << 14;
    QTest::newRow("0") << 0 << 0 << expected("１", 2, false) << 14;
    QTest::newRow("1: ０ to ２３") << 1 << 0 << expected("０", 1, false) << 14;
    // The zero option is not limited to 0 and 1: 7 pads the numbers just as 1 does.
    QTest::newRow("1, zero option: ００ to ２３") << 1 << 7 << expected("００", 1, true) << 14;
    QTest::newRow("2") << 2 << 0 << expected("な し", 1, false) << 12;
    QTest::newRow("3") << 3 << 0 << expected("な し", 2, false) << 12;
    QTest::newRow("4, zero option") << 4 << 1 << expected("無 券", 1, true) << 12;
    QTest::newRow("5") << 5 << 0 << expected("無 券", 2, false) << 12;
    QTest::newRow("6") << 6 << 0 << expected("券なし", 1, false) << 12;
    QTest::newRow("7") << 7 << 0 << expected("券なし", 2, false) << 12;
    QTest::newRow("8") << 8 << 0 << expected("券無し", 1, false) << 12;
    QTest::newRow("9, zero option") << 9 << 1 << expected("券無し", 2, true) << 12;
    QTest::newRow("10: empty first cell") << 10 << 0 << expected("", 1, false) << 14;
    QTest::newRow("11") << 11 << 0 << expected("", 2, false) << 14;

    QStringList untouched;
    for (int i = 0; i < 24; ++i)
        untouched << Keep;
    QTest::newRow("-1: nothing selected") << -1 << 0 << untouched << 14;
    QStringList above = untouched;
    // Past the last listed scheme, 11, cell 1 gets an empty text while cells 2 to 24 still have no
    // value.
    above[0] = "";
    QTest::newRow("12: empties cell 1 only") << 12 << 0 << above << 14;
}

void TestSeirikenNumSet::schemes()
{
    QFETCH(int, scheme);
    QFETCH(int, zero);
    QFETCH(QStringList, texts);
    QFETCH(int, pointSize);
    const SeirikenLabels labels = SeirikenNumSet(qint16(scheme), qint16(zero));
    QCOMPARE(render(labels), texts);
    QCOMPARE(labels.label1PointSize, pointSize);
    QCOMPARE(labels.label1Face, QString("ＭＳ Ｐゴシック"));
}

QTEST_GUILESS_MAIN(TestSeirikenNumSet)
#include "tst_seirikennumset.moc"
