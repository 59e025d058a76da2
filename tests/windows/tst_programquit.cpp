// The program ends as a confirmed quit does, saving its settings, when the system or the
// desktop tells it to: SIGTERM and SIGINT, while idle, inside a blocking wait and inside a
// waited play (once SDL's audio has started). Each case starts the program as a child
// process (tests/windows/program_child.cpp) and signals it.

#include "ProgramChild.h"
#include "base/ProgramSignals.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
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
    void fileSizeLimitIsAReportedError_data();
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

void TestProgramQuit::fileSizeLimitIsAReportedError_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("boxesWait");
    QTest::addColumn<bool>("box");
    QTest::addColumn<int>("exitCode");
    // Told to end by the system: no one may be there to close a box.
    QTest::newRow("SIGTERM") << QStringLiteral("idle") << SIGTERM << false << false << 1;
    QTest::newRow("SIGINT") << QStringLiteral("idle") << SIGINT << false << false << 1;
    // The driver confirmed the quit and is told in the box.
    QTest::newRow("quit confirmed on the panel")
        << QStringLiteral("close") << 0 << false << true << 0;
    // A shutdown while that box is open does not wait for it.
    QTest::newRow("SIGTERM while the panel's box is open")
        << QStringLiteral("close") << SIGTERM << true << true << 1;
}

// Past a file-size limit the save fails as a short write: the previous file stays and the
// program ends instead of dying of SIGXFSZ. Standard error says why; ended by a signal,
// the program shows no box and ends with status 1, ended from the panel the box says why.
void TestProgramQuit::fileSizeLimitIsAReportedError()
{
    QFETCH(QString, mode);
    QFETCH(int, signal);
    QFETCH(bool, boxesWait);
    QFETCH(bool, box);
    QFETCH(int, exitCode);
    const QString settings = m_dir.filePath(QStringLiteral("limit.in4"));
    if (!QFile::exists(settings)) {
        ProgramChild first;
        QVERIFY(first.start({settings, QStringLiteral("idle")}, "ready"));
        first.signal(SIGTERM);
        QVERIFY(first.finish());
    }
    const QByteArray previous = readAll(settings);
    QVERIFY(previous.size() > 64);

    ProgramChild child;
    if (boxesWait) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KARIMOA_CHILD_BOXES_WAIT"), QStringLiteral("1"));
        child.process.setProcessEnvironment(env);
    }
    child.process.setChildProcessModifier([] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    QVERIFY(child.start({settings, mode}, "ready"));
    if (boxesWait)
        QVERIFY2(child.waitFor("box: エラー Code:57\r\n内容:デバイス I/O エラーです。"),
                 child.out.constData());
    if (signal != 0)
        QCOMPARE(child.signal(signal), 0);
    QVERIFY2(child.finish(), "the program did not end");
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), exitCode);
    const QString out = QString::fromUtf8(child.out);
    const QString err = QString::fromUtf8(child.process.readAllStandardError());
    const QString text = QStringLiteral("エラー Code:57\r\n内容:デバイス I/O エラーです。");
    QCOMPARE(out.count(QStringLiteral("box: ") + text), box ? 1 : 0);
    const QString line =
        QStringLiteral("karimoa: %1: %2\n").arg(settings, QString(text).replace("\r\n", " "));
    QVERIFY2(err.contains(line), qPrintable(err));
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
