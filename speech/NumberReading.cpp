/*
 * Reads a number, in ASCII digits or kanji numerals, together with the counter behind it. read()
 * and readKanji() find the extent and value of the number, counterAt() looks for a counter right
 * after it, and withCounter() joins the two. spoken() keeps the last part of the number apart with
 * its kind, because the sound changes touch just that part and the counter's first kana. The
 * caller moves on by the length in the Match, which includes the counter and stays at its default
 * when nothing was read.
 */
#include "speech/NumberReading.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace NumberReading {

namespace {

// The reading of a number as parts, so that a counter can change the last one.
enum class Last
{
    Digit, // a ones digit 1..9 (value says which)
    Ten,
    Hundred,
    Thousand,
    Big, // マン, オク, チョウ
    Zero
};

// The number 312 is held as head サンビャクジュウ, last ニ, kind Digit and digit 2.
struct Spoken
{
    QString head; // everything before the last part
    QString last; // the last part as read on its own
    Last kind = Last::Zero;
    // Test kind before using this: when a unit such as マン becomes the last part, the digit before
    // it is left standing here.
    int digit = 0; // for Last::Digit
};

const std::array<const char16_t*, 10> Digits = {u"ゼロ", u"イチ", u"ニ",   u"サン", u"ヨン",
                                                u"ゴ",   u"ロク", u"ナナ", u"ハチ", u"キュウ"};

// Adds the reading of 1..9999 to spoken, its parts kept apart. big: a unit (マン …)
// follows, so a thousand is イッセン there (イッセンマン), not セン.
void below10000(int n, Spoken& s, bool big)
{
    // Moves the former last part into the head and puts the new one in its place, so parts must be
    // added from the highest to the lowest.
    const auto part = [&s](const QString& text, Last kind, int digit = 0) {
        s.head += s.last;
        s.last = text;
        s.kind = kind;
        s.digit = digit;
    };
    // A place that holds zero adds no part, so 1005 gives セン and ゴ.
    const int th = n / 1000, hu = n / 100 % 10, te = n / 10 % 10, on = n % 10;
    if (th) {
        static const std::array<const char16_t*, 10> t = {
            u"",       u"セン",     u"ニセン",   u"サンゼン", u"ヨンセン",
            u"ゴセン", u"ロクセン", u"ナナセン", u"ハッセン", u"キュウセン"};
        part(th == 1 && big ? QStringLiteral("イッセン") : QString::fromUtf16(t[std::size_t(th)]),
             Last::Thousand);
    }
    if (hu) {
        static const std::array<const char16_t*, 10> h = {
            u"",         u"ヒャク",     u"ニヒャク",   u"サンビャク", u"ヨンヒャク",
            u"ゴヒャク", u"ロッピャク", u"ナナヒャク", u"ハッピャク", u"キュウヒャク"};
        part(QString::fromUtf16(h[std::size_t(hu)]), Last::Hundred);
    }
    if (te) {
        // A one in the tens place is not spoken. For 20 the digit ニ goes in first and ジュウ after
        // it, so a counter sees kind Ten and not a digit.
        if (te > 1)
            part(QString::fromUtf16(Digits[std::size_t(te)]), Last::Digit, te);
        part(QStringLiteral("ジュウ"), Last::Ten);
    }
    if (on)
        part(QString::fromUtf16(Digits[std::size_t(on)]), Last::Digit, on);
}

// Takes 0 up to sixteen digits, which is what four groups of four can hold; read() sends no longer
// number here.
Spoken spoken(qint64 n)
{
    Spoken s;
    if (n == 0) {
        s.last = QStringLiteral("ゼロ");
        return s;
    }
    static const std::array<const char16_t*, 4> units = {u"", u"マン", u"オク", u"チョウ"};
    // Splits from the low end: 12345 gives the groups 2345 and 1, read from the top as イチマン and
    // then ニセンサンビャクヨンジュウゴ.
    std::array<int, 4> groups{};
    for (int g = 0; g < 4; ++g, n /= 10000)
        groups[std::size_t(g)] = int(n % 10000);
    for (int g = 3; g >= 0; --g) {
        const int v = groups[std::size_t(g)];
        // An empty group drops its unit as well: 100000000 is イチオク with no マン.
        if (!v)
            continue;
        below10000(v, s, g > 0);
        if (g > 0) {
            // The unit becomes the last part, so a counter after 30000 meets マン and not サン.
            s.head += s.last;
            s.last = QString::fromUtf16(units[std::size_t(g)]);
            s.kind = Last::Big;
        }
    }
    return s;
}

// How a counter changes the number before it.
enum class Rule
{
    Plain, // no change
    K, // counters on k or p: 1, 6, 8, 10, 100 take ッ (イッケイトウ, ロッカイ, ヒャッコ)
    ST, // counters on s or t: 1, 8, 10 take ッ (イッチョウメ, ハッサイ, ジュッセンチ)
    H // counters on h: 1, 6, 8, 10, 100 take ッ and the counter turns to p (ロップン)
};

// How one counter is written and read, with its exceptions. A null entry means that the general
// rule applies.
struct Counter
{
    const char16_t* written;
    const char16_t* reading;
    Rule rule;
    // H counters: the counter's first kana after サン and after ヨン, セン and マン
    // (本: サンボン, ヨンホン; 分: サンプン, ヨンプン).
    const char16_t* afterSan = nullptr;
    const char16_t* afterYon = nullptr;
    // The ones digit read another way before this counter (4 → ヨ for 円), index 1..9.
    std::array<const char16_t*, 10> ones{};
    // Whole numbers with a reading of their own (1人 ヒトリ).
    std::array<const char16_t*, 32> whole{};
};

// Makes a counter with no exceptions; the table sets those afterwards on its own copy.
Counter c(const char16_t* w, const char16_t* r, Rule rule)
{
    return {w, r, rule, nullptr, nullptr, {}, {}};
}

// Built once and not changed afterwards, so the pointers that counterAt() hands out stay valid.
const std::vector<Counter>& counters()
{
    static const std::vector<Counter> table = [] {
        std::vector<Counter> t;
        // Longer forms first: the first match wins.
        t.push_back(c(u"番線", u"バンセン", Rule::Plain));
        t.push_back(c(u"番目", u"バンメ", Rule::Plain));
        t.push_back(c(u"番地", u"バンチ", Rule::Plain));
        t.push_back(c(u"番", u"バン", Rule::Plain));
        t.push_back(c(u"系統", u"ケイトウ", Rule::K));
        t.push_back(c(u"系", u"ケイ", Rule::K));
        Counter yen = c(u"円", u"エン", Rule::Plain);
        // Applies to the last digit alone: 14円 is ジュウヨエン, but 40円 ends in ジュウ and stays ヨンジュウエン.
        yen.ones[4] = u"ヨ";
        t.push_back(yen);
        Counter fun = c(u"分", u"フン", Rule::H);
        // The H rule already gives イップン, ロップン and ジュップン; these two add サンプン and ヨンプン.
        fun.afterSan = u"プ";
        fun.afterYon = u"プ";
        t.push_back(fun);
        t.push_back(c(u"秒", u"ビョウ", Rule::Plain));
        // Has to stand before 時, which would otherwise match first and leave 間 behind.
        Counter jikan = c(u"時間", u"ジカン", Rule::Plain);
        jikan.ones[4] = u"ヨ";
        jikan.ones[9] = u"ク";
        t.push_back(jikan);
        Counter ji = c(u"時", u"ジ", Rule::Plain);
        ji.ones[4] = u"ヨ";
        ji.ones[7] = u"シチ";
        ji.ones[9] = u"ク";
        t.push_back(ji);
        t.push_back(c(u"号車", u"ゴウシャ", Rule::Plain));
        t.push_back(c(u"号線", u"ゴウセン", Rule::Plain));
        t.push_back(c(u"号機", u"ゴウキ", Rule::Plain));
        t.push_back(c(u"号", u"ゴウ", Rule::Plain));
        t.push_back(c(u"丁目", u"チョウメ", Rule::ST));
        Counter nin = c(u"人", u"ニン", Rule::Plain);
        nin.ones[4] = u"ヨ";
        // Compared with the whole number, so 11人 is still ジュウイチニン.
        nin.whole[1] = u"ヒトリ";
        nin.whole[2] = u"フタリ";
        t.push_back(nin);
        t.push_back(c(u"名", u"メイ", Rule::Plain));
        Counter kai = c(u"階", u"カイ", Rule::K);
        // 3階 is サンガイ while 3回 below stays サンカイ. With the K rule this entry works after the digit 3
        // alone, not after セン or マン.
        kai.afterSan = u"ガ";
        t.push_back(kai);
        t.push_back(c(u"回", u"カイ", Rule::K));
        t.push_back(c(u"台", u"ダイ", Rule::Plain));
        t.push_back(c(u"両", u"リョウ", Rule::Plain));
        t.push_back(c(u"便", u"ビン", Rule::Plain));
        Counter hon = c(u"本", u"ホン", Rule::H);
        // Gives サンボン and センボン. With no entry for ヨン, 4本 stays ヨンホン.
        hon.afterSan = u"ボ";
        t.push_back(hon);
        Counter hai = c(u"杯", u"ハイ", Rule::H);
        hai.afterSan = u"バ";
        t.push_back(hai);
        t.push_back(c(u"枚", u"マイ", Rule::Plain));
        t.push_back(c(u"個", u"コ", Rule::K));
        t.push_back(c(u"件", u"ケン", Rule::K));
        t.push_back(c(u"箇所", u"カショ", Rule::K));
        t.push_back(c(u"か所", u"カショ", Rule::K));
        t.push_back(c(u"ヶ所", u"カショ", Rule::K));
        t.push_back(c(u"カ所", u"カショ", Rule::K));
        Counter gatsu = c(u"月", u"ガツ", Rule::Plain);
        gatsu.ones[4] = u"シ";
        gatsu.ones[7] = u"シチ";
        gatsu.ones[9] = u"ク";
        t.push_back(gatsu);
        Counter nichi = c(u"日", u"ニチ", Rule::Plain);
        // Days not listed here follow the general rule, so 21日 is ニジュウイチニチ.
        const std::array<std::pair<int, const char16_t*>, 13> days = {{{1, u"ツイタチ"},
                                                                       {2, u"フツカ"},
                                                                       {3, u"ミッカ"},
                                                                       {4, u"ヨッカ"},
                                                                       {5, u"イツカ"},
                                                                       {6, u"ムイカ"},
                                                                       {7, u"ナノカ"},
                                                                       {8, u"ヨウカ"},
                                                                       {9, u"ココノカ"},
                                                                       {10, u"トオカ"},
                                                                       {14, u"ジュウヨッカ"},
                                                                       {20, u"ハツカ"},
                                                                       {24, u"ニジュウヨッカ"}}};
        for (const auto& [day, text] : days)
            nichi.whole[std::size_t(day)] = text;
        t.push_back(nichi);
        Counter nen = c(u"年", u"ネン", Rule::Plain);
        nen.ones[4] = u"ヨ";
        t.push_back(nen);
        t.push_back(c(u"歳", u"サイ", Rule::ST));
        t.push_back(c(u"才", u"サイ", Rule::ST));
        t.push_back(c(u"条", u"ジョウ", Rule::Plain));
        t.push_back(c(u"区", u"ク", Rule::K));
        t.push_back(c(u"停留所", u"テイリュウジョ", Rule::ST));
        // The Latin units match in lower case only and with no blank after the number.
        t.push_back(c(u"km", u"キロメートル", Rule::K));
        t.push_back(c(u"kg", u"キログラム", Rule::K));
        t.push_back(c(u"cm", u"センチメートル", Rule::ST));
        t.push_back(c(u"m", u"メートル", Rule::Plain));
        t.push_back(c(u"%", u"パーセント", Rule::K));
        return t;
    }();
    return table;
}

// Gives the first counter in table order that stands exactly at pos, or null. At the end of the
// text nothing matches.
const Counter* counterAt(QStringView text, qsizetype pos)
{
    const QStringView rest = text.mid(pos);
    for (const Counter& counter : counters()) {
        const QStringView written(counter.written);
        if (!rest.startsWith(written))
            continue;
        // A Latin unit is one only when no further letter follows (3m, not 3min).
        if (written.front().unicode() < 0x80 && written.front().isLetter() &&
            rest.size() > written.size() && rest.at(written.size()).isLetter())
            continue;
        return &counter;
    }
    return nullptr;
}

QChar toP(QChar h)
{
    // ハ ヒ フ ヘ ホ → パ ピ プ ペ ポ: two code points further on.
    const char16_t u = h.unicode();
    if (u == u'ハ' || u == u'ヒ' || u == u'フ' || u == u'ヘ' || u == u'ホ')
        return QChar(char16_t(u + 2));
    return h;
}

// The number read before counter, with the counter's sound changes.
QString withCounter(qint64 n, const Counter& counter)
{
    // A reading for the whole number takes the place of both number and counter, so no sound
    // change follows. The range check guards the index.
    if (n >= 0 && n < qint64(counter.whole.size()) && counter.whole[std::size_t(n)])
        return QString::fromUtf16(counter.whole[std::size_t(n)]);
    Spoken s = spoken(n);
    QString unit = QString::fromUtf16(counter.reading);
    // Shortens the last part to end in ッ and leaves the head alone: in 16回 the head ジュウ stays and
    // ロク becomes ロッ, giving ジュウロッカイ.
    const auto geminate = [&s] {
        switch (s.kind) {
        case Last::Digit:
            if (s.digit == 1)
                s.last = QStringLiteral("イッ");
            else if (s.digit == 6)
                s.last = QStringLiteral("ロッ");
            else if (s.digit == 8)
                s.last = QStringLiteral("ハッ");
            break;
        case Last::Ten:
            s.last = QStringLiteral("ジュッ");
            break;
        case Last::Hundred:
            s.last.chop(1); // ヒャク → ヒャッ, サンビャク → サンビャッ
            s.last += u'ッ';
            break;
        default:
            break;
        }
    };
    // The endings that K and H counters change; the test also decides whether an H counter turns
    // to p.
    const bool changes = s.kind == Last::Ten || s.kind == Last::Hundred ||
                         (s.kind == Last::Digit && (s.digit == 1 || s.digit == 6 || s.digit == 8));
    switch (counter.rule) {
    case Rule::Plain:
        break;
    case Rule::K:
        if (changes)
            geminate();
        break;
    case Rule::ST:
        // Unlike K, this leaves 6 and the hundreds as they are: 6歳 is ロクサイ and 100歳 ヒャクサイ.
        if (s.kind == Last::Ten || (s.kind == Last::Digit && (s.digit == 1 || s.digit == 8)))
            geminate();
        break;
    case Rule::H:
        if (changes) {
            geminate();
            // Goes together with the ッ: 8分 is ハッ and プン, and 600分 is ロッピャッ and プン.
            unit[0] = toP(unit[0]);
        }
        break;
    }
    // Changes of the counter after サン, ヨン, セン, マン (サンボン, サンガイ, センボン).
    if (s.kind == Last::Digit && s.digit == 3 && counter.afterSan)
        unit.replace(0, 1, QString::fromUtf16(counter.afterSan));
    else if (s.kind == Last::Digit && s.digit == 4 && counter.afterYon)
        unit.replace(0, 1, QString::fromUtf16(counter.afterYon));
    else if ((s.kind == Last::Thousand || s.kind == Last::Big) && counter.afterSan &&
             counter.rule == Rule::H)
        unit.replace(0, 1, QString::fromUtf16(counter.afterSan));
    // Comes last and replaces the digit outright. In the table these entries stand at 4, 7 and 9,
    // apart from 1, 6 and 8, which take ッ, so the two do not meet.
    if (s.kind == Last::Digit && counter.ones[std::size_t(s.digit)])
        s.last = QString::fromUtf16(counter.ones[std::size_t(s.digit)]);
    // For 13本 this joins ジュウ, サン and ボン.
    return s.head + s.last + unit;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Expects ASCII digits only, as each one is used as an index: 007 gives ゼロゼロナナ.
QString digitByDigit(QStringView digits)
{
    QString out;
    for (const QChar d : digits)
        out += QString::fromUtf16(Digits[std::size_t(d.unicode() - '0')]);
    return out;
}

int kanjiDigit(QChar c)
{
    // The place in the string is the value of the digit; any other character gives -1.
    static const QStringView digits(u"〇一二三四五六七八九");
    return int(digits.indexOf(c));
}

// Gives 0 for a character that is no unit. 万 is not among them, so it ends a run of numerals.
int kanjiUnit(QChar c)
{
    switch (c.unicode()) {
    case u'十':
        return 10;
    case u'百':
        return 100;
    case u'千':
        return 1000;
    default:
        return 0;
    }
}

} // namespace

// Kanji numerals also occur inside ordinary words, so a run is taken only when one of the counters
// listed below follows. 十分, for instance, is left to the dictionary because 分 is not in the list.
Match readKanji(QStringView text, qsizetype pos)
{
    Match m;
    qsizetype end = pos;
    while (end < text.size() && (kanjiDigit(text.at(end)) >= 0 || kanjiUnit(text.at(end)) > 0))
        ++end;
    if (end == pos || end - pos > 8)
        return m;
    const Counter* counter = counterAt(text, end);
    static const QStringView signCounters[] = {u"丁目", u"番",   u"番線", u"番地", u"号",
                                               u"号車", u"号線", u"条",   u"系統"};
    // Compares the text of the written form, not the pointers.
    if (!counter || std::find(std::begin(signCounters), std::end(signCounters),
                              QStringView(counter->written)) == std::end(signCounters))
        return m;
    // 三百十二 = 312; 二〇 (digits written one by one) = 20.
    const QStringView number = text.mid(pos, end - pos);
    qint64 value = 0;
    // Digits stand for decimal places when 〇 occurs or no unit does: 一二三 is 123.
    const bool positional =
        number.contains(u'〇') ||
        std::none_of(number.begin(), number.end(), [](QChar c) { return kanjiUnit(c) > 0; });
    if (positional) {
        for (const QChar c : number) {
            // A unit mixed with 〇, as in 十〇, is refused.
            if (kanjiDigit(c) < 0)
                return m;
            value = value * 10 + kanjiDigit(c);
        }
    } else {
        // Holds the digit that waits for its unit, -1 for none. In 三百十二 the 3 waits and becomes
        // 300, 十 with nothing waiting adds 10, and the 2 left at the end is added as it is.
        qint64 pending = -1;
        for (const QChar c : number) {
            if (const int unit = kanjiUnit(c)) {
                value += (pending < 0 ? 1 : pending) * unit;
                pending = -1;
            } else if (pending >= 0) {
                return m; // two digits without a unit between them
            } else {
                pending = kanjiDigit(c);
            }
        }
        value += pending < 0 ? 0 : pending;
    }
    // The match is filled in here, after the last refusal, so the early returns hand back an
    // untouched one.
    m.reading = withCounter(value, *counter);
    m.length = end - pos + QStringView(counter->written).size();
    return m;
}

QString reading(qint64 number)
{
    const Spoken s = spoken(number);
    return s.head + s.last;
}

// Works in steps that each move end forward: digits, thousands groups, decimals, then the counter.
// The reading is chosen once the extent of the number is known.
Match read(QStringView text, qsizetype pos)
{
    Match m;
    if (pos >= text.size() || !isDigit(text.at(pos)))
        return m;
    qsizetype end = pos;
    QString digits;
    while (end < text.size() && isDigit(text.at(end)))
        digits += text.at(end++);
    // Thousands separators: a comma followed by exactly three digits, after a first group
    // of one to three digits ("1,000", not "12,3456").
    const auto threeDigitsAt = [&](qsizetype i) {
        // The length is tested first, which keeps the digit tests inside the text. A fourth digit
        // rules the group out, so "1,2345" is read as 1 and the comma is left in the text.
        return i + 3 <= text.size() && isDigit(text.at(i)) && isDigit(text.at(i + 1)) &&
               isDigit(text.at(i + 2)) && (i + 3 == text.size() || !isDigit(text.at(i + 3)));
    };
    if (digits.size() <= 3) {
        while (end < text.size() && text.at(end) == QLatin1Char(',') && threeDigitsAt(end + 1)) {
            digits += text.mid(end + 1, 3);
            // Steps over the comma and its three digits, so "1,234,567" is collected as 1234567.
            end += 4;
        }
    }
    QString decimals;
    // The point belongs to the number only when a digit follows; in "3." it stays behind as a full
    // stop.
    if (end + 1 < text.size() && text.at(end) == QLatin1Char('.') && isDigit(text.at(end + 1))) {
        ++end;
        while (end < text.size() && isDigit(text.at(end)))
            decimals += text.at(end++);
    }

    // A leading zero or more than sixteen digits means reading digit by digit, which also keeps
    // the value within what spoken() can split. A single 0 is still a plain number.
    const bool plainNumber = digits.size() <= 16 && (digits.size() == 1 || digits.front() != u'0');
    const Counter* counter = counterAt(text, end);
    if (!plainNumber) {
        m.reading = digitByDigit(digits);
    } else if (!decimals.isEmpty()) {
        // 1.5 イッテンゴ: the point geminates like a k counter.
        static const Counter point = c(u".", u"テン", Rule::ST);
        // The point takes the place of a counter: 10.5 is ジュッ, テン and ゴ, and 0.5 is ゼロテンゴ.
        m.reading = withCounter(digits.toLongLong(), point) + digitByDigit(decimals);
    } else if (counter) {
        m.reading = withCounter(digits.toLongLong(), *counter);
        end += QStringView(counter->written).size();
        // Marks the counter as spoken, or the block below would add it a second time.
        counter = nullptr;
    } else {
        m.reading = reading(digits.toLongLong());
    }
    // Reached with a counter after decimals or after digits read one by one. It is added without
    // sound changes: 1.5km is イッテンゴキロメートル and 007番 is ゼロゼロナナバン.
    if (counter) {
        m.reading += QString::fromUtf16(counter->reading);
        end += QStringView(counter->written).size();
    }
    // Counts separators, point and counter too, so the caller goes on right behind them.
    m.length = end - pos;
    return m;
}

} // namespace NumberReading
