#include "speech/NumberReading.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace NumberReading {

namespace {

QString fromView(std::u16string_view s)
{
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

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

constexpr std::array<std::u16string_view, 10> Digits = {
    u"ゼロ", u"イチ", u"ニ", u"サン", u"ヨン", u"ゴ", u"ロク", u"ナナ", u"ハチ", u"キュウ"};

// Adds the reading of 1..9999 to spoken, its parts kept apart. big: a unit (マン …)
// follows, so a thousand is イッセン there (イッセンマン), not セン.
void below10000(int n, Spoken& s, bool big)
{
    const auto part = [&s](const QString& text, Last kind, int digit = 0) {
        s.head += s.last;
        s.last = text;
        s.kind = kind;
        s.digit = digit;
    };
    const int th = n / 1000, hu = n / 100 % 10, te = n / 10 % 10, on = n % 10;
    if (th) {
        constexpr std::array<std::u16string_view, 10> t = {
            u"",       u"セン",     u"ニセン",   u"サンゼン", u"ヨンセン",
            u"ゴセン", u"ロクセン", u"ナナセン", u"ハッセン", u"キュウセン"};
        part(th == 1 && big ? QStringLiteral("イッセン") : fromView(t[std::size_t(th)]),
             Last::Thousand);
    }
    if (hu) {
        constexpr std::array<std::u16string_view, 10> h = {
            u"",         u"ヒャク",     u"ニヒャク",   u"サンビャク", u"ヨンヒャク",
            u"ゴヒャク", u"ロッピャク", u"ナナヒャク", u"ハッピャク", u"キュウヒャク"};
        part(fromView(h[std::size_t(hu)]), Last::Hundred);
    }
    if (te) {
        if (te > 1)
            part(fromView(Digits[std::size_t(te)]), Last::Digit, te);
        part(QStringLiteral("ジュウ"), Last::Ten);
    }
    if (on)
        part(fromView(Digits[std::size_t(on)]), Last::Digit, on);
}

Spoken spoken(qint64 n)
{
    Spoken s;
    if (n == 0) {
        s.last = QStringLiteral("ゼロ");
        return s;
    }
    constexpr std::array<std::u16string_view, 4> units = {u"", u"マン", u"オク", u"チョウ"};
    std::array<int, 4> groups{};
    for (int g = 0; g < 4; ++g, n /= 10000)
        groups[std::size_t(g)] = int(n % 10000);
    for (int g = 3; g >= 0; --g) {
        const int v = groups[std::size_t(g)];
        if (!v)
            continue;
        below10000(v, s, g > 0);
        if (g > 0) {
            s.head += s.last;
            s.last = fromView(units[std::size_t(g)]);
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

struct Counter
{
    std::u16string_view written;
    std::u16string_view reading;
    Rule rule = Rule::Plain;
    // Read after kanji numerals too: an address or a sign (一丁目, 三番, 十二系統, 一区).
    bool afterKanji = false;
    // H counters: the counter's first kana after サン and after ヨン, セン and マン
    // (本: サンボン, ヨンホン; 分: サンプン, ヨンプン).
    std::u16string_view afterSan{};
    std::u16string_view afterYon{};
    // Characters after the counter that make it part of another word (区間, 区切り).
    std::u16string_view notBefore{};
    // The ones digit read another way before this counter (4 → ヨ for 円), index 1..9.
    std::array<std::u16string_view, 10> ones{};
    // Whole numbers with a reading of their own (1人 ヒトリ).
    std::array<std::u16string_view, 32> whole{};

    constexpr Counter sign() const
    {
        Counter c = *this;
        c.afterKanji = true;
        return c;
    }
    constexpr Counter afterThree(std::u16string_view san, std::u16string_view yon = {}) const
    {
        Counter c = *this;
        c.afterSan = san;
        c.afterYon = yon;
        return c;
    }
    constexpr Counter one(int digit, std::u16string_view read) const
    {
        Counter c = *this;
        c.ones[std::size_t(digit)] = read;
        return c;
    }
    constexpr Counter number(int n, std::u16string_view read) const
    {
        Counter c = *this;
        c.whole[std::size_t(n)] = read;
        return c;
    }
    constexpr Counter unlessBefore(std::u16string_view characters) const
    {
        Counter c = *this;
        c.notBefore = characters;
        return c;
    }
};

constexpr Counter Nichi = [] {
    Counter c{u"日", u"ニチ"};
    constexpr std::array<std::pair<int, std::u16string_view>, 13> days = {
        {{1, u"ツイタチ"},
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
        c = c.number(day, text);
    return c;
}();

// Longer forms first: the first match wins.
constexpr std::array Counters = {
    Counter{u"番線", u"バンセン"}.sign(),
    Counter{u"番目", u"バンメ"},
    Counter{u"番地", u"バンチ"}.sign(),
    Counter{u"番", u"バン"}.sign(),
    Counter{u"系統", u"ケイトウ", Rule::K}.sign(),
    Counter{u"系", u"ケイ", Rule::K},
    Counter{u"円", u"エン"}.one(4, u"ヨ"),
    Counter{u"分", u"フン", Rule::H}.afterThree(u"プ", u"プ"),
    Counter{u"秒", u"ビョウ"},
    Counter{u"時間", u"ジカン"}.one(4, u"ヨ").one(9, u"ク"),
    Counter{u"時", u"ジ"}.one(4, u"ヨ").one(7, u"シチ").one(9, u"ク"),
    Counter{u"号車", u"ゴウシャ"}.sign(),
    Counter{u"号線", u"ゴウセン"}.sign(),
    Counter{u"号機", u"ゴウキ"},
    Counter{u"号", u"ゴウ"}.sign(),
    Counter{u"丁目", u"チョウメ", Rule::ST}.sign(),
    Counter{u"人", u"ニン"}.one(4, u"ヨ").number(1, u"ヒトリ").number(2, u"フタリ"),
    Counter{u"名", u"メイ"},
    Counter{u"階", u"カイ", Rule::K}.afterThree(u"ガ"),
    Counter{u"回", u"カイ", Rule::K},
    Counter{u"台", u"ダイ"},
    Counter{u"両", u"リョウ"},
    Counter{u"便", u"ビン"},
    Counter{u"本", u"ホン", Rule::H}.afterThree(u"ボ"),
    Counter{u"杯", u"ハイ", Rule::H}.afterThree(u"バ"),
    Counter{u"枚", u"マイ"},
    Counter{u"個", u"コ", Rule::K},
    Counter{u"件", u"ケン", Rule::K},
    Counter{u"箇所", u"カショ", Rule::K},
    Counter{u"か所", u"カショ", Rule::K},
    Counter{u"ヶ所", u"カショ", Rule::K},
    Counter{u"カ所", u"カショ", Rule::K},
    Counter{u"ヶ月", u"カゲツ", Rule::K},
    Counter{u"か月", u"カゲツ", Rule::K},
    Counter{u"カ月", u"カゲツ", Rule::K},
    Counter{u"月", u"ガツ"}.one(4, u"シ").one(7, u"シチ").one(9, u"ク"),
    Nichi,
    Counter{u"年", u"ネン"}.one(4, u"ヨ"),
    Counter{u"歳", u"サイ", Rule::ST},
    Counter{u"才", u"サイ", Rule::ST},
    // Streets of a grid city: 北4条 キタヨジョウ. In kanji (四条 シジョウ) they are names
    // of their own, left to the dictionary.
    Counter{u"条", u"ジョウ"}.one(4, u"ヨ"),
    // Districts of a village or an estate: 一区 イック, 二区 ニク.
    Counter{u"区", u"ク", Rule::K}.sign().unlessBefore(u"間切画域別分内長民役"),
    Counter{u"停留所", u"テイリュウジョ", Rule::ST},
    Counter{u"km", u"キロメートル", Rule::K},
    Counter{u"kg", u"キログラム", Rule::K},
    Counter{u"cm", u"センチメートル", Rule::ST},
    Counter{u"m", u"メートル"},
    Counter{u"%", u"パーセント", Rule::K},
};

const Counter* counterAt(QStringView text, qsizetype pos)
{
    const QStringView rest = text.mid(pos);
    for (const Counter& counter : Counters) {
        const QStringView written(counter.written.data(), qsizetype(counter.written.size()));
        if (!rest.startsWith(written))
            continue;
        // A Latin unit is one only when no further letter follows (3m, not 3min).
        if (written.front().unicode() < 0x80 && written.front().isLetter() &&
            rest.size() > written.size() && rest.at(written.size()).isLetter())
            continue;
        if (rest.size() > written.size() &&
            counter.notBefore.find(rest.at(written.size()).unicode()) != std::u16string_view::npos)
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
    if (n >= 0 && n < qint64(counter.whole.size()) && !counter.whole[std::size_t(n)].empty())
        return fromView(counter.whole[std::size_t(n)]);
    Spoken s = spoken(n);
    QString unit = fromView(counter.reading);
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
        if (s.kind == Last::Ten || (s.kind == Last::Digit && (s.digit == 1 || s.digit == 8)))
            geminate();
        break;
    case Rule::H:
        if (changes) {
            geminate();
            unit[0] = toP(unit[0]);
        }
        break;
    }
    // Changes of the counter after サン, ヨン, セン, マン (サンボン, サンガイ, センボン).
    if (s.kind == Last::Digit && s.digit == 3 && !counter.afterSan.empty())
        unit.replace(0, 1, fromView(counter.afterSan));
    else if (s.kind == Last::Digit && s.digit == 4 && !counter.afterYon.empty())
        unit.replace(0, 1, fromView(counter.afterYon));
    else if ((s.kind == Last::Thousand || s.kind == Last::Big) && !counter.afterSan.empty() &&
             counter.rule == Rule::H)
        unit.replace(0, 1, fromView(counter.afterSan));
    if (s.kind == Last::Digit && !counter.ones[std::size_t(s.digit)].empty())
        s.last = fromView(counter.ones[std::size_t(s.digit)]);
    return s.head + s.last + unit;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString digitByDigit(QStringView digits)
{
    QString out;
    for (const QChar d : digits)
        out += fromView(Digits[std::size_t(d.unicode() - '0')]);
    return out;
}

int kanjiDigit(QChar c)
{
    constexpr std::u16string_view digits = u"〇一二三四五六七八九";
    const std::size_t at = digits.find(c.unicode());
    return at == std::u16string_view::npos ? -1 : int(at);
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

Match readKanji(QStringView text, qsizetype pos)
{
    Match m;
    qsizetype end = pos;
    while (end < text.size() && (kanjiDigit(text.at(end)) >= 0 || kanjiUnit(text.at(end)) > 0))
        ++end;
    if (end == pos || end - pos > 8)
        return m;
    const Counter* counter = counterAt(text, end);
    if (!counter || !counter->afterKanji)
        return m;
    // 三百十二 = 312; 二〇 (digits written one by one) = 20.
    const QStringView number = text.mid(pos, end - pos);
    qint64 value = 0;
    const bool positional =
        number.contains(u'〇') ||
        std::none_of(number.begin(), number.end(), [](QChar c) { return kanjiUnit(c) > 0; });
    if (positional) {
        for (const QChar c : number) {
            if (kanjiDigit(c) < 0)
                return m;
            value = value * 10 + kanjiDigit(c);
        }
    } else {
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
    m.reading = withCounter(value, *counter);
    m.length = end - pos + qsizetype(counter->written.size());
    return m;
}

QString reading(qint64 number)
{
    const Spoken s = spoken(number);
    return s.head + s.last;
}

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
        return i + 3 <= text.size() && isDigit(text.at(i)) && isDigit(text.at(i + 1)) &&
               isDigit(text.at(i + 2)) && (i + 3 == text.size() || !isDigit(text.at(i + 3)));
    };
    if (digits.size() <= 3) {
        while (end < text.size() && text.at(end) == QLatin1Char(',') && threeDigitsAt(end + 1)) {
            digits += text.mid(end + 1, 3);
            end += 4;
        }
    }
    QString decimals;
    if (end + 1 < text.size() && text.at(end) == QLatin1Char('.') && isDigit(text.at(end + 1))) {
        ++end;
        while (end < text.size() && isDigit(text.at(end)))
            decimals += text.at(end++);
    }

    const bool plainNumber = digits.size() <= 16 && (digits.size() == 1 || digits.front() != u'0');
    const Counter* counter = counterAt(text, end);
    if (!plainNumber) {
        m.reading = digitByDigit(digits);
    } else if (!decimals.isEmpty()) {
        // 1.5 イッテンゴ: the point geminates like a k counter.
        constexpr Counter point{u".", u"テン", Rule::ST};
        m.reading = withCounter(digits.toLongLong(), point) + digitByDigit(decimals);
    } else if (counter) {
        m.reading = withCounter(digits.toLongLong(), *counter);
        end += qsizetype(counter->written.size());
        counter = nullptr;
    } else {
        m.reading = reading(digits.toLongLong());
    }
    if (counter) {
        m.reading += fromView(counter->reading);
        end += qsizetype(counter->written.size());
    }
    m.length = end - pos;
    return m;
}

} // namespace NumberReading
