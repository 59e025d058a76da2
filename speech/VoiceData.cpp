#include "speech/VoiceData.h"

#include "speech/KanaReader.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr const char* DataFolderName = "espeak-ng-data";

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The settings file the dictionary library reads before any dictionary, looked for where
// it looks: the file MECABRC names, ~/.mecabrc, then the one installed with it.
QString dictionarySettings()
{
    const QString named = qEnvironmentVariable("MECABRC");
    if (!named.isEmpty())
        return named;
    const QString own = QDir::home().filePath(QStringLiteral(".mecabrc"));
    if (QFileInfo(own).isFile())
        return own;
    return QStringLiteral("/etc/mecabrc");
}

// The first of files that is not a readable regular file under folder, or the empty text.
QString firstMissing(const QString& folder, std::initializer_list<const char*> files)
{
    const QDir dir(folder);
    for (const char* name : files) {
        const QFileInfo info(dir.filePath(QString::fromLatin1(name)));
        if (!info.isFile() || !info.isReadable())
            return info.filePath();
    }
    return {};
}

} // namespace

QString VoiceData::dictionaryFolder()
{
    return QString::fromLatin1(KanaReader::DictionaryFolder);
}

QString VoiceData::voiceFolder()
{
    const QString named = qEnvironmentVariable("ESPEAK_DATA_PATH");
    if (!named.isEmpty()) {
        const QString inside = QDir(named).filePath(QString::fromLatin1(DataFolderName));
        if (isFolder(inside))
            return inside;
        if (isFolder(named))
            return named;
    }
    const QString own = QDir::home().filePath(QString::fromLatin1(DataFolderName));
    if (isFolder(own))
        return own;
    return QStringLiteral(KARIMOA_ESPEAKNG_DATA);
}

QString VoiceData::missing(const QString& dictionaryFolder, const QString& voiceFolder)
{
    const QString settings = dictionarySettings();
    if (!QFileInfo(settings).isFile())
        return QStringLiteral("the dictionary library's settings file %1 is missing").arg(settings);
    QString file =
        firstMissing(dictionaryFolder, {"dicrc", "sys.dic", "unk.dic", "matrix.bin", "char.bin"});
    if (!file.isEmpty())
        return QStringLiteral("the dictionary is incomplete: %1 is missing").arg(file);
    // The synthesiser's phonemes and intonation, and the Japanese voice with its rules.
    file = firstMissing(
        voiceFolder, {"phontab", "phonindex", "phondata", "intonations", "ja_dict", "lang/jpx/ja"});
    if (!file.isEmpty())
        return QStringLiteral("the synthesiser has no Japanese voice: %1 is missing").arg(file);
    return {};
}
