// The engine through the real synthesiser, the speech thread and the real mixer (offline,
// pulled by the test instead of a device).

#include "sound/Mixer.h"
#include "sound/SoundPlayer.h"
#include "sound/mdlSndAPI.h"
#include "speech/VoiceAdjustDialog.h"
#include "speech/VoiceEngine.h"
#include "speech/mdlLum_Tape.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <optional>

namespace {

// Shared by the offline output and the conversion of frames to seconds; the two must agree.
constexpr int Rate = 22050;

} // namespace

// Engines are local to the test functions and so end before cleanup drops the player they play on.
// The folder lives for the whole run, while player and voice.conf are renewed for each test.
class tst_VoiceEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { m_sound.reset(); }
    void speaksThroughTheMixer();
    void speedReachesTheSynthesiser();
    void stopDropsWhatIsStillComing();
    void voiceSettingsKeptInTheUserConfiguration();
    void adjustDialog();

private:
    std::unique_ptr<VoiceEngine> makeEngine();
    // Valid only between init and cleanup, while m_sound holds a player.
    Mixer& mixer() const { return *m_sound->player().mixer(); }
    double playSpeechToTheEnd() const;

    QTemporaryDir m_dir;
    std::optional<ScopedSoundPlayer> m_sound; // each test function's own
};

void tst_VoiceEngine::init()
{
    m_sound.emplace();
    m_sound->player().useOfflineOutput(Rate);
    // Without this the settings one test saves would be the starting values of the next.
    QFile::remove(m_dir.filePath(QStringLiteral("voice.conf")));
}

// Plays the speech channel to its end; its seconds of sound.
double tst_VoiceEngine::playSpeechToTheEnd() const
{
    std::vector<float> out(2 * Mixer::MaxBlock);
    // Ends the loop after 100000 blocks if the channel never runs dry, so the test cannot hang
    // here.
    qint64 guard = 0;
    while (mixer().isPlaying(SoundPlayer::SpeechChannel) && guard++ < 100000)
        mixer().render(out.data(), Mixer::MaxBlock);
    // Frames add up from the last resetStats, so callers reset before they speak: 44100 frames are
    // 2 seconds.
    return double(mixer().stats(SoundPlayer::SpeechChannel).frames) / Rate;
}

// A failure is logged here and returned as null, which each caller checks.
std::unique_ptr<VoiceEngine> tst_VoiceEngine::makeEngine()
{
    QString error;
    auto engine = VoiceEngine::create({m_dir.filePath(QStringLiteral("voice.conf")),
                                       m_dir.filePath(QStringLiteral("readings.tsv"))},
                                      &error);
    if (!engine)
        qWarning("%s", qPrintable(error));
    return engine;
}

void tst_VoiceEngine::speaksThroughTheMixer()
{
    const std::unique_ptr<VoiceEngine> engine = makeEngine();
    QVERIFY(engine);
    QSignalSpy started(engine.get(), &VoiceEngine::soundStarted);
    QSignalSpy ended(engine.get(), &VoiceEngine::soundEnded);
    mixer().resetStats();

    QVERIFY(engine->Speak(QStringLiteral("次は、市役所前です。お降りの方はお知らせください。")));
    // Speak only hands the text over: nothing has come back yet.
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Preparing));
    QVERIFY(!mixer().isPlaying(SoundPlayer::SpeechChannel));

    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(started.count(), 1);
    QCOMPARE(ended.first().first().toBool(), true);
    // soundEnded marks the end of synthesis, not of playing: nothing has pulled the mixer yet, so
    // the speech is still waiting in its channel.
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Speaking));
    const double seconds = playSpeechToTheEnd();
    const Mixer::Stats stats = mixer().stats(SoundPlayer::SpeechChannel);
    // 28 morae of speech at the normal speed: about three seconds, clearly not silence.
    QVERIFY2(seconds > 1.5 && seconds < 6.0, qPrintable(QString::number(seconds)));
    QVERIFY(stats.peak > 0.1f);
    QVERIFY(stats.energy / double(stats.frames) > 1e-4);
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Idle));
}

void tst_VoiceEngine::speedReachesTheSynthesiser()
{
    const std::unique_ptr<VoiceEngine> engine = makeEngine();
    QVERIFY(engine);
    QSignalSpy ended(engine.get(), &VoiceEngine::soundEnded);
    QList<double> lengths;
    for (const int rate : {120, 360}) {
        SpeechBackend::Params params = engine->params();
        params.rate = rate;
        mixer().resetStats();
        QVERIFY(engine->speakWith(QStringLiteral("次は、本町三丁目です。"), params));
        // The spy covers both passes, so it must hold 1 signal and then 2, one more than the
        // lengths measured.
        QTRY_COMPARE(ended.count(), int(lengths.size()) + 1);
        lengths << playSpeechToTheEnd();
    }
    // Three times the rate would give a third of the length if everything scaled; 0.6 leaves room
    // for what does not. A first length of 3 s demands less than 1.8 s.
    QVERIFY2(lengths[1] < lengths[0] * 0.6,
             qPrintable(QStringLiteral("%1 s, %2 s").arg(lengths[0]).arg(lengths[1])));
}

void tst_VoiceEngine::stopDropsWhatIsStillComing()
{
    const std::unique_ptr<VoiceEngine> engine = makeEngine();
    QVERIFY(engine);
    QSignalSpy started(engine.get(), &VoiceEngine::soundStarted);
    QSignalSpy ended(engine.get(), &VoiceEngine::soundEnded);
    // Long enough that pieces are still being made when the stop comes after the first sound.
    QString longText;
    for (int i = 0; i < 20; ++i)
        longText += QStringLiteral("次は、県立総合運動公園野球場前です。");
    QVERIFY(engine->Speak(longText));
    QTRY_COMPARE(started.count(), 1);
    engine->StopSpeaking();
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Idle));
    QVERIFY(!mixer().isPlaying(SoundPlayer::SpeechChannel));
    // Pieces made before the stop reached the thread are dropped when they arrive.
    QTest::qWait(100);
    QVERIFY(!mixer().isPlaying(SoundPlayer::SpeechChannel));
    // A stopped text sends no soundEnded, so the single signal awaited below belongs to the next
    // text.
    QCOMPARE(ended.count(), 0);

    // The next text speaks from its own beginning.
    QVERIFY(engine->Speak(QStringLiteral("終点です。")));
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(mixer().isPlaying(SoundPlayer::SpeechChannel));
}

void tst_VoiceEngine::voiceSettingsKeptInTheUserConfiguration()
{
    const QString file = m_dir.filePath(QStringLiteral("voice.conf"));
    {
        // The engine is gone at the end of this block, so what follows sees only what reached the
        // file.
        const std::unique_ptr<VoiceEngine> engine = makeEngine();
        QVERIFY(engine);
        QCOMPARE(engine->params(), SpeechBackend::Params{});
        engine->setParams({200, 70, 150, QStringLiteral("ja+f2")});
    }
    QSettings written(file, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("Voice/Rate")).toInt(), 200);
    QCOMPARE(written.value(QStringLiteral("Voice/Name")).toString(), QStringLiteral("ja+f2"));
    QCOMPARE(VoiceEngine::loadParams(file),
             (SpeechBackend::Params{200, 70, 150, QStringLiteral("ja+f2")}));

    // Values a hand-edited file holds beyond the ranges are held to them.
    written.setValue(QStringLiteral("Voice/Rate"), 9999);
    written.setValue(QStringLiteral("Voice/Pitch"), QStringLiteral("high"));
    // Writes the changes to disk, where loadParams reads them.
    written.sync();
    const SpeechBackend::Params held = VoiceEngine::loadParams(file);
    QCOMPARE(held.rate, SpeechBackend::MaxRate);
    // A value that is no number gives the default, not a bound.
    QCOMPARE(held.pitch, SpeechBackend::Params{}.pitch);
}

void tst_VoiceEngine::adjustDialog()
{
    const std::unique_ptr<VoiceEngine> engine = makeEngine();
    QVERIFY(engine);
    QSignalSpy started(engine.get(), &VoiceEngine::soundStarted);
    QWidget owner;
    const auto answer = [&](bool accept) {
        // AdjustDialog blocks until its dialog closes, so the script is queued first and runs from
        // the dialog's own event loop. accept is copied because answer has returned by then; the
        // other captured objects outlive both runs.
        QTimer::singleShot(0, this, [&, accept] {
            auto* dialog = qobject_cast<VoiceAdjustDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), mdlLum_Tape::AdjustTitle);
            QCOMPARE(dialog->parentWidget(), &owner);
            QCOMPARE(dialog->rate->value(), engine->params().rate);
            // The synthesiser's voice variants are offered.
            QVERIFY(dialog->voice && dialog->voice->count() > 1);
            dialog->rate->setValue(250);
            dialog->volume->setValue(80);
            dialog->voice->setCurrentIndex(1);
            dialog->listen->click();
            // started counts over both dialogs, hence 1 and then 2. Waiting for the sample means
            // there is speech for the closing dialog to stop.
            QTRY_COMPARE(started.count(), accept ? 1 : 2);
            (accept ? dialog->ok : dialog->cancel)->click();
        });
    };

    answer(true);
    engine->AdjustDialog(&owner, mdlLum_Tape::AdjustTitle);
    const SpeechBackend::Params kept = engine->params();
    QCOMPARE(kept.rate, 250);
    QCOMPARE(kept.volume, 80);
    // Entry 1 of the combo box is voice 1 of the engine's list.
    QCOMPARE(kept.voice, engine->voices().at(1).id);
    QCOMPARE(VoiceEngine::loadParams(m_dir.filePath(QStringLiteral("voice.conf"))), kept);
    // Closing the dialog ends its sample.
    QVERIFY(!mixer().isPlaying(SoundPlayer::SpeechChannel));

    // Back to the defaults, so that the second script's 250 and 80, cancelled this time, would
    // show if they were kept.
    engine->setParams({});
    answer(false);
    engine->AdjustDialog(&owner, mdlLum_Tape::AdjustTitle);
    QCOMPARE(engine->params(), SpeechBackend::Params{});
}

QTEST_MAIN(tst_VoiceEngine)
#include "tst_voiceengine.moc"
