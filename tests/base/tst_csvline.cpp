/*
 * Tests CsvLine::split on lines with known results, then sends the output of CsvLine::quoted back
 * through split. The second test leans on the first: its round trip proves something only while
 * split itself reads quotes and commas correctly.
 */
#include "base/CsvLine.h"

#include <QTest>

// The lines of the hand-editable route files: how a line splits, and that what is written
// for any field splits back into that field.
class TestCsvLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data();
    void split();
    void writtenFieldReadsBack_data();
    void writtenFieldReadsBack();
};

void TestCsvLine::split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<bool>>("quoted");
    QTest::addColumn<bool>("closed");
    QTest::newRow("plain, blanks kept") << " 駅前 ,1,2" << QStringList{" 駅前 ", "1", "2"}
                                        << QList<bool>{false, false, false} << true;
    // A lone comma separates two fields, so the line gives two empty ones and not one or none.
    QTest::newRow("empty fields") << "," << QStringList{"", ""} << QList<bool>{false, false}
                                  << true;
    QTest::newRow("a comma and a doubled quote in quotes")
        << R"("市役所前,東口","の""前""",3)" << QStringList{"市役所前,東口", R"(の"前")", "3"}
        << QList<bool>{true, true, false} << true;
    // What follows the closing quote is joined on, blank included: a b and then " x" give "a b x",
    // still marked as quoted.
    QTest::newRow("blanks before the quote dropped, after it kept")
        << R"(  "a b" x,y)" << QStringList{"a b x", "y"} << QList<bool>{true, false} << true;
    QTest::newRow("a quote inside a field is a character")
        << R"(5"ft,y)" << QStringList{R"(5"ft)", "y"} << QList<bool>{false, false} << true;
    // The open field is dropped whole and its comma separates nothing, so only the field before it
    // is returned.
    QTest::newRow("a quote not closed")
        << R"(a,"b,c)" << QStringList{"a"} << QList<bool>{false} << false;
}

void TestCsvLine::split()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QFETCH(QList<bool>, quoted);
    QFETCH(bool, closed);
    const CsvLine::Fields split = CsvLine::split(line);
    QCOMPARE(split.closed, closed);
    QCOMPARE(split.fields, fields);
    QCOMPARE(split.quoted, quoted);
}

void TestCsvLine::writtenFieldReadsBack_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("inQuotes");
    QTest::newRow("plain") << "駅前" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a comma") << "駅前,東口" << true;
    // This field begins with a quote itself, so the startsWith check cannot tell whether it was
    // wrapped; reading it back decides.
    QTest::newRow("quotes") << R"("本"町)" << true;
    QTest::newRow("blanks at the ends") << " 駅前 " << true;
}

void TestCsvLine::writtenFieldReadsBack()
{
    QFETCH(QString, field);
    QFETCH(bool, inQuotes);
    const QString written = CsvLine::quoted(field);
    QCOMPARE(written.startsWith(u'"'), inQuotes);
    // The second field shows where the first one ends: a quote left open would swallow ",next".
    const CsvLine::Fields back = CsvLine::split(written + QStringLiteral(",next"));
    QVERIFY(back.closed);
    QCOMPARE(back.fields, (QStringList{field, QStringLiteral("next")}));
}

QTEST_MAIN(TestCsvLine)
#include "tst_csvline.moc"
