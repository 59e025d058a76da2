// What the engine says for a text: numbers and counters, letters, the reading tables,
// the dictionary and the last clean-up for the synthesiser.

#include "base/Cp932.h"
#include "speech/KanaReader.h"
#include "speech/KanaText.h"
#include "speech/NumberReading.h"
#include "speech/ReadingTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

bool onlySpeakable(const QString& kana)
{
    return std::all_of(kana.begin(), kana.end(), [](QChar c) {
        return (KanaText::isKatakana(c) && c != u'・') || c == u'、' || c == u'。';
    });
}

QChar sourceCode(SpokenSpan::Source source)
{
    using S = SpokenSpan::Source;
    switch (source) {
    case S::UserTable:
        return u'U';
    case S::ShippedTable:
        return u'S';
    case S::PlaceName:
        return u'R';
    case S::Number:
        return u'N';
    case S::Letters:
        return u'L';
    case S::Kana:
        return u'K';
    case S::Pause:
        return u'P';
    case S::Dictionary:
        return u'D';
    case S::KanjiByKanji:
        return u'G';
    }
    return u'?';
}

} // namespace

class tst_Readings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void numbers_data();
    void numbers();
    void announcements_data();
    void announcements();
    void wordsNoDictionaryHasKeepTheRest_data();
    void wordsNoDictionaryHasKeepTheRest();
    void spans_data();
    void spans();
    void everyCommonKanjiIsSpoken();
    void userTableWinsAndIsReadAgainWhenChanged();
    void tableFile();
    void speakable_data();
    void speakable();

private:
    std::unique_ptr<KanaReader> m_reader;
};

void tst_Readings::initTestCase()
{
    QString error;
    m_reader = KanaReader::create(QString(), &error);
    QVERIFY2(m_reader, qPrintable(error));
}

void tst_Readings::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    const auto row = [](const char16_t* text, const char16_t* reading) {
        QTest::addRow("%s", QString::fromUtf16(text).toUtf8().constData())
            << QString::fromUtf16(text) << QString::fromUtf16(reading);
    };
    // Plain numbers, with the sound changes inside them.
    row(u"0", u"ゼロ");
    row(u"8000", u"ハッセン");
    row(u"3000", u"サンゼン");
    row(u"600", u"ロッピャク");
    row(u"1000", u"セン");
    row(u"10000000", u"イッセンマン");
    row(u"20000", u"ニマン");
    row(u"1,000", u"セン");
    row(u"0120", u"ゼロイチニゼロ");
    // Counters and what they do to the number before them.
    row(u"3番", u"サンバン");
    row(u"1番線", u"イチバンセン");
    row(u"12系統", u"ジュウニケイトウ");
    row(u"10系統", u"ジュッケイトウ");
    row(u"1系統", u"イッケイトウ");
    row(u"300円", u"サンビャクエン");
    row(u"4円", u"ヨエン");
    row(u"1,500円", u"センゴヒャクエン");
    row(u"6分", u"ロップン");
    row(u"3分", u"サンプン");
    row(u"4分", u"ヨンプン");
    row(u"10分", u"ジュップン");
    row(u"3本", u"サンボン");
    row(u"3階", u"サンガイ");
    row(u"100回", u"ヒャッカイ");
    row(u"8丁目", u"ハッチョウメ");
    row(u"6丁目", u"ロクチョウメ");
    row(u"4時", u"ヨジ");
    row(u"9時", u"クジ");
    row(u"1人", u"ヒトリ");
    row(u"11人", u"ジュウイチニン");
    row(u"14日", u"ジュウヨッカ");
    row(u"1.5km", u"イッテンゴキロメートル");
    row(u"3min", u"サン");
    // Kanji numerals before an address or sign counter.
    row(u"一丁目", u"イッチョウメ");
    row(u"三百十二番", u"サンビャクジュウニバン");
    row(u"二〇系統", u"ニジュッケイトウ");
}

void tst_Readings::numbers()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    NumberReading::Match m = NumberReading::read(text, 0);
    if (m.length == 0)
        m = NumberReading::readKanji(text, 0);
    QCOMPARE(m.reading, reading);
    // "3min" is a number without a counter: the letters are left for the next rule.
    QCOMPARE(m.length, text.endsWith(QLatin1String("min")) ? 1 : text.size());
}

void tst_Readings::announcements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    const auto row = [](const char* tag, const char16_t* text, const char16_t* reading) {
        QTest::newRow(tag) << QString::fromUtf16(text) << QString::fromUtf16(reading);
    };
    row("stop name", u"市役所前", u"シヤクショマエ");
    row("long name", u"県立総合運動公園野球場前",
        u"ケンリツソーゴーウンドーコーエンヤキュージョーマエ");
    row("number and counter in a sentence", u"3番のりばから発車します",
        u"サンバンノリバカラハッシャシマス");
    row("route sign", u"12系統 中央駅前行き", u"ジュウニケイトウ、チューオーエキマエユキ");
    row("fare", u"運賃は300円です", u"ウンチンワサンビャクエンデス");
    row("address", u"本町一丁目", u"ホンマチイッチョウメ");
    row("letters", u"JR線", u"ジェイアールセン");
    row("full-width letters", u"ＮＨＫ前", u"エヌエイチケイマエ");
    row("full-width digits", u"１２系統", u"ジュウニケイトウ");
    row("half-width kana", u"ｼﾃｨﾎｰﾙ前", u"シティホールマエ");
    row("shipped: お降り", u"お降りの方はお知らせください", u"オオリノカタワオシラセクダサイ");
    row("shipped: 次は", u"次は、終点です。", u"ツギワ、シュウテンデス。");
    row("shipped: bus words", u"整理券と両替、降車ボタン",
        u"セイリケントリョウガエ、コウシャボタン");
    row("kana as written", u"つぎは ほんまち", u"ツギハ、ホンマチ");
    row("kanji the dictionary knows only in words", u"圧", u"アツ");
    row("kana iteration mark", u"かゝし", u"カカシ");
    row("punctuation becomes pauses", u"「旭橋」・緑町！", u"アサヒバシ、ミドリチョー。");
}

void tst_Readings::announcements()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    const QString read = m_reader->read(text);
    QCOMPARE(read, reading);
    QVERIFY(onlySpeakable(read));
}

void tst_Readings::wordsNoDictionaryHasKeepTheRest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    // 貯木 is in no word list of the dictionary: its kanji are read one by one, and what
    // follows it is read as well.
    QTest::newRow("alone") << QStringLiteral("貯木場前") << QStringLiteral("チョボクジョーマエ");
    QTest::newRow("in a sentence")
        << QStringLiteral("次は貯木場前です") << QStringLiteral("ツギワチョボクジョーマエデス");
    QTest::newRow("two of them, then a number")
        << QStringLiteral("貯木場前から貯木場前まで3分")
        << QStringLiteral("チョボクジョーマエカラチョボクジョーマエマデサンプン");
}

void tst_Readings::wordsNoDictionaryHasKeepTheRest()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QCOMPARE(m_reader->read(text), reading);
}

void tst_Readings::spans_data()
{
    QTest::addColumn<QString>("text");
    // Each span as written|source, where source is U user table, S shipped table, R place
    // rule, N number, L letters, K kana as written, P pause, D dictionary, G kanji by kanji.
    QTest::addColumn<QStringList>("spans");
    QTest::addColumn<QString>("kana");
    QTest::newRow("tables, numbers, letters, pauses")
        << QStringLiteral("次は、3番のりば JR線です。")
        << QStringList{"次は|S", "、|P", "3番|N", "のりば|S", " |P", "JR|L", "線です|D", "。|P"}
        << QStringLiteral("ツギワ、サンバンノリバ、ジェイアールセンデス。");
    QTest::newRow("a word no dictionary has")
        << QStringLiteral("貯木場前") << QStringList{"貯木|G", "場前|D"}
        << QStringLiteral("チョボクジョーマエ");
    QTest::newRow("kana as written, pauses at the ends silent")
        << QStringLiteral("「つぎは ほんまち」")
        << QStringList{"「|P", "つぎは|K", " |P", "ほんまち|K", "」|P"}
        << QStringLiteral("ツギハ、ホンマチ");
    QTest::newRow("punctuation side by side is one pause")
        << QStringLiteral("終点、 。市役所") << QStringList{"終点|S", "、 。|P", "市役所|D"}
        << QStringLiteral("シュウテン。シヤクショ");
}

void tst_Readings::spans()
{
    QFETCH(QString, text);
    QFETCH(QStringList, spans);
    QFETCH(QString, kana);
    const SpokenText spoken = m_reader->speak(text);
    QStringList got;
    for (const SpokenSpan& span : spoken.spans)
        got << span.written + u'|' + sourceCode(span.source);
    QCOMPARE(got, spans);
    QCOMPARE(spoken.kana(), kana);
    // The spans' kana one after another is already clean for the synthesiser.
    QCOMPARE(KanaText::speakable(spoken.kana()), spoken.kana());
    QCOMPARE(spoken.written(), text);
    QVERIFY(!spoken.cut);
}

void tst_Readings::everyCommonKanjiIsSpoken()
{
    // Every kanji of the first JIS level (rows 16 to 47 of code page 932), on its own: none
    // is left out, none reaches the synthesiser as a kanji.
    QStringList silent;
    for (int lead = 0x88; lead <= 0x98; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F || (lead == 0x88 && trail < 0x9F) || (lead == 0x98 && trail > 0x72))
                continue;
            const QString kanji = Cp932::decode(QByteArray{char(lead), char(trail)});
            if (kanji.size() != 1 || !KanaText::isKanji(kanji.front()))
                continue;
            const QString read = m_reader->read(kanji);
            if (read.isEmpty() || !onlySpeakable(read))
                silent << kanji;
        }
    }
    QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QString())));
}

void tst_Readings::userTableWinsAndIsReadAgainWhenChanged()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readings.tsv"));
    const auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write("# local names\n旭橋\tあさひばし\n次は\tツギハ\n3番のりば\tサンバンホーム\n");
    QString error;
    const std::unique_ptr<KanaReader> reader = KanaReader::create(path, &error);
    QVERIFY2(reader, qPrintable(error));
    // Over the dictionary, over the shipped table, over the number rule.
    QCOMPARE(reader->read(QStringLiteral("次は旭橋")), QStringLiteral("ツギハアサヒバシ"));
    QCOMPARE(reader->read(QStringLiteral("3番のりば")), QStringLiteral("サンバンホーム"));

    // A driver fixes a name while the program runs: the next reading uses it.
    write("旭橋\tアサヒノハシ\n");
    reader->refreshUserTable();
    QCOMPARE(reader->read(QStringLiteral("次は旭橋")), QStringLiteral("ツギワアサヒノハシ"));
    QFile::remove(path);
    reader->refreshUserTable();
    QCOMPARE(reader->userTable().size(), 0);
}

void tst_Readings::tableFile()
{
    QStringList problems;
    const ReadingTable table = ReadingTable::parse("\xEF\xBB\xBF" // a byte-order mark
                                                   "本町\tホンマチ\r\n"
                                                   "本町通り\tほんまちどおり\r\n"
                                                   "no tab here\n"
                                                   "漢字\t漢字\n"
                                                   "\n# comment\n",
                                                   &problems);
    QCOMPARE(table.size(), 2);
    QCOMPARE(problems, QStringList({"line 3: expected \"written<TAB>reading in kana\"",
                                    "line 4: expected \"written<TAB>reading in kana\""}));
    // The longest written form wins.
    const QString text = QStringLiteral("本町通り");
    QCOMPARE(table.match(text, 0)->reading, QStringLiteral("ホンマチドオリ"));
    QCOMPARE(table.match(QStringLiteral("本町駅"), 0)->reading, QStringLiteral("ホンマチ"));
    QCOMPARE(table.match(QStringLiteral("駅"), 0), nullptr);

    // A table saved in code page 932 reads the same; a half-width form matches its
    // ordinary form.
    const ReadingTable sjis =
        ReadingTable::parse(*Cp932::encode(QStringLiteral("ﾊﾞｽ停\tバステイ\n")));
    QCOMPARE(sjis.match(QStringLiteral("バス停"), 0)->reading, QStringLiteral("バステイ"));

    QTemporaryDir dir;
    QVERIFY(ReadingTable::readFile(dir.filePath(QStringLiteral("absent.tsv"))).isEmpty());
    problems.clear();
    QVERIFY(ReadingTable::readFile(dir.path(), &problems).isEmpty());
    QCOMPARE(problems.size(), 1);
}

void tst_Readings::speakable_data()
{
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("hiragana") << "ばすてい"
                              << "バステイ";
    QTest::newRow("small ヵ ヶ ヮ") << "ヵヶヮ"
                                    << "カケワ";
    QTest::newRow("iteration marks") << "ハヽバヾ"
                                     << "ハハババ";
    QTest::newRow("long mark only after kana") << "ーバー、ーー"
                                               << "バー";
    QTest::newRow("pauses and stops") << "、ア、、イ。、ウ！？"
                                      << "ア、イ。ウ。";
    QTest::newRow("anything else dropped") << "ア★B1イ"
                                           << "アイ";
}

void tst_Readings::speakable()
{
    QFETCH(QString, kana);
    QFETCH(QString, spoken);
    QCOMPARE(KanaText::speakable(kana), spoken);
}

QTEST_GUILESS_MAIN(tst_Readings)
#include "tst_readings.moc"
