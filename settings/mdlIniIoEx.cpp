#include "settings/mdlIniIoEx.h"

#include "base/FileSave.h"
#include "base/RegularFile.h"
#include "settings/ExtraSettingsFile.h"
#include "settings/SettingsCodec.h"
#include "settings/SettingsLocation.h"
#include "settings/SettingsTargets.h"
#include "settings/frmOption.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {

// The largest file the sequence can make: every text at its 16-bit limit. Nothing past
// it is ever read, so a huge or endless file cannot make the load allocate without bound.
constexpr qint64 kMaxFileSize = SettingsCodec::EmptyTextsSize + 17 * qint64(0xFFFF);

// A temporary file of a save older than this is left over from a run that ended mid-save.
constexpr qint64 kStaleTemporarySeconds = 60;

SettingsError openFailed()
{
    return {75, QStringLiteral("パス名またはファイル名が無効です。")};
}

// The box's text for each way a save can fail; a full disk is told apart wherever it struck.
SettingsError saveFailed(const FileSave::Result& result)
{
    if (result.status == FileSave::Status::NotRegular)
        return openFailed();
    if (result.systemError == ENOSPC || result.systemError == EDQUOT)
        return {61, QStringLiteral("ディスクの空き容量が不足しています。")};
    // No temporary file could be made: the folder is missing, read-only or not ours.
    if (result.status == FileSave::Status::OpenFailed)
        return {70, QStringLiteral("書き込みできません。")};
    return {57, QStringLiteral("デバイス I/O エラーです。")};
}

void show(const SettingsError& error)
{
    Host::current().messageBox(nullptr, mdlIniIoEx::ErrorText(error), QString(), Host::Icon::None,
                               Host::Buttons::Ok);
}

// One line on standard error: the file, then the box's text.
void tell(const QString& path, const SettingsError& error)
{
    QString text = mdlIniIoEx::ErrorText(error);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    std::fputs(qPrintable(QStringLiteral("karimoa: %1: %2\n").arg(path, text)), stderr);
    std::fflush(stderr);
}

} // namespace

namespace mdlIniIoEx {

QString SettingsPath()
{
    const QString config =
        SettingsLocation::configFolder(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
    const QString path =
        SettingsLocation::settingsFile(QCoreApplication::applicationFilePath(), config);
    // The save writes into an existing folder: a first run makes the configuration folder.
    if (QFileInfo(path).absolutePath() == config)
        QDir().mkpath(config);
    return path;
}

QString ErrorText(const SettingsError& error)
{
    return QStringLiteral("エラー Code:") + QString::number(error.number) + QStringLiteral("\r\n") +
           QStringLiteral("内容:") + error.description;
}

SettingsData CollectSettings(const Options& options, SettingsTargets& targets)
{
    SettingsData data;
    data.degits = targets.GetDigitFormats();
    data.option = options.info();
    data.ctrl = targets.GetCtrlDataInfo();
    data.form = targets.GetFormInfo();
    data.custColors = options.custColors();
    return data;
}

SettingsError SaveSettings(const Options& options, SettingsTargets& targets, const QString& path,
                           Report report)
{
    const QByteArray bytes = SettingsCodec::Serialize(CollectSettings(options, targets));

    // Written beside the old file and renamed over it only when complete: a failure at
    // any point leaves the previous settings as they were. A link is followed to the file
    // it names; a name that is (or leads to) a folder, pipe or device is refused before
    // anything is written.
    SettingsError error;
    if (path.isEmpty())
        error = openFailed();
    else if (const FileSave::Result saved = FileSave::save(path, bytes, FileSave::Links::Follow);
             !saved.ok())
        error = saveFailed(saved);
    if (error.failed()) {
        tell(path, error);
        if (report == Report::Box)
            show(error);
        return error;
    }
    // The options beyond the settings file go to their own file beside it.
    const QString extraPath = ExtraSettingsFile::pathBeside(path);
    if (!ExtraSettingsFile::write(extraPath, options.extra())) {
        error = {70, QStringLiteral("書き込みできません。")};
        tell(extraPath, error);
        if (report == Report::Box)
            show(error);
    }
    return error;
}

SettingsError ApplySettings(const SettingsData& data, frmOption& option, SettingsTargets& targets)
{
    option.custColors() = data.custColors;

    const OptionInfo& o = data.option;
    targets.RestoreDigitFormats(data.degits);
    targets.SetDigitColours(
        {o.degit.DegitBackColor, o.degit.DegitBaseColor, o.degit.DegitLitColor});
    // The name's face is left to SetProp below, which runs only when the options window
    // took every value.
    StopNameStyle name;
    name.backColour = o.chimei.NameBackColor;
    name.foreColour = o.chimei.NameForeColor;
    name.prefixMode = o.chimei.PrefixMode;
    name.prefixColour = o.chimei.PrefixColor;
    name.prefixFontMode = o.chimei.PrefixFontMode;
    name.prefixBold = o.chimei.PrefixBold != 0;
    targets.SetStopNameStyle(name);

    if (SettingsError e = option.SetOptionInfo(o); e.failed())
        return e;
    if (SettingsError e = targets.SetCtrlDataInfo(data.ctrl); e.failed())
        return e;
    targets.SetFormInfo(data.form);
    option.SetProp();
    return {};
}

SettingsError LoadSettings(frmOption& option, SettingsTargets& targets, const QString& path)
{
    // A save cut short by a kill or a crash leaves its temporary file behind. The load
    // runs once, at the start: what is older than a minute belongs to no save running now.
    if (!path.isEmpty())
        FileSave::removeStaleTemporaries(path, kStaleTemporarySeconds);

    // The options beyond the settings file have their own file, read whether or not the
    // settings file is there.
    if (!path.isEmpty())
        option.setExtraOptions(ExtraSettingsFile::read(ExtraSettingsFile::pathBeside(path)));

    // No file (or no usable name) is the first start: nothing happens, silently. Only a
    // regular file is read: a pipe would hold the start in its open, a device never end.
    const RegularFile::Read read = RegularFile::read(path, kMaxFileSize);
    if (read.status == RegularFile::Status::Missing)
        return {};
    if (!read.ok()) {
        const SettingsError error =
            read.status == RegularFile::Status::ReadFailed
                ? SettingsError{57, QStringLiteral("デバイス I/O エラーです。")}
                : openFailed();
        show(error);
        return error;
    }
    const QByteArray& bytes = read.bytes;

    const SettingsError error = ApplySettings(SettingsCodec::Deserialize(bytes), option, targets);
    if (error.failed())
        show(error);
    return error;
}

} // namespace mdlIniIoEx
