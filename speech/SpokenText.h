#pragma once

#include <QList>
#include <QString>

// What the reader makes of an announcement: the text cut into spans, each with the kana it
// is spoken as and where that reading came from. A synthesiser with a language analysis of
// its own is given the kana of the fixed spans (our tables and rules know those better)
// and the written text of those the dictionary read, so that ordinary words keep their
// natural accent (SpeechInput). A synthesiser that speaks kana only is given kana(), the
// spans' kana one after another.
struct SpokenSpan
{
    enum class Source
    {
        UserTable,    // the user's readings.tsv
        ShippedTable, // the table built into the program
        PlaceName, // a rule for the parts of stop names (上丁 カミチョウ, 旭橋 アサヒバシ)
        Number,       // digits or kanji numerals with their counter (3番 サンバン)
        Letters,      // Latin letters spelled out (JR ジェイアール)
        Kana,         // a text written in kana only, spoken as written
        Pause,        // blanks and punctuation; kana is "、", "。" or nothing
        Dictionary,   // the morphological dictionary read it
        KanjiByKanji, // a word no dictionary knows, read one kanji at a time
    };

    QString written; // the text of the span, compatibility-normalised
    QString kana;    // katakana, "、" and "。" only; may be empty (a pause at the start)
    Source source = Source::Dictionary;

    // True when our own readings decided the kana; false when the dictionary read the span
    // (or guessed it kanji by kanji), which another analysis may do as well or better.
    bool fixed() const { return source != Source::Dictionary && source != Source::KanjiByKanji; }

    bool operator==(const SpokenSpan&) const = default;
};

struct SpokenText
{
    // The most kana one text is spoken as, and the most characters of it that are read:
    // several minutes of speech, far more than any announcement holds. What lies beyond is
    // not spoken (cut is then true), so that no text or table can make the reading grow
    // without bound.
    static constexpr qsizetype MaxLength = 4096;

    QList<SpokenSpan> spans;
    bool cut = false;

    // The kana of every span, in order: what a synthesiser that speaks kana is given.
    QString kana() const
    {
        QString out;
        for (const SpokenSpan& span : spans)
            out += span.kana;
        return out;
    }

    QString written() const
    {
        QString out;
        for (const SpokenSpan& span : spans)
            out += span.written;
        return out;
    }
};
