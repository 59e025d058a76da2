/*
 * Checks how fare file bytes become a route table and how rows become bytes again. The loading
 * tests build bytes with the fixture, write them into a shared temporary directory and call
 * `load`, then compare the rows, the current index and the route text with what was written.
 * Refused loads are tested against a route loaded beforehand, because a refusal must leave that
 * route in place. The remaining tests need no file: they check path building, writes to single
 * cells, and encoding, whose result is read back with `readRecords`.
 */
#include "FareFixture.h"

#include "base/Cp932.h"
#include "route/DataIo.h"
#include "route/FareFile.h"

#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace FareFixture;

// The `failures` table has a column of this enum, and test data is stored through Qt's meta-type
// system, so the type is declared to it here, at global scope.
Q_DECLARE_METATYPE(LoadFailure)

namespace {

// Why a load was refused; nothing for a load that was not.
std::optional<LoadFailure> failureOf(const LoadOutcome& outcome)
{
    // The reason is read only from a refused outcome. A load that unexpectedly succeeds gives an
    // empty optional, which equals no reason, so the comparing check fails cleanly.
    if (outcome.ok())
        return std::nullopt;
    return outcome.refusal().reason;
}

} // namespace

// A slot ending in `_data` fills the table for the slot it is named after, which Qt Test then runs
// once per table row.
class TestDataIo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fareFilePath_data();
    void fareFilePath();
    void loadsRowsAndState();
    void names_data();
    void names();
    void failures_data();
    void failures();
    void missingFileKeepsPreviousRoute();
    void fileChangedBetweenTwoSets();
    void sectionLimits_data();
    void sectionLimits();
    void shorterRouteOverLonger();
    void caseInsensitiveName();
    void bytesAfterLastRecordIgnored();
    void setCell_data();
    void setCell();
    void encodeRoundTrip();
    void encodeRejects();

private:
    // Lives as long as the test object, so files stay from one test to the next and names such as
    // 40.hy3 and 5.hy3 are used again. That works because `write` opens with WriteOnly, which
    // truncates: a shorter file leaves no tail of an older one.
    QTemporaryDir m_dir;
    QString file(const QString& name) const { return m_dir.filePath(name); }
};

void TestDataIo::fareFilePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("path");
    // The file name is the route number without its leading zeros, so "00012" gives 12.hy3.
    QTest::newRow("leading zeros") << "/data"
                                   << "00012"
                                   << "/data/12.hy3";
    // A separator already at the end of the folder, slash or backslash, must not be doubled.
    QTest::newRow("trailing slash") << "/data/"
                                    << "00012"
                                    << "/data/12.hy3";
    QTest::newRow("trailing backslash") << "/data\\"
                                        << "12"
                                        << "/data/12.hy3";
    // With no digits the name falls back to 0, the same file that "00000" gives.
    QTest::newRow("empty route") << "/data"
                                 << ""
                                 << "/data/0.hy3";
    // No separator is put in front here: "/7.hy3" would point at the root instead of the working
    // directory.
    QTest::newRow("empty folder") << ""
                                  << "7"
                                  << "7.hy3";
    QTest::newRow("all zeros") << "/d"
                               << "00000"
                               << "/d/0.hy3";
}

void TestDataIo::fareFilePath()
{
    QFETCH(QString, folder);
    QFETCH(QString, route);
    QFETCH(QString, path);
    QCOMPARE(DataIo::fareFilePath(folder, route), path);
}

// Spells the layout out by hand rather than through `record`, so a mistake in that helper can't
// hide a mistake in the reader.
void TestDataIo::loadsRowsAndState()
{
    // Two rows, written out byte by byte.
    QByteArray bytes = le16(2); // N = 2
    // record 1: L = 4, "駅前" in CP932, ticket 1, values 1..150 = 100 + i
    bytes += le16(4) + QByteArray("\x89\x77\x91\x4F") + le16(1);
    for (int i = 1; i <= 150; ++i)
        bytes += le16(100 + i);
    // record 2: L = 3, "ABC", ticket -5, values = -1
    bytes += le16(3) + QByteArray("ABC") + le16(-5);
    for (int i = 1; i <= 150; ++i)
        bytes += le16(-1);
    QVERIFY(write(file("3.hy3"), bytes));

    DataIo io;
    const LoadOutcome outcome = io.load(m_dir.path(), "003", 1);
    QVERIFY2(outcome.ok(), qPrintable(DataIo::refusalText(outcome.refusal())));
    QCOMPARE(io.RowCount(), qint16(2));
    // The index counts from 0 and the section from 1, so section 1 starts at index 0.
    QCOMPARE(io.CurIndex(), qint16(0));
    QCOMPARE(io.StartSection(), qint16(1));
    // The route text keeps its zeros as entered, although the file opened is 3.hy3.
    QCOMPARE(io.RouteText(), QString("003"));
    QCOMPARE(io.row(1).StopName, QString("駅前"));
    QCOMPARE(io.row(1).TicketNo, qint16(1));
    QCOMPARE(io.row(1).Value(1), qint16(101));
    QCOMPARE(io.row(1).Value(150), qint16(250));
    QCOMPARE(io.row(2).StopName, QString("ABC"));
    QCOMPARE(io.row(2).TicketNo, qint16(-5));
    QCOMPARE(io.row(2).Value(77), qint16(-1));
    // Rows past the count can still be read and hold a default row.
    QCOMPARE(io.row(3), RouteRow{});
}

void TestDataIo::names_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("text");
    // An empty and a null QString compare equal, so this row accepts either for a name of no
    // bytes.
    QTest::newRow("L = 0") << QByteArray() << QString();
    // ten double-byte characters: L = 20
    QTest::newRow("ten double-byte") << QByteArray("\x93\x8C\x8B\x9E\x89\x77\x91\x4F\x92\x86"
                                                   "\x89\x9B\x8C\xF6\x89\x80\x93\xFC\x8C\xFB")
                                     << QString("東京駅前中央公園入口");
    // Half-width kana take one byte each, so these four bytes are four characters, unlike the
    // double-byte names.
    QTest::newRow("half-width kana") << QByteArray("\xB4\xB7\xCF\xB4") << QString("ｴｷﾏｴ");
    // The literal is split before the A because a hex escape takes in every hex digit that
    // follows: "\xD4A" would be read as one escape.
    QTest::newRow("mixed") << QByteArray("\x82\x50\x94\xD4"
                                         "A")
                           << QString("１番A");
}

void TestDataIo::names()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, text);
    // The second record is there only to make the load valid: section 1 needs a count of at least
    // 2.
    const QByteArray bytes =
        le16(2) + record(name, 1, [](int) { return 0; }) + record("x", 2, [](int) { return 0; });
    QVERIFY(write(file("5.hy3"), bytes));
    DataIo io;
    QVERIFY(io.load(m_dir.path(), "5", 1).ok());
    QCOMPARE(io.row(1).StopName, text);
}

void TestDataIo::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint16>("section");
    QTest::addColumn<LoadFailure>("failure");
    QTest::addColumn<QString>("message");

    const QString section = QStringLiteral(
        "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
    // Section 1 is also too large for a count of 0, so this row requires the zero count to be
    // reported first.
    QTest::newRow("count 0 with records following")
        << rows(0) + record("A", 1, [](int) { return 5; }) << qint16(1) << LoadFailure::CountZero
        << QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
    // The section must be below the count, so a file with a single row has no valid section, not
    // even 1.
    QTest::newRow("count 1") << rows(1) << qint16(1) << LoadFailure::SectionTooLarge << section;
    QTest::newRow("two rows, section 2")
        << rows(2) << qint16(2) << LoadFailure::SectionTooLarge << section;
    // The count is read as signed: 0xFFFD is -3, and section 1 is already beyond it.
    QTest::newRow("negative count")
        << rows(-3, 0) << qint16(1) << LoadFailure::SectionTooLarge << section;
    // All 302 records are present, so it is the count itself that is refused; the table holds 301
    // rows.
    QTest::newRow("302 rows") << rows(302) << qint16(1) << LoadFailure::Malformed
                              << QStringLiteral("インデックスが有効範囲にありません。");
    // No record follows, yet the message is the one about the index and not about the end of the
    // file. The count must therefore be checked before any record is read.
    QTest::newRow("huge count, no records")
        << rows(32767, 0) << qint16(1) << LoadFailure::Malformed
        << QStringLiteral("インデックスが有効範囲にありません。");
    // A record with a two-byte name takes 2 + 2 + 2 + 300 = 306 bytes. The cut keeps the count,
    // two whole records and 100 bytes of the third, hence "3 of 4" in the message.
    QTest::newRow("truncated in record 3")
        << rows(4, 3).left(2 + 2 * 306 + 100) << qint16(1) << LoadFailure::Malformed
        << QStringLiteral(
               "ファイルの終わりを越えて読み込もうとしました。（4 件中 3 件目のレコード）");
    // The file ends exactly between records, and the message names the first record that could not
    // be read.
    QTest::newRow("record 4 missing")
        << rows(4, 3) << qint16(1) << LoadFailure::Malformed
        << QStringLiteral(
               "ファイルの終わりを越えて読み込もうとしました。（4 件中 4 件目のレコード）");
    // The length field promises 5000 bytes where two are left, so it has to be checked against the
    // remaining bytes before the name is taken.
    QTest::newRow("name longer than the file")
        << le16(2) + le16(5000) + QByteArray("AB") << qint16(1) << LoadFailure::Malformed
        << QStringLiteral(
               "ファイルの終わりを越えて読み込もうとしました。（2 件中 1 件目のレコード）");
    // One byte is too short for the count itself, so the message has no record number to give.
    QTest::newRow("one byte") << QByteArray("\x05") << qint16(1) << LoadFailure::Malformed
                              << QStringLiteral("ファイルの終わりを越えて読み込もうとしました。");
    QTest::newRow("empty file") << QByteArray() << qint16(1) << LoadFailure::Malformed
                                << QStringLiteral("ファイルの終わりを越えて読み込もうとしました。");
}

void TestDataIo::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint16, section);
    QFETCH(LoadFailure, failure);
    QFETCH(QString, message);

    // A previous route of 40 rows, set at section 3 and stepped on.
    QVERIFY(write(file("40.hy3"), rows(40)));
    DataIo io;
    QVERIFY(io.load(m_dir.path(), "040", 3).ok());
    // Section 3 starts at index 2. Stepping on to 7 makes a refused load that resets the index
    // visible, whether it goes back to 0 or to the start of the section.
    QVERIFY(io.setCurIndex(7));
    // Held by value, so that it can be compared with the table as it stands after the refused
    // load.
    const RouteTable before = io.table();

    QVERIFY(write(file("9.hy3"), bytes));
    const LoadOutcome outcome = io.load(m_dir.path(), "9", section);
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.refusal().reason, failure);
    QCOMPARE(DataIo::refusalText(outcome.refusal()), message);

    // Nothing of the failed attempt is kept.
    QVERIFY(io.table() == before);
    QCOMPARE(io.RowCount(), qint16(40));
    QCOMPARE(io.CurIndex(), qint16(7));
    QCOMPARE(io.RouteText(), QString("040"));
    QCOMPARE(io.StartSection(), qint16(3));
}

void TestDataIo::missingFileKeepsPreviousRoute()
{
    QVERIFY(write(file("40.hy3"), rows(40)));
    DataIo io;
    QVERIFY(io.load(m_dir.path(), "40", 2).ok());
    // Route 123 has no file in the directory. The trailing slash takes the same path joining as in
    // the `fareFilePath` rows.
    const LoadOutcome outcome = io.load(m_dir.path() + "/", "123", 1);
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.refusal().reason, LoadFailure::NoData);
    QCOMPARE(DataIo::refusalText(outcome.refusal()),
             QStringLiteral("指定した系統のデータがありません..."));
    QCOMPARE(io.RowCount(), qint16(40));
    QCOMPARE(io.CurIndex(), qint16(1));
    QCOMPARE(io.RouteText(), QString("40"));
    QCOMPARE(io.row(40).StopName, QString("E40"));

    // A folder with the route's name is no fare file.
    QVERIFY(QDir(m_dir.path()).mkpath("77.hy3"));
    QVERIFY(failureOf(io.load(m_dir.path(), "77", 1)) == LoadFailure::NoData);
#ifdef Q_OS_UNIX
    // Nor is a pipe: reading it would wait for a writer that never comes.
    QCOMPARE(::mkfifo(QFile::encodeName(file("78.hy3")).constData(), 0600), 0);
    QVERIFY(failureOf(io.load(m_dir.path(), "78", 1)) == LoadFailure::NoData);
#endif
    QCOMPARE(io.RowCount(), qint16(40));
    QCOMPARE(io.row(1).StopName, QString("E1"));
}

// The fare file of the route in use is replaced or removed between two sets: each set
// reads the file as it is then, and one that fails keeps the route the last one loaded.
void TestDataIo::fileChangedBetweenTwoSets()
{
    const QString path = file("55.hy3");
    QVERIFY(write(path, rows(40)));
    DataIo io;
    QVERIFY(io.load(m_dir.path(), "55", 1).ok());
    QCOMPARE(io.RowCount(), qint16(40));

    // Replaced by a shorter route: the new rows, nothing of the old beyond them.
    QVERIFY(QFile::remove(path));
    QVERIFY(write(path, rows(12)));
    QVERIFY(io.load(m_dir.path(), "55", 1).ok());
    QCOMPARE(io.RowCount(), qint16(12));
    QCOMPARE(io.row(12).StopName, QString("E12"));
    QVERIFY(io.row(13).StopName.isEmpty());
    const RouteTable twelve = io.table();

    // Replaced by a file cut inside its fifth record, by a link to a device, then removed:
    // every set fails, and the twelve stops stay whole.
    QVERIFY(write(path, rows(12).left(2 + 4 * (2 + 2 + 2 + 300) + 10)));
    QVERIFY(failureOf(io.load(m_dir.path(), "55", 1)) == LoadFailure::Malformed);
    // `QFile::link` does not replace an existing file, so the path has to be free first.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    // NoData rather than Malformed: the link's target is not a regular file, so its endless zeros
    // must not be read as a count.
    QVERIFY(failureOf(io.load(m_dir.path(), "55", 1)) == LoadFailure::NoData);
    QVERIFY(QFile::remove(path));
    QVERIFY(failureOf(io.load(m_dir.path(), "55", 1)) == LoadFailure::NoData);
    QVERIFY(io.table() == twelve);
    QCOMPARE(io.RowCount(), qint16(12));
}

void TestDataIo::sectionLimits_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qint16>("section");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("2 rows, section 1") << 2 << qint16(1) << true;
    QTest::newRow("10 rows, section 9") << 10 << qint16(9) << true;
    // The limit is exclusive: with 10 rows, section 9 loads and starts at index 8, while section
    // 10 is refused.
    QTest::newRow("10 rows, section 10") << 10 << qint16(10) << false;
    // The largest table together with the largest section it allows.
    QTest::newRow("301 rows, section 300") << 301 << qint16(300) << true;
}

void TestDataIo::sectionLimits()
{
    QFETCH(int, count);
    QFETCH(qint16, section);
    QFETCH(bool, accepted);
    QVERIFY(write(file("8.hy3"), rows(count)));
    DataIo io;
    QCOMPARE(io.load(m_dir.path(), "8", section).ok(), accepted);
    if (accepted) {
        QCOMPARE(io.CurIndex(), qint16(section - 1));
        QCOMPARE(io.row(count).StopName, QString("E%1").arg(count));
    }
}

void TestDataIo::shorterRouteOverLonger()
{
    QVERIFY(write(file("40.hy3"), rows(40)));
    QVERIFY(write(file("5.hy3"), rows(5)));
    DataIo io;
    QVERIFY(io.load(m_dir.path(), "40", 1).ok());
    // Index 39 is valid for 40 rows but not for the 5 rows loaded next, so the second load has to
    // set the index anew, here to 1 for section 2.
    QVERIFY(io.setCurIndex(39));
    QVERIFY(io.load(m_dir.path(), "5", 2).ok());
    QCOMPARE(io.RowCount(), qint16(5));
    QCOMPARE(io.CurIndex(), qint16(1));
    QCOMPARE(io.row(5).StopName, QString("E5"));
    // Goes up to the table's last row, 301, so that nothing of the 40-row route stays behind the
    // shorter one.
    for (int r = 6; r <= 301; ++r)
        QCOMPARE(io.row(r), RouteRow{});
    QVERIFY(io.setCurIndex(4));
    // Valid indexes run from 0 to the row count less one. A rejected call returns false and leaves
    // the index where it was, at 4.
    QVERIFY(!io.setCurIndex(5));
    QVERIFY(!io.setCurIndex(-1));
    QCOMPARE(io.CurIndex(), qint16(4));
}

void TestDataIo::caseInsensitiveName()
{
    // Must be written and loaded before the lower-case file exists, since only then does the load
    // depend on the variant spelling.
    QVERIFY(write(file("12.HY3"), rows(3)));
    DataIo io;
    const LoadOutcome outcome = io.load(m_dir.path(), "00012", 1);
    QVERIFY2(outcome.ok(), qPrintable(DataIo::refusalText(outcome.refusal())));
    QCOMPARE(io.RowCount(), qint16(3));

    // The exact name wins over a case variant.
    QVERIFY(write(file("12.hy3"), rows(4)));
    // Four rows show that the new file was read. This also holds on a file system that ignores
    // case, where the second write replaces the first file.
    QVERIFY(io.load(m_dir.path(), "12", 1).ok());
    QCOMPARE(io.RowCount(), qint16(4));
}

void TestDataIo::bytesAfterLastRecordIgnored()
{
    // The count decides where reading stops; the 0xFF bytes behind the second record must neither
    // cause a refusal nor appear as a third row.
    QVERIFY(write(file("6.hy3"), rows(2) + QByteArray(1000, '\xFF')));
    DataIo io;
    QVERIFY(io.load(m_dir.path(), "6", 1).ok());
    QCOMPARE(io.RowCount(), qint16(2));
    QCOMPARE(io.row(3), RouteRow{});
}

void TestDataIo::setCell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("error");
    // The errors travel as int, so this enum needs no meta-type declaration of its own.
    const int none = int(RouteTable::CellError::None);
    const int index = int(RouteTable::CellError::IndexOutOfRange);
    const int overflow = int(RouteTable::CellError::Overflow);
    QTest::newRow("ticket") << 1 << 2 << qint64(-32768) << none;
    QTest::newRow("first value") << 301 << 3 << qint64(32767) << none;
    // Column 2 is the ticket and columns 3 to 152 are values 1 to 150, so 152 is the last one and
    // 153 is out of range.
    QTest::newRow("last value") << 5 << 152 << qint64(9) << none;
    QTest::newRow("row 0") << 0 << 3 << qint64(1) << index;
    QTest::newRow("row 302") << 302 << 3 << qint64(1) << index;
    QTest::newRow("column 0") << 1 << 0 << qint64(1) << index;
    QTest::newRow("column -1") << 1 << -1 << qint64(1) << index;
    QTest::newRow("column 153") << 1 << 153 << qint64(1) << index;
    // The value arrives as 64 bits, so one step beyond the 16-bit range is reported as an overflow
    // instead of wrapping to -32768.
    QTest::newRow("32768") << 1 << 4 << qint64(32768) << overflow;
    QTest::newRow("-32769") << 1 << 2 << qint64(-32769) << overflow;
}

void TestDataIo::setCell()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(qint64, value);
    QFETCH(int, error);
    RouteTable table;
    const RouteTable empty;
    QCOMPARE(int(table.SetCell(row, column, value)), error);
    if (error != int(RouteTable::CellError::None)) {
        // A rejected write changes nothing in the table.
        QVERIFY(table == empty);
        return;
    }
    const qint16 stored = column == 2 ? table.row(row).TicketNo : table.row(row).Value(column - 2);
    QCOMPARE(qint64(stored), value);
    table.ClearTable();
    QVERIFY(table == empty);
}

void TestDataIo::encodeRoundTrip()
{
    // This local vector hides the fixture's `rows` function for the rest of the test.
    std::vector<RouteRow> rows(3);
    rows[0].StopName = "市役所前";
    rows[0].TicketNo = 1;
    rows[1].StopName = "ｶﾞｰﾃﾞﾝ通り";
    rows[1].TicketNo = -2;
    rows[1].Values.fill(-1);
    rows[2].Values[149] = 32767;
    const FareFile::Encoded encoded = FareFile::encode(rows);
    QVERIFY2(encoded.ok(), qPrintable(encoded.error));
    // count, then "市役所前" as 8 bytes
    QCOMPARE(encoded.bytes.left(4), le16(3) + le16(8));
    // The count takes 2 bytes and each record 304 besides its name. The names take 8 bytes, then
    // 10 (six half-width characters and two double-byte ones), then 0: 932 in all.
    QCOMPARE(encoded.bytes.size(), 2 + 3 * 304 + 8 + 10 + 0);

    const FareFile::Records back = FareFile::readRecords(encoded.bytes, 3);
    QVERIFY(back.ok());
    QVERIFY(back.value() == rows);
}

void TestDataIo::encodeRejects()
{
    std::vector<RouteRow> rows(1);
    rows[0].StopName = QString::fromUtf8("駅\u00E9"); // é has no CP932 form
    FareFile::Encoded encoded = FareFile::encode(rows);
    QVERIFY(!encoded.ok());
    // Encoding gives all or nothing: on an error no partial bytes are handed out, and the message
    // names the row, counted from 1.
    QVERIFY(encoded.bytes.isEmpty());
    QVERIFY(encoded.error.contains("1 行目"));

    // Characters that iconv stores but that read back as other characters: the name
    // would change on its way through the file.
    for (const QString& name :
         {QString::fromUtf8("波\u301C線"), QString::fromUtf8("\u2212\u2016")}) {
        // Shows that the plain conversion accepts the name, so the refusal on the next line comes
        // from the stricter check in `encodeName`.
        QVERIFY(Cp932::encode(name).has_value());
        QVERIFY(!FareFile::encodeName(name).has_value());
        // The first row stays at its default, which encodes without trouble, so the error must
        // name row 2.
        rows.assign(2, RouteRow{});
        rows[1].StopName = name;
        encoded = FareFile::encode(rows);
        QVERIFY(!encoded.ok());
        QVERIFY(encoded.bytes.isEmpty());
        QVERIFY(encoded.error.contains("2 行目"));
    }
    // Their full-width forms go in and come back as they are.
    QCOMPARE(FareFile::encodeName(QString::fromUtf8("波\uFF5E線")),
             QByteArray("\x94\x67\x81\x60\x90\xFC"));

    // One row more than the table holds: the encoder refuses what `load` would refuse to read
    // back.
    rows.assign(302, RouteRow{});
    QVERIFY(!FareFile::encode(rows).ok());
}

QTEST_GUILESS_MAIN(TestDataIo)
#include "tst_dataio.moc"
