// The speech engine is made at the control panel's load from what lies on the disk; the
// speech thread, the synthesiser's and the dictionary's libraries and their data load
// when the engine is first needed.

#include "base/RuntimeLibrary.h"
#include "sound/SoundPlayer.h"
#include "sound/mdlSndAPI.h"
#include "speech/HtsVoices.h"
#include "speech/SpeechLibraries.h"
#include "speech/SpeechService.h"
#include "speech/VoiceData.h"
#include "speech/VoiceEngine.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool speechLoaded()
{
    return RuntimeLibrary::isLoaded(SpeechLibraries::espeak().soname()) ||
           RuntimeLibrary::isLoaded(SpeechLibraries::mecab().soname());
}

// Empty files of the names the check looks for.
void touch(const QString& folder, const QStringList& names)
{
    for (const QString& name : names) {
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

const QStringList DictionaryFiles = {QStringLiteral("dicrc"), QStringLiteral("sys.dic"),
                                     QStringLiteral("unk.dic"), QStringLiteral("matrix.bin"),
                                     QStringLiteral("char.bin")};
const QStringList VoiceFiles = {QStringLiteral("phontab"),  QStringLiteral("phonindex"),
                                QStringLiteral("phondata"), QStringLiteral("intonations"),
                                QStringLiteral("ja_dict"),  QStringLiteral("lang/jpx/ja")};
const QStringList JTalkDictionaryFiles = {QStringLiteral("sys.dic"), QStringLiteral("unk.dic"),
                                          QStringLiteral("matrix.bin"), QStringLiteral("char.bin")};

// A voice file as far as the look at the disk reads it: its header.
void writeVoiceHeader(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[GLOBAL]\nHTS_VOICE_VERSION:1.0\nSAMPLING_FREQUENCY:48000\n[STREAM]\n");
}

} // namespace

class TestSpeechLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingDataMakesNoEngine_data();
    void missingDataMakesNoEngine();
    void nothingLoadsUntilTheEngineIsNeeded();

private:
    QTemporaryDir m_dir;
    VoiceEngine::Config config() const
    {
        return {m_dir.filePath(QStringLiteral("voice.conf")),
                m_dir.filePath(QStringLiteral("readings.tsv"))};
    }
};

void TestSpeechLoad::missingDataMakesNoEngine_data()
{
    QTest::addColumn<QStringList>("broken"); // parts taken away
    QTest::addColumn<QString>("speaks");     // the synthesiser that stands, "" for none
    QTest::addColumn<QString>("named");      // what the reason names

    const QString none;
    QTest::newRow("complete") << QStringList{} << "open-jtalk" << none;
    // Open JTalk cannot speak: eSpeak NG stands in, and the reason stays for the dialog.
    QTest::newRow("no Open JTalk") << QStringList{"program"} << "espeak"
                                   << "open_jtalk";
    QTest::newRow("Open JTalk not executable") << QStringList{"program not executable"} << "espeak"
                                               << "plain-file";
    QTest::newRow("Open JTalk's dictionary") << QStringList{"jtalk/sys.dic"} << "espeak"
                                             << "jtalk/sys.dic";
    QTest::newRow("no voice") << QStringList{"voices/mei/mei_normal.htsvoice"} << "espeak"
                              << HtsVoices::userFolder();
    QTest::newRow("a voice file that is no voice") << QStringList{"voice garbage"} << "espeak"
                                                   << ".htsvoice";
    // eSpeak NG cannot: Open JTalk speaks as it would anyway.
    QTest::newRow("eSpeak NG's library") << QStringList{"espeak library"} << "open-jtalk"
                                         << "libnot-espeak.so.1";
    // Neither can, or nothing can read: no engine, so "音合使用不可".
    QTest::newRow("neither synthesiser")
        << QStringList{"espeak library", "program"} << none << "libnot-espeak.so.1";
    QTest::newRow("eSpeak NG's voice, Open JTalk's voice")
        << QStringList{"voice/lang/jpx/ja", "voices/mei/mei_normal.htsvoice"} << none
        << "lang/jpx/ja";
    QTest::newRow("no system dictionary") << QStringList{"dic/sys.dic"} << none << "dic/sys.dic";
    QTest::newRow("no dictionary settings") << QStringList{"dic/dicrc"} << none << "dicrc";
    QTest::newRow("no dictionary library")
        << QStringList{"reader library"} << none << "libnot-mecab.so.2";
}

// What the panel's "音合使用可"/"音合使用不可" comes from: create() gives an engine when the
// reader can read and a synthesiser can speak, else none and a reason. It looks at nothing
// but the disk (files there, libraries and programs of the right kind), so nothing is
// loaded or started for it.
void TestSpeechLoad::missingDataMakesNoEngine()
{
    QFETCH(QStringList, broken);
    QFETCH(QString, speaks);
    QFETCH(QString, named);
    QTemporaryDir data;
    VoiceEngine::Config c = config();
    c.dictionaryFolder = data.filePath(QStringLiteral("dic"));
    c.voiceFolder = data.filePath(QStringLiteral("voice"));
    c.openJTalkDictionary = data.filePath(QStringLiteral("jtalk"));
    c.htsVoiceFolders = {data.filePath(QStringLiteral("voices"))};
    touch(c.dictionaryFolder, DictionaryFiles);
    touch(c.voiceFolder, VoiceFiles);
    touch(c.openJTalkDictionary, JTalkDictionaryFiles);
    writeVoiceHeader(data.filePath(QStringLiteral("voices/mei/mei_normal.htsvoice")));
    QVERIFY(!c.openJTalkProgram.isEmpty()); // scripts/setup installs it
    for (const QString& part : broken) {
        if (part == u"program") {
            c.openJTalkProgram.clear();
        } else if (part == u"program not executable") {
            c.openJTalkProgram = data.filePath(QStringLiteral("plain-file"));
            touch(data.path(), {QStringLiteral("plain-file")});
        } else if (part == u"voice garbage") {
            QFile voice(data.filePath(QStringLiteral("voices/mei/mei_normal.htsvoice")));
            QVERIFY(voice.open(QIODevice::WriteOnly | QIODevice::Truncate));
            voice.write("<html>not found</html>");
        } else if (part == u"espeak library") {
            c.espeakLibrary = QStringLiteral("libnot-espeak.so.1");
        } else if (part == u"reader library") {
            c.readerLibrary = QStringLiteral("libnot-mecab.so.2");
        } else {
            QVERIFY(QFile::remove(data.filePath(part)));
        }
    }

    QString error;
    const std::unique_ptr<VoiceEngine> engine = VoiceEngine::create(c, &error);
    QCOMPARE(engine != nullptr, !speaks.isEmpty());
    const VoiceCatalogue found = VoiceEngine::lookFor(c, QString());
    if (engine) {
        QCOMPARE(Synthesisers::id(*found.resolve(QString())), speaks);
        // The one that cannot speak says why.
        if (!named.isEmpty()) {
            const QString why = found
                                    .engine(*Synthesisers::fromId(speaks) == Synthesiser::OpenJTalk
                                                ? Synthesiser::Espeak
                                                : Synthesiser::OpenJTalk)
                                    .unusable;
            QVERIFY2(why.contains(named), qPrintable(why));
        }
    } else {
        QCOMPARE(found.whyUnusable(), error);
        QVERIFY2(error.contains(named), qPrintable(error));
    }
    QVERIFY(!SpeechService::anyStarted());
    QVERIFY(!speechLoaded());
}

void TestSpeechLoad::nothingLoadsUntilTheEngineIsNeeded()
{
    QVERIFY(!speechLoaded());
    const ScopedSoundPlayer sound; // the speech below plays on a player of its own
    sound.player().useOfflineOutput(22050);
    QString error;
    const std::unique_ptr<VoiceEngine> engine = VoiceEngine::create(config(), &error);
    QVERIFY2(engine, qPrintable(error));
    // Made, yet nothing started or loaded.
    QVERIFY(!SpeechService::anyStarted());
    QVERIFY(!speechLoaded());
    engine->StopSpeaking();
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Idle));
    QVERIFY(!speechLoaded());

    // Told that texts may come (a broadcast file was loaded), the engine starts its thread
    // and returns; the first text, given at once, waits on that thread for the start.
    if (engine->catalogue().resolve(QString()) != Synthesiser::OpenJTalk)
        QSKIP("Open JTalk or its voice is not installed (scripts/setup installs them)");
    engine->Prepare();
    QVERIFY(SpeechService::anyStarted());
    QSignalSpy started(engine.get(), &VoiceEngine::soundStarted);
    QSignalSpy ended(engine.get(), &VoiceEngine::soundEnded);
    QVERIFY(engine->Speak(QStringLiteral("次は、駅前です。")));
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Preparing));
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(started.count(), 1);
    QCOMPARE(ended.first().first().toBool(), true);
    // Open JTalk speaks as a child process: only the reader's library is loaded.
    QVERIFY(RuntimeLibrary::isLoaded(SpeechLibraries::mecab().soname()));
    QVERIFY(!RuntimeLibrary::isLoaded(SpeechLibraries::espeak().soname()));
    // eSpeak NG's library loads with its first text.
    SpeechBackend::Params espeak = engine->params();
    espeak.engine = Synthesisers::id(Synthesiser::Espeak);
    QVERIFY(engine->speakWith(QStringLiteral("次は、駅前です。"), espeak));
    QTRY_COMPARE(ended.count(), 2);
    QCOMPARE(ended.last().first().toBool(), true);
    QVERIFY(RuntimeLibrary::isLoaded(SpeechLibraries::espeak().soname()));
    QVERIFY(!engine->voices().isEmpty());

    // A second engine shares the running thread.
    const std::unique_ptr<VoiceEngine> second = VoiceEngine::create(config(), &error);
    QVERIFY2(second, qPrintable(error));
    QCOMPARE(second->voices().size(), engine->voices().size());
    engine->StopSpeaking();
}

QTEST_GUILESS_MAIN(TestSpeechLoad)
#include "tst_speechload.moc"
