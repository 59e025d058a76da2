#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The small text files the kernel keeps of each process and thread (/proc/PID/status,
// stat, statm), read with a bound as any file from outside is; empty when it cannot open.
inline QByteArray procFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
}

// The number that a status file's "name:" line starts with (kB for memory); 0 without
// the line.
inline long procStatusNumber(const QString& path, const QByteArray& name)
{
    const QByteArray key = name + ':';
    for (const QByteArray& line : procFile(path).split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').front().toLong();
    }
    return 0;
}
