/*
 * Tells an installed executable from one in a build tree or loose folder and derives the data,
 * configuration and settings paths from that. isInstalled decides from the folders on disk, and
 * dataFolder and settingsFile both call it, so they agree on the layout. Nothing here creates a
 * folder or writes a file.
 */
#include "settings/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kProgram = QStringLiteral("karimoa");

bool hasBuildCache(const QDir& folder)
{
    return QFileInfo(folder.filePath(QStringLiteral("CMakeCache.txt"))).isFile();
}

} // namespace

namespace SettingsLocation {

bool isInstalled(const QString& executablePath)
{
    if (executablePath.isEmpty())
        return false;
    const QFileInfo exe(executablePath);
    QDir bin = exe.absoluteDir();
    if (bin.dirName() != QStringLiteral("bin") || hasBuildCache(bin))
        return false;
    QDir prefix = bin;
    if (!prefix.cdUp() || hasBuildCache(prefix))
        return false;
    return QFileInfo(prefix.filePath(QStringLiteral("share/karimoa"))).isDir();
}

QString dataFolder(const QString& executablePath)
{
    if (!isInstalled(executablePath))
        return {};
    QDir prefix = QFileInfo(executablePath).absoluteDir();
    prefix.cdUp();
    return QDir::cleanPath(prefix.filePath(QStringLiteral("share/karimoa")));
}

QString configFolder(const QString& xdgConfigHome, const QString& home)
{
    if (!xdgConfigHome.isEmpty() && QDir::isAbsolutePath(xdgConfigHome))
        return QDir::cleanPath(QDir(xdgConfigHome).filePath(kProgram));
    return QDir::cleanPath(QDir(home).filePath(QStringLiteral(".config/") + kProgram));
}

QString settingsFile(const QString& executablePath, const QString& configFolder)
{
    const QFileInfo exe(executablePath);
    // completeBaseName drops just the last extension: "a.b.exe" gives "a.b" and so "a.b.in4".
    const QString name = exe.completeBaseName().isEmpty() ? kProgram : exe.completeBaseName();
    const QString fileName = name + QStringLiteral(".in4");
    // An empty path, an installed program and an unwritable folder all fall through to
    // configFolder, which is used as given.
    if (!executablePath.isEmpty() && !isInstalled(executablePath)) {
        const QFileInfo folder(exe.absolutePath());
        if (folder.isDir() && folder.isWritable())
            return QDir(exe.absolutePath()).filePath(fileName);
    }
    return QDir(configFolder).filePath(fileName);
}

} // namespace SettingsLocation
