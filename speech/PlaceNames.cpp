#include "speech/PlaceNames.h"

#include "speech/KanaText.h"

#include <array>
#include <optional>

namespace PlaceNames {

namespace {

struct Fixed
{
    std::u16string_view written;
    std::u16string_view reading;
};

// Names that the dictionary has under another reading, or not at all.
constexpr std::array<Fixed, 3> FixedNames = {{
    {u"上丁", u"カミチョウ"},
    {u"中丁", u"ナカチョウ"},
    {u"下丁", u"シモチョウ"},
}};

// Counters of time and quantity: a numeral before them counts (一日 イチニチ, not the
// place ヒトイチ), where before others it may be part of a name (九段 クダン).
constexpr std::u16string_view CountingCounters =
    u"日月年時分秒回人名本個円歳才枚台度週倍件杯冊匹頭泊階";

// What a road (道) may lead to in a stop name: 銀閣寺道, 八幡宮道, 駅道.
constexpr std::u16string_view Landmarks = u"寺宮社院堂城園駅滝池";

bool isCounter(const Morpheme& word)
{
    return word.isSuffix() && word.feature(2) == u"助数詞";
}

// The path words i.. that together are written text, if any; returns one past the last.
std::optional<std::size_t> wordsWriting(const Analysis& a, std::size_t i, std::u16string_view text)
{
    const qsizetype begin = a.path[i].begin;
    for (std::size_t j = i; j < a.path.size(); ++j) {
        const qsizetype length = a.path[j].end() - begin;
        if (length > qsizetype(text.size()))
            return std::nullopt;
        if (length == qsizetype(text.size()))
            return QStringView(a.text).mid(begin, length) == QStringView(text)
                       ? std::optional<std::size_t>(j + 1)
                       : std::nullopt;
    }
    return std::nullopt;
}

// A place name of the dictionary that covers the path words i..j-1 (two or more nouns,
// not numbers alone, not before a counter), the longest one, of these the likeliest.
// Returns j and the word.
std::optional<std::pair<std::size_t, const Morpheme*>> wholeName(const Analysis& a, std::size_t i)
{
    std::optional<std::pair<std::size_t, const Morpheme*>> best;
    for (const Morpheme& word : a.placeNamesAt[i]) {
        if (!word.isPlaceName() || word.pronunciation.isEmpty())
            continue;
        std::size_t j = i;
        bool nouns = true;
        bool numbersOnly = true;
        bool counts = false;
        while (j < a.path.size() && a.path[j].end() <= word.end()) {
            const Morpheme& part = a.path[j];
            // A prefix may start the name (大 + 街道: 大街道 オオカイドウ).
            nouns = nouns && (part.isNoun() || (j == i && part.feature(0) == u"接頭詞"));
            numbersOnly = numbersOnly && part.isNumber();
            counts = counts || (j > i && a.path[j - 1].isNumber() && isCounter(part) &&
                                CountingCounters.find(a.text.at(part.begin).unicode()) !=
                                    std::u16string_view::npos);
            ++j;
        }
        if (j < i + 2 || a.path[j - 1].end() != word.end() || !nouns || numbersOnly || counts)
            continue;
        if (j < a.path.size() && isCounter(a.path[j]))
            continue;
        if (!best || j > best->first || (j == best->first && word.cost < best->second->cost))
            best = std::make_pair(j, &word);
    }
    // A name that starts with a numeral and is a common word too (百合 ユリ) is read as that
    // word where one of the names has its reading, not as the rarer place (百合 モマエ).
    if (best && a.path[i].isNumber()) {
        const qsizetype end = best->second->end();
        for (const Morpheme& noun : a.placeNamesAt[i]) {
            if (!noun.isNoun() || noun.feature(1) != u"一般" || noun.end() != end)
                continue;
            for (const Morpheme& name : a.placeNamesAt[i]) {
                if (name.isPlaceName() && name.end() == end &&
                    name.pronunciation == noun.pronunciation)
                    best->second = &name;
            }
        }
    }
    return best;
}

bool endsWithLandmark(QStringView written)
{
    return !written.isEmpty() && QStringView(Landmarks).contains(written.back());
}

} // namespace

std::vector<Piece> read(const Analysis& a)
{
    std::vector<Piece> pieces;
    // The piece before is a name, or a noun a name ends with (旭, 銀閣寺, 公園).
    bool afterName = false;
    const auto append = [&](Piece piece, bool name) {
        pieces.push_back(std::move(piece));
        afterName = name;
    };
    // A suffix whose reading a rule changed joins the name before it, as one word.
    const auto joinSuffix = [&](const Morpheme& word, const QString& kana) {
        Piece& name = pieces.back();
        name.length = word.end() - name.begin;
        name.kana += kana;
        name.byRule = true;
        afterName = true;
    };
    const QStringView text(a.text);
    std::size_t i = 0;
    while (i < a.path.size()) {
        const Morpheme& word = a.path[i];
        const QStringView written = text.mid(word.begin, word.length);

        bool fixed = false;
        for (const Fixed& name : FixedNames) {
            if (const std::optional<std::size_t> next = wordsWriting(a, i, name.written)) {
                append({word.begin, qsizetype(name.written.size()),
                        QString::fromUtf16(name.reading.data(), qsizetype(name.reading.size())),
                        true, true},
                       true);
                i = *next;
                fixed = true;
                break;
            }
        }
        if (fixed)
            continue;

        if (const auto whole = wholeName(a, i)) {
            const Morpheme& name = *whole->second;
            append({name.begin, name.length, name.pronunciation, true, true}, true);
            i = whole->first;
            continue;
        }

        // ヶ between the kanji of a name is ガ (鶴ヶ城 ツルガジョウ), with the word after it.
        if ((written == u"ヶ" || written == u"ケ") && afterName && !pieces.empty() &&
            pieces.back().known && word.end() < text.size() && i + 1 < a.path.size() &&
            KanaText::isKanji(text.at(word.begin - 1)) && KanaText::isKanji(text.at(word.end())) &&
            !a.path[i - 1].isNumber() && !a.path[i + 1].pronunciation.isEmpty()) {
            joinSuffix(word, QStringLiteral("ガ"));
            joinSuffix(a.path[i + 1], a.path[i + 1].pronunciation);
            i += 2;
            continue;
        }

        // 橋 after a name written in kana is native, never キョウ (はりまや橋 ハリマヤバシ).
        if (written.size() > 1 && written.endsWith(u'橋') &&
            KanaText::isKana(written.at(written.size() - 2)) &&
            (word.pronunciation.endsWith(u"キョウ") || word.pronunciation.endsWith(u"キョー"))) {
            QString kana = word.pronunciation;
            kana.chop(3);
            append({word.begin, word.length, kana + QStringLiteral("バシ"), true, true}, true);
            ++i;
            continue;
        }

        // A name of the dictionary read with 橋 バシ or ハシ keeps that reading as ours: Open
        // JTalk's own analysis splits some of them before a pause and reads 橋 キョウ (旭橋).
        if (word.isPlaceName() && written.size() > 1 && written.endsWith(u'橋') &&
            (word.pronunciation.endsWith(u"バシ") || word.pronunciation.endsWith(u"ハシ"))) {
            append({word.begin, word.length, word.pronunciation, true, true}, true);
            ++i;
            continue;
        }

        const bool known = !word.pronunciation.isEmpty();
        if (afterName && known && !pieces.empty() && pieces.back().known) {
            const QStringView pronunciation(word.pronunciation);
            const QChar before = text.at(word.begin - 1);
            std::optional<QString> kana;
            if (written == u"橋" && word.isSuffix() && pronunciation.startsWith(u"キョ"))
                kana = QStringView(u"のノケヶ").contains(before) ? QStringLiteral("ハシ")
                                                                 : QStringLiteral("バシ");
            else if (written == u"道" && word.isNoun() && pronunciation != u"ミチ" &&
                     endsWithLandmark(text.mid(pieces.back().begin, pieces.back().length)))
                kana = QStringLiteral("ミチ");
            else if (written == u"前" && pronunciation == u"ゼン")
                kana = QStringLiteral("マエ");
            // The dictionary has 口 after a name right; the rule makes the reading ours, since
            // Open JTalk's own analysis takes the two as one Sino-Japanese word (峠口 トウゲコウ).
            else if (written == u"口" && word.isSuffix() && pronunciation == u"グチ")
                kana = QStringLiteral("グチ");
            else if ((written == u"通り" || written == u"通") && pronunciation == u"トーリ")
                kana = QStringLiteral("ドーリ");
            else if (written == u"下" && word.isSuffix() && pronunciation == u"カ" &&
                     (i + 1 == a.path.size() || !a.path[i + 1].isNoun()))
                kana = QStringLiteral("シタ");
            if (kana) {
                joinSuffix(word, *kana);
                ++i;
                continue;
            }
        }
        if (afterName && !pieces.empty() && pieces.back().known) {
            const std::optional<std::size_t> next = wordsWriting(a, i, u"入口");
            if (next && (*next > i + 1 || word.pronunciation != u"イリグチ")) {
                joinSuffix(a.path[*next - 1], QStringLiteral("イリグチ"));
                i = *next;
                continue;
            }
        }
        append({word.begin, word.length, word.pronunciation, false, known}, word.isNoun());
        ++i;
    }
    return pieces;
}

} // namespace PlaceNames
