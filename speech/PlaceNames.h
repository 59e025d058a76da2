#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One word of the morphological dictionary's analysis of a piece of text.
struct Morpheme
{
    qsizetype begin = 0;   // where it starts in the analysed text (UTF-16 units)
    qsizetype length = 0;  // how much of it it takes
    QString pronunciation; // katakana; empty for a word the dictionary does not know
    // 品詞, 細分類 1 to 3, 活用型, 活用形, 原形, 読み, 発音.
    QStringList features;
    int cost = 0; // the word's own cost in the dictionary: the lower, the likelier

    qsizetype end() const { return begin + length; }
    QStringView feature(int i) const
    {
        return i < features.size() ? QStringView(features.at(i)) : QStringView();
    }
    bool isNoun() const { return feature(0) == u"名詞"; }
    bool isSuffix() const { return isNoun() && feature(1) == u"接尾"; }
    bool isNumber() const { return isNoun() && feature(1) == u"数"; }
    // A proper noun the dictionary lists as a place or a thing (not a person's name).
    bool isPlaceName() const
    {
        return isNoun() && feature(1) == u"固有名詞" &&
               (feature(2) == u"地域" || feature(2) == u"一般");
    }
};

// The dictionary's analysis of a piece of text: its best reading word by word, and the
// place names of the dictionary that begin where each of those words begins, whatever the
// best reading took (where that word is a numeral, the common nouns as well).
struct Analysis
{
    QString text;
    std::vector<Morpheme> path;
    std::vector<std::vector<Morpheme>> placeNamesAt; // one list for each word of path
};

// Readings of the parts of stop names that the dictionary's best reading gets wrong,
// worked out from its analysis:
// - a name the dictionary knows as one word is read as that word where the best reading
//   split it (旭 + 橋 キョウ → 旭橋 アサヒバシ, 錦糸 + 町 マチ → 錦糸町 キンシチョウ), which
//   settles 町 as マチ or チョウ wherever the dictionary knows the whole name; so is a
//   numeral with what follows it (九 + 段 → 九段 クダン), unless that is a counter of time
//   or quantity (一日 stays イチニチ), as the common word it writes where it is one too
//   (百 + 合 → 百合 ユリ, not the rare place モマエ);
// - 上丁, 中丁, 下丁 カミチョウ, ナカチョウ, シモチョウ;
// - after a name: 橋 バシ (ハシ after の, ノ, ケ, ヶ; バシ after kana, also where the
//   dictionary has キョウ: はりまや橋; a name it reads so as a whole stays so: 旭橋), 前 マエ, 口
//   グチ, 入口 イリグチ, 通り ドオリ, ヶ ガ (鶴ヶ城); 道 ミチ after a temple, shrine, station or
//   the like (銀閣寺道, 八幡宮道); 下 シタ at the end of a name (兼六園下).
// What the dictionary does not know of a name (小伝馬町) the user's reading table settles.
namespace PlaceNames {

struct Piece
{
    qsizetype begin = 0;
    qsizetype length = 0;
    QString kana;        // empty for a word the dictionary does not know
    bool byRule = false; // a rule above chose the reading
    bool known = true;   // the dictionary knows the word
};

// The analysis read as pieces that cover its text, in order.
std::vector<Piece> read(const Analysis& analysis);

} // namespace PlaceNames
