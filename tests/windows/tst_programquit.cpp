// The program ends as a confirmed quit does, saving its settings, when the system or the
// desktop tells it to: SIGTERM and SIGINT, while idle, inside a blocking wait and inside a
// waited play (once SDL's audio has started). Each case starts the program as a child
// process (tests/windows/quit_child.cpp) and signals it.

#include "companion/ProgramSignals.h"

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

constexpr int EndMs = 10000; // only reached when the program fails to end

// A WAV file of silence, 8 kHz, 8 bits, mono.
QByteArray silentWave(int seconds)
{
    const quint32 data = 8000u * quint32(seconds);
    QByteArray b;
    auto le32 = [&b](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [&b](quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    b += "RIFF";
    le32(36 + data);
    b += "WAVEfmt ";
    le32(16);
    le16(1);    // PCM
    le16(1);    // mono
    le32(8000); // frames a second
    le32(8000); // bytes a second
    le16(1);    // block size
    le16(8);    // bits
    b += "data";
    le32(data);
    b += QByteArray(int(data), char(0x80));
    return b;
}

struct Child
{
    QProcess process;
    QByteArray out;

    // Starts the program and returns once it printed line (or failed to).
    bool start(const QStringList& args, const QByteArray& line)
    {
        process.start(QStringLiteral(QUIT_CHILD), args);
        if (!process.waitForStarted())
            return false;
        while (!out.contains(line + '\n')) {
            if (!process.waitForReadyRead(EndMs))
                return false;
            out += process.readAllStandardOutput();
        }
        return true;
    }
    bool finish()
    {
        const bool ended = process.waitForFinished(EndMs);
        out += process.readAllStandardOutput();
        return ended;
    }
};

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
        f.write(silentWave(60));
    }

    Child child;
    QVERIFY2(
        child.start({settings, mode, wave}, mode == QStringLiteral("idle") ? "ready" : "waiting"),
        child.out.constData());
    QCOMPARE(::kill(pid_t(child.process.processId()), signal), 0);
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
        Child first;
        QVERIFY(first.start({settings, QStringLiteral("idle")}, "ready"));
        ::kill(pid_t(first.process.processId()), SIGTERM);
        QVERIFY(first.finish());
    }
    const QByteArray previous = readAll(settings);
    QVERIFY(previous.size() > 64);

    Child child;
    child.process.setChildProcessModifier([] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    QVERIFY(child.start({settings, QStringLiteral("idle")}, "ready"));
    QCOMPARE(::kill(pid_t(child.process.processId()), SIGTERM), 0);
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
