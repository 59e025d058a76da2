#include "base/FileSave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// What the tools' and the settings' tests do not show of the one save routine: the mode a
// replaced file keeps, and files written first and put in place together, or not at all.
// (Limits, full disks, pipes and links: tst_toolsaves and tst_mdlIniIoEx.)
class TestFileSave : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replacedFileKeepsItsMode_data();
    void replacedFileKeepsItsMode();
    void uncommittedFilesLeaveNothing();
};

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

void TestFileSave::replacedFileKeepsItsMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("private") << 0600;
    QTest::newRow("group may read") << 0640;
    QTest::newRow("a script") << 0755;
}

void TestFileSave::replacedFileKeepsItsMode()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    QVERIFY(FileSave::save(path, "old").ok());
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    const FileSave::Result r = FileSave::save(path, "new");
    QVERIFY2(r.ok(), qPrintable(r.errorString));
    QCOMPARE(int(modeOf(path)), mode);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("new"));
}

// A pair of files where one without the other is no use: both are written, then both put
// in place; a failure before the second commit takes every temporary away.
void TestFileSave::uncommittedFilesLeaveNothing()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("3.hy3"));
    const QString second = dir.filePath(QStringLiteral("3tp.csv"));
    {
        FileSave::Pending a(first);
        FileSave::Pending b(second);
        QVERIFY(a.write("fares").ok());
        QVERIFY(b.write("broadcast").ok());
        QCOMPARE(entries(dir.path()).size(), 2); // the two temporaries, neither in place
        QVERIFY(!QFileInfo::exists(first) && !QFileInfo::exists(second));
    }
    QCOMPARE(entries(dir.path()), QStringList());

    FileSave::Pending a(first);
    FileSave::Pending b(second);
    QVERIFY(a.write("fares").ok() && b.write("broadcast").ok());
    QVERIFY(a.commit().ok() && b.commit().ok());
    QCOMPARE(entries(dir.path()),
             (QStringList{QStringLiteral("3.hy3"), QStringLiteral("3tp.csv")}));
    // A second commit has nothing left to put in place.
    QCOMPARE(a.commit().status, FileSave::Status::RenameFailed);
}

QTEST_MAIN(TestFileSave)
#include "tst_filesave.moc"
