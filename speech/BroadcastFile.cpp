#include "speech/BroadcastFile.h"

#include "base/Cp932.h"
#include "base/RegularFile.h"
#include "route/DataIo.h"
#include "route/FareFile.h"

#include <QStringDecoder>

#include <algorithm>

#include <optional>

namespace BroadcastFile {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Reads fields of one line the way sequential input reads them.
class FieldReader
{
public:
    explicit FieldReader(const QString& line)
        : m_line(line)
    {
    }

    // The next field; std::nullopt once the line has no field left.
    std::optional<QString> next()
    {
        if (m_pos > m_line.size())
            return std::nullopt;
        while (m_pos < m_line.size() && isBlank(m_line.at(m_pos)))
            ++m_pos;
        QString field;
        if (m_pos < m_line.size() && m_line.at(m_pos) == QLatin1Char('"')) {
            const qsizetype close = m_line.indexOf(QLatin1Char('"'), m_pos + 1);
            const qsizetype end = close < 0 ? m_line.size() : close;
            field = m_line.mid(m_pos + 1, end - m_pos - 1);
            // Whatever follows the closing quote up to the comma belongs to no field.
            const qsizetype comma = close < 0 ? -1 : m_line.indexOf(QLatin1Char(','), close);
            m_pos = comma < 0 ? m_line.size() + 1 : comma + 1;
            return field;
        }
        const qsizetype comma = m_line.indexOf(QLatin1Char(','), m_pos);
        const qsizetype end = comma < 0 ? m_line.size() : comma;
        field = m_line.mid(m_pos, end - m_pos);
        while (!field.isEmpty() && isBlank(field.back()))
            field.chop(1);
        m_pos = comma < 0 ? m_line.size() + 1 : comma + 1;
        return field;
    }

private:
    const QString& m_line;
    qsizetype m_pos = 0;
};

// A flag field: an empty field reads as 0, as sequential input reads it.
std::optional<qint16> flag(const QString& field, QString* error)
{
    if (field.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong value = field.toLongLong(&ok, 10);
    if (!ok) {
        *error = QStringLiteral("「%1」は整数ではありません").arg(field);
        return std::nullopt;
    }
    if (value < -32768 || value > 32767) {
        *error = QStringLiteral("%1 は -32768 から 32767 までの範囲を外れています").arg(value);
        return std::nullopt;
    }
    return static_cast<qint16>(value);
}

// The lines of the file, without their ends: CR LF, LF and CR each end a line; text after
// the last end is one more line.
struct Lines
{
    std::vector<QByteArray> lines;
    QString error;
};

Lines splitLines(const QByteArray& bytes)
{
    Lines out;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    const auto take = [&](qsizetype end) {
        if (end - start > MaxLineBytes) {
            out.error = QStringLiteral("%1 行目: %2 バイトより長い行です")
                            .arg(out.lines.size() + 1)
                            .arg(MaxLineBytes);
            return false;
        }
        if (int(out.lines.size()) >= MaxLines) {
            out.error = QStringLiteral("%1 行を超えています").arg(MaxLines);
            return false;
        }
        out.lines.push_back(bytes.mid(start, end - start));
        return true;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        if (!take(i))
            return out;
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        take(n);
    return out;
}

} // namespace

namespace {

// Bytes that are valid UTF-8 and not ASCII alone: Shift-JIS text almost never is, as its
// lead bytes 0x81-0x9F are UTF-8 continuation bytes and its kana single bytes.
bool looksLikeUtf8(const QByteArray& line)
{
    if (std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) < 0x80; }))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text is made only when asked for, and the error known only after.
    const QString decoded = decoder.decode(line);
    return !decoder.hasError();
}

} // namespace

QString looksLikeUtf8Text(int line)
{
    return QStringLiteral("%1 行目は UTF-8 の文のようです。放送用データはシフトJIS として読むので、"
                          "このままでは文字化けして話します（シフトJIS で保存するか、先頭に UTF-8 "
                          "の BOM を付けてください）")
        .arg(line);
}

Read parse(const QByteArray& bytes)
{
    Read read;
    static const QByteArray Bom("\xEF\xBB\xBF");
    read.utf8 = bytes.startsWith(Bom);
    Lines lines = splitLines(read.utf8 ? bytes.mid(Bom.size()) : bytes);
    if (!lines.error.isEmpty()) {
        read.error = lines.error;
        return read;
    }
    read.stage = Stage::Counted;
    read.count = int(lines.lines.size());
    if (read.count == 0) {
        read.error = QStringLiteral("ファイルに行がありません");
        return read;
    }
    read.rows.assign(std::size_t(read.count), AnnouncementRow{});

    for (int i = 0; i < read.count; ++i) {
        read.index = i + 1;
        const QByteArray& lineBytes = lines.lines[std::size_t(i)];
        const QString line = read.utf8 ? QString::fromUtf8(lineBytes) : Cp932::decode(lineBytes);
        if (!read.utf8 && read.utf8Line == 0 && looksLikeUtf8(lineBytes))
            read.utf8Line = i + 1;
        AnnouncementRow& row = read.rows[std::size_t(i)];
        const auto failLine = [&](const QString& why) {
            read.error = QStringLiteral("%1 行目: %2").arg(read.index).arg(why);
            return read;
        };
        // A line of blanks only is an announcement with nothing to say.
        if (line.trimmed().isEmpty())
            continue;
        FieldReader fields(line);
        row.Text = *fields.next();
        QString why;
        const std::optional<QString> data = fields.next();
        if (!data)
            return failLine(QStringLiteral("データフラグがありません（一行は 文,データフラグ,"
                                           "サウンドフラグ の三項目です）"));
        const std::optional<qint16> dataFlag = flag(*data, &why);
        if (!dataFlag)
            return failLine(QStringLiteral("データフラグ: ") + why);
        row.DataFlag = *dataFlag;
        const std::optional<QString> sound = fields.next();
        if (!sound)
            return failLine(QStringLiteral("サウンドフラグがありません（一行は 文,データフラグ,"
                                           "サウンドフラグ の三項目です）"));
        const std::optional<qint16> soundFlag = flag(*sound, &why);
        if (!soundFlag)
            return failLine(QStringLiteral("サウンドフラグ: ") + why);
        row.SoundFlag = *soundFlag;
        // Anything after the third field would be read as the next announcement's text
        // and put every later line out of step: the line is refused instead.
        while (const std::optional<QString> extra = fields.next()) {
            if (!extra->trimmed().isEmpty())
                return failLine(QStringLiteral("項目が三つより多くあります（コンマを含む文は "
                                               "\"...\" で囲みます）"));
        }
    }
    read.stage = Stage::Done;
    read.index = read.count;
    return read;
}

Read readFile(const QString& path)
{
    Read read;
    // A pipe or a device would block the read or never end.
    const RegularFile::Read file = RegularFile::read(path, MaxFileBytes);
    if (!file.ok()) {
        read.error = RegularFile::failureText(file.status, file.errorString);
        return read;
    }
    if (file.truncated()) {
        read.error = QStringLiteral("%1 バイトを超えています").arg(MaxFileBytes);
        return read;
    }
    return parse(file.bytes);
}

QString filePath(const QString& folder, const QString& route)
{
    return DataIo::resolveFile(folder + route + QStringLiteral("tp.csv"));
}

QString cleanText(const QString& text)
{
    QString clean = text;
    clean.replace(QLatin1String("\r\n"), QLatin1String(" "));
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    clean.remove(QLatin1Char('"'));
    return clean.trimmed();
}

std::optional<QByteArray> encode(const std::vector<AnnouncementRow>& rows, QString* error)
{
    QByteArray out;
    int number = 0;
    for (const AnnouncementRow& row : rows) {
        ++number;
        const QString text = cleanText(row.Text);
        // Stop names take the same exact test: a text must come back as it was written.
        const std::optional<QByteArray> bytes = FareFile::encodeName(text);
        if (!bytes) {
            *error = QStringLiteral("%1 行目の放送文「%2」にはシフトJIS で表せない文字があります")
                         .arg(number)
                         .arg(text);
            return std::nullopt;
        }
        if (text.contains(QLatin1Char(',')))
            out += '"' + *bytes + '"';
        else
            out += *bytes;
        out += ',' + QByteArray::number(row.DataFlag) + ',' + QByteArray::number(row.SoundFlag) +
               "\r\n";
    }
    return out;
}

} // namespace BroadcastFile
