// A speech thread whose start fails, in a process of its own: the process's first start
// decides which data the thread opens.

#include "speech/VoiceAdjustDialog.h"
#include "speech/mdlLum_Tape.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "sound/SoundPlayer.h"
#include "sound/mdlSndAPI.h"
#include "speech/SpeechService.h"
#include "speech/VoiceEngine.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSpeechStartFailure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dataThatCannotBeLoadedFailsTheText();
};

// Files that are there but cannot be loaded: the engine was made, and the text it is given
// ends as a failed synthesis (status -1), as any synthesiser failure does; the adjustment
// dialog says why. A later text starts the thread again, and with the real data it speaks.
void TestSpeechStartFailure::dataThatCannotBeLoadedFailsTheText()
{
    const ScopedSoundPlayer sound; // the speech below plays on a player of its own
    sound.player().useOfflineOutput(22050);
    QTemporaryDir dir;
    QTemporaryDir data;
    VoiceEngine::Config config{dir.filePath(QStringLiteral("voice.conf")),
                               dir.filePath(QStringLiteral("readings.tsv"))};
    const VoiceEngine::Config real = config;
    config.dictionaryFolder = data.filePath(QStringLiteral("dic"));
    config.voiceFolder = data.filePath(QStringLiteral("voice"));
    // Empty files of every name the engine's check looks for.
    for (const char* name : {"dic/dicrc", "dic/sys.dic", "dic/unk.dic", "dic/matrix.bin",
                             "dic/char.bin", "voice/phontab", "voice/phonindex", "voice/phondata",
                             "voice/intonations", "voice/ja_dict", "voice/lang/jpx/ja"}) {
        const QString path = data.filePath(QString::fromLatin1(name));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QString error;
    const std::unique_ptr<VoiceEngine> engine = VoiceEngine::create(config, &error);
    QVERIFY2(engine, qPrintable(error));

    QSignalSpy ended(engine.get(), &VoiceEngine::soundEnded);
    QVERIFY(engine->Speak(QStringLiteral("えきまえ")));
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Preparing));
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toBool(), false);
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Failed));
    QVERIFY(SpeechService::anyStarted());
    QString shown;
    QTimer::singleShot(0, this, [&shown] {
        auto* dialog = qobject_cast<VoiceAdjustDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = dialog->status->text();
        dialog->cancel->click();
    });
    QWidget owner;
    engine->AdjustDialog(&owner, mdlLum_Tape::AdjustTitle);
    QVERIFY2(shown.contains(QStringLiteral("読みの辞書を開けません")) &&
                 shown.contains(config.dictionaryFolder),
             qPrintable(shown));

    const std::unique_ptr<VoiceEngine> working = VoiceEngine::create(real, &error);
    QVERIFY2(working, qPrintable(error));
    QSignalSpy workingEnded(working.get(), &VoiceEngine::soundEnded);
    QVERIFY(working->Speak(QStringLiteral("えきまえ")));
    QTRY_COMPARE(workingEnded.count(), 1);
    QCOMPARE(workingEnded.first().first().toBool(), true);
    QVERIFY(!working->voices().isEmpty());
}

QTEST_MAIN(TestSpeechStartFailure)
#include "tst_speechstartfailure.moc"
