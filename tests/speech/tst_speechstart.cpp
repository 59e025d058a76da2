#include "sound/mdlSndAPI.h"
#include "speech/VoiceEngine.h"

#include <QTemporaryDir>
#include <QTest>

// The program starts the speech thread early, beside the building of its windows, and
// collects it when the voice group first asks for an engine.
class TestSpeechStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void earlyStartIsCollectedByTheFirstEngine();
};

void TestSpeechStart::earlyStartIsCollectedByTheFirstEngine()
{
    const ScopedSoundPlayer sound; // the speech below plays on a player of its own
    QTemporaryDir dir;
    const VoiceEngine::Config config{dir.filePath(QStringLiteral("voice.conf")),
                                     dir.filePath(QStringLiteral("readings.tsv"))};
    VoiceEngine::startEarly(config);
    VoiceEngine::startEarly(config); // a second call starts nothing more

    QString error;
    std::unique_ptr<VoiceEngine> first = VoiceEngine::create(config, &error);
    QVERIFY2(first, qPrintable(error));
    QVERIFY(!first->voices().isEmpty());
    // The service is the process's one: a later engine and a later early start share it.
    VoiceEngine::startEarly(config);
    std::unique_ptr<VoiceEngine> second = VoiceEngine::create(config, &error);
    QVERIFY2(second, qPrintable(error));
    QCOMPARE(second->voices().size(), first->voices().size());
    QVERIFY(first->Speak(QStringLiteral("つぎは えきまえ")));
}

QTEST_GUILESS_MAIN(TestSpeechStart)
#include "tst_speechstart.moc"
