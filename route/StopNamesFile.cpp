#include "route/StopNamesFile.h"

#include "base/Cp932.h"
#include "base/CsvLine.h"
#include "base/RegularFile.h"
#include "route/DataIo.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QByteArray Utf8Mark("\xEF\xBB\xBF");
const QStringList Header = {QStringLiteral("name"), QStringLiteral("kana"),
                            QStringLiteral("english")};

bool hasKanji(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        // The unified ideographs, their extension A, and the compatibility ideographs.
        if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
            (c >= 0xF900 && c <= 0xFAFF) || c == U'々')
            return true;
    }
    return false;
}

// A name as the fare file stores it: what its code page 932 form reads back as.
QString fareFileForm(const QString& name)
{
    return Cp932::decode(Cp932::encodeLossy(name));
}

// Text with characters beyond ASCII that is valid UTF-8 throughout: code page 932 text
// almost never is.
bool looksLikeUtf8(const QByteArray& bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
        return false;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

QString line(int number, const QString& why)
{
    return QStringLiteral("%1行目: %2").arg(number).arg(why);
}

QString quotedIfNeeded(QString field)
{
    field.replace(QLatin1String("\r\n"), QLatin1String(" "));
    field.replace(u'\r', u' ');
    field.replace(u'\n', u' ');
    return CsvLine::quoted(field);
}

} // namespace

namespace StopNamesFile {

QString hiragana(const QString& kana)
{
    QString out = kana;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x30A1 && u <= 0x30F6)
            c = QChar(char16_t(u - 0x60));
    }
    return out;
}

QString usableKana(const QString& reading)
{
    const QString kana = hiragana(reading.trimmed());
    return hasKanji(kana) || !Cp932::encode(kana) || kana.size() > MaxFieldChars ? QString() : kana;
}

std::vector<StopNameForms> rowsFor(const std::vector<StopNameForms>& stops)
{
    std::vector<StopNameForms> rows;
    QHash<QString, bool> seen;
    for (const StopNameForms& stop : stops) {
        StopNameForms row{stop.name, usableKana(stop.kana), plainEnglish(stop.english)};
        if (row.english.size() > MaxFieldChars)
            row.english.clear();
        if (row.name.isEmpty() || row.name.size() > MaxFieldChars ||
            (row.kana.isEmpty() && row.english.isEmpty()))
            continue;
        const QString key = fareFileForm(row.name);
        if (seen.contains(key))
            continue;
        seen.insert(key, true);
        rows.push_back(row);
    }
    return rows;
}

QString plainEnglish(const QString& english)
{
    QString folded;
    for (const QChar c : english.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        switch (c.unicode()) {
        case u'\u2018':
        case u'\u2019':
            folded += u'\'';
            continue;
        case u'\u201C':
        case u'\u201D':
            folded += u'"';
            continue;
        case u'\u2010':
        case u'\u2011':
        case u'\u2013':
        case u'\u2014':
            folded += u'-';
            continue;
        default:
            break;
        }
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return {};
        folded += c;
    }
    return folded.simplified();
}

Read parse(const QByteArray& bytes)
{
    Read read;
    read.opened = true;
    const bool utf8 = bytes.startsWith(Utf8Mark);
    const QByteArray text = utf8 ? bytes.mid(Utf8Mark.size()) : bytes;
    if (!utf8 && looksLikeUtf8(text)) {
        // Read as code page 932 every name would come out garbled and match no stop.
        read.error =
            QStringLiteral("UTF-8 で書かれているようですが、先頭に BOM がありません。"
                           "UTF-8 なら BOM 付きで、でなければ Shift-JIS で保存してください");
        return read;
    }
    const QList<QByteArray> lines = text.split('\n');

    QStringList fields;
    QHash<QString, int> seen; // each name's key and the line that gave it
    bool firstRow = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.trimmed().isEmpty())
            continue;
        const auto reject = [&](const QString& why) { read.rejected << line(number, why); };
        if (int(read.rows.size()) >= MaxRows) {
            reject(
                QStringLiteral("行が多すぎます（%1行まで）。ここから先は読みません").arg(MaxRows));
            break;
        }
        if (raw.size() > MaxLineBytes) {
            reject(QStringLiteral("行が長すぎます（%1バイトまで）").arg(MaxLineBytes));
            continue;
        }
        QString decoded;
        if (utf8) {
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            decoded = decoder(raw);
            if (decoder.hasError()) {
                reject(QStringLiteral("UTF-8 として読めないバイトがあります"));
                continue;
            }
        } else {
            decoded = Cp932::decode(raw);
            if (decoded.contains(QChar::ReplacementCharacter)) {
                reject(QStringLiteral("Shift-JIS として読めないバイトがあります"));
                continue;
            }
        }
        const CsvLine::Fields split = CsvLine::split(decoded);
        if (!split.closed) {
            reject(QStringLiteral("引用符 \" が閉じていません"));
            continue;
        }
        fields = split.fields;
        for (qsizetype f = 0; f < fields.size(); ++f) {
            if (!split.quoted[f])
                fields[f] = fields[f].trimmed(); // blanks around an unquoted field go
        }
        const bool header = firstRow && fields.size() == Header.size() &&
                            std::equal(fields.begin(), fields.end(), Header.begin(),
                                       [](const QString& a, const QString& b) {
                                           return a.compare(b, Qt::CaseInsensitive) == 0;
                                       });
        firstRow = false;
        if (header)
            continue;
        if (fields.size() < 2 || fields.size() > 3) {
            reject(QStringLiteral("欄は3つ（停留所名,かな,英語名）です。%1つあります")
                       .arg(fields.size()));
            continue;
        }
        StopNameForms row;
        row.name = fields[0].trimmed();
        row.kana = fields[1].trimmed();
        const QString english = fields.value(2).trimmed();
        if (row.name.isEmpty()) {
            reject(QStringLiteral("停留所名がありません"));
            continue;
        }
        if (std::any_of(fields.begin(), fields.end(),
                        [](const QString& f) { return f.size() > MaxFieldChars; })) {
            reject(QStringLiteral("欄が長すぎます（%1文字まで）").arg(MaxFieldChars));
            continue;
        }
        if (hasKanji(row.kana)) {
            reject(QStringLiteral("かなの欄に漢字があります"));
            continue;
        }
        if (!Cp932::encode(row.kana)) {
            reject(QStringLiteral("かなの欄に Shift-JIS で書けない文字があります"));
            continue;
        }
        row.english = plainEnglish(english);
        if (!english.isEmpty() && row.english.isEmpty()) {
            reject(QStringLiteral("英語名は英字、数字、記号で書いてください"));
            continue;
        }
        const QString key = fareFileForm(row.name);
        if (const auto same = seen.constFind(key); same != seen.constEnd()) {
            reject(QStringLiteral("「%1」は%2行目にもあります（そちらを使います）")
                       .arg(row.name)
                       .arg(*same));
            continue;
        }
        seen.insert(key, number);
        read.rows.push_back(row);
    }
    return read;
}

Read readFile(const QString& path)
{
    Read read;
    const RegularFile::Read file = RegularFile::read(path, MaxFileBytes + 1);
    switch (file.status) {
    case RegularFile::Status::Ok:
        break;
    case RegularFile::Status::Missing:
        return read;
    case RegularFile::Status::NotRegular:
        read.error = QStringLiteral("%1 はファイルではありません").arg(path);
        return read;
    case RegularFile::Status::OpenFailed:
    case RegularFile::Status::ReadFailed:
        read.error = QStringLiteral("%1 を読めません: %2").arg(path, file.errorString);
        return read;
    }
    if (file.fileSize > MaxFileBytes) {
        read.error =
            QStringLiteral("%1 は大きすぎます（%2バイトまで）").arg(path).arg(MaxFileBytes);
        return read;
    }
    return parse(file.bytes);
}

QString filePath(const QString& folder, const QString& route)
{
    return DataIo::resolveFile(DataIo::withSeparator(folder) + route + QStringLiteral("names.csv"));
}

QByteArray encode(const std::vector<StopNameForms>& rows)
{
    QString text = Header.join(u',') + QStringLiteral("\r\n");
    for (const StopNameForms& row : rows)
        text += quotedIfNeeded(row.name) + u',' + quotedIfNeeded(row.kana) + u',' +
                quotedIfNeeded(plainEnglish(row.english)) + QStringLiteral("\r\n");
    return Utf8Mark + text.toUtf8();
}

} // namespace StopNamesFile
