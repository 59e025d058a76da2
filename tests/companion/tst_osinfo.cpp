#include "companion/Companion.h"

#include <QFile>
#include <QTest>

// The system's name that the voice announcements look at: the Linux distribution's own
// name, never the one name that turns speech off.
class tst_OsInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namesTheDistribution();
};

void tst_OsInfo::namesTheDistribution()
{
    const QString name = GetOsInfo();
    QVERIFY(!name.isEmpty());
    QVERIFY(name != QStringLiteral("Windows Vista"));
    QFile release(QStringLiteral("/etc/os-release"));
    if (!release.open(QIODevice::ReadOnly))
        QSKIP("no /etc/os-release");
    for (const QByteArray& line : release.read(64 * 1024).split('\n')) {
        if (line.startsWith("PRETTY_NAME=")) {
            QByteArray value = line.mid(12).trimmed();
            if (value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            QCOMPARE(name, QString::fromUtf8(value));
        }
    }
}

QTEST_GUILESS_MAIN(tst_OsInfo)
#include "tst_osinfo.moc"
