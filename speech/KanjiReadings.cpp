/*
 * Builds a table that gives a kanji one katakana reading. readFile loads the dictionary, decodes
 * it to a QString and hands it to parse, which works line by line and can also be called on its
 * own. A file that cannot be read, or a missing converter, ends in an empty table rather than an
 * error.
 */
#include "speech/KanjiReadings.h"

#include "base/RegularFile.h"
#include "speech/KanaText.h"

#include <QStringList>

#include <iconv.h>

#include <cerrno>

namespace {

// EUC-JP to text through glibc's converter; a byte it cannot read is passed over.
QString decodeEucJp(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == iconv_t(-1))
        return {};
    // Two EUC-JP bytes give at most three in UTF-8, so twice the input leaves room.
    QByteArray out(bytes.size() * 2 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* to = out.data();
    size_t toLeft = size_t(out.size());
    while (inLeft > 0) {
        // On a bad byte iconv leaves in and inLeft pointing at it, so the loop can step over that
        // one byte and resume.
        if (iconv(cd, &in, &inLeft, &to, &toLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    out.truncate(int(to - out.data()));
    return QString::fromUtf8(out);
}

} // namespace

KanjiReadings KanjiReadings::parse(const QString& text)
{
    KanjiReadings table;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (line.size() < 2 || !KanaText::isKanji(line.front()) || line.at(1) != u' ')
            continue;
        QString kun;
        QString on;
        for (const QStringView field : line.mid(2).split(u' ', Qt::SkipEmptyParts)) {
            // Name readings (after T1, T2) and meanings in braces end the readings.
            if (field.startsWith(u'T') || field.startsWith(u'{'))
                break;
            if (KanaText::isKatakana(field.front())) {
                on = field.toString();
                break;
            }
            // Only the first kun reading is kept, and the scan goes on because an on reading may
            // still follow and wins.
            if (kun.isEmpty() && (KanaText::isHiragana(field.front()) || field.front() == u'-')) {
                QString k = field.toString();
                k.remove(u'-');
                const qsizetype dot = k.indexOf(u'.');
                // The part after the dot is left out: あつ.まる gives アツ.
                kun = KanaText::toKatakana(dot < 0 ? k : k.left(dot));
            }
        }
        const QString reading = on.isEmpty() ? kun : on;
        if (!reading.isEmpty())
            table.m_readings.insert(line.front(), reading);
    }
    return table;
}

KanjiReadings KanjiReadings::readFile(const QString& path)
{
    const RegularFile::Read file = RegularFile::read(path, MaxFileBytes);
    // A file over the size limit is refused whole instead of giving a table with gaps.
    if (!file.ok() || file.truncated())
        return {};
    return parse(decodeEucJp(file.bytes));
}
