/*
 * Sorts single characters into classes and rewrites text for a Japanese voice. The predicates are
 * plain range and membership tests; isKanaOnly, spellLatin and speakable are built on them, so
 * widening a range changes those as well. speakable does the most: it passes its text through
 * toKatakana, then builds the output one character at a time, deciding by the last character
 * already written. Nothing here keeps state between calls.
 */
#include "speech/KanaText.h"

#include <array>
#include <string_view>

namespace KanaText {

bool isHiragana(QChar c)
{
    return c.unicode() >= 0x3041 && c.unicode() <= 0x309F;
}

bool isKatakana(QChar c)
{
    // The range also holds ・, ヽ and ヾ, so these count as katakana here, and speakable has to tell
    // them apart from kana that are sounds.
    return c.unicode() >= 0x30A1 && c.unicode() <= 0x30FF;
}

bool isKana(QChar c)
{
    return isHiragana(c) || isKatakana(c);
}

bool isKanji(QChar c)
{
    const char16_t u = c.unicode();
    // Unified ideographs, extension A, compatibility ideographs, and 々 (a repeated kanji).
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0xF900 && u <= 0xFAFF) || u == 0x3005;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

QString normalized(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC);
}

bool isStop(QChar c)
{
    return QStringView(u"。．.!！?？").contains(c);
}

bool isPause(QChar c)
{
    return c.isSpace() ||
           QStringView(u"、，,・/／:;：；~〜～-－‐「」『』（）()[]【】〈〉《》\"'“”‘’…")
               .contains(c);
}

bool isKanaOnly(QStringView text)
{
    // At least one kana is needed: an empty string or a lone 。 gives false.
    bool anyKana = false;
    for (const QChar c : text) {
        if (isKana(c))
            anyKana = true;
        else if (!isStop(c) && !isPause(c))
            return false;
    }
    return anyKana;
}

QString toKatakana(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // ぁ..ゖ and the iteration marks ゝゞ sit 0x60 below their katakana.
        if ((u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E)
            out += QChar(char16_t(u + 0x60));
        else
            out += c;
    }
    return out;
}

QString spellLatin(QStringView letters)
{
    static constexpr std::array<std::u16string_view, 26> names = {
        u"エー",   u"ビー",       u"シー",     u"ディー", u"イー",  u"エフ",   u"ジー",
        u"エイチ", u"アイ",       u"ジェイ",   u"ケイ",   u"エル",  u"エム",   u"エヌ",
        u"オー",   u"ピー",       u"キュー",   u"アール", u"エス",  u"ティー", u"ユー",
        u"ブイ",   u"ダブリュー", u"エックス", u"ワイ",   u"ゼット"};
    QString out;
    for (const QChar c : letters) {
        if (!isAsciiLetter(c))
            continue;
        // The filter above keeps the index within 0 to 25: r becomes R, and 'R' - 'A' is 17, アール.
        const std::u16string_view name = names[std::size_t(c.toUpper().unicode() - 'A')];
        out += QStringView(name.data(), qsizetype(name.size()));
    }
    return out;
}

QString speakable(QStringView kana)
{
    QString out;
    out.reserve(kana.size());
    const auto lastIsKana = [&out] { return !out.isEmpty() && isKatakana(out.back()); };
    // Leaves at most one mark between kana: アメ、。 ends as アメ。 because the pause already written is
    // replaced in place, and a mark before the first kana is lost.
    const auto mark = [&out](QChar m) {
        if (out.isEmpty())
            return;
        const QChar last = out.back();
        if (last == u'、' || last == u'。') {
            // A stop outweighs a pause.
            if (m == u'。')
                out.back() = m;
            return;
        }
        out += m;
    };
    for (const QChar raw : toKatakana(kana)) {
        QChar c = raw;
        switch (c.unicode()) {
        case u'ヵ':
            c = u'カ';
            break;
        case u'ヶ':
            c = u'ケ';
            break;
        case u'ヮ':
            c = u'ワ';
            break;
        default:
            break;
        }
        if (c == u'ヽ' || c == u'ヾ') {
            // Repeats the kana before it, voiced for ヾ.
            if (lastIsKana()) {
                QChar repeated = out.back();
                if (c == u'ヾ') {
                    // Composition shows whether a voiced form exists: カ with the combining mark
                    // U+3099 becomes the single character ガ, while ア stays two characters and is
                    // repeated as it was.
                    const QString voiced = QString(repeated)
                                               .append(QChar(0x3099))
                                               .normalized(QString::NormalizationForm_C);
                    if (voiced.size() == 1)
                        repeated = voiced.front();
                }
                out += repeated;
            }
            continue;
        }
        if (c == u'ー') {
            if (lastIsKana() && out.back() != u'ー')
                out += c;
            continue;
        }
        if (c == u'・' && lastIsKana()) {
            mark(u'、');
            continue;
        }
        if (isKatakana(c) && c != u'・' && c.unicode() <= 0x30FA) {
            out += c;
            continue;
        }
        // Kanji, Latin letters and digits match neither test and vanish without even a pause, so
        // they must be turned into kana before this call.
        if (isStop(c))
            mark(u'。');
        else if (isPause(c))
            mark(u'、');
    }
    // Only a pause is cut from the end; a closing 。 stays.
    while (!out.isEmpty() && out.back() == u'、')
        out.chop(1);
    return out;
}

} // namespace KanaText
