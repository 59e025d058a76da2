// What the engine says for a text: numbers and counters, letters, the reading tables,
// the dictionary and the last clean-up for the synthesiser.

#include "base/Cp932.h"
#include "speech/KanaReader.h"
#include "speech/KanaText.h"
#include "speech/NumberReading.h"
#include "speech/OpenJTalkBackend.h"
#include "speech/ReadingTable.h"
#include "speech/SpeechInput.h"
#include "speech/VoiceEngine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>
#include <optional>

namespace {

// True for an empty text as well, so a caller that needs a reading must also check for emptiness.
bool onlySpeakable(const QString& kana)
{
    return std::all_of(kana.begin(), kana.end(), [](QChar c) {
        // The middle dot lies in the Katakana block but has no sound, so it is excluded by hand.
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

// Kana as they sound: a long vowel written with a vowel kana or with ー alike (トウキョウ,
// トーキョー), ヅ and ズ, ヂ and ジ, ヲ and オ alike; only kana and pauses kept. Published
// readings spell what our reading pronounces.
QString heard(const QString& kana)
{
    static const QHash<QChar, QChar> vowels = [] {
        QHash<QChar, QChar> v;
        const std::array<std::pair<QChar, const char16_t*>, 5> rows = {{
            {u'a', u"アカサタナハマヤラワガザダバパャァ"},
            {u'i', u"イキシチニヒミリギジヂビピィ"},
            {u'u', u"ウクスツヌフムユルグズヅブプュゥ"},
            {u'e', u"エケセテネヘメレゲゼデベペェ"},
            {u'o', u"オコソトノホモヨロゴゾドボポョォヲ"},
        }};
        for (const auto& [vowel, row] : rows)
            for (const QChar c : QStringView(row))
                v.insert(c, vowel);
        return v;
    }();
    QString out;
    QChar vowel;
    for (QChar c : KanaText::toKatakana(kana)) {
        if (c == u'ヅ')
            c = u'ズ';
        else if (c == u'ヂ')
            c = u'ジ';
        else if (c == u'ヲ')
            c = u'オ';
        if (c == u'、' || c == u'。' || c == u'・') {
            out += u'、';
            vowel = QChar();
            continue;
        }
        if (!KanaText::isKatakana(c))
            continue;
        const bool lengthens = c == u'ー' || (c == u'ウ' && (vowel == u'o' || vowel == u'u')) ||
                               (c == u'イ' && (vowel == u'e' || vowel == u'i')) ||
                               (c == u'オ' && vowel == u'o') || (c == u'ア' && vowel == u'a') ||
                               (c == u'エ' && vowel == u'e');
        if (lengthens && !vowel.isNull()) {
            out += u'ー';
            continue;
        }
        out += c;
        vowel = c == u'ン' || c == u'ッ' ? QChar() : vowels.value(c);
    }
    return out;
}

} // namespace

class tst_Readings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void numbers_data();
    void numbers();
    void announcements_data();
    void announcements();
    void wordsNoDictionaryHasKeepTheRest_data();
    void wordsNoDictionaryHasKeepTheRest();
    void spans_data();
    void spans();
    void placeNameRules_data();
    void placeNameRules();
    void stopNames_data();
    void stopNames();
    void sampleRouteReadsRight_data();
    void sampleRouteReadsRight();
    void everyCommonKanjiIsSpoken();
    void userTableWinsAndIsReadAgainWhenChanged();
    void tableFile();
    void tableEncoding_data();
    void tableEncoding();
    void tableAndSpeechAreBounded();
    void tableLoadsInLinearTime();
    void speakable_data();
    void speakable();

private:
    // What Open JTalk pronounced, from its own trace, for text as the unit hands it over;
    // nullopt when Open JTalk or a voice for it is not installed.
    std::optional<QString> openJTalkSays(const QString& text);

    std::unique_ptr<KanaReader> m_reader;
    std::unique_ptr<OpenJTalkBackend> m_openJTalk;
    SpeechBackend::Params m_openJTalkVoice;
    // How many stop names agree with their published readings, alone and in a sentence.
    std::array<int, 2> m_stopNamesAgreed{};
    std::array<int, 2> m_stopNamesRead{};
};

void tst_Readings::initTestCase()
{
    QString error;
    m_reader = KanaReader::create(QString(), &error);
    QVERIFY2(m_reader, qPrintable(error));
    const VoiceEngine::Config config;
    const VoiceCatalogue found = VoiceEngine::lookFor(config, QString());
    if (found.engine(Synthesiser::OpenJTalk).unusable.isEmpty()) {
        m_openJTalk =
            OpenJTalkBackend::create({config.openJTalkProgram, config.openJTalkDictionary}, &error);
        QVERIFY2(m_openJTalk, qPrintable(error));
        m_openJTalkVoice.voice = found.voice(Synthesiser::OpenJTalk, QString())->file;
    }
}

std::optional<QString> tst_Readings::openJTalkSays(const QString& text)
{
    if (!m_openJTalk)
        return std::nullopt;
    QString error;
    const std::optional<QString> said = m_openJTalk->pronunciation(
        SpeechInput::forSynthesiser(*m_reader, text, Synthesiser::OpenJTalk), m_openJTalkVoice,
        &error);
    if (!said)
        qWarning("Open JTalk failed on %s: %s", qPrintable(text), qPrintable(error));
    return said.value_or(QStringLiteral("(failed)"));
}

void tst_Readings::cleanupTestCase()
{
    for (int context = 0; context < 2; ++context) {
        if (m_stopNamesRead[context] > 0)
            qInfo("stop names %s: %d of %d agree with the published readings (%.1f %%)",
                  context ? "in a sentence" : "alone", m_stopNamesAgreed[context],
                  m_stopNamesRead[context],
                  100.0 * m_stopNamesAgreed[context] / m_stopNamesRead[context]);
    }
}

void tst_Readings::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    const auto row = [](const char16_t* text, const char16_t* reading) {
        // The text itself is the row's tag. It goes through "%s" because addRow takes a printf
        // format.
        QTest::addRow("%s", QString::fromUtf16(text).toUtf8().constData())
            << QString::fromUtf16(text) << QString::fromUtf16(reading);
    };
    // Plain numbers, with the sound changes inside them.
    row(u"0", u"ゼロ");
    row(u"8000", u"ハッセン");
    row(u"3000", u"サンゼン");
    row(u"600", u"ロッピャク");
    row(u"1000", u"セン");
    // 1000 alone is セン, but as the multiplier of 10000 it becomes イッセン.
    row(u"10000000", u"イッセンマン");
    row(u"20000", u"ニマン");
    row(u"1,000", u"セン");
    // A leading zero makes it a string of digits, read one by one, and not the number 120.
    row(u"0120", u"ゼロイチニゼロ");
    // Counters and what they do to the number before them.
    row(u"3番", u"サンバン");
    row(u"1番線", u"イチバンセン");
    row(u"12系統", u"ジュウニケイトウ");
    // Ten shortens to ジュッ before ケイトウ, while the 12 above keeps its full ジュウニ.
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
    // 8 contracts before チョウメ, but 6 in the next row does not.
    row(u"8丁目", u"ハッチョウメ");
    row(u"6丁目", u"ロクチョウメ");
    row(u"4時", u"ヨジ");
    row(u"9時", u"クジ");
    // 1 has a reading of its own here; 11 does not inherit it and takes the regular ニン.
    row(u"1人", u"ヒトリ");
    row(u"11人", u"ジュウイチニン");
    row(u"14日", u"ジュウヨッカ");
    // The point is read as テン and shortens the 1 before it: イッ, テン, ゴ, then the unit.
    row(u"1.5km", u"イッテンゴキロメートル");
    row(u"3min", u"サン");
    // Kanji numerals before an address or sign counter.
    row(u"一丁目", u"イッチョウメ");
    // Built from multipliers, 3 x 100 + 10 + 2, whereas 二〇 below is written digit by digit and
    // still read as 20.
    row(u"三百十二番", u"サンビャクジュウニバン");
    row(u"二〇系統", u"ニジュッケイトウ");
}

void tst_Readings::numbers()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    NumberReading::Match m = NumberReading::read(text, 0);
    // A length of 0 means that no number starts at this position; kanji numerals have their own
    // entry point.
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
    // The number rule keeps ジュウ, while dictionary words get the long mark, as in チューオー. The space
    // becomes a pause.
    row("route sign", u"12系統 中央駅前行き", u"ジュウニケイトウ、チューオーエキマエユキ");
    // The particle は is spoken ワ, unlike the は inside a text written all in kana, as in "kana as
    // written" below.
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
    // Brackets vanish, the middle dot turns into a pause and the exclamation mark into a full
    // stop.
    row("punctuation becomes pauses", u"「旭橋」・緑町！", u"アサヒバシ、ミドリチョー。");
}

void tst_Readings::announcements()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    const QString read = m_reader->read(text);
    QCOMPARE(read, reading);
    // Also guards the table above: an expected reading with an unspeakable character would fail
    // here.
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
    // 硴 is a word of neither our dictionary nor Open JTalk's, which would pass over it.
    QTest::newRow("unknown to Open JTalk too, alone")
        << QStringLiteral("硴") << QStringLiteral("カキ");
    QTest::newRow("unknown to Open JTalk too, in a sentence")
        << QStringLiteral("次は硴です") << QStringLiteral("ツギワカキデス");
}

// Nothing of the text is lost, by our reader nor by Open JTalk, which is given our reading
// of a word its dictionary may not hold.
void tst_Readings::wordsNoDictionaryHasKeepTheRest()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QCOMPARE(m_reader->read(text), reading);
    if (const std::optional<QString> said = openJTalkSays(text))
        QCOMPARE(heard(*said), heard(reading));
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

void tst_Readings::placeNameRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    const auto row = [](const char* tag, const char16_t* text, const char16_t* reading) {
        QTest::newRow(tag) << QString::fromUtf16(text) << QString::fromUtf16(reading);
    };
    row("上丁", u"上丁", u"カミチョウ");
    row("中丁 in a sentence", u"次は中丁です", u"ツギワナカチョウデス");
    row("下丁", u"下丁", u"シモチョウ");
    row("一区", u"一区", u"イック");
    row("二区", u"二区", u"ニク");
    row("八区", u"八区", u"ハック");
    row("区間 is no district", u"一区間", u"イチクカン");
    row("前 after a name, before a noun", u"神社前通り", u"ジンジャマエドーリ");
    row("前 before 広場", u"動物園前広場", u"ドーブツエンマエヒロバ");
    row("入口 after a name", u"工業団地入口", u"コーギョーダンチイリグチ");
    row("入口 after a place of the dictionary", u"山入口", u"ヤマイリグチ");
    row("橋 the dictionary splits off in a sentence", u"次は旭橋です", u"ツギワアサヒバシデス");
    row("橋 after a place name", u"豊平橋", u"トヨヒラバシ");
    row("橋 after の", u"一の橋", u"イチノハシ");
    row("橋 after a name in kana", u"はりまや橋", u"ハリマヤバシ");
    row("橋 after a word", u"三日月橋", u"ミカズキバシ");
    row("歩道橋 is a word of its own", u"歩道橋", u"ホドーキョー");
    row("道 to a shrine", u"八幡宮道", u"ハチマングーミチ");
    row("道 to a temple", u"銀閣寺道", u"ギンカクジミチ");
    row("北海道 stays", u"北海道", u"ホッカイドー");
    row("国道 stays", u"国道", u"コクドー");
    row("町: the dictionary knows the whole name", u"錦糸町", u"キンシチョー");
    row("町: マチ where the dictionary has it so", u"大井町", u"オーイマチ");
    row("町 in a sentence", u"次は人形町です", u"ツギワニンギョーチョーデス");
    row("下 at the end of a name", u"兼六園下", u"ケンロクエンシタ");
    row("ヶ between kanji", u"鶴ヶ城", u"ツルガジョー");
    row("ヶ after a number", u"3ヶ月", u"サンカゲツ");
    // Numerals that are part of a name are read with it; counts stay counts.
    row("四谷", u"四谷", u"ヨツヤ");
    row("一ノ瀬", u"一ノ瀬", u"イチノセ");
    row("九段", u"九段", u"クダン");
    row("九段 in a sentence", u"次は九段です", u"ツギワクダンデス");
    // 百合 is also a rare place モマエ: the place read as the common word it writes.
    row("百合ヶ丘", u"百合ヶ丘", u"ユリガオカ");
    row("百合ヶ丘 in a sentence", u"次は百合ヶ丘です", u"ツギワユリガオカデス");
    row("八丁堀", u"八丁堀", u"ハッチョーボリ");
    row("四条 in kanji is a name", u"四条河原町", u"シジョーカワラマチ");
    row("一番町 is a name", u"一番町", u"イチバンチョー");
    row("4条 in digits is a street", u"北4条", u"キタヨジョウ");
    row("十日町", u"十日町", u"トーカマチ");
    row("一本松", u"一本松", u"イッポンマツ");
    row("a count of days is no place", u"一日は", u"イチニチワ");
    row("an address", u"本町一丁目", u"ホンマチイッチョウメ");
}

void tst_Readings::placeNameRules()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QCOMPARE(m_reader->read(text), reading);
}

void tst_Readings::stopNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("knownWrong"); // why we read it otherwise, if we do
    QFile file(qEnvironmentVariable("KARIMOA_SOURCE_DIR") +
               QStringLiteral("/tests/data/speech/stopnames.tsv"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'\t');
        QVERIFY2(f.size() == 3 || f.size() == 5, qPrintable(line));
        const QString where = f.size() == 5 ? f.at(3) : QString();
        const QString why = f.size() == 5 ? f.at(4) : QString();
        QTest::addRow("%s (%s)", qPrintable(f.at(0)), qPrintable(f.at(2)))
            << f.at(0) << f.at(1) << (where == u"both" ? why : QString());
        QTest::addRow("%s in a sentence", qPrintable(f.at(0)))
            << QStringLiteral("次は、%1です。").arg(f.at(0))
            << QStringLiteral("つぎわ、%1です。").arg(f.at(1)) << why;
    }
}

void tst_Readings::stopNames()
{
    QFETCH(QString, text);
    QFETCH(QString, published);
    QFETCH(QString, knownWrong);
    const QString read = m_reader->read(text);
    const bool agrees = heard(read) == heard(published);
    const int context = text.startsWith(u"次は") ? 1 : 0;
    ++m_stopNamesRead[context];
    m_stopNamesAgreed[context] += agrees ? 1 : 0;
    if (!knownWrong.isEmpty())
        QEXPECT_FAIL("", qPrintable(knownWrong), Continue);
    QVERIFY2(agrees,
             qPrintable(QStringLiteral("%1 read %2, published %3").arg(text, read, published)));
}

void tst_Readings::sampleRouteReadsRight_data()
{
    // The sample route's stop names and how they are spoken, with no user table.
    static const QHash<QString, QString> expected = {
        {"中央駅前", "チューオーエキマエ"},
        {"本町一丁目", "ホンマチイッチョウメ"},
        {"本町三丁目", "ホンマチサンチョウメ"},
        {"市役所前", "シヤクショマエ"},
        {"県庁北口", "ケンチョーキタグチ"},
        {"大手門", "オーテモン"},
        {"城址公園入口", "ジョーシコーエンイリグチ"},
        {"桜ヶ丘", "サクラガオカ"},
        {"桜ヶ丘小学校前", "サクラガオカショーガッコーマエ"},
        {"緑町", "ミドリチョー"},
        {"旭橋", "アサヒバシ"},
        {"川端通り", "カワバタドーリ"},
        {"総合病院前", "ソーゴービョーインマエ"},
        {"市立図書館・文化会館前", "シリツトショカン、ブンカカイカンマエ"},
        {"東団地", "ヒガシダンチ"},
        {"東団地中央", "ヒガシダンチチューオー"},
        {"ｼﾃｨﾎｰﾙ前", "シティホールマエ"},
        {"松ノ木", "マツノキ"},
        {"松ノ木車庫", "マツノキシャコ"},
        {"北高校前", "キタコーコーマエ"},
        {"工業団地入口", "コーギョーダンチイリグチ"},
        {"運動公園", "ウンドーコーエン"},
        {"県立総合運動公園野球場前", "ケンリツソーゴーウンドーコーエンヤキュージョーマエ"},
        {"若葉台", "ワカバダイ"},
        {"若葉台二丁目", "ワカバダイニチョウメ"},
        {"水源地", "スイゲンチ"},
        {"上野原", "ウエノハラ"},
        {"上野原温泉郷入口", "ウエノハラオンセンキョーイリグチ"},
        {"峠口", "トーゲグチ"},
        {"みはらし台ニュータウン中央", "ミハラシダイニュータウンチューオー"},
        {"山の手", "ヤマノテ"},
        {"終点・山の手営業所", "シュウテン、ヤマノテエイギョーショ"},
    };
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    QFile file(qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/12.csv"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    file.readLine(); // the header
    int names = 0;
    while (!file.atEnd()) {
        const QString name = QString::fromUtf8(file.readLine()).section(u',', 0, 0);
        if (name.isEmpty())
            continue;
        QVERIFY2(expected.contains(name), qPrintable(name + " has no expected reading here"));
        const QString reading = expected.value(name);
        QTest::addRow("%s", qPrintable(name)) << name << reading;
        QTest::addRow("%s in a sentence", qPrintable(name))
            << QStringLiteral("次は、%1です。").arg(name)
            << QStringLiteral("ツギワ、%1デス。").arg(reading);
        QTest::addRow("%s before a pause", qPrintable(name))
            << QStringLiteral("次は、%1。").arg(name)
            << QStringLiteral("ツギワ、%1。").arg(reading);
        ++names;
    }
    QCOMPARE(names, int(expected.size()));
}

// As read for eSpeak NG, and as Open JTalk, which reads the spans our rules did not decide
// with its own dictionary, pronounces them.
void tst_Readings::sampleRouteReadsRight()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QCOMPARE(m_reader->read(text), reading);
    if (const std::optional<QString> said = openJTalkSays(text))
        QCOMPARE(heard(*said), heard(reading));
}

void tst_Readings::everyCommonKanjiIsSpoken()
{
    // Every kanji of the first JIS level (rows 16 to 47 of code page 932), on its own: none
    // is left out, none reaches the synthesiser as a kanji.
    QStringList silent;
    for (int lead = 0x88; lead <= 0x98; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            // 0x7F is not a trail byte. A lead byte holds two rows, so row 16 starts in the middle
            // of lead 0x88, at 0x889F, and the last kanji of row 47 is 0x9872.
            if (trail == 0x7F || (lead == 0x88 && trail < 0x9F) || (lead == 0x98 && trail > 0x72))
                continue;
            const QString kanji = Cp932::decode(QByteArray{char(lead), char(trail)});
            // Passes over codes that do not decode to exactly one kanji.
            if (kanji.size() != 1 || !KanaText::isKanji(kanji.front()))
                continue;
            const QString read = m_reader->read(kanji);
            // The empty check is needed because onlySpeakable() accepts an empty reading.
            if (read.isEmpty() || !onlySpeakable(read))
                silent << kanji;
        }
    }
    // Failures are collected first, so the message shows all the silent kanji at once.
    QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QString())));
}

void tst_Readings::userTableWinsAndIsReadAgainWhenChanged()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readings.tsv"));
    // Replaces the whole file, so entries not written again are gone.
    const auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // Readings may be in hiragana or katakana; both come out as katakana.
    write("# local names\n旭橋\tあさひばし\n次は\tツギハ\n3番のりば\tサンバンホーム\n");
    QString error;
    const std::unique_ptr<KanaReader> reader = KanaReader::create(path, &error);
    QVERIFY2(reader, qPrintable(error));
    // Over the dictionary, over the shipped table, over the number rule.
    QCOMPARE(reader->read(QStringLiteral("次は旭橋")), QStringLiteral("ツギハアサヒバシ"));
    QCOMPARE(reader->read(QStringLiteral("3番のりば")), QStringLiteral("サンバンホーム"));

    // A driver fixes a name while the program runs: the next reading uses it.
    write("旭橋\tアサヒノハシ\n");
    // Needed between the change and the next read. As 次は is no longer in the file, the shipped ツギワ
    // returns.
    reader->refreshUserTable();
    QCOMPARE(reader->read(QStringLiteral("次は旭橋")), QStringLiteral("ツギワアサヒノハシ"));
    QFile::remove(path);
    // A removed file leaves an empty table, not the old entries.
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
    QCOMPARE(problems, QStringList({"3 行目: 「表記<TAB>読み（かな）」の形ではありません",
                                    "4 行目: 「表記<TAB>読み（かな）」の形ではありません"}));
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

void tst_Readings::tableEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries"); // written=reading, each found in the table
    QTest::addColumn<QStringList>("problems");
    const QByteArray utf8 = QStringLiteral("本町\tホンマチ\n緑町\tミドリマチ\n").toUtf8();
    const QStringList both = {"本町=ホンマチ", "緑町=ミドリマチ"};
    const QString bad = QStringLiteral("%1 行目: ファイルの文字コードでは読めない文字があります");
    QTest::newRow("UTF-8, a stray byte in a comment")
        << "# caf\xE9 au lait\n" + utf8 << both << QStringList();
    QTest::newRow("UTF-8, a stray byte in an entry")
        << QStringLiteral("本町\tホンマチ\n").toUtf8() + "\xFF\x41\tア\n" +
               QStringLiteral("緑町\tミドリマチ\n").toUtf8()
        << both << QStringList{bad.arg(2)};
    QTest::newRow("UTF-8 with a mark, a stray byte in an entry")
        << "\xEF\xBB\xBF" + utf8 + "\x81\tア\n"
        << both << QStringList{bad.arg(3)};
    // E6 9C AC E7 94 BA is 本町 in UTF-8 and also three characters of code page 932.
    QTest::newRow("valid in both: UTF-8") << utf8 << both << QStringList();
    QTest::newRow("code page 932")
        << *Cp932::encode(QStringLiteral("# 地元の名前\r\n本町\tホンマチ\r\n緑町\tみどりまち\r\n"))
        << both << QStringList();
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("UTF-16 with a mark")
        << QByteArray(utf16(QStringLiteral("本町\tホンマチ\r\n緑町\tミドリマチ\r\n"))) << both
        << QStringList();
}

void tst_Readings::tableEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, problems);
    QStringList found;
    const ReadingTable table = ReadingTable::parse(bytes, &found);
    QCOMPARE(found, problems);
    QCOMPARE(table.size(), entries.size());
    for (const QString& entry : entries) {
        const QString written = entry.section(u'=', 0, 0);
        const ReadingTable::Entry* match = table.match(written, 0);
        QVERIFY2(match, qPrintable(written));
        QCOMPARE(match->reading, entry.section(u'=', 1));
    }
}

void tst_Readings::tableAndSpeechAreBounded()
{
    // One entry that maps 本 to a third of a million kana is refused, and the lines
    // around it are kept.
    QStringList problems;
    const ReadingTable huge = ReadingTable::parse(
        "本町\tホンマチ\n本\t" +
            QByteArray(349514 / 2, 'x').replace("x", "\xE3\x82\xA2\xE3\x82\xA2") + "\n" +
            QByteArray(QString(ReadingTable::MaxWrittenLength + 1, u'木').toUtf8()) +
            "\tキ\n緑町\tミドリマチ\n",
        &problems);
    QCOMPARE(problems, QStringList({"2 行目: 読みが 64 文字を超えています",
                                    "3 行目: 表記が 64 文字を超えています"}));
    QCOMPARE(huge.size(), 2);

    // The longest reading a table takes, a thousand times: the spoken text stops at its
    // bound, and says that it was cut.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readings.tsv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("本\t" + QString(ReadingTable::MaxReadingLength, u'ア').toUtf8() + "\n");
    file.close();
    QString error;
    const std::unique_ptr<KanaReader> reader = KanaReader::create(path, &error);
    QVERIFY2(reader, qPrintable(error));
    const SpokenText spoken = reader->speak(QString(1000, u'本'));
    QCOMPARE(spoken.kana().size(), SpokenText::MaxLength);
    QVERIFY(spoken.cut);
    QVERIFY(
        !reader->speak(QString(SpokenText::MaxLength / ReadingTable::MaxReadingLength, u'本')).cut);
    // A text longer than the bound is read as far as the bound.
    const SpokenText longText = m_reader->speak(QString(SpokenText::MaxLength + 10, u'ア'));
    QCOMPARE(longText.kana().size(), SpokenText::MaxLength);
    QVERIFY(longText.cut);
}

void tst_Readings::tableLoadsInLinearTime()
{
    // 本1 … 本81513: a table of about the largest size, every entry starting alike, which
    // took seconds to load when each entry was put in order among the ones before.
    QByteArray bytes;
    constexpr int Entries = 81513;
    for (int n = 1; n <= Entries; ++n)
        bytes += "\xE6\x9C\xAC" + QByteArray::number(n) + "\t\xE3\x83\x9B\n";
    QVERIFY(bytes.size() <= ReadingTable::MaxFileBytes);
    QElapsedTimer clock;
    clock.start();
    const ReadingTable table = ReadingTable::parse(bytes);
    const qint64 ms = clock.elapsed();
    QCOMPARE(table.size(), Entries);
    // The longest form wins among them all.
    const ReadingTable::Entry* match = table.match(QStringLiteral("本81513番"), 0);
    QVERIFY(match);
    QCOMPARE(match->written, QStringLiteral("本81513"));
    // Far above the budget (100 ms), far below what the quadratic load took (9 s).
    QVERIFY2(ms < 2000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
}

void tst_Readings::speakable_data()
{
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("hiragana") << "ばすてい"
                              << "バステイ";
    QTest::newRow("small ヵ ヶ ヮ") << "ヵヶヮ"
                                    << "カケワ";
    // ヽ repeats the ハ before it and ヾ the バ, giving ハハババ.
    QTest::newRow("iteration marks") << "ハヽバヾ"
                                     << "ハハババ";
    // The leading mark and the two after the pause have no kana to lengthen. The pause goes too,
    // as nothing is spoken after it.
    QTest::newRow("long mark only after kana") << "ーバー、ーー"
                                               << "バー";
    // A leading pause is dropped, doubled ones merge, a pause after a stop is swallowed, and ！？
    // gives a single stop.
    QTest::newRow("pauses and stops") << "、ア、、イ。、ウ！？"
                                      << "ア、イ。ウ。";
    QTest::newRow("anything else dropped") << "ア★B1イ"
                                           << "アイ";
}

void tst_Readings::speakable()
{
    QFETCH(QString, kana);
    QFETCH(QString, spoken);
    // Needs no reader or dictionary: the clean-up works on the characters alone.
    QCOMPARE(KanaText::speakable(kana), spoken);
}

QTEST_GUILESS_MAIN(tst_Readings)
#include "tst_readings.moc"
