// The one door through which outside files are read: only a regular file (or a link to one)
// opens, nothing waits on a pipe, and no more than the bound is read.

#include "base/RegularFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file of these bytes in the folder; its path.
QString written(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("file"));
    QFile f(path);
    // QVERIFY cannot be used here, since it returns without a value, so a failed open or a short
    // write ends the whole run.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    // The file object closes as it goes out of scope, so the buffered bytes are on disk before the
    // caller opens the path.
    return path;
}

} // namespace

class TestRegularFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensOnlyARegularFile_data();
    void opensOnlyARegularFile();
    void readsNoMoreThanTheBound();
    void releasedDescriptorOutlivesTheHandle();
};

void TestRegularFile::opensOnlyARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<RegularFile::Status>("status");
    QTest::newRow("file") << "file" << RegularFile::Status::Ok;
    QTest::newRow("link to a file") << "link" << RegularFile::Status::Ok;
    QTest::newRow("missing") << "missing" << RegularFile::Status::Missing;
    // An empty path gets the same status as a name that does not exist, not one of its own.
    QTest::newRow("empty name") << "empty name" << RegularFile::Status::Missing;
    QTest::newRow("folder") << "folder" << RegularFile::Status::NotRegular;
    // Opening a pipe with no writer would wait for one for ever.
    QTest::newRow("pipe") << "pipe" << RegularFile::Status::NotRegular;
    QTest::newRow("device") << "device" << RegularFile::Status::NotRegular;
}

void TestRegularFile::opensOnlyARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(RegularFile::Status, status);
    QTemporaryDir dir;
    // The regular file is made for every row: the link needs a target, and a missing name must
    // fail even beside a file that exists.
    const QString file = written(dir, "twelve bytes");
    QString path = file;
    if (kind == QLatin1String("link")) {
        path = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(file, path));
    } else if (kind == QLatin1String("missing")) {
        path = dir.filePath(QStringLiteral("none"));
    } else if (kind == QLatin1String("empty name")) {
        path.clear();
    } else if (kind == QLatin1String("folder")) {
        path = dir.path();
    } else if (kind == QLatin1String("pipe")) {
        path = dir.filePath(QStringLiteral("pipe"));
        // Mode 0600 lets the owner read and write, so the refusal comes from the kind of file and
        // not from its permissions.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/zero"); // endless
    }

    const RegularFile::Opened opened = RegularFile::open(path);
    QCOMPARE(opened.status(), status);
    // The descriptor is non-negative exactly when the status is Ok.
    QCOMPARE(opened.descriptor() >= 0, opened.ok());
    // This takes the path, not the handle opened above, so both ways in must report the same
    // status. The bound of 100 leaves room for all twelve bytes.
    const RegularFile::Read read = RegularFile::read(path, 100);
    QCOMPARE(read.status, status);
    QCOMPARE(read.bytes, read.ok() ? QByteArray("twelve bytes") : QByteArray());
    if (opened.ok()) {
        QCOMPARE(opened.size(), qint64(12));
        // Handed over blocking, as a library reading by descriptor expects.
        QCOMPARE(fcntl(opened.descriptor(), F_GETFL) & O_NONBLOCK, 0);
    }
}

void TestRegularFile::readsNoMoreThanTheBound()
{
    QTemporaryDir dir;
    const QString path = written(dir, "0123456789");
    // With a bound of 4 on ten bytes, only "0123" comes back, while fileSize still tells the full
    // 10; that difference makes the result truncated.
    const RegularFile::Read part = RegularFile::read(path, 4);
    QCOMPARE(part.bytes, QByteArray("0123"));
    QCOMPARE(part.fileSize, qint64(10));
    QVERIFY(part.truncated());
    // A bound equal to the size is the edge case: all ten bytes fit, so nothing counts as cut off.
    const RegularFile::Read whole = RegularFile::read(path, 10);
    QCOMPARE(whole.bytes, QByteArray("0123456789"));
    QVERIFY(!whole.truncated());
}

void TestRegularFile::releasedDescriptorOutlivesTheHandle()
{
    QTemporaryDir dir;
    const QString path = written(dir, "abc");
    int fd = -1;
    int kept = -1;
    {
        RegularFile::Opened opened = RegularFile::open(path);
        QVERIFY(opened.ok());
        kept = opened.descriptor();
        // Moving leaves -1 in the source, so only one of the two handles still owns the descriptor
        // when both are destroyed at the end of the block.
        RegularFile::Opened moved = std::move(opened);
        QCOMPARE(opened.descriptor(), -1);
        // From here the caller owns the descriptor and has to close it.
        fd = moved.release();
    }
    QCOMPARE(fd, kept);
    char bytes[3];
    // Both handles are gone by now, so a full read shows that neither closed it.
    QCOMPARE(::read(fd, bytes, 3), ssize_t(3));
    QCOMPARE(::close(fd), 0);
    // A handle that is not released closes its descriptor.
    {
        const RegularFile::Opened opened = RegularFile::open(path);
        kept = opened.descriptor();
    }
    // F_GETFD fails on a closed number. Nothing may open a file between the block and this check,
    // as the system could hand out the same number again.
    QCOMPARE(fcntl(kept, F_GETFD), -1);
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
