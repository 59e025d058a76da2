/*
 * Tells from files and environment variables whether the reader, eSpeak NG and Open JTalk are
 * complete. Each check goes from the library or program to its data and returns at the first gap,
 * so the user is told one missing thing at a time. libraryFile follows the loader's search without
 * loading anything, and reads the loader's cache through fromLoaderCache. No result is kept, so a
 * call sees the disk as it is at that moment.
 */
#include "speech/VoiceData.h"

#include "base/RegularFile.h"
#include "speech/KanaReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <cstring>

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
    // The file MECABRC names is returned even if it does not exist, so missingReader reports that
    // very file instead of passing on to the next place.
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

// A readable file that starts as a shared library does.
bool isSharedLibrary(const QString& path)
{
    const RegularFile::Read head = RegularFile::read(path, 4);
    // The literal is in two pieces because E is a hexadecimal digit: written as one, the escape
    // would run on into it and the four bytes would not come out.
    return head.ok() && head.bytes == "\x7f"
                                      "ELF";
}

// The path the loader's cache gives for soname (the cache's current format: a header, then
// entries of flags, key and value offsets into the file, os version and hardware caps).
QString fromLoaderCache(const QByteArray& soname)
{
    const RegularFile::Read file =
        RegularFile::read(QStringLiteral("/etc/ld.so.cache"), 64 * 1024 * 1024);
    // A cut-off cache is refused, since its entries point to texts anywhere in the file.
    if (!file.ok() || file.truncated())
        return {};
    const QByteArray& cache = file.bytes;
    static constexpr char Magic[] = "glibc-ld.so.cache1.1";
    // An entry is 4 bytes of flags, 4 of key offset, 4 of value offset, 4 of os version and 8 of
    // hardware caps, 24 in all. Entry 2 starts at 48 + 2 * 24 = 96, with its key offset at 100 and
    // its value offset at 104.
    constexpr qsizetype HeaderSize = 48, EntrySize = 24;
    if (!cache.startsWith(Magic))
        return {};
    const quint32 count = qFromLittleEndian<quint32>(cache.constData() + 20);
    // The count comes from the file, so it is held against the size: 96 bytes have room for (96 -
    // 48) / 24 = 2 entries. The product is taken in 64 bits so that a huge count cannot wrap
    // round.
    if (qint64(count) * EntrySize > cache.size() - HeaderSize)
        return {};
    // Offsets count from the start of the file. One past the end gives an empty text, and a text
    // without a closing zero stops at the end of the file.
    const auto text = [&cache](quint32 offset) -> QByteArray {
        if (offset >= quint32(cache.size()))
            return {};
        const char* start = cache.constData() + offset;
        return QByteArray(start, qstrnlen(start, size_t(cache.size() - offset)));
    };
    for (quint32 i = 0; i < count; ++i) {
        const char* entry = cache.constData() + HeaderSize + qsizetype(i) * EntrySize;
        if (text(qFromLittleEndian<quint32>(entry + 4)) == soname)
            return QFile::decodeName(text(qFromLittleEndian<quint32>(entry + 8)));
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
    // With ESPEAK_DATA_PATH=/opt/x, /opt/x/espeak-ng-data is tried before /opt/x itself. If
    // neither is a folder, the search goes on as if the variable were not set.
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
    // Returned without a look; if the folder is not there, missingEspeak names the first file it
    // lacks.
    return QStringLiteral(KARIMOA_ESPEAKNG_DATA);
}

QString VoiceData::openJTalkProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
}

QString VoiceData::libraryFile(const QString& soname)
{
    // A name with a slash is a path and not something to search for, so it finds nothing here.
    if (soname.isEmpty() || soname.contains(u'/'))
        return {};
    // An unset LD_LIBRARY_PATH splits into one empty folder, which is turned down here. A file
    // that is no shared library is passed over and the search goes on.
    const auto in = [&soname](const QString& folder) -> QString {
        const QString path = QDir(folder).filePath(soname);
        return !folder.isEmpty() && isSharedLibrary(path) ? path : QString();
    };
    for (const QString& folder : qEnvironmentVariable("LD_LIBRARY_PATH").split(u':')) {
        if (const QString path = in(folder); !path.isEmpty())
            return path;
    }
    const QString cached = fromLoaderCache(QFile::encodeName(soname));
    // The cache can name a file that has since been removed, so its answer is checked like the
    // others before it is taken.
    if (!cached.isEmpty() && isSharedLibrary(cached))
        return cached;
    for (const char* folder :
         {"/lib/" KARIMOA_MULTIARCH, "/usr/lib/" KARIMOA_MULTIARCH, "/lib", "/usr/lib"}) {
        if (const QString path = in(QString::fromLatin1(folder)); !path.isEmpty())
            return path;
    }
    return {};
}

QString VoiceData::missingReader(const QString& library, const QString& dictionaryFolder)
{
    if (libraryFile(library).isEmpty())
        return QStringLiteral("形態素解析のライブラリー %1 がありません").arg(library);
    const QString settings = dictionarySettings();
    if (!QFileInfo(settings).isFile())
        return QStringLiteral("形態素解析の設定ファイル %1 がありません").arg(settings);
    const QString file =
        firstMissing(dictionaryFolder, {"dicrc", "sys.dic", "unk.dic", "matrix.bin", "char.bin"});
    if (!file.isEmpty())
        return QStringLiteral("読みの辞書が欠けています: %1 がありません").arg(file);
    return {};
}

QString VoiceData::missingEspeak(const QString& library, const QString& voiceFolder)
{
    if (libraryFile(library).isEmpty())
        return QStringLiteral("eSpeak NG のライブラリー %1 がありません").arg(library);
    // The synthesiser's phonemes and intonation, and the Japanese voice with its rules.
    const QString file = firstMissing(
        voiceFolder, {"phontab", "phonindex", "phondata", "intonations", "ja_dict", "lang/jpx/ja"});
    if (!file.isEmpty())
        return QStringLiteral("eSpeak NG の日本語の声がありません: %1 がありません").arg(file);
    return {};
}

QString VoiceData::missingOpenJTalk(const QString& program, const QString& dictionaryFolder)
{
    if (program.isEmpty())
        return QStringLiteral("Open JTalk（open_jtalk）がありません");
    // A folder can carry the executable flag too, so being a file is asked for as well.
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return QStringLiteral("Open JTalk（%1）を実行できません").arg(program);
    // Unlike the reader's list, this one does not ask for dicrc.
    const QString file =
        firstMissing(dictionaryFolder, {"sys.dic", "unk.dic", "matrix.bin", "char.bin"});
    if (!file.isEmpty())
        return QStringLiteral("Open JTalk の辞書が欠けています: %1 がありません").arg(file);
    return {};
}
