// The speech engine is made at the control panel's load from what lies on the disk; the
// speech thread, the synthesiser's and the dictionary's libraries and their data load
// when the engine is first needed.

#include "base/RuntimeLibrary.h"
#include "sound/SoundPlayer.h"
#include "sound/mdlSndAPI.h"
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
    QTest::addColumn<QString>("removed"); // a file left out, "" for none
    QTest::addColumn<QString>("named");   // what the reason names

    QTest::newRow("complete") << QString() << QString();
    QTest::newRow("no system dictionary") << QStringLiteral("dic/sys.dic") << "sys.dic";
    QTest::newRow("no dictionary settings") << QStringLiteral("dic/dicrc") << "dicrc";
    QTest::newRow("no phonemes") << QStringLiteral("voice/phondata") << "phondata";
    QTest::newRow("no Japanese rules") << QStringLiteral("voice/ja_dict") << "ja_dict";
    QTest::newRow("no Japanese voice") << QStringLiteral("voice/lang/jpx/ja") << "lang/jpx/ja";
}

// What the panel's "音合使用不可" comes from: create() gives no engine, and a reason, when a
// file of the dictionary or of the Japanese voice is not there. It looks at nothing but the
// disk, so nothing is loaded for it.
void TestSpeechLoad::missingDataMakesNoEngine()
{
    QFETCH(QString, removed);
    QFETCH(QString, named);
    QTemporaryDir data;
    VoiceEngine::Config c = config();
    c.dictionaryFolder = data.filePath(QStringLiteral("dic"));
    c.voiceFolder = data.filePath(QStringLiteral("voice"));
    touch(c.dictionaryFolder, DictionaryFiles);
    touch(c.voiceFolder, VoiceFiles);
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(data.filePath(removed)));

    QString error;
    const std::unique_ptr<VoiceEngine> engine = VoiceEngine::create(c, &error);
    QCOMPARE(engine != nullptr, removed.isEmpty());
    QCOMPARE(VoiceData::missing(c.dictionaryFolder, c.voiceFolder), error);
    if (!removed.isEmpty())
        QVERIFY2(error.contains(data.filePath(removed)), qPrintable(error));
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
    engine->Prepare();
    QVERIFY(SpeechService::anyStarted());
    QSignalSpy started(engine.get(), &VoiceEngine::soundStarted);
    QSignalSpy ended(engine.get(), &VoiceEngine::soundEnded);
    QVERIFY(engine->Speak(QStringLiteral("次は、駅前です。")));
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Preparing));
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(started.count(), 1);
    QCOMPARE(ended.first().first().toBool(), true);
    QVERIFY(RuntimeLibrary::isLoaded(SpeechLibraries::espeak().soname()));
    QVERIFY(RuntimeLibrary::isLoaded(SpeechLibraries::mecab().soname()));
    QVERIFY(!engine->voices().isEmpty());

    // A second engine shares the running thread.
    const std::unique_ptr<VoiceEngine> second = VoiceEngine::create(config(), &error);
    QVERIFY2(second, qPrintable(error));
    QCOMPARE(second->voices().size(), engine->voices().size());
    engine->StopSpeaking();
}

QTEST_GUILESS_MAIN(TestSpeechLoad)
#include "tst_speechload.moc"
