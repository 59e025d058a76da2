#include "speech/ReadingTable.h"

#include "base/Cp932.h"
#include "speech/KanaText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

ReadingTable ReadingTable::parse(const QByteArray& bytes, QStringList* problems)
{
    // UTF-8 unless the bytes are not UTF-8: a table written on a Japanese Windows system
    // comes in code page 932.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = Cp932::decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    ReadingTable table;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString written = tab < 0 ? QString() : line.left(tab).trimmed();
        const QString reading =
            KanaText::toKatakana(tab < 0 ? QString() : line.mid(tab + 1).trimmed());
        const bool kanaReading =
            !reading.isEmpty() && std::all_of(reading.begin(), reading.end(), [](QChar c) {
                return KanaText::isKatakana(c) || c == u'、' || c == u'。';
            });
        if (written.isEmpty() || !kanaReading) {
            if (problems)
                problems->append(QStringLiteral("line %1: expected \"written<TAB>reading in "
                                                "kana\"")
                                     .arg(i + 1));
            continue;
        }
        table.add(written, reading);
    }
    return table;
}

ReadingTable ReadingTable::readFile(const QString& path, QStringList* problems)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (!info.isFile() || info.size() > MaxFileBytes) {
        if (problems)
            problems->append(QStringLiteral("%1: not a regular file of at most %2 bytes")
                                 .arg(path)
                                 .arg(MaxFileBytes));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (problems)
            problems->append(path + QStringLiteral(": ") + file.errorString());
        return {};
    }
    return parse(file.read(MaxFileBytes), problems);
}

void ReadingTable::add(const QString& written, const QString& reading)
{
    const QString key = KanaText::normalized(written);
    if (key.isEmpty())
        return;
    std::vector<Entry>& list = m_byFirst[key.front()];
    // A later entry for the same written form replaces the earlier one.
    const auto same =
        std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.written == key; });
    if (same != list.end()) {
        same->reading = reading;
        return;
    }
    const auto place = std::find_if(list.begin(), list.end(),
                                    [&](const Entry& e) { return e.written.size() < key.size(); });
    list.insert(place, Entry{key, reading});
    ++m_size;
}

const ReadingTable::Entry* ReadingTable::match(QStringView text, qsizetype pos) const
{
    if (pos >= text.size())
        return nullptr;
    const auto it = m_byFirst.constFind(text.at(pos));
    if (it == m_byFirst.cend())
        return nullptr;
    const QStringView rest = text.mid(pos);
    for (const Entry& e : *it) {
        if (rest.startsWith(e.written))
            return &e;
    }
    return nullptr;
}
