#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Written forms and their readings in katakana, for words the dictionary reads wrong
// (お降り オオリ) and for local stop names. Text form: one entry a line,
// "written<TAB>reading"; "#" starts a comment line. The longest written form that matches
// wins; a later entry for the same written form replaces an earlier one.
//
// The encoding is decided once for the whole file, so that one stray byte cannot change
// how every other line reads: a byte-order mark says it (UTF-8 or UTF-16); without one
// the file is UTF-8, unless it is not valid UTF-8 and is valid code page 932 (a table
// written on a Japanese Windows system). A line that is not valid in the file's encoding
// is left out and reported with its number; the other lines are kept.
class ReadingTable
{
public:
    static constexpr qint64 MaxFileBytes = 1 << 20;
    // Bounds of one entry, far above any name: a reading holds at most this many kana,
    // a written form at most this many characters.
    static constexpr qsizetype MaxReadingLength = 64;
    static constexpr qsizetype MaxWrittenLength = 64;

    struct Entry
    {
        QString written; // compatibility-normalised
        QString reading; // katakana
    };

    // Reads the text form. Lines that are not entries are listed in problems (with their
    // line number) and left out; the rest is kept. Time linear in the size of bytes.
    static ReadingTable parse(const QByteArray& bytes, QStringList* problems = nullptr);
    // A regular file of at most MaxFileBytes; an absent file gives an empty table. A file
    // that cannot be read is one problem, told without the file's name.
    static ReadingTable readFile(const QString& path, QStringList* problems = nullptr);

    // False, and nothing added, when either text is empty or beyond its bound.
    bool add(const QString& written, const QString& reading);
    bool isEmpty() const { return m_entries.empty(); }
    qsizetype size() const { return qsizetype(m_entries.size()); }

    // The longest entry whose written form starts text at pos; nullptr for none.
    const Entry* match(QStringView text, qsizetype pos) const;

private:
    // Adds or replaces an entry whose written form is normalised and within the bounds.
    void insert(const QString& written, const QString& reading);

    struct ViewHash
    {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view v) const
        {
            return std::hash<std::u16string_view>{}(v);
        }
    };

    std::vector<Entry> m_entries;
    // Each written form, to its entry.
    std::unordered_map<std::u16string, std::size_t, ViewHash, std::equal_to<>> m_index;
    // For each first character, the lengths of the written forms it starts: bit n - 1
    // for length n.
    QHash<QChar, quint64> m_lengths;
};
