#pragma once

#include "speech/KanjiReadings.h"
#include "speech/ReadingTable.h"
#include "speech/SpokenText.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

struct Analysis;

// Turns an announcement into the katakana the synthesiser speaks. In this order, at each
// place of the text: the user's reading table, the reading table shipped with the
// program, numbers with their counters, Latin letters spelled out; what is left goes to
// the morphological dictionary, whose pronunciation field gives the kana (は → ワ), and
// whose words the place-name rules correct where stop names need it (旭 + 橋 アサヒバシ).
// Text in kana only is spoken as written. Not thread-safe: one reader per thread.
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

    // The text in spans, each with its kana and where the reading came from.
    SpokenText speak(const QString& text);
    // The kana only: speak(text).kana().
    QString read(const QString& text) { return speak(text).kana(); }

    // Reads the user table again when its file has changed since it was last read.
    void refreshUserTable();
    const ReadingTable& userTable() const { return m_user; }

    // The table shipped with the program (speech/readings.tsv, built in).
    static const ReadingTable& shippedTable();

private:
    struct Dictionary;
    class SpanList;
    explicit KanaReader(std::unique_ptr<Dictionary> dictionary, QString userTablePath);
    Analysis analyse(const QString& text);
    // True when the dictionary holds a place name that starts at text[pos] and is longer
    // than longerThan.
    bool placeNameAt(const QString& text, qsizetype pos, qsizetype longerThan);
    // Reads text that no table and no number rule took, into spans.
    void readWithDictionary(const QString& text, SpanList& spans);
    // A kanji that no word of the dictionary holds on its own: its reading from the kanji
    // dictionary. inCompound: it stands among other unknown kanji, where its Chinese
    // reading fits better than the native one the dictionary gives a lone kanji.
    QString kanjiReading(QChar kanji, bool inCompound);

    std::unique_ptr<Dictionary> m_dictionary;
    // Read at the first kanji that needs it.
    std::optional<KanjiReadings> m_kanji;
    QString m_userPath;
    ReadingTable m_user;
    QDateTime m_userStamp;
    qint64 m_userSize = -1;
};
