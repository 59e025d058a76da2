/*
 * Checks how announcement files are read and written: lines of a text, a data flag and a sound
 * flag, in code page 932. The table-driven tests hand bytes straight to BroadcastFile::parse and
 * compare the rows, the stage reached, the line numbers and the error text in the Read it returns.
 * The other tests go through files in a temporary directory, or through encode and then back into
 * parse. Expected error texts are compared in full, so rewording a message means changing it here
 * too.
 */
#include "base/Cp932.h"
#include "speech/BroadcastFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The failures table carries a Stage column, which QTest stores by its meta-type. The macro has to
// stand outside any namespace and before the first use of that column.
Q_DECLARE_METATYPE(BroadcastFile::Stage)

namespace {

// The result of encode is dereferenced unchecked, so text may hold only characters that code page
// 932 has.
QByteArray sjis(const QString& text)
{
    return *Cp932::encode(text);
}

AnnouncementRow row(const QString& text, qint16 data, qint16 sound)
{
    return {text, data, sound};
}

} // namespace

// Qt Test pairs slots by name: a slot ending in _data fills the table, and the slot without the
// suffix then runs once for each row. Rename both together.
class tst_BroadcastFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parses_data();
    void parses();
    void failures_data();
    void failures();
    void boundsRefuseWithoutReading();
    void findsTheRouteFile();
    void writesWhatItReadsBack();
    void encodings_data();
    void encodings();
};

void tst_BroadcastFile::parses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<AnnouncementRow>>("rows");

    QTest::newRow("CR LF lines") << sjis(QStringLiteral(
                                        "ご乗車ありがとうございます,0,1\r\n次は本町,1,0\r\n"))
                                 << QList{row(QStringLiteral("ご乗車ありがとうございます"), 0, 1),
                                          row(QStringLiteral("次は本町"), 1, 0)};
    QTest::newRow("LF, CR and a last line without its end")
        << sjis(QStringLiteral("一,1,2\n二,3,0\r三,0,3"))
        << QList{row(QStringLiteral("一"), 1, 2), row(QStringLiteral("二"), 3, 0),
                 row(QStringLiteral("三"), 0, 3)};
    // The ASCII comma before 本庁舎 would end an unquoted field. The 、 after 次は is another character
    // and needs no quotes.
    QTest::newRow("a quoted text holds its comma")
        << sjis(QStringLiteral("\"次は、市役所前,本庁舎です\",1,2\r\n"))
        << QList{row(QStringLiteral("次は、市役所前,本庁舎です"), 1, 2)};
    // The blank behind the text is expected to go too, and a tab counts as a blank. 32767 is the
    // highest value a qint16 flag can hold.
    QTest::newRow("blanks before fields are skipped")
        << QByteArray("  text ,  -1 ,\t32767\r\n") << QList{row(QStringLiteral("text"), -1, 32767)};
    QTest::newRow("text after a closing quote belongs to no field")
        << QByteArray("\"abc\"def,1,1\r\n") << QList{row(QStringLiteral("abc"), 1, 1)};
    QTest::newRow("empty flags read as 0")
        << QByteArray("x,,\r\n") << QList{row(QStringLiteral("x"), 0, 0)};
    // The empty line keeps its place as a row, so row positions still match line numbers. A line
    // with a text but no flags is an error instead.
    QTest::newRow("an empty line is an empty announcement")
        << QByteArray("a,1,1\r\n\r\nb,0,2\r\n")
        << QList{row(QStringLiteral("a"), 1, 1), row(QString(), 0, 0),
                 row(QStringLiteral("b"), 0, 2)};
    QTest::newRow("lowest flag") << QByteArray("x,-32768,0") << QList{row("x", -32768, 0)};
    // The third comma is accepted because nothing follows it; "a,1,1,2" fails.
    QTest::newRow("an empty trailing field is no fourth field")
        << QByteArray("x,1,2,\r\n") << QList{row(QStringLiteral("x"), 1, 2)};
}

void tst_BroadcastFile::parses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<AnnouncementRow>, rows);
    const BroadcastFile::Read read = BroadcastFile::parse(bytes);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.count, rows.size());
    // Copied into a QList so that both sides of QCOMPARE have the same type.
    QCOMPARE(QList<AnnouncementRow>(read.rows.begin(), read.rows.end()), rows);
}

// At stage Counted, count is the number of lines and index the failing line, counted from 1. At
// stage Opened the failure came before any row was made, so both are 0 and a line number appears
// only in the error.
void tst_BroadcastFile::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<BroadcastFile::Stage>("stage");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("error");
    // rows reached before the failure, each "text/data/sound"
    QTest::addColumn<QStringList>("reached");

    QTest::newRow("no lines") << QByteArray() << BroadcastFile::Stage::Counted << 0 << 0
                              << "ファイルに行がありません" << QStringList();
    // Three lines, failing on the second: count 3, index 2. The text b is stored before its flag
    // is read, hence "b/0/0".
    QTest::newRow("a flag that is no number")
        << QByteArray("a,1,1\r\nb,x,1\r\nc,0,0\r\n") << BroadcastFile::Stage::Counted << 3 << 2
        << "2 行目: データフラグ: 「x」は整数ではありません" << QStringList{"a/1/1", "b/0/0"};
    // One above the qint16 range. The data flag 1 is already stored, while the sound flag stays 0.
    QTest::newRow("a sound flag beyond 16 bits")
        << QByteArray("a,1,32768\r\n") << BroadcastFile::Stage::Counted << 1 << 1
        << "1 行目: サウンドフラグ: 32768 は -32768 から 32767 までの範囲を外れています"
        << QStringList{"a/1/0"};
    // The unquoted comma shifts the fields: a becomes the whole text and b lands in the data flag.
    QTest::newRow("an unquoted comma in the text")
        << QByteArray("a,b,1,1\r\n") << BroadcastFile::Stage::Counted << 1 << 1
        << "1 行目: データフラグ: 「b」は整数ではありません" << QStringList{"a/0/0"};
    // The three fields are stored before the extra one is noticed, so the row is complete although
    // the read fails.
    QTest::newRow("a fourth field")
        << QByteArray("a,1,1,2\r\n") << BroadcastFile::Stage::Counted << 1 << 1
        << "1 行目: 項目が三つより多くあります（コンマを含む文は \"...\" で囲みます）"
        << QStringList{"a/1/1"};
    QTest::newRow("fields missing")
        << QByteArray("ok,0,0\r\nonly text\r\n") << BroadcastFile::Stage::Counted << 2 << 2
        << "2 行目: データフラグがありません（一行は 文,データフラグ,サウンドフラグ の三項目です）"
        << QStringList{"ok/0/0", "only text/0/0"};
    // The second line is one byte too long. The valid first line is not delivered either, since
    // line lengths are checked before rows are filled.
    QTest::newRow("a line beyond the line bound")
        << (QByteArray("a,1,1\r\n") + QByteArray(BroadcastFile::MaxLineBytes + 1, 'x'))
        << BroadcastFile::Stage::Opened << 0 << 0
        << QStringLiteral("2 行目: %1 バイトより長い行です").arg(BroadcastFile::MaxLineBytes)
        << QStringList();
    QTest::newRow("more lines than any route")
        << QByteArray("a,0,0\n").repeated(BroadcastFile::MaxLines + 1)
        << BroadcastFile::Stage::Opened << 0 << 0
        << QStringLiteral("%1 行を超えています").arg(BroadcastFile::MaxLines) << QStringList();
}

void tst_BroadcastFile::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(BroadcastFile::Stage, stage);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, error);
    QFETCH(QStringList, reached);
    const BroadcastFile::Read read = BroadcastFile::parse(bytes);
    QVERIFY(!read.ok());
    QCOMPARE(read.stage, stage);
    QCOMPARE(read.error, error);
    QCOMPARE(read.count, count);
    QCOMPARE(read.index, index);
    // Rows are made for the full count even when reading stops early. This check has to precede
    // the loops: QCOMPARE returns on a mismatch, so they don't index past the end.
    QCOMPARE(int(read.rows.size()), stage == BroadcastFile::Stage::Opened ? 0 : count);
    for (int i = 0; i < reached.size(); ++i) {
        const AnnouncementRow& r = read.rows[std::size_t(i)];
        QCOMPARE(QStringLiteral("%1/%2/%3").arg(r.Text).arg(r.DataFlag).arg(r.SoundFlag),
                 reached[i]);
    }
    // Rows after the failing one stay empty.
    for (int i = index; i < int(read.rows.size()); ++i)
        QCOMPARE(read.rows[std::size_t(i)], AnnouncementRow{});
}

void tst_BroadcastFile::boundsRefuseWithoutReading()
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("1tp.csv"));
    {
        // The inner scope closes the file before readFile opens it. The size is 4 GiB, shifted as
        // qint64 because the shift would overflow an int.
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A sparse file far beyond the bound: refused by its size, never read.
        QVERIFY(f.resize(qint64(1) << 32));
    }
    BroadcastFile::Read read = BroadcastFile::readFile(big);
    QCOMPARE(read.stage, BroadcastFile::Stage::Opened);
    QCOMPARE(read.error,
             QStringLiteral("%1 バイトを超えています").arg(BroadcastFile::MaxFileBytes));

    // A directory exists but is refused with its own message, different from the one for a missing
    // file.
    read = BroadcastFile::readFile(dir.path());
    QCOMPARE(read.error, QStringLiteral("通常のファイルではありません"));
    read = BroadcastFile::readFile(dir.filePath(QStringLiteral("none.csv")));
    QCOMPARE(read.error, QStringLiteral("ファイルがありません"));
    QCOMPARE(read.stage, BroadcastFile::Stage::Opened);
}

void tst_BroadcastFile::findsTheRouteFile()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Asked while the folder is still empty: without a match the plain name, number plus "tp.csv",
    // comes back. This must run before 12Tp.CSV is created.
    QCOMPARE(BroadcastFile::filePath(folder, QStringLiteral("12")),
             folder + QStringLiteral("12tp.csv"));
    // Data sets made on case-blind systems.
    QFile file(dir.filePath(QStringLiteral("12Tp.CSV")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sjis(QStringLiteral("次は,1,0\r\n")));
    file.close();
    const QString path = BroadcastFile::filePath(folder, QStringLiteral("12"));
    // The name must come back as it is spelt on disk, since a case-sensitive file system could not
    // open "12tp.csv".
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("12Tp.CSV"));
    const BroadcastFile::Read read = BroadcastFile::readFile(path);
    QVERIFY(read.ok());
    QCOMPARE(read.rows.front(), row(QStringLiteral("次は"), 1, 0));
}

void tst_BroadcastFile::writesWhatItReadsBack()
{
    // The second text exercises the cleaning: outer blanks and quotes go, the CR LF becomes one
    // space, and the remaining comma makes the writer quote the field. The half-width ｱ must stay
    // the single byte B1.
    const std::vector<AnnouncementRow> rows{row(QStringLiteral("次は、駅前です。"), 1, 1),
                                            row(QStringLiteral("  \"公園\"南,\r\n東口 "), 1, 2),
                                            row(QStringLiteral("ｱ"), -1, 0)};
    QString error;
    const std::optional<QByteArray> bytes = BroadcastFile::encode(rows, &error);
    QVERIFY2(bytes, qPrintable(error));
    QCOMPARE(*bytes, QByteArray("\x8E\x9F\x82\xCD\x81\x41\x89\x77\x91\x4F\x82\xC5\x82\xB7\x81\x42"
                                ",1,1\r\n" // 次は、駅前です。 in code page 932
                                "\"\x8C\xF6\x89\x80\x93\xEC,\x20\x93\x8C\x8C\xFB\",1,2\r\n"
                                "\xB1,-1,0\r\n"));
    // The reader gives back every text as the writer cleaned it, the comma inside its quotes.
    const BroadcastFile::Read read = BroadcastFile::parse(*bytes);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(QList<AnnouncementRow>(read.rows.begin(), read.rows.end()),
             (QList{row(QStringLiteral("次は、駅前です。"), 1, 1),
                    row(QStringLiteral("公園南, 東口"), 1, 2), row(QStringLiteral("ｱ"), -1, 0)}));

    // One unencodable character fails the whole call, although the first row is fine. The error
    // counts rows from 1.
    QVERIFY(!BroadcastFile::encode({row("a", 0, 0), row(QStringLiteral("𠮷"), 0, 0)}, &error));
    QCOMPARE(error, QStringLiteral("2 行目の放送文「𠮷」にはシフトJIS で表せない文字があります"));
}

void tst_BroadcastFile::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("secondText");
    // The line, counted from 1, where the bytes look like UTF-8 without a mark, or 0 if none does.
    QTest::addColumn<int>("utf8Line");
    const QByteArray utf8Next = QStringLiteral("次は、駅前です。,1,1\r\n").toUtf8();
    QTest::newRow("Shift-JIS") << sjis(QStringLiteral("a,0,0\r\n次は、駅前です。,1,1\r\n"))
                               << QStringLiteral("次は、駅前です。") << 0;
    // Read as the unit reads every file without the mark: Shift-JIS, garbled, and told.
    QTest::newRow("UTF-8 without its mark")
        << QByteArray("a,0,0\r\n") + utf8Next << Cp932::decode(utf8Next.left(utf8Next.indexOf(',')))
        << 2;
    // The literal is split after the mark because a is a hex digit and would otherwise be read as
    // part of the \xBF escape.
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF"
                                                       "a,0,0\r\n") +
                                                utf8Next
                                         << QStringLiteral("次は、駅前です。") << 0;
    // B1 and B2 are UTF-8 continuation bytes and cannot begin a character, so the line is not
    // reported.
    QTest::newRow("half-width kana are no UTF-8")
        << QByteArray("a,0,0\r\n\xB1\xB2,1,1\r\n") << QStringLiteral("ｱｲ") << 0;
}

void tst_BroadcastFile::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, secondText);
    QFETCH(int, utf8Line);
    const BroadcastFile::Read read = BroadcastFile::parse(bytes);
    // Suspected UTF-8 is a notice, not a failure: the read stays ok even where utf8Line is 2.
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.rows.size(), std::size_t(2));
    QCOMPARE(read.rows[0], row(QStringLiteral("a"), 0, 0));
    QCOMPARE(read.rows[1].Text, secondText);
    QCOMPARE(read.utf8Line, utf8Line);
}

// No test needs a GUI, so this main runs without a display. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_BroadcastFile)
#include "tst_broadcastfile.moc"
