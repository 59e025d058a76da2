#pragma once

#include <QString>
#include <QStringView>

// Small text rules of the readings: kana classes, hiragana to katakana, Latin letters
// spelled the Japanese way, and the last clean-up that leaves only what the synthesiser's
// Japanese voice speaks (katakana, the long-vowel mark, "、" and "。").
namespace KanaText {

bool isHiragana(QChar c);
bool isKatakana(QChar c); // the katakana block, ー included
bool isKana(QChar c);
bool isKanji(QChar c);
bool isAsciiLetter(QChar c);
// Marks that end a sentence (。．.!！?？) and blanks and punctuation spoken as a short pause.
bool isStop(QChar c);
bool isPause(QChar c);

// Half-width kana and full-width digits and letters become their ordinary forms
// (ｶﾞ → ガ, １２ → 12, ＪＲ → JR), as compatibility normalisation gives them.
QString normalized(const QString& text);

// True when text holds kana only (with blanks and punctuation): it is spoken as written.
bool isKanaOnly(QStringView text);

// ひらがな → ヒラガナ; everything else as it is.
QString toKatakana(QStringView text);

// JR → ジェイアール, NHK → エヌエイチケイ (either case).
QString spellLatin(QStringView letters);

// The katakana the synthesiser is given: hiragana as katakana, small ヵ ヶ ヮ as their
// full forms, iteration marks repeated, a long-vowel mark kept only after kana, stops
// and pauses as "。" and "、" (never two in a row, none at the start), anything else
// dropped.
QString speakable(QStringView kana);

} // namespace KanaText
