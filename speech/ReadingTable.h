#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Written forms and their readings in katakana, for words the dictionary reads wrong
// (お降り オオリ) and for local stop names. Text form: one entry a line,
// "written<TAB>reading", UTF-8 (or code page 932); "#" starts a comment line. The
// longest written form that matches wins.
class ReadingTable
{
public:
    static constexpr qint64 MaxFileBytes = 1 << 20;

    struct Entry
    {
        QString written; // compatibility-normalised
        QString reading; // katakana
    };

    // Reads the text form. Lines that are not entries are listed in problems (with their
    // line number) and left out; the rest is kept.
    static ReadingTable parse(const QByteArray& bytes, QStringList* problems = nullptr);
    // A regular file of at most MaxFileBytes; an absent file gives an empty table.
    static ReadingTable readFile(const QString& path, QStringList* problems = nullptr);

    void add(const QString& written, const QString& reading);
    bool isEmpty() const { return m_byFirst.isEmpty(); }
    qsizetype size() const { return m_size; }

    // The longest entry whose written form starts text at pos; nullptr for none.
    const Entry* match(QStringView text, qsizetype pos) const;

private:
    // Entries by their first character, longest first.
    QHash<QChar, std::vector<Entry>> m_byFirst;
    qsizetype m_size = 0;
};
