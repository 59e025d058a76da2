/*
 * Loads and saves the extra options through QSettings, with one set of key names and one word
 * table serving both directions. Reading starts from the default options and replaces them key by
 * key once the file has passed its checks, then bounds the intervals. Writing bounds them too, so
 * both sides keep the same range. Neither side throws away a whole file over one bad value: the
 * value falls back alone.
 */
#include "settings/ExtraSettingsFile.h"

#include "base/RegularFile.h"

#include <QFileInfo>
#include <QSettings>

#include <array>

namespace {

struct NameFormsWord
{
    ExtraOptions::NameForms forms;
    const char* word;
};

// wordOf and formsOf both search this table, so a word written reads back as the same value. A new
// enum value needs a row here, or it would be saved as "off".
constexpr std::array<NameFormsWord, 4> kNameForms = {{
    {ExtraOptions::NameForms::Off, "off"},
    {ExtraOptions::NameForms::Kana, "kana"},
    {ExtraOptions::NameForms::English, "english"},
    {ExtraOptions::NameForms::KanaAndEnglish, "kana+english"},
}};

QString wordOf(ExtraOptions::NameForms forms)
{
    for (const NameFormsWord& entry : kNameForms) {
        if (entry.forms == forms)
            return QString::fromLatin1(entry.word);
    }
    return QStringLiteral("off");
}

ExtraOptions::NameForms formsOf(const QString& word)
{
    for (const NameFormsWord& entry : kNameForms) {
        if (word.compare(QLatin1String(entry.word), Qt::CaseInsensitive) == 0)
            return entry.forms;
    }
    return ExtraOptions::NameForms::Off;
}

const QString StopRequestShown = QStringLiteral("StopRequest/Shown");
const QString StopRequestSound = QStringLiteral("StopRequest/Sound");
const QString ChildFaresAlternate = QStringLiteral("ChildFares/Alternate");
const QString ChildFaresSeconds = QStringLiteral("ChildFares/Seconds");
const QString StopNamesAlternate = QStringLiteral("StopNames/Alternate");
const QString StopNamesSeconds = QStringLiteral("StopNames/Seconds");
const QString EnglishAnnouncement = QStringLiteral("StopNames/EnglishAnnouncement");

} // namespace

namespace ExtraSettingsFile {

QString pathBeside(const QString& settingsPath)
{
    QString path = settingsPath;
    // The ending is matched in any case; a path without it keeps its full name, so "a.cfg" gives
    // "a.cfg.ini".
    if (path.endsWith(QLatin1String(".in4"), Qt::CaseInsensitive))
        path.chop(4);
    return path + QStringLiteral(".ini");
}

ExtraOptions read(const QString& path)
{
    ExtraOptions o;
    // Only a regular file of a sane size: QSettings reads the whole file at once.
    const RegularFile::Read probe = RegularFile::read(path, 0);
    if (!probe.ok() || probe.fileSize > MaxFileBytes)
        return o;
    const QSettings file(path, QSettings::IniFormat);
    const auto seconds = [&file](const QString& key) {
        bool ok = false;
        // A missing key or a text that is no number clears ok and gives the default of 3. A number
        // such as 0 passes here and is raised to 1 by bounded at the end.
        const int value = file.value(key).toInt(&ok);
        return ok ? value : ExtraOptions::DefaultSeconds;
    };
    // Only what the program writes is on: "true" (or 1); anything else leaves it off.
    const auto flag = [&file](const QString& key) {
        const QString word = file.value(key).toString().trimmed();
        return word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               word == QLatin1String("1");
    };
    o.stopRequest = flag(StopRequestShown);
    o.stopRequestSound = file.value(StopRequestSound).toString();
    o.childFares = flag(ChildFaresAlternate);
    o.childFareSeconds = seconds(ChildFaresSeconds);
    o.nameForms = formsOf(file.value(StopNamesAlternate).toString());
    o.nameSeconds = seconds(StopNamesSeconds);
    o.englishAnnouncement = flag(EnglishAnnouncement);
    return o.bounded();
}

bool write(const QString& path, const ExtraOptions& options, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (RegularFile::existsAsNonRegular(path))
        return fail(QStringLiteral("%1 はファイルではありません").arg(path));
    // Default options are still written when the file exists, since otherwise options switched
    // back off would return at the next read.
    if (options == ExtraOptions() && !QFileInfo::exists(path))
        return true;
    QSettings file(path, QSettings::IniFormat);
    const ExtraOptions o = options.bounded();
    file.setValue(StopRequestShown, o.stopRequest);
    file.setValue(StopRequestSound, o.stopRequestSound);
    file.setValue(ChildFaresAlternate, o.childFares);
    file.setValue(ChildFaresSeconds, o.childFareSeconds);
    file.setValue(StopNamesAlternate, wordOf(o.nameForms));
    file.setValue(StopNamesSeconds, o.nameSeconds);
    file.setValue(EnglishAnnouncement, o.englishAnnouncement);
    // QSettings may hold changes back until it is destroyed; syncing now makes status tell of this
    // write before the result is returned.
    file.sync();
    if (file.status() != QSettings::NoError)
        return fail(QStringLiteral("%1 に書き込めません").arg(path));
    return true;
}

} // namespace ExtraSettingsFile
