/*
 * Reads a table of written forms and their kana readings, and finds the longest written form that
 * starts at a given place in a text. Bytes go from readFile through parse to linesOf, which picks
 * the encoding and decodes; good lines reach insert, bad ones are reported and skipped. add
 * reaches insert by its own checks. insert keeps three members in step, which match relies on: the
 * entries, an index from written form to entry position, and, for each first character, a bit mask
 * of the lengths in use. Keys are normalized but match compares its text as given, so that text
 * has to be in the same form.
 */
#include "speech/ReadingTable.h"

#include "base/Cp932.h"
#include "base/RegularFile.h"
#include "speech/KanaText.h"

#include <QStringDecoder>

#include <algorithm>
#include <bit>

static_assert(ReadingTable::MaxWrittenLength <= 64, "a written form's length is one bit of 64");

namespace {

enum class Encoding
{
    Utf8,
    Utf16,
    Cp932
};

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The text itself is not used: the decoder has to run for hasError to say anything.
    const QString text = utf8(bytes);
    return !utf8.hasError();
}

bool isCp932(const QByteArray& bytes)
{
    // The decoder makes U+FFFD of every byte that forms no character; code page 932 has
    // no U+FFFD of its own.
    return !Cp932::decode(bytes).contains(QChar::ReplacementCharacter);
}

// The encoding of the whole file, and the bytes after its byte-order mark.
Encoding encodingOf(QByteArray& bytes)
{
    // The mark settles the encoding, even if some lines turn out to be invalid; those are then
    // refused one by one.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        return Encoding::Utf8;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16; // the decoder reads the mark and drops it
    // Plain ASCII is valid UTF-8 and stays so. A file that is valid in neither encoding is taken
    // as UTF-8 as well, so that just its broken lines are lost, not the whole table.
    return !isUtf8(bytes) && isCp932(bytes) ? Encoding::Cp932 : Encoding::Utf8;
}

// The file's lines as text. A line that is not valid in the encoding is a null string,
// or an empty one when it is a comment: a comment holds what it likes.
QStringList linesOf(QByteArray bytes)
{
    QStringList lines;
    const Encoding encoding = encodingOf(bytes);
    if (encoding == Encoding::Utf16) {
        QStringDecoder utf16(QStringDecoder::Utf16);
        QString text = utf16(bytes);
        if (text.startsWith(QChar::ByteOrderMark))
            text.remove(0, 1);
        // Split after decoding, not before: in UTF-16 a 0x0A byte can be half of another
        // character, such as 上 (U+4E0A).
        for (const QString& line : text.split(u'\n')) {
            const bool bad = line.contains(QChar::ReplacementCharacter);
            // The empty literal is not null, and parse tells the two apart with isNull: null is
            // reported, empty is passed over.
            lines << (!bad                              ? line
                      : line.trimmed().startsWith(u'#') ? QStringLiteral("")
                                                        : QString());
        }
        return lines;
    }
    if (encoding == Encoding::Cp932)
        return Cp932::decode(bytes).split(u'\n'); // valid throughout, or it would be UTF-8
    // A newline byte is never part of a longer character.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // With <= the loop also runs when start equals the size, so a file ending in a newline gives a
    // last empty line, as split does. It ends because the last line sets start to size + 1.
    for (qsizetype start = 0; start <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
        start = end + 1;
        // Clears the error flag and any unfinished character of the line before, so that a bad
        // byte spoils its own line and not the ones after it.
        utf8.resetState();
        const QString text = utf8(line);
        lines << (!utf8.hasError()                 ? text
                  : line.trimmed().startsWith('#') ? QStringLiteral("")
                                                   : QString());
    }
    return lines;
}

bool isKanaReading(QStringView reading)
{
    // all_of is true for an empty range, hence the separate test for emptiness.
    return !reading.isEmpty() && std::all_of(reading.begin(), reading.end(), [](QChar c) {
        return KanaText::isKatakana(c) || c == u'、' || c == u'。';
    });
}

} // namespace

ReadingTable ReadingTable::parse(const QByteArray& bytes, QStringList* problems)
{
    // Takes the line's index from 0 and reports it counted from 1; problems may be null.
    const auto problem = [problems](qsizetype line, const QString& what) {
        if (problems)
            problems->append(QStringLiteral("%1 行目: %2").arg(line + 1).arg(what));
    };
    ReadingTable table;
    const QStringList lines = linesOf(bytes);
    table.m_entries.reserve(std::size_t(lines.size()));
    table.m_index.reserve(std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.isNull()) {
            problem(i, QStringLiteral("ファイルの文字コードでは読めない文字があります"));
            continue;
        }
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // The first tab divides the line. Without one both parts stay empty, and the line is
        // refused below as having the wrong form.
        const qsizetype tab = line.indexOf(u'\t');
        const QString written =
            tab < 0 ? QString() : KanaText::normalized(line.left(tab).trimmed());
        // Converted before the check, so isKanaReading and the length limit see the reading as it
        // will be stored.
        const QString reading =
            tab < 0 ? QString() : KanaText::toKatakana(line.mid(tab + 1).trimmed());
        if (written.isEmpty() || !isKanaReading(reading))
            problem(i, QStringLiteral("「表記<TAB>読み（かな）」の形ではありません"));
        else if (written.size() > MaxWrittenLength)
            problem(i, QStringLiteral("表記が %1 文字を超えています").arg(MaxWrittenLength));
        else if (reading.size() > MaxReadingLength)
            problem(i, QStringLiteral("読みが %1 文字を超えています").arg(MaxReadingLength));
        else
            table.insert(written, reading);
    }
    return table;
}

ReadingTable ReadingTable::readFile(const QString& path, QStringList* problems)
{
    const RegularFile::Read file = RegularFile::read(path, MaxFileBytes);
    switch (file.status) {
    // A missing file is an empty table and no problem; the other failures are reported.
    case RegularFile::Status::Missing:
        return {};
    case RegularFile::Status::Ok:
        // A file over the limit is not parsed in part: it leaves the switch for the message below
        // and gives an empty table.
        if (!file.truncated())
            return parse(file.bytes, problems);
        break;
    case RegularFile::Status::OpenFailed:
    case RegularFile::Status::ReadFailed:
    case RegularFile::Status::NotRegular:
        if (problems)
            problems->append(RegularFile::failureText(file.status, file.errorString));
        return {};
    }
    if (problems)
        problems->append(QStringLiteral("%1 バイトを超えています").arg(MaxFileBytes));
    return {};
}

bool ReadingTable::add(const QString& written, const QString& reading)
{
    // The limits apply to the normalized key, since insert depends on its length. Unlike in parse,
    // the reading is stored as it comes, with no conversion or kana check.
    const QString key = KanaText::normalized(written);
    if (key.isEmpty() || key.size() > MaxWrittenLength || reading.isEmpty() ||
        reading.size() > MaxReadingLength)
        return false;
    insert(key, reading);
    return true;
}

// The key must hold 1 to MaxWrittenLength units: front() needs a first character, and the shift
// below needs a length from 1 to 64.
void ReadingTable::insert(const QString& key, const QString& reading)
{
    const std::u16string_view view(reinterpret_cast<const char16_t*>(key.utf16()),
                                   std::size_t(key.size()));
    // A repeated written form takes the later reading in place; its position and length bit stay
    // right as they are.
    if (const auto same = m_index.find(view); same != m_index.end()) {
        m_entries[same->second].reading = reading;
        return;
    }
    // The size before push_back is the position the new entry will get, so these two lines must
    // keep their order. The index holds its own copy of the key, as the view ends with the
    // caller's string.
    m_index.emplace(std::u16string(view), m_entries.size());
    m_entries.push_back(Entry{key, reading});
    // Length n is bit n - 1: 銀閣寺 sets bit 2 under 銀.
    m_lengths[key.front()] |= quint64(1) << (key.size() - 1);
}

// The result points into m_entries, so it must not be kept across an insert, which may move the
// entries.
const ReadingTable::Entry* ReadingTable::match(QStringView text, qsizetype pos) const
{
    if (pos >= text.size())
        return nullptr;
    // No bits for a first character that starts no written form, so the loop is skipped.
    quint64 lengths = m_lengths.value(text.at(pos));
    const std::u16string_view rest(reinterpret_cast<const char16_t*>(text.utf16()) + pos,
                                   std::size_t(text.size() - pos));
    // Longest first: one look-up for each length that some written form has.
    while (lengths) {
        // The highest set bit is the longest length left: for lengths 2 and 3 the mask is 6, with
        // 61 leading zeros, which gives bit 2 and so length 3; once that is cleared, length 2
        // follows.
        const int bit = 63 - std::countl_zero(lengths);
        lengths &= ~(quint64(1) << bit);
        const std::size_t length = std::size_t(bit) + 1;
        // Too long for what is left of the text, but a shorter form may still fit.
        if (length > rest.size())
            continue;
        // The mask tells just that some form with this first character has this length; the index
        // decides whether it is this one.
        if (const auto it = m_index.find(rest.substr(0, length)); it != m_index.end())
            return &m_entries[it->second];
    }
    return nullptr;
}
