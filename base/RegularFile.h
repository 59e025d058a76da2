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
    QString errorString; // the system's reason for a failed open or read (SystemError)
    bool ok() const { return status == Status::Ok; }
    bool truncated() const { return ok() && fileSize > bytes.size(); }
};

// Reads the first maxBytes bytes of path.
Read read(const QString& path, qint64 maxBytes);

// A regular file open for reading, by the same checks as read(): for a reader that takes
// the file in pieces (a seek, a stream of chunks) or hands it to a library by its
// descriptor. The descriptor is closed with it unless released.
class Opened
{
public:
    Opened() = default;
    ~Opened();
    Opened(Opened&& other) noexcept;
    Opened& operator=(Opened&& other) noexcept;
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

    Status status() const { return m_status; }
    bool ok() const { return m_status == Status::Ok; }
    // The system's reason for a failed open (SystemError).
    const QString& errorString() const { return m_errorString; }
    // The file's size when it was opened.
    qint64 size() const { return m_size; }
    // The descriptor (-1 unless ok()), blocking, still this object's to close.
    int descriptor() const { return m_fd; }
    // The descriptor, from now on the caller's to close.
    int release();

private:
    friend Opened open(const QString& path);
    Status m_status = Status::Missing;
    QString m_errorString;
    qint64 m_size = 0;
    int m_fd = -1;
};

// Opens path for reading when it is a regular file (a link to one counts).
Opened open(const QString& path);

// Why an open or read failed, as the program tells it after the file's name: "ファイルが
// ありません", "通常のファイルではありません", "開けません（理由）", "読めません（理由）"; empty
// for Ok.
QString failureText(Status status, const QString& errorString);

// True when path names something that exists and is not a regular file (links are
// followed). A missing file is no such thing: a save may create it.
bool existsAsNonRegular(const QString& path);

} // namespace RegularFile
