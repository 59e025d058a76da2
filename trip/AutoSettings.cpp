/*
 * Moves the automatic-running settings between memory and one INI group. Loading starts from the
 * struct's defaults and replaces a value only when the file holds an acceptable one, so one bad
 * entry does not disturb the others. Saving writes the members as they are; the ranges are applied
 * on the next load.
 */
#include "trip/AutoSettings.h"

#include "base/RegularFile.h"

#include <QSettings>

namespace {

const QString Group = QStringLiteral("Auto");

int bounded(const QSettings& settings, const QString& key, int fallback, int low, int high)
{
    // A missing key gives an invalid QVariant, which clears ok just as text that is no number
    // does. A value out of range takes the fallback and is not clamped: Speed=90 reads as 1, not
    // 60.
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

} // namespace

AutoSettings AutoSettings::load(const QString& path)
{
    AutoSettings out;
    // Only a regular file of a sane size: QSettings reads the whole file, and would wait on
    // a pipe for ever.
    const RegularFile::Read probe = RegularFile::read(path, 0);
    if (!probe.ok() || probe.fileSize > MaxFileBytes)
        return out;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(Group);
    // The cast relies on the bounds 0 to 2 being exactly the values of Mode; a new mode needs the
    // upper bound raised.
    out.mode = Mode(bounded(settings, QStringLiteral("Mode"), 0, 0, 2));
    out.speed = bounded(settings, QStringLiteral("Speed"), out.speed, MinSpeed, MaxSpeed);
    out.announceLeadSeconds =
        bounded(settings, QStringLiteral("AnnounceLeadSeconds"), out.announceLeadSeconds, 0, 600);
    out.announceMetres =
        bounded(settings, QStringLiteral("AnnounceMetres"), out.announceMetres, 50, 2000);
    const QString host = settings.value(QStringLiteral("GpsdHost")).toString();
    if (validHost(host))
        out.gpsdHost = host;
    out.gpsdPort = bounded(settings, QStringLiteral("GpsdPort"), out.gpsdPort, 1, 65535);
    return out;
}

bool AutoSettings::save(const QString& path) const
{
    if (RegularFile::existsAsNonRegular(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("Mode"), int(mode));
    settings.setValue(QStringLiteral("Speed"), speed);
    settings.setValue(QStringLiteral("AnnounceLeadSeconds"), announceLeadSeconds);
    settings.setValue(QStringLiteral("AnnounceMetres"), announceMetres);
    settings.setValue(QStringLiteral("GpsdHost"), gpsdHost);
    settings.setValue(QStringLiteral("GpsdPort"), gpsdPort);
    settings.endGroup();
    // setValue() may only hold values in memory; sync() writes them out, so the status is read
    // after it.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool AutoSettings::validHost(const QString& host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    // Spelled-out ranges keep this to ASCII; QChar's own letter test would accept letters of other
    // scripts.
    for (const QChar c : host) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                        c == QLatin1Char('-') || c == QLatin1Char(':') || c == QLatin1Char('_');
        if (!ok)
            return false;
    }
    // A leading "-" could read as an option to whatever takes the name.
    return host[0] != QLatin1Char('-');
}
