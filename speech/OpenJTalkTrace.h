#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// What Open JTalk writes with -ot: its analysis of the text (one line per word, the
// pronunciation in the tenth field) and the labels it synthesised (one line per phoneme,
// start and end in units of 100 ns). Read to know what the engine said, not what we asked.
namespace OpenJTalkTrace {

struct Word
{
    QString written;
    QString pronunciation; // katakana with the accent marks removed; "、" for a pause
};

struct Phoneme
{
    qint64 start = 0; // 100 ns units
    qint64 end = 0;
    QString name; // "a", "k", "U" (devoiced u), "cl", "N", "pau", "sil", …
};

struct Trace
{
    QList<Word> words;
    QList<Phoneme> phonemes;
};

// nullptr-like empty optional when the text holds no analysis section.
std::optional<Trace> parse(QStringView text);

// The kana the words are spoken as: each word's pronunciation, a pause as "、", or "。"
// where the written text ends a sentence; no pause at the start, never two in a row.
QString kana(const QList<Word>& words);

} // namespace OpenJTalkTrace
