// The trip file <route>trip.csv: what it reads, what it refuses (with the line), what it
// writes back, and how it is held against the fare file's names.

#include "trip/TripFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray Header = QByteArray(TripFile::Header) + '\n';

QByteArray trip(const QByteArray& rows)
{
    return Header + rows;
}

} // namespace

// Feeds byte strings to TripFile::parse and checks the stops or the refusal that comes back, then
// exercises encode, compare and the file functions. Qt Test calls a slot ending in _data first and
// then its partner once for each row of that table; QFETCH finds a column by its name and type.
// The slots share no state, so each can run alone. Only the last one touches the disk, in a
// temporary folder of its own.
class tst_TripFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsStops();
    void refusals_data();
    void refusals();
    void writtenIsReadBack_data();
    void writtenIsReadBack();
    void comparedWithTheFareFile_data();
    void comparedWithTheFareFile();
    void fileIsFoundAndBounded();
};

void tst_TripFile::readsStops()
{
    // A byte-order mark, CR LF, blanks around fields and a quoted name with a comma and a
    // quote inside.
    const TripFile::Read read =
        TripFile::parse("\xEF\xBB\xBF" + Header +
                        "1,駅前,35.6812360,139.7671250,0,0\r\n"
                        "2, \"市役所前, \"\"北口\"\"\" ,35.69,139.7,95,120\r\n"
                        "3,終点,-33.5,-70.25,300,300");
    // Leaves the slot on a refusal, with its message as the failure text, so value() is reached
    // only after a good read.
    QVERIFY2(read.ok(), qPrintable(TripFile::message(read.refusal())));
    const std::vector<TripStop>& stops = read.value();
    QCOMPARE(stops.size(), 3u);
    QCOMPARE(stops[0], (TripStop{1, QStringLiteral("駅前"), 35.681236, 139.767125, 0, 0}));
    // Blanks outside the quotes go, the blank after the comma inside them stays, and each doubled
    // quote becomes one.
    QCOMPARE(stops[1].name, QStringLiteral("市役所前, \"北口\""));
    QCOMPARE(stops[1].arrival, 95);
    QCOMPARE(stops[1].departure, 120);
    // The last row has no line end and must still be read.
    QCOMPARE(stops[2], (TripStop{3, QStringLiteral("終点"), -33.5, -70.25, 300, 300}));
}

void tst_TripFile::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason"); // a part of the reason

    const QByteArray first = "1,駅前,35,139,0,0\n";
    QTest::newRow("empty") << QByteArray() << 0 << "空";
    QTest::newRow("no header") << QByteArray("1,駅前,35,139,0,0\n2,終点,35,139,9,9\n") << 1
                               << "見出し";
    QTest::newRow("one stop") << trip(first) << 0 << "2 つ以上";
    QTest::newRow("five fields") << trip(first + "2,終点,35,139,60\n") << 3 << "欄が 5 個";
    QTest::newRow("order skips") << trip(first + "3,終点,35,139,60,60\n") << 3 << "2 のはず";
    QTest::newRow("no name") << trip(first + "2,,35,139,60,60\n") << 3 << "停留所名がありません";
    QTest::newRow("latitude beyond the pole")
        << trip(first + "2,終点,90.5,139,60,60\n") << 3 << "緯度";
    QTest::newRow("longitude not a number")
        << trip(first + "2,終点,35,東経139,60,60\n") << 3 << "経度";
    // A range check made of "below the minimum" and "above the maximum" lets nan through, since
    // both comparisons are false; it has to be refused by its form.
    QTest::newRow("nan") << trip(first + "2,終点,nan,139,60,60\n") << 3 << "10進数";
    // 3.5e1 is 35 and within range, so only the notation is at fault.
    QTest::newRow("exponent") << trip(first + "2,終点,3.5e1,139,60,60\n") << 3 << "10進数";
    QTest::newRow("negative time") << trip(first + "2,終点,35,139,-5,60\n") << 3 << "到着";
    QTest::newRow("fraction of a second") << trip(first + "2,終点,35,139,5.5,60\n") << 3 << "到着";
    // Two days are 2 * 86400 = 172800 seconds; this is one more.
    QTest::newRow("time beyond two days")
        << trip(first + "2,終点,35,139,172801,172801\n") << 3 << "長すぎ";
    QTest::newRow("departs before it arrives")
        << trip(first + "2,終点,35,139,90,60\n") << 3 << "より前";
    QTest::newRow("arrives before the last departure")
        << trip("1,駅前,35,139,0,0\n2,中,35,139,60,90\n3,終点,35,139,80,100\n") << 4
        << "前の停留所";
    QTest::newRow("first departure not at 0")
        << trip("1,駅前,35,139,0,30\n2,終点,35,139,60,60\n") << 2 << "0 秒";
    QTest::newRow("open quote") << trip(first + "2,\"終点,35,139,60,60\n") << 3 << "閉じて";
    QTest::newRow("quote inside a bare field")
        << trip(first + "2,終\"点,35,139,60,60\n") << 3 << "引用符";
    // 0x8F cannot begin a character in UTF-8, so the row must be refused, not read with
    // replacement characters.
    QTest::newRow("not UTF-8") << trip(first + "2,\x8F\x49\x93\x5F,35,139,60,60\n") << 3 << "UTF-8";
    QTest::newRow("empty line inside") << trip(first + "\n2,終点,35,139,60,60\n") << 3 << "空の行";
    QTest::newRow("long line") << trip(first + "2," + QByteArray(1100, 'a') + ",35,139,60,60\n")
                               << 3 << "バイト";
    QByteArray many = first;
    // Stop i is on line i + 1, so the first stop too many, MaxStops + 1, is on line MaxStops + 2.
    // Arriving and leaving at i seconds keeps the times in order and leaves the count as the only
    // fault.
    for (int i = 2; i <= TripFile::MaxStops + 1; ++i)
        many += QByteArray::number(i) + ",s,35,139," + QByteArray::number(i) + ',' +
                QByteArray::number(i) + '\n';
    QTest::newRow("more stops than a fare file") << trip(many) << TripFile::MaxStops + 2 << "301";
    // One byte over the limit. The reason must speak of bytes, so the size is judged before the
    // missing header.
    QTest::newRow("too large") << QByteArray(TripFile::MaxFileBytes + 1, ' ') << 0 << "バイト";
}

void tst_TripFile::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const TripFile::Read read = TripFile::parse(bytes);
    QVERIFY(!read.ok());
    QCOMPARE(read.refusal().where, line);
    QVERIFY2(read.refusal().reason.contains(reason), qPrintable(read.refusal().reason));
    if (line > 0)
        QVERIFY(TripFile::message(read.refusal()).startsWith(QStringLiteral("%1行目: ").arg(line)));
}

void tst_TripFile::writtenIsReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("県庁北口");
    QTest::newRow("comma") << QStringLiteral("総合病院, 救急センター");
    QTest::newRow("quote") << QStringLiteral("\"駅\"前");
    // A bare field loses the blanks around it when parsed, so encode has to quote this name to
    // keep them.
    QTest::newRow("blank at the ends") << QStringLiteral(" 本町 ");
}

void tst_TripFile::writtenIsReadBack()
{
    QFETCH(QString, name);
    // Seven decimals, close to the limits. A general number format would write -0.0000001 as
    // -1e-07, which parse refuses as an exponent; 180 is the limit itself and must be accepted.
    const std::vector<TripStop> stops{
        {1, QStringLiteral("中央駅前"), 35.1234567, 139.7654321, 0, 0},
        {2, name, -0.0000001, -179.9999999, 61, 75},
        {3, QStringLiteral("終点"), 89.9999999, 180, 600, 600}};
    const TripFile::Read read = TripFile::parse(TripFile::encode(stops));
    QVERIFY2(read.ok(), qPrintable(TripFile::message(read.refusal())));
    QCOMPARE(read.value(), stops);
}

void tst_TripFile::comparedWithTheFareFile_data()
{
    QTest::addColumn<QStringList>("fareNames");
    QTest::addColumn<QStringList>("differences");
    QTest::newRow("same") << QStringList{"駅前", "市役所前", "終点"} << QStringList();
    QTest::newRow("a name differs")
        << QStringList{"駅前", "市役所", "終点"}
        << QStringList{QStringLiteral("2行目: 時刻表は「市役所前」、運賃データは「市役所」")};
    QTest::newRow("the fare file is longer")
        << QStringList{"駅前", "市役所前", "終点", "車庫"}
        << QStringList{QStringLiteral("4行目「車庫」: 時刻表にありません")};
    QTest::newRow("the fare file is shorter")
        << QStringList{"駅前", "市役所前"}
        << QStringList{QStringLiteral("3行目「終点」: 運賃データにありません")};
}

void tst_TripFile::comparedWithTheFareFile()
{
    QFETCH(QStringList, fareNames);
    QFETCH(QStringList, differences);
    const std::vector<TripStop> stops{{1, QStringLiteral("駅前"), 35, 139, 0, 0},
                                      {2, QStringLiteral("市役所前"), 35, 139, 60, 60},
                                      {3, QStringLiteral("終点"), 35, 139, 120, 120}};
    QCOMPARE(TripFile::compare(stops, fareNames), differences);
}

void tst_TripFile::fileIsFoundAndBounded()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("12TRIP.CSV")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(trip("1,駅前,35,139,0,0\n2,終点,35,139,60,60\n"));
    file.close();
    // Found as the fare file is, whatever the case of its name.
    const QString path = TripFile::filePath(dir.path(), QStringLiteral("12"));
    // The path carries the name as it is on the disk, not one built from the route.
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("12TRIP.CSV"));
    QVERIFY(TripFile::readFile(path).ok());

    // No file exists for route 7; the path filePath gives for it must lead readFile to this
    // refusal.
    const TripFile::Read missing =
        TripFile::readFile(TripFile::filePath(dir.path(), QStringLiteral("7")));
    QVERIFY(!missing.ok());
    QCOMPARE(missing.refusal().reason, QStringLiteral("ファイルがありません"));
    const TripFile::Read folder = TripFile::readFile(dir.path());
    QVERIFY(!folder.ok());
    QCOMPARE(folder.refusal().reason, QStringLiteral("通常のファイルではありません"));
}

QTEST_GUILESS_MAIN(tst_TripFile)
#include "tst_tripfile.moc"
