/*
 * Finds HTS voice files and turns them into a list of selectable voices. The search order supplies
 * folders by priority, and the finder goes through them in that order, checks each candidate's
 * header and keeps the first usable file of each name. That name, the file name without its
 * suffix, serves as the voice's id, the sort key and the key for its display label. Nothing is
 * cached, so each search looks at the disk again.
 */
#include "speech/HtsVoices.h"

#include "base/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// The header ([GLOBAL] … SAMPLING_FREQUENCY:48000 …) comes first and is short; what follows
// is binary.
constexpr qint64 HeaderBytes = 4096;

// Cuts a fixed 9 characters without checking them, so it fits only files matched by the suffix
// pattern: "mei_normal.htsvoice" gives "mei_normal".
QString nameOf(const QFileInfo& file)
{
    return file.fileName().chopped(int(qstrlen(HtsVoices::FileSuffix)));
}

} // namespace

QString HtsVoices::userFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("karimoa/voices"));
}

QString HtsVoices::installedFolder()
{
    // applicationDirPath() needs an application object. Without one the result is empty, and
    // searchOrder() leaves this folder out.
    const QString bin =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (bin.isEmpty())
        return {};
    return QDir::cleanPath(QDir(bin).filePath(QStringLiteral("../share/karimoa/voices")));
}

QStringList HtsVoices::searchOrder(const QString& chosen)
{
    QStringList folders;
    const auto add = [&folders](const QString& folder) {
        // Paths are compared in cleaned form, so "/a/voices/" and "/a/voices" count as one folder,
        // which keeps its earlier, higher place.
        const QString clean = QDir::cleanPath(folder);
        if (!folder.isEmpty() && !folders.contains(clean))
            folders << clean;
    };
    add(chosen);
    add(userFolder());
    add(installedFolder());
    add(QString::fromLatin1(SystemFolder));
    return folders;
}

int HtsVoices::sampleRate(const QString& file)
{
    const RegularFile::Read read = RegularFile::read(file, HeaderBytes);
    if (!read.ok())
        return 0;
    const QByteArray& head = read.bytes;
    if (!head.startsWith("[GLOBAL]"))
        return 0;
    bool versioned = false;
    int rate = 0;
    for (const QByteArray& raw : head.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Stopping here keeps later sections and binary data from being taken for header fields.
        if (line.startsWith('[') && line != "[GLOBAL]")
            break; // the next section: the header is over
        if (line.startsWith("HTS_VOICE_VERSION:"))
            versioned = true;
        else if (line.startsWith("SAMPLING_FREQUENCY:"))
            rate = line.mid(int(qstrlen("SAMPLING_FREQUENCY:"))).toInt();
    }
    // Both fields must have been seen. A missing or non-numeric rate is 0 and fails the range
    // check, as 4000 would; 48000 is returned as it is.
    return versioned && rate >= 8000 && rate <= 192000 ? rate : 0;
}

QList<SpeechBackend::Voice> HtsVoices::find(const QStringList& folders)
{
    QList<SpeechBackend::Voice> voices;
    const QString pattern = QLatin1Char('*') + QLatin1String(FileSuffix);
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        // The folder itself and its subfolders, one level down: a voice package's folder.
        QList<QFileInfo> files = QDir(folder).entryInfoList({pattern}, QDir::Files);
        for (const QFileInfo& sub :
             QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            files += QDir(sub.filePath()).entryInfoList({pattern}, QDir::Files);
        // Files of the folder and its subfolders are sorted together: angry, happy, normal becomes
        // normal, angry, happy. The stable sort keeps the folder's own file ahead of a subfolder's
        // file of the same name, so it is tried first.
        std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
            const bool aNormal = nameOf(a).endsWith(QLatin1String("_normal"));
            const bool bNormal = nameOf(b).endsWith(QLatin1String("_normal"));
            if (aNormal != bNormal)
                return aNormal;
            return nameOf(a) < nameOf(b);
        });
        for (const QFileInfo& file : files) {
            const QString name = nameOf(file);
            const bool known =
                std::any_of(voices.cbegin(), voices.cend(),
                            [&](const SpeechBackend::Voice& v) { return v.id == name; });
            // The name is checked first, which saves opening duplicates. An unreadable file does
            // not claim its name, so a good file of that name in a later folder can still be
            // listed.
            if (known || sampleRate(file.filePath()) == 0)
                continue;
            voices.append({name, label(name), file.absoluteFilePath()});
        }
    }
    return voices;
}

QString HtsVoices::label(const QString& name)
{
    struct Style
    {
        const char* name;
        const char16_t* label;
    };
    static constexpr Style mei[] = {{"mei_normal", u"Mei（標準）"},
                                    {"mei_happy", u"Mei（喜び）"},
                                    {"mei_bashful", u"Mei（恥じらい）"},
                                    {"mei_angry", u"Mei（怒り）"},
                                    {"mei_sad", u"Mei（悲しみ）"}};
    // Only an exact, case-sensitive match gets a label from the table; any other voice shows its
    // own name.
    for (const Style& s : mei) {
        if (name == QLatin1String(s.name))
            return QString::fromUtf16(s.label);
    }
    return name;
}
