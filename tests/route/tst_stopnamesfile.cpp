// The names sidecar <route>names.csv: both encodings, the header, quotes, every kind of
// bad row named by its line while the others are kept, the bounds, what the writer makes
// and the look-up by the fare file's form of a name.

#include "base/Cp932.h"
#include "route/StopNames.h"
#include "route/StopNamesFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// These three bytes at the start mark a file as UTF-8; without them the parser takes it for
// Shift-JIS.
const QByteArray Bom("\xEF\xBB\xBF");

QByteArray utf8(const QString& text)
{
    return Bom + text.toUtf8();
}

// The encoder's result is dereferenced unchecked, so the text may hold only characters that
// Shift-JIS has.
QByteArray cp932(const QString& text)
{
    return *Cp932::encode(text);
}

// Joins the fields by | and the rows by ; so that a whole result compares as one text. A missing
// form leaves its place empty: "市役所前||City Hall".
QString rendered(const std::vector<StopNameForms>& rows)
{
    QStringList out;
    for (const StopNameForms& r : rows)
        out << r.name + u'|' + r.kana + u'|' + r.english;
    return out.join(u';');
}

} // namespace

class TestStopNamesFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goodFiles_data();
    void goodFiles();
    void badRowsAreNamedAndTheRestKept();
    void fileBounds();
    void writtenFileReadsBack();
    void lookUpByTheFareFilesForm();
    void kanaTurnsHiragana();
};

void TestStopNamesFile::goodFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("rows");

    const QString two = QStringLiteral("本町一丁目,ほんまちいっちょうめ,Hommachi 1-chome\r\n"
                                       "中央駅前,ちゅうおうえきまえ,Chuo Station\r\n");
    const QString expected = QStringLiteral("本町一丁目|ほんまちいっちょうめ|Hommachi 1-chome;"
                                            "中央駅前|ちゅうおうえきまえ|Chuo Station");
    QTest::newRow("Shift-JIS") << cp932(two) << expected;
    QTest::newRow("UTF-8 with its mark") << utf8(two) << expected;
    // The copy of the text is stripped of its carriage returns, so the same two rows are read with
    // bare LF ends. The header, the empty line and the line of blanks add no row and no rejection.
    QTest::newRow("header, LF ends, blank lines")
        << utf8(QStringLiteral("Name,Kana,English\n\n") + QString(two).remove(u'\r') +
                QStringLiteral("\n  \n"))
        << expected;
    QTest::newRow("either form may be missing")
        << utf8(QStringLiteral("駅前,えきまえ\n市役所前,,City Hall\n終点,,\n"))
        << QStringLiteral("駅前|えきまえ|;市役所前||City Hall;終点||");
    // The blank between the closing quote and the comma is dropped, while the comma inside the
    // quotes stays in the name. A doubled quote inside a quoted field stands for one quote.
    QTest::newRow("quotes hold commas and quotes")
        << utf8(QStringLiteral("\"港, 北口\" ,みなと きたぐち,\"Minato, North \"\"Exit\"\"\"\n"))
        << QStringLiteral("港, 北口|みなと きたぐち|Minato, North \"Exit\"");
    // Accents and full-width letters are drawn by their plain letters.
    QTest::newRow("English folded to what the display draws")
        << utf8(QStringLiteral("中央,ちゅうおう,Chūō  Ｍａｉｎ – Gate’s\n"))
        << QStringLiteral("中央|ちゅうおう|Chuo Main - Gate's");
}

void TestStopNamesFile::goodFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, rows);
    const StopNamesFile::Read read = StopNamesFile::parse(bytes);
    QVERIFY(read.error.isEmpty());
    QCOMPARE(read.rejected, QStringList());
    QCOMPARE(rendered(read.rows), rows);
}

void TestStopNamesFile::badRowsAreNamedAndTheRestKept()
{
    // One character past the bound, the shortest field that is refused as too long.
    const QString longField(StopNamesFile::MaxFieldChars + 1, u'あ');
    const QByteArray bytes =
        utf8(QStringLiteral("name,kana,english\r\n"     // 1 header
                            "駅前,えきまえ,Ekimae\r\n"  // 2 taken
                            "駅前,えきまえ,Station\r\n" // 3 again
                            "市役所前\r\n"              // 4 one field
                            "a,b,c,d\r\n"               // 5 four
                            ",えき,Eki\r\n"             // 6 no name
                            "本町,本まち,Hommachi\r\n"  // 7 kanji
                            "本町,ほんまち,本町\r\n"    // 8 not Latin
                            "港,\"みなと,Minato\r\n"    // 9 open quote
                            "遠い,") +
             longField +
             QStringLiteral(",Far\r\n" // 10 too long
                            "総合病院,そうごうびょういん,General Hospital\r\n")) +
        QByteArray("\xE6\x9C\xAC,\xFF,x\r\n") +                    // 12 not UTF-8
        QByteArray(StopNamesFile::MaxLineBytes + 1, 'a') + "\r\n"; // 13
    const StopNamesFile::Read read = StopNamesFile::parse(bytes);
    QCOMPARE(rendered(read.rows), QStringLiteral("駅前|えきまえ|Ekimae;"
                                                 "総合病院|そうごうびょういん|General Hospital"));
    // The rejections come in file order. The second 駅前 is refused although its English name
    // differs, for the stop name alone makes a row a repeat.
    QCOMPARE(read.rejected,
             QStringList({QStringLiteral("3行目: 「駅前」は2行目にもあります（そちらを使います）"),
                          QStringLiteral("4行目: 欄は3つ（停留所名,かな,英語名）です。1つあります"),
                          QStringLiteral("5行目: 欄は3つ（停留所名,かな,英語名）です。4つあります"),
                          QStringLiteral("6行目: 停留所名がありません"),
                          QStringLiteral("7行目: かなの欄に漢字があります"),
                          QStringLiteral("8行目: 英語名は英字、数字、記号で書いてください"),
                          QStringLiteral("9行目: 引用符 \" が閉じていません"),
                          QStringLiteral("10行目: 欄が長すぎます（200文字まで）"),
                          QStringLiteral("12行目: UTF-8 として読めないバイトがあります"),
                          QStringLiteral("13行目: 行が長すぎます（2048バイトまで）")}));

    // Shift-JIS: a byte that forms no character; a character Shift-JIS cannot hold in the
    // kana comes only from UTF-8.
    const StopNamesFile::Read sjis = StopNamesFile::parse(
        cp932(QStringLiteral("駅前,えきまえ,Ekimae\r\n")) + "\x81\x20,a,b\r\n");
    QCOMPARE(sjis.rejected,
             QStringList(QStringLiteral("2行目: Shift-JIS として読めないバイトがあります")));
    const StopNamesFile::Read beyond = StopNamesFile::parse(utf8(QStringLiteral("駅,え😀き,Eki\n")));
    QCOMPARE(beyond.rejected,
             QStringList(QStringLiteral("1行目: かなの欄に Shift-JIS で書けない文字があります")));
}

// Covers what concerns the file as a whole: too many rows, a missing mark, no file, too many
// bytes, a folder in its place and a name in capitals.
void TestStopNamesFile::fileBounds()
{
    // Too many rows: the reading stops at the bound, and says where.
    QByteArray many = Bom;
    // The loop runs once more than the bound, 2001 rows. The number in each name keeps them
    // different, so none is refused as a repeat.
    for (int i = 0; i <= StopNamesFile::MaxRows; ++i)
        many += QStringLiteral("停留所%1,ていりゅうじょ,Stop %1\n").arg(i).toUtf8();
    const StopNamesFile::Read read = StopNamesFile::parse(many);
    // The rows before the bound are kept, and one message stands for the rest.
    QCOMPARE(int(read.rows.size()), StopNamesFile::MaxRows);
    QCOMPARE(read.rejected, QStringList(QStringLiteral(
                                "2001行目: 行が多すぎます（2000行まで）。ここから先は読みません")));

    // UTF-8 without its mark would be read as Shift-JIS and match nothing: refused whole.
    const StopNamesFile::Read unmarked =
        StopNamesFile::parse(QStringLiteral("駅前,えきまえ,Ekimae\n").toUtf8());
    // A refusal of the whole file is reported in error and leaves no rows, unlike a bad row, which
    // goes to rejected.
    QVERIFY(unmarked.rows.empty());
    QVERIFY(unmarked.error.contains(QStringLiteral("BOM")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("12names.csv"));
    QVERIFY(StopNamesFile::readFile(path).error.isEmpty()); // no file: no names, no error
    // A missing file is told from an empty one by opened, since error is empty for it.
    QVERIFY(!StopNamesFile::readFile(path).opened);
    QFile big(path);
    QVERIFY(big.open(QIODevice::WriteOnly));
    // Nothing but line ends, so there is no bad row and the size alone can be the reason for the
    // refusal.
    big.write(QByteArray(StopNamesFile::MaxFileBytes + 1, '\n'));
    big.close();
    QVERIFY(StopNamesFile::readFile(path).error.contains(QStringLiteral("大きすぎます")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("13names.csv")));
    QVERIFY(StopNamesFile::readFile(dir.filePath(QStringLiteral("13names.csv")))
                .error.contains(QStringLiteral("ファイルではありません")));
    // Named as the data sets of case-blind systems name it.
    QFile upper(dir.filePath(QStringLiteral("14NAMES.CSV")));
    QVERIFY(upper.open(QIODevice::WriteOnly));
    upper.write(utf8(QStringLiteral("駅前,えきまえ,Ekimae\n")));
    upper.close();
    // filePath has to find the file by its name in capitals. On a file system that tells case
    // apart, a plain "14names.csv" would not open it.
    const StopNamesFile::Read found =
        StopNamesFile::readFile(StopNamesFile::filePath(dir.path(), QStringLiteral("14")));
    QVERIFY(found.opened);
    QCOMPARE(int(found.rows.size()), 1);
}

// Writes rows with a comma, quotes, a missing kana form and an accent, and reads them back.
void TestStopNamesFile::writtenFileReadsBack()
{
    const std::vector<StopNameForms> rows = {
        {QStringLiteral("本町一丁目"), QStringLiteral("ほんまち"), QStringLiteral("Hommachi")},
        {QStringLiteral("港, 北口"), QString(), QStringLiteral("Minato \"North\"")},
        {QStringLiteral("終点"), QStringLiteral("しゅうてん"), QStringLiteral("Ōmiya")},
    };
    const QByteArray bytes = StopNamesFile::encode(rows);
    QVERIFY(bytes.startsWith(Bom + "name,kana,english\r\n"));
    // A field with a comma or a quote is put in quotes and its inner quotes are doubled; the empty
    // kana is left as nothing between two commas.
    QVERIFY(bytes.contains("\"港, 北口\",,\"Minato \"\"North\"\"\"\r\n"));
    const StopNamesFile::Read read = StopNamesFile::parse(bytes);
    QCOMPARE(read.rejected, QStringList());
    std::vector<StopNameForms> expected = rows;
    // The one difference after the round trip is the accent: Ōmiya comes back as Omiya.
    expected[2].english = QStringLiteral("Omiya");
    QCOMPARE(read.rows, expected);
}

void TestStopNamesFile::lookUpByTheFareFilesForm()
{
    // The fare file keeps 〜 as ～: a sidecar written with either finds the stop.
    const StopNames names({{QStringLiteral("駅前〜東口"), QStringLiteral("えきまえひがしぐち"),
                            QStringLiteral("Ekimae East")},
                           {QStringLiteral("駅前～東口"), QStringLiteral("ちがう"), QString()},
                           {QStringLiteral("市役所"), QString(), QStringLiteral("City Hall")}});
    // Three rows give two names, because the first two differ just in 〜 and ～ and count as the
    // same stop.
    QCOMPARE(names.size(), 2);
    const StopNameForms* east = names.find(QStringLiteral("駅前～東口"));
    QVERIFY(east);
    QCOMPARE(east->kana, QStringLiteral("えきまえひがしぐち")); // the first row wins
    QCOMPARE(names.find(QStringLiteral("市役所"))->english, QStringLiteral("City Hall"));
    // Names are matched whole: 市役所 is known, but the longer 市役所前 does not find it.
    QVERIFY(!names.find(QStringLiteral("市役所前")));
}

// Katakana turn to their hiragana, the small ヶ and ヴ included: ホ to ほ and ヴ to ゔ are both 0x60
// down in Unicode. The middle dot, the long mark, the kanji and the digit stay as they are.
void TestStopNamesFile::kanaTurnsHiragana()
{
    QCOMPARE(StopNamesFile::hiragana(QStringLiteral("ホンマチ・ヴァンヶ丘ー1")),
             QStringLiteral("ほんまち・ゔぁんゖ丘ー1"));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestStopNamesFile)
#include "tst_stopnamesfile.moc"
