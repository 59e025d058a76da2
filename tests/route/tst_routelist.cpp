// The routes of a fare folder as the route list shows them: which files are listed, in
// which order, and what each shows, from fare files made in a temporary folder.

#include "route/DataIo.h"
#include "route/FareFile.h"
#include "route/RouteList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_RouteList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsWhatTheRouteSetFinds();
    void entryOfOneFile_data();
    void entryOfOneFile();
};

namespace {

// Sets the stop names alone and leaves the other columns at the row's defaults, since the list
// shows just the count and the first and last name.
QByteArray fareFile(const QStringList& names)
{
    std::vector<RouteRow> rows;
    for (const QString& name : names) {
        RouteRow row;
        row.StopName = name;
        rows.push_back(row);
    }
    return FareFile::encode(rows).bytes;
}

// The file is closed when it goes out of scope, so its bytes are on disk before the list is read.
// A failed QVERIFY returns from this helper, not from the calling test.
void write(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Puts an entry on one line for comparison. A problem follows after a blank, so an entry without
// one ends at the last stop's name. With no names and a problem the line reads "12 12.hy3 0 →
// ...".
QString shown(const RouteList::Entry& e)
{
    return QStringLiteral("%1 %2 %3 %4→%5%6")
        .arg(e.number)
        .arg(QFileInfo(e.path).fileName())
        .arg(e.stopCount)
        .arg(e.firstStop, e.lastStop, e.problem.isEmpty() ? QString() : u' ' + e.problem);
}

} // namespace

void tst_RouteList::listsWhatTheRouteSetFinds()
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    write(dir, "12.hy3", fareFile({"駅前", "市役所前", "山の手営業所"}));
    write(dir, "3.HY3", fareFile({"終点"}));
    write(dir, "0.hy3", fareFile({"車庫", "駅前"}));
    // Five digits are the longest number listed; the six of 123456 below are left out.
    write(dir, "99999.hy3", fareFile({"a", "b"}));
    // Where both cases lie, the route set reads the exact name.
    write(dir, "9.HY3", fareFile({"大文字"}));
    // This needs a file system that tells case apart, otherwise both writes go to one file.
    write(dir, "9.hy3", fareFile({"小文字"}));
    // Names the route set never builds, and what is no fare file.
    write(dir, "012.hy3", fareFile({"x"}));
    write(dir, "123456.hy3", fareFile({"x"}));
    write(dir, "12tp.csv", "次は、駅前です。,1,0\r\n");
    write(dir, "route.hy3", fareFile({"x"}));
    QVERIFY(dir.mkdir("5.hy3"));

    QStringList list;
    for (const RouteList::Entry& e : RouteList::read(dir.path()))
        list << shown(e);
    // The order is by number: as text, 12 would come before 3 and 9.
    QCOMPARE(list,
             QStringList({"0 0.hy3 2 車庫→駅前", "3 3.HY3 1 終点→終点", "9 9.hy3 1 小文字→小文字",
                          "12 12.hy3 3 駅前→山の手営業所", "99999 99999.hy3 2 a→b"}));

    // The empty folder setting is the working folder, as for the route set.
    const QString before = QDir::currentPath();
    // The working folder belongs to the whole process. It is put back before the results are
    // compared, because a failing QCOMPARE returns at once and would leave the later tests in a
    // deleted folder.
    QVERIFY(QDir::setCurrent(dir.path()));
    const std::vector<RouteList::Entry> here = RouteList::read(QString());
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(here.size(), std::size_t(5));
    QCOMPARE(RouteList::read(dir.filePath("nowhere")).size(), std::size_t(0));
}

void tst_RouteList::entryOfOneFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    const QByteArray three = fareFile({"駅前", "市役所前", "山の手営業所"});
    QTest::newRow("whole") << three << "12 12.hy3 3 駅前→山の手営業所";
    QTest::newRow("bytes after the last record are not read")
        << three + QByteArray(5000, 'x') << "12 12.hy3 3 駅前→山の手営業所";
    QTest::newRow("empty file") << QByteArray() << "12 12.hy3 0 → " + FareFile::pastEndText();
    // The length is given because a literal without it would end at its first zero byte.
    QTest::newRow("count 0") << QByteArray("\x00\x00", 2)
                             << "12 12.hy3 0 → " + DataIo::CountZeroText;
    // The count is a signed 16-bit number, low byte first: ff ff is -1, and 2e 01 below is 0x012e
    // = 302.
    QTest::newRow("negative count")
        << QByteArray("\xff\xff", 2) << "12 12.hy3 -1 → " + FareFile::indexOutOfRangeText();
    QTest::newRow("more than the table holds")
        << QByteArray("\x2e\x01", 2) << "12 12.hy3 302 → " + FareFile::indexOutOfRangeText();
    // One byte short, the last record cannot be read: the count and the first stop stay, the last
    // stop is empty.
    QTest::newRow("ends inside the last record")
        << three.chopped(1) << "12 12.hy3 3 駅前→ " + FareFile::pastEndText();
    // The count is rewritten to 4 in front of three whole records, so the reading runs out at the
    // fourth.
    QTest::newRow("count beyond the records") << QByteArray("\x04\x00", 2) + three.mid(2)
                                              << "12 12.hy3 4 駅前→ " + FareFile::pastEndText();
    QTest::newRow("name length beyond the file")
        << QByteArray("\x01\x00\xff\xff", 4) << "12 12.hy3 1 → " + FareFile::pastEndText();
}

void tst_RouteList::entryOfOneFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    write(QDir(tmp.path()), "12.hy3", bytes);
    QCOMPARE(shown(RouteList::readEntry(tmp.filePath("12.hy3"), 12)), expected);
}

QTEST_GUILESS_MAIN(tst_RouteList)
#include "tst_routelist.moc"
