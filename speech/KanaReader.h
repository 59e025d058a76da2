#pragma once

#include "speech/KanjiReadings.h"
#include "speech/ReadingTable.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace MeCab {
class Tagger;
}

// Turns an announcement into the katakana the synthesiser speaks. In this order, at each
// place of the text: the user's reading table, the reading table shipped with the
// program, numbers with their counters, Latin letters spelled out; what is left goes to
// the morphological dictionary, whose pronunciation field gives the kana (は → ワ). Text
// in kana only is spoken as written. Not thread-safe: one reader per thread.
class KanaReader
{
public:
    static constexpr const char* DictionaryFolder = "/var/lib/mecab/dic/ipadic-utf8";

    // userTablePath: the user's readings.tsv (may be absent, or empty for none). Returns
    // nullptr, with a reason, when the dictionary or its library cannot be loaded.
    static std::unique_ptr<KanaReader>
    create(const QString& userTablePath, QString* error,
           const QString& dictionaryFolder = QString::fromLatin1(DictionaryFolder));
    ~KanaReader();
    KanaReader(const KanaReader&) = delete;
    KanaReader& operator=(const KanaReader&) = delete;

    QString read(const QString& text);

    // Reads the user table again when its file has changed since it was last read.
    void refreshUserTable();
    const ReadingTable& userTable() const { return m_user; }

    // The table shipped with the program (speech/readings.tsv, built in).
    static const ReadingTable& shippedTable();

private:
    explicit KanaReader(std::unique_ptr<MeCab::Tagger> tagger, QString userTablePath);
    // The dictionary's reading of text that no table and no number rule took.
    QString dictionaryReading(const QString& text);
    // A kanji the dictionary knows only inside words: its reading on its own.
    QString kanjiReading(QChar kanji);

    std::unique_ptr<MeCab::Tagger> m_tagger;
    // Read at the first kanji that needs it.
    std::optional<KanjiReadings> m_kanji;
    QString m_userPath;
    ReadingTable m_user;
    QDateTime m_userStamp;
    qint64 m_userSize = -1;
};
