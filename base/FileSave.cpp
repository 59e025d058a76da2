#include "base/FileSave.h"

#include "base/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSave {

namespace {

constexpr int SuffixLength = 6;
constexpr char SuffixChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Links followed in a row before the name counts as a loop.
constexpr int MaxLinkHops = 40;

QString systemText(int error)
{
    return SystemError::text(error);
}

Result failure(Status status, int error, const QString& text = QString())
{
    return {status, error, text.isEmpty() ? systemText(error) : text};
}

Result notRegular(const QString& why)
{
    return {Status::NotRegular, 0, why};
}

// The name the save replaces: the target itself, or with Links::Follow the file at the end
// of its links. Anything there that is not a regular file (or nothing) is refused.
Result resolve(const QString& target, Links links, QString* final)
{
    QString name = target;
    for (int hop = 0;; ++hop) {
        struct stat info
        {
        };
        if (::lstat(QFile::encodeName(name).constData(), &info) != 0) {
            if (errno != ENOENT)
                return failure(Status::OpenFailed, errno);
            *final = name; // nothing there yet (or a dangling link's target): made new
            return {};
        }
        if (S_ISREG(info.st_mode)) {
            // A file its owner made read-only is not replaced behind their back, even
            // where the folder would allow the rename.
            if (::access(QFile::encodeName(name).constData(), W_OK) != 0)
                return failure(Status::OpenFailed, errno);
            *final = name;
            return {};
        }
        if (!S_ISLNK(info.st_mode))
            return notRegular(QStringLiteral("通常のファイルではないので置き換えません"));
        if (links == Links::Refuse)
            return notRegular(QStringLiteral("リンクなので置き換えません"));
        if (hop == MaxLinkHops)
            return failure(Status::OpenFailed, ELOOP);
        name = QFileInfo(name).symLinkTarget();
    }
}

// Holds SIGXFSZ back on this thread while it writes: past a file-size limit the write then
// fails with EFBIG instead of the signal ending the process. The signal a failed write
// raised is taken off again before the old mask returns. Blocking, unlike ignoring, touches
// no other thread.
class FileSizeSignalHeld
{
public:
    FileSizeSignalHeld()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &m_set, &m_old);
    }
    ~FileSizeSignalHeld()
    {
        const timespec none{};
        while (sigtimedwait(&m_set, nullptr, &none) == SIGXFSZ) {
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

private:
    sigset_t m_set;
    sigset_t m_old;
};

// Opens a new file "<final>.XXXXXX" that did not exist before.
int createTemporary(const QString& final, QString* name, int* error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString candidate = final + QLatin1Char('.');
        for (int i = 0; i < SuffixLength; ++i)
            candidate += QLatin1Char(
                SuffixChars[QRandomGenerator::global()->bounded(int(sizeof SuffixChars - 1))]);
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            *error = errno;
            return -1;
        }
    }
    *error = EEXIST;
    return -1;
}

Result writeAll(int fd, const QByteArray& bytes)
{
    const FileSizeSignalHeld held;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failure(Status::WriteFailed, n < 0 ? errno : EIO);
        done += n;
    }
    // Some file systems report a full disk only when the data reach it.
    if (::fsync(fd) != 0)
        return failure(Status::WriteFailed, errno);
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return failure(Status::WriteFailed, errno);
    if (info.st_size != bytes.size())
        return failure(Status::WriteFailed, EIO,
                       QStringLiteral("%1 バイトのうち %2 バイトしか書けませんでした")
                           .arg(bytes.size())
                           .arg(info.st_size));
    return {};
}

} // namespace

Pending::Pending(const QString& target, Links links)
    : m_target(target)
    , m_links(links)
{
}

Pending::~Pending()
{
    discard();
}

void Pending::discard()
{
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
}

Result Pending::write(const QByteArray& bytes)
{
    discard();
    if (m_target.isEmpty())
        return failure(Status::OpenFailed, ENOENT);
    if (Result r = resolve(m_target, m_links, &m_final); !r.ok())
        return r;

    int error = 0;
    const int fd = createTemporary(m_final, &m_temporary, &error);
    if (fd < 0)
        return failure(Status::OpenFailed, error);
    // The new file keeps the permissions of the one it replaces.
    struct stat old
    {
    };
    if (::stat(QFile::encodeName(m_final).constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);

    Result result = writeAll(fd, bytes);
    if (::close(fd) != 0 && result.ok())
        result = failure(Status::WriteFailed, errno);
    if (!result.ok())
        discard();
    return result;
}

Result Pending::commit()
{
    if (m_temporary.isEmpty())
        return failure(Status::RenameFailed, ENOENT, QStringLiteral("まだ何も書いていません"));
    if (::rename(QFile::encodeName(m_temporary).constData(),
                 QFile::encodeName(m_final).constData()) != 0) {
        const Result r = failure(Status::RenameFailed, errno);
        discard();
        return r;
    }
    m_temporary.clear();
    return {};
}

QString failureText(const QString& path, const Result& result)
{
    if (result.status == Status::NotRegular)
        return path + QStringLiteral(" は") + result.errorString;
    return QStringLiteral("%1: %2（書けませんでした。元のファイルはそのままです）")
        .arg(path, result.errorString);
}

Result save(const QString& path, const QByteArray& bytes, Links links)
{
    Pending file(path, links);
    if (Result r = file.write(bytes); !r.ok())
        return r;
    return file.commit();
}

bool isTemporaryOf(const QString& target, const QString& fileName)
{
    const QString base = QFileInfo(target).fileName() + QLatin1Char('.');
    if (fileName.size() != base.size() + SuffixLength || !fileName.startsWith(base))
        return false;
    for (qsizetype i = base.size(); i < fileName.size(); ++i) {
        const char16_t c = fileName.at(i).unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

int removeStaleTemporaries(const QString& target, qint64 maxAgeSeconds)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QStringList names =
        folder.entryList({info.fileName() + QStringLiteral(".??????")},
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    for (const QString& name : names) {
        if (!isTemporaryOf(target, name))
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        // lstat: a link of that name is no file of ours, whatever it points to.
        struct stat entry
        {
        };
        if (::lstat(path.constData(), &entry) != 0 || !S_ISREG(entry.st_mode))
            continue;
        if (now - entry.st_mtime <= maxAgeSeconds)
            continue; // perhaps a save of a program running now
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace FileSave
