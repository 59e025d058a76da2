#include "base/RegularFile.h"

#include "base/SystemError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

QString systemError(int error)
{
    return SystemError::text(error);
}

} // namespace

Opened::~Opened()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Opened::Opened(Opened&& other) noexcept
    : m_status(other.m_status)
    , m_errorString(std::move(other.m_errorString))
    , m_size(other.m_size)
    , m_fd(std::exchange(other.m_fd, -1))
{
}

Opened& Opened::operator=(Opened&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_status = other.m_status;
        m_errorString = std::move(other.m_errorString);
        m_size = other.m_size;
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

int Opened::release()
{
    return std::exchange(m_fd, -1);
}

Opened open(const QString& path)
{
    Opened result;
    if (path.isEmpty())
        return result;
    const QByteArray name = QFile::encodeName(path);
    const auto failed = [&result](Status status, int error) {
        result.m_status = status;
        result.m_errorString = systemError(error);
        return std::move(result);
    };

    // Look before opening: opening a device can have effects of its own (a tape rewinds,
    // a terminal becomes ours), and opening a pipe waits for a writer.
    struct stat before
    {
    };
    if (::stat(name.constData(), &before) != 0)
        return failed(errno == ENOENT || errno == ENOTDIR ? Status::Missing : Status::OpenFailed,
                      errno);
    if (!S_ISREG(before.st_mode)) {
        result.m_status = Status::NotRegular;
        return result;
    }

    // Something may take the file's place between the look and the open: O_NONBLOCK keeps
    // the open of a pipe from waiting, and the opened file is checked once more.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failed(errno == ENOENT ? Status::Missing : Status::OpenFailed, errno);
    result.m_fd = fd;
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(std::exchange(result.m_fd, -1));
        result.m_status = Status::NotRegular;
        return result;
    }
    // A regular file never blocks; a library given the descriptor expects it blocking.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    result.m_size = opened.st_size;
    result.m_status = Status::Ok;
    return result;
}

Read read(const QString& path, qint64 maxBytes)
{
    Read result;
    const Opened file = open(path);
    result.status = file.status();
    result.errorString = file.errorString();
    if (!file.ok())
        return result;

    result.fileSize = file.size();
    // The buffer is sized by the file and the bound, whichever is smaller; a file that
    // grows while it is read gives no more than that.
    const qint64 want = std::clamp<qint64>(file.size(), 0, std::max<qint64>(maxBytes, 0));
    result.bytes.resize(want);
    qint64 got = 0;
    while (got < want) {
        const ssize_t n = ::read(file.descriptor(), result.bytes.data() + got, size_t(want - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.status = Status::ReadFailed;
            result.errorString = systemError(errno);
            result.bytes.clear();
            return result;
        }
        if (n == 0)
            break; // the file shrank meanwhile
        got += n;
    }
    result.bytes.truncate(got);
    return result;
}

QString failureText(Status status, const QString& errorString)
{
    switch (status) {
    case Status::Ok:
        break;
    case Status::Missing:
        return QStringLiteral("ファイルがありません");
    case Status::NotRegular:
        return QStringLiteral("通常のファイルではありません");
    case Status::OpenFailed:
        return QStringLiteral("開けません（%1）").arg(errorString);
    case Status::ReadFailed:
        return QStringLiteral("読めません（%1）").arg(errorString);
    }
    return {};
}

bool existsAsNonRegular(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

} // namespace RegularFile
