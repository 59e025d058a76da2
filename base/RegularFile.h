#pragma once

#include <QByteArray>
#include <QString>

// Reading outside input safely: only a regular file (a link to one counts) is read, and
// never more than a bound the caller gives. A pipe, socket or device is refused before
// anything could block on it or stream from it without end.
namespace RegularFile {

enum class Status
{
    Ok,
    Missing,    // no such file, or an empty name
    NotRegular, // a folder, pipe, socket or device
    OpenFailed, // exists but cannot be opened (permissions)
    ReadFailed  // an I/O error while reading
};

struct Read
{
    Status status = Status::Missing;
    QByteArray bytes;    // at most the bound
    qint64 fileSize = 0; // the file's own size, which may exceed the bound
    QString errorString; // the system's description of a failed open or read
    bool ok() const { return status == Status::Ok; }
    bool truncated() const { return ok() && fileSize > bytes.size(); }
};

// Reads the first maxBytes bytes of path.
Read read(const QString& path, qint64 maxBytes);

// True when path names something that exists and is not a regular file (links are
// followed). A missing file is no such thing: a save may create it.
bool existsAsNonRegular(const QString& path);

} // namespace RegularFile
