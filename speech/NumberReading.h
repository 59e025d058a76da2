#pragma once

#include <QString>
#include <QStringView>

// Numbers in announcements read as Japanese numerals, with the sound changes that the
// counter after them brings: 3番 サンバン, 12系統 ジュウニケイトウ, 300円 サンビャクエン,
// 1番線 イチバンセン, 6分 ロップン, 8000 ハッセン.
namespace NumberReading {

// A number read at text[pos...]: how many characters it took (digits, the counter after
// them, if any) and its reading. length 0 when text[pos] starts no number.
struct Match
{
    qsizetype length = 0;
    QString reading;
};

// Reads the ASCII digits at pos, with thousands separators ("1,000"), a decimal part
// ("1.5") and a counter after them when one is known. Digits with a leading zero
// ("012") and very long ones are read digit by digit.
Match read(QStringView text, qsizetype pos);

// A number in kanji numerals (一, 十, 三百 …) at pos, taken only when an address or sign
// counter follows it (一丁目 イッチョウメ, 三番 サンバン, 十二系統): elsewhere kanji
// numerals belong to words that the dictionary reads better (一日, 三日月).
Match readKanji(QStringView text, qsizetype pos);

// The plain reading of a whole number from 0 up to 10^16 - 1.
QString reading(qint64 number);

} // namespace NumberReading
