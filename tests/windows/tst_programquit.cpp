// The program ends as a confirmed quit does, saving its settings, when the system or the
// desktop tells it to: SIGTERM and SIGINT, while idle, inside a blocking wait and inside a
// waited play (once SDL's audio has started). Each case starts the program as a child
// process (tests/windows/program_child.cpp) and signals it.

#include "ProgramChild.h"
#include "base/ProgramSignals.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

class TestProgramQuit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void signalSavesAndEnds_data();
    void signalSavesAndEnds();
    void fileSizeLimitIsAReportedError();
    void sessionEndIsAQuitRequest();

private:
    QTemporaryDir m_dir;
};

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TestProgramQuit::signalSavesAndEnds_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("mode");
    QTest::newRow("SIGTERM, idle") << SIGTERM << QStringLiteral("idle");
    QTest::newRow("SIGINT, idle") << SIGINT << QStringLiteral("idle");
    QTest::newRow("SIGTERM in a wait") << SIGTERM << QStringLiteral("wait");
    QTest::newRow("SIGTERM in a waited play") << SIGTERM << QStringLiteral("play");
    QTest::newRow("SIGINT in a waited play") << SIGINT << QStringLiteral("play");
}

void TestProgramQuit::signalSavesAndEnds()
{
    QFETCH(int, signal);
    QFETCH(QString, mode);
    const QString settings = m_dir.filePath(QStringLiteral("%1.in4").arg(QTest::currentDataTag()));
    const QString wave = m_dir.filePath(QStringLiteral("long.wav"));
    if (!QFile::exists(wave)) {
        QFile f(wave);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(silentWave(60 * 1000));
    }

    ProgramChild child;
    QVERIFY2(
        child.start({settings, mode, wave}, mode == QStringLiteral("idle") ? "ready" : "waiting"),
        child.out.constData());
    QCOMPARE(child.signal(signal), 0);
    QVERIFY2(child.finish(), "the program did not end");
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), 0);
    if (mode != QStringLiteral("idle"))
        QVERIFY2(child.out.contains("ended\n"), child.out.constData()); // the wait was left
    QVERIFY2(!child.out.contains("box:"), child.out.constData());
    // The settings of this run were saved.
    QVERIFY(readAll(settings).contains("/quit-marker"));
}

// Past a file-size limit the save fails as a short write: the previous file stays, the
// error box is shown, and the program still ends normally instead of dying of SIGXFSZ.
void TestProgramQuit::fileSizeLimitIsAReportedError()
{
    const QString settings = m_dir.filePath(QStringLiteral("limit.in4"));
    {
        ProgramChild first;
        QVERIFY(first.start({settings, QStringLiteral("idle")}, "ready"));
        first.signal(SIGTERM);
        QVERIFY(first.finish());
    }
    const QByteArray previous = readAll(settings);
    QVERIFY(previous.size() > 64);

    ProgramChild child;
    child.process.setChildProcessModifier([] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    QVERIFY(child.start({settings, QStringLiteral("idle")}, "ready"));
    QCOMPARE(child.signal(SIGTERM), 0);
    QVERIFY2(child.finish(), "the program did not end");
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), 0);
    QVERIFY2(child.out.contains("box: エラー Code:"), child.out.constData());
    QCOMPARE(readAll(settings), previous);
}

// The session manager's request to save is the same request to end.
void TestProgramQuit::sessionEndIsAQuitRequest()
{
    ProgramSignals programSignals;
    QSignalSpy requested(&programSignals, &ProgramSignals::quitRequested);
    // A signal sent to this process is delivered through the event loop, not at once.
    QCOMPARE(::raise(SIGTERM), 0);
    QCOMPARE(requested.size(), 0);
    QTRY_COMPARE(requested.size(), 1);
    // The session's request reaches the same signal (disconnect finds the connection).
    QVERIFY(QObject::disconnect(qApp, &QGuiApplication::commitDataRequest, &programSignals,
                                &ProgramSignals::quitRequested));
}

QTEST_MAIN(TestProgramQuit)
#include "tst_programquit.moc"
