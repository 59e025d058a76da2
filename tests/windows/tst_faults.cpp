// Each part of the system failing the way a desktop makes it fail, with the program as a
// child process: it keeps running, degrades the documented way and keeps the user's data.
// Where a part must be taken away (a sound device, the soundfont, disk space, write
// access), the child runs in a mount namespace of its own (unshare), so nothing outside
// it changes; without namespaces those cases are skipped.

#include "ProgramChild.h"
#include "preview/Fd4.h"
#include "preview/PlgInfo.h"
#include "preview/TicketPainter.h"
#include "speech/HtsVoices.h"
#include "speech/SpeechLibraries.h"
#include "speech/VoiceData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void noSoundDevice();
    void soundfontMissing();
    void voiceOrDictionaryMissing_data();
    void voiceOrDictionaryMissing();
    void pluginDeletedAfterItWasChosen();
    void failedSaveKeepsThePreviousFile_data();
    void failedSaveKeepsThePreviousFile();

private:
    // unshare's arguments for a private mount namespace, empty when none can be made.
    QStringList m_unshare;
    QTemporaryDir m_dir;
    QString m_wave;       // 250 ms
    QString m_melody;     // 100 ms
    QString m_longMelody; // 2 s
    QString m_settings;   // a settings file as a first start writes it

    // "played NAME MS" lines of a child in time mode.
    static QMap<QString, int> playTimes(const QByteArray& out);
    // Runs script under sh in a private mount namespace; "$CHILD" is the program.
    bool startIsolated(ProgramChild& child, const QString& script, const QByteArray& line);
};

void TestFaults::initTestCase()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    for (const QStringList& args : {QStringList{QStringLiteral("-m")},
                                    QStringList{QStringLiteral("-r"), QStringLiteral("-m")}}) {
        if (unshare.isEmpty())
            break;
        QProcess probe;
        probe.start(unshare, args + QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                                QStringLiteral("mount -t tmpfs tmpfs /mnt")});
        if (probe.waitForFinished(EndMs) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0) {
            m_unshare = QStringList{unshare} + args;
            break;
        }
    }

    m_wave = m_dir.filePath(QStringLiteral("quarter.wav"));
    QFile wave(m_wave);
    QVERIFY(wave.open(QIODevice::WriteOnly));
    wave.write(silentWave(250));
    wave.close();
    // Format 0, 480 ticks a quarter at 120 bpm: one piano note of 96 ticks (100 ms), and
    // one of 1920 ticks (2 s) that is only ever played without its soundfont.
    m_melody = m_dir.filePath(QStringLiteral("note.mid"));
    m_longMelody = m_dir.filePath(QStringLiteral("long-note.mid"));
    for (const auto& [path, delta] : {std::pair{m_melody, QByteArray("\x60", 1)},
                                      std::pair{m_longMelody, QByteArray("\x8F\x00", 2)}}) {
        const QByteArray events = QByteArray("\x00\xC0\x00\x00\x90\x3C\x64", 7) + delta +
                                  QByteArray("\x80\x3C\x40\x00\xFF\x2F\x00", 7);
        QFile melody(path);
        QVERIFY(melody.open(QIODevice::WriteOnly));
        melody.write(QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14) + "MTrk" +
                     QByteArray("\0\0\0", 3) + char(events.size()) + events);
    }

    m_settings = m_dir.filePath(QStringLiteral("first.in4"));
    ProgramChild first;
    QVERIFY(first.start({m_settings, QStringLiteral("idle")}, "ready"));
    QCOMPARE(first.signal(SIGTERM), 0);
    QVERIFY(first.finish());
    QVERIFY(QFile::exists(m_settings));
    // With every part in place the voice is usable.
    QVERIFY2(first.out.contains(QStringLiteral("voice 音合使用可\n").toUtf8()), first.out);
}

QMap<QString, int> TestFaults::playTimes(const QByteArray& out)
{
    QMap<QString, int> times;
    static const QRegularExpression line(QStringLiteral("^played (\\S+) (\\d+)$"),
                                         QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& m : line.globalMatch(QString::fromUtf8(out)))
        times.insert(m.captured(1), m.captured(2).toInt());
    return times;
}

bool TestFaults::startIsolated(ProgramChild& child, const QString& script, const QByteArray& line)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CHILD"), QStringLiteral(PROGRAM_CHILD));
    child.process.setProcessEnvironment(env);
    return child.start(m_unshare.mid(1) +
                           QStringList{QStringLiteral("sh"), QStringLiteral("-c"), script},
                       line, m_unshare.first());
}

// No sound device answers: the program runs on SDL's dummy driver, and a waited play still
// takes the sound's length (MIDI through the synthesiser too), so the order of what
// follows it stays as with sound.
void TestFaults::noSoundDevice()
{
    ProgramChild child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("no-such-driver"));
    child.process.setProcessEnvironment(env);
    const QString settings = m_dir.filePath(QStringLiteral("nodevice.in4"));
    QVERIFY2(child.start({settings, QStringLiteral("time"), m_melody, m_wave}, "ready"), child.out);
    const QMap<QString, int> times = playTimes(child.out);
    QVERIFY2(times.value(QStringLiteral("note.mid"), -1) >= 100, child.out);
    const int ms = times.value(QStringLiteral("quarter.wav"), -1);
    QVERIFY2(ms >= 250 && ms < 2000, child.out);
    QCOMPARE(child.signal(SIGTERM), 0);
    QVERIFY(child.finish());
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), 0);
    QVERIFY(QFile::exists(settings));
}

// The soundfont is gone: a MIDI file plays nothing and its waited play returns at once;
// a WAV file after it plays its full length.
void TestFaults::soundfontMissing()
{
    if (m_unshare.isEmpty())
        QSKIP("no private mount namespace here (unshare)");
    ProgramChild child;
    const QString settings = m_dir.filePath(QStringLiteral("nofont.in4"));
    // An empty folder over the soundfonts' folder, seen by the child alone.
    const QString script =
        QStringLiteral("mount -t tmpfs tmpfs /usr/share/sounds/sf2 && exec \"$CHILD\" '%1' time "
                       "'%2' '%3'")
            .arg(settings, m_longMelody, m_wave);
    QVERIFY2(startIsolated(child, script, "ready"), child.out);
    const QMap<QString, int> times = playTimes(child.out);
    // With its soundfont the note would take more than 2 s.
    QVERIFY2(times.value(QStringLiteral("long-note.mid"), -1) >= 0 &&
                 times.value(QStringLiteral("long-note.mid")) < 2000,
             child.out);
    QVERIFY2(times.value(QStringLiteral("quarter.wav"), -1) >= 250, child.out);
    QVERIFY2(!child.out.contains("box:"), child.out); // sound failures pass in silence
    QCOMPARE(child.signal(SIGTERM), 0);
    QVERIFY(child.finish());
    QCOMPARE(child.process.exitCode(), 0);
}

void TestFaults::voiceOrDictionaryMissing_data()
{
    QTest::addColumn<QStringList>("hidden"); // folders covered, then "file:" files covered
    QTest::addColumn<QString>("caption");
    const QString espeakLibrary =
        QFileInfo(VoiceData::libraryFile(SpeechLibraries::espeakName())).canonicalFilePath();
    const QString jtalk = QFileInfo(VoiceData::openJTalkProgram()).canonicalFilePath();
    const QString voices = HtsVoices::userFolder();
    // Both reading dictionaries lie there: nothing can read.
    QTest::newRow("dictionary") << QStringList{QStringLiteral("/var/lib/mecab/dic")}
                                << QStringLiteral("音合使用不可");
    // Open JTalk stands in for eSpeak NG.
    QTest::newRow("eSpeak NG's data")
        << QStringList{VoiceData::voiceFolder()} << QStringLiteral("音合使用可");
    // Everything's data is there, but neither the library nor the program could start.
    QTest::newRow("eSpeak NG's library and Open JTalk's program")
        << QStringList{QStringLiteral("file:") + espeakLibrary, QStringLiteral("file:") + jtalk}
        << QStringLiteral("音合使用不可");
    QTest::newRow("eSpeak NG's library, Open JTalk without a voice")
        << QStringList{QStringLiteral("file:") + espeakLibrary, voices,
                       QString::fromLatin1(HtsVoices::SystemFolder)}
        << QStringLiteral("音合使用不可");
}

// A part of speech is gone: the voice group says "音合使用不可" and stays off when no
// synthesiser can speak (an engine that is there stands in for one that is not), and the
// rest of the program runs and ends as usual. The parts are looked at as cheaply as the data
// are (a library that is no shared library, a program that is no executable file count as
// gone), so the caption never says usable when nothing will be spoken.
void TestFaults::voiceOrDictionaryMissing()
{
    QFETCH(QStringList, hidden);
    QFETCH(QString, caption);
    if (m_unshare.isEmpty())
        QSKIP("no private mount namespace here (unshare)");
    QStringList mounts;
    for (const QString& part : hidden) {
        if (part.startsWith(QLatin1String("file:"))) {
            const QString file = part.mid(5);
            if (!QFileInfo(file).isFile())
                QSKIP(qPrintable(QStringLiteral("%1 is not on this system").arg(part)));
            mounts << QStringLiteral("mount --bind /dev/null '%1'").arg(file);
        } else if (QFileInfo(part).isDir()) {
            mounts << QStringLiteral("mount -t tmpfs tmpfs '%1'").arg(part);
        } else if (!caption.endsWith(u"不可")) {
            QSKIP("the data lies elsewhere on this system");
        }
    }
    const QString settings = m_dir.filePath(QStringLiteral("novoice.in4"));
    const QString script = QStringLiteral("%1 && exec \"$CHILD\" '%2' idle")
                               .arg(mounts.join(QStringLiteral(" && ")), settings);
    ProgramChild child;
    QVERIFY2(startIsolated(child, script, "ready"), child.out);
    QVERIFY2(child.out.contains(QStringLiteral("voice %1\n").arg(caption).toUtf8()), child.out);
    QVERIFY2(!child.out.contains("box:"), child.out);
    QCOMPARE(child.signal(SIGTERM), 0);
    QVERIFY(child.finish());
    QCOMPARE(child.process.exitCode(), 0);
}

// The chosen plug-in file is deleted while the program runs: the next drawing is no ticket
// from a stale copy but a white one with the reason written on it, nothing fails, and the
// plug-in works again once the file is back.
void TestFaults::pluginDeletedAfterItWasChosen()
{
    const QString sample =
        qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/plugins/plain.4SP");
    const QString plugin = m_dir.filePath(QStringLiteral("chosen.4SP"));
    QVERIFY(QFile::copy(sample, plugin));
    PlgInfo info;
    QCOMPARE(FD4_GetPlgInfo(plugin, info), 1);

    const auto draw = [&plugin] {
        QImage surface(300, 200, QImage::Format_RGB32);
        surface.fill(Qt::white);
        FD4_DrawSeiriken(plugin, surface, QStringLiteral("市役所前"), QStringLiteral("12-20-2026"),
                         QStringLiteral("06:00:00"), 12, 3, 2, -1);
        return surface;
    };
    const QImage ticket = draw();
    QImage white(ticket.size(), ticket.format());
    white.fill(Qt::white);
    QVERIFY(ticket != white);
    QVERIFY(QFile::remove(plugin));
    QImage reason(ticket.size(), ticket.format());
    TicketPainter::drawRefusal(reason, QStringLiteral("ファイルがありません"));
    QCOMPARE(draw(), reason);
    PlgInfo after;
    QCOMPARE(FD4_GetPlgInfo(plugin, after), 0);
    QVERIFY(QFile::copy(sample, plugin));
    QCOMPARE(draw(), ticket);
}

void TestFaults::failedSaveKeepsThePreviousFile_data()
{
    QTest::addColumn<QString>("mount");
    QTest::addColumn<QString>("box");
    // One page of space, taken by the previous file: the new one cannot be written.
    QTest::newRow("full disk")
        << QStringLiteral("size=4k")
        << QStringLiteral("エラー Code:61\r\n内容:ディスクの空き容量が不足しています。");
    QTest::newRow("read-only folder")
        << QStringLiteral("ro") << QStringLiteral("エラー Code:70\r\n内容:書き込みできません。");
}

// The save at the end fails: standard error says why (a signal ended the program, so no
// box waits for a click), the previous settings file is still there, unchanged and
// readable, and the program ends with status 1.
void TestFaults::failedSaveKeepsThePreviousFile()
{
    QFETCH(QString, mount);
    QFETCH(QString, box);
    if (m_unshare.isEmpty())
        QSKIP("no private mount namespace here (unshare)");
    QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("karimoa.in4"));
    const QString remount = mount == QStringLiteral("ro")
                                ? QStringLiteral("mount -o remount,ro '%1' && ").arg(folder.path())
                                : QString();
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=4k tmpfs '%1' && cp '%2' '%3' && %4"
                       "\"$CHILD\" '%3' idle; echo \"status $?\"; cmp -s '%2' '%3' && echo intact")
            .arg(folder.path(), m_settings, settings, remount);
    ProgramChild child;
    QVERIFY2(startIsolated(child, script, "ready"), child.out);
    QCOMPARE(child.signal(SIGTERM), 0);
    QVERIFY2(child.finish(), child.out);
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), 0); // the shell's: cmp found the file unchanged
    const QString out = QString::fromUtf8(child.out);
    const QString err = QString::fromUtf8(child.process.readAllStandardError());
    QVERIFY2(!out.contains(QStringLiteral("box: ")), child.out);
    QVERIFY2(
        err.contains(QStringLiteral("karimoa: %1: %2\n")
                         .arg(settings, box.replace(QStringLiteral("\r\n"), QStringLiteral(" ")))),
        qPrintable(err));
    QVERIFY2(out.contains(QStringLiteral("\nstatus 1\nintact\n")), child.out);
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
