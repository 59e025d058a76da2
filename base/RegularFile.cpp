#include "base/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

Read read(const QString& path, qint64 maxBytes)
{
    Read result;
    if (path.isEmpty())
        return result;
    const QByteArray name = QFile::encodeName(path);

    // Look before opening: opening a device can have effects of its own (a tape rewinds,
    // a terminal becomes ours), and opening a pipe waits for a writer.
    struct stat before
    {
    };
    if (::stat(name.constData(), &before) != 0) {
        result.status = errno == ENOENT || errno == ENOTDIR ? Status::Missing : Status::OpenFailed;
        result.errorString = systemError(errno);
        return result;
    }
    if (!S_ISREG(before.st_mode)) {
        result.status = Status::NotRegular;
        return result;
    }

    // Something may take the file's place between the look and the open: O_NONBLOCK keeps
    // the open of a pipe from waiting, and the opened file is checked once more.
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        result.status = errno == ENOENT ? Status::Missing : Status::OpenFailed;
        result.errorString = systemError(errno);
        return result;
    }
    struct stat opened
    {
    };
    if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        result.status = Status::NotRegular;
        return result;
    }

    result.fileSize = opened.st_size;
    // The buffer is sized by the file and the bound, whichever is smaller; a file that
    // grows while it is read gives no more than that.
    const qint64 want = std::clamp<qint64>(opened.st_size, 0, std::max<qint64>(maxBytes, 0));
    result.bytes.resize(want);
    qint64 got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd.get(), result.bytes.data() + got, size_t(want - got));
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
    result.status = Status::Ok;
    return result;
}

bool existsAsNonRegular(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

} // namespace RegularFile
