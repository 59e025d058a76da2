#pragma once

#include <QHash>
#include <QString>

// One reading for each kanji of the kanji dictionary (KANJIDIC, installed with the
// program's packages): its first on reading in katakana, else its first kun reading. The
// reader falls back on it for a kanji that the morphological dictionary knows only
// inside words, so that no kanji is ever left unspoken.
class KanjiReadings
{
public:
    static constexpr const char* DefaultPath = "/usr/share/edict/kanjidic";
    static constexpr qint64 MaxFileBytes = 8 << 20;

    // Reads the dictionary file (EUC-JP); an absent or unreadable file gives no readings.
    static KanjiReadings readFile(const QString& path);
    // Reads the text form, one kanji a line.
    static KanjiReadings parse(const QString& text);

    // The kanji's reading in katakana; empty when the dictionary has none.
    QString reading(QChar kanji) const { return m_readings.value(kanji); }
    qsizetype size() const { return m_readings.size(); }

private:
    QHash<QChar, QString> m_readings;
};
