// The English announcement after the Japanese one, in the same speech, through the real
// synthesisers, the speech thread and the real mixer (offline, pulled by the test): the
// speech channel plays the Japanese announcement whole and then the English sentence, also
// when the two come at different rates (Open JTalk's 48 kHz, eSpeak NG's 22.05 kHz), and a
// stop ends both.

#include "sound/Mixer.h"
#include "sound/SoundPlayer.h"
#include "sound/mdlSndAPI.h"
#include "speech/VoiceEngine.h"
#include "support/sound/RecordingOutput.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

constexpr int MixerRate = 44100;
const QString Japanese = QStringLiteral("次は、市役所前です。");
const QString English = QStringLiteral("The next stop is City Hall.");

} // namespace

class tst_EnglishAnnouncement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup()
    {
        m_recording.reset();
        m_sound.reset();
    }
    void englishFollowsTheJapanese_data();
    void englishFollowsTheJapanese();
    void aStopEndsBoth();

private:
    std::unique_ptr<VoiceEngine> engineSpeaking(const QString& synthesiser);
    // Speaks through engine and plays the speech channel to its end: what it played.
    std::vector<float> spoken(VoiceEngine& engine, const QString& english);

    QTemporaryDir m_dir;
    std::optional<ScopedSoundPlayer> m_sound;
    std::optional<RecordingOutput> m_recording;
};

void tst_EnglishAnnouncement::init()
{
    m_sound.emplace();
    m_recording.emplace(m_sound->player());
    m_sound->player().useOfflineOutput(MixerRate);
}

std::unique_ptr<VoiceEngine> tst_EnglishAnnouncement::engineSpeaking(const QString& synthesiser)
{
    VoiceEngine::Config config;
    config.settingsFile = m_dir.filePath(QStringLiteral("voice.conf"));
    config.userReadings = m_dir.filePath(QStringLiteral("readings.tsv"));
    config.leadMs = 600'000; // the test pulls the mixer: the sound comes as fast as it is made
    QString error;
    std::unique_ptr<VoiceEngine> engine = VoiceEngine::create(config, &error);
    if (!engine)
        qWarning("%s", qPrintable(error));
    else {
        SpeechBackend::Params params = engine->params();
        params.engine = synthesiser;
        params.voice.clear();
        engine->setParams(params);
    }
    return engine;
}

std::vector<float> tst_EnglishAnnouncement::spoken(VoiceEngine& engine, const QString& english)
{
    QSignalSpy ended(&engine, &VoiceEngine::soundEnded);
    m_recording->setCapture(true);
    const bool handed =
        english.isEmpty() ? engine.Speak(Japanese) : engine.SpeakWithEnglish(Japanese, english);
    if (!handed || !ended.wait(30'000) || !ended.first().first().toBool())
        return {};
    Mixer& mixer = *m_sound->player().mixer();
    std::vector<float> out(2 * Mixer::MaxBlock);
    for (int guard = 0; mixer.isPlaying(SoundPlayer::SpeechChannel) && guard < 100000; ++guard)
        mixer.render(out.data(), Mixer::MaxBlock);
    std::vector<float> channel = m_recording->captured(SoundPlayer::SpeechChannel);
    m_recording->setCapture(false);
    // Up to the last sound: the rest is the silence rendered after the end.
    while (!channel.empty() && channel.back() == 0.0f)
        channel.pop_back();
    return channel;
}

void tst_EnglishAnnouncement::englishFollowsTheJapanese_data()
{
    QTest::addColumn<QString>("synthesiser");
    // Open JTalk makes the same samples for the same text every time; eSpeak NG's come out a
    // little different from one text to the next (its voice keeps some state), so its
    // Japanese part is compared by its length only.
    QTest::addColumn<bool>("sameSamples");
    QTest::newRow("Open JTalk, then eSpeak NG in English") << QStringLiteral("open-jtalk") << true;
    QTest::newRow("eSpeak NG in both languages") << QStringLiteral("espeak") << false;
}

void tst_EnglishAnnouncement::englishFollowsTheJapanese()
{
    QFETCH(QString, synthesiser);
    QFETCH(bool, sameSamples);
    const std::unique_ptr<VoiceEngine> engine = engineSpeaking(synthesiser);
    QVERIFY(engine);
    const auto s = Synthesisers::fromId(synthesiser);
    if (!engine->catalogue().voice(*s, QString()))
        QSKIP("this synthesiser cannot speak here (scripts/setup installs it)");

    const std::vector<float> japanese = spoken(*engine, QString());
    const std::vector<float> both = spoken(*engine, English);
    QVERIFY(japanese.size() > std::size_t(MixerRate / 2));
    QVERIFY(both.size() > japanese.size());

    // The Japanese announcement comes first, whole ...
    if (sameSamples) {
        qsizetype differing = 0;
        for (std::size_t i = 0; i < japanese.size(); ++i)
            differing += std::abs(both[i] - japanese[i]) > 1e-5f;
        QCOMPARE(differing, 0);
    }
    // ... and the English one after it: a second and more of a voice, not silence. (The
    // sentence, at the normal speed and with its closing pause, lasts about 3 s.)
    const double englishSeconds = double(both.size() - japanese.size()) / MixerRate;
    QVERIFY2(englishSeconds > 1.0 && englishSeconds < 4.5,
             qPrintable(QString::number(englishSeconds)));
    const std::size_t from = both.size() - std::size_t(MixerRate);
    double energy = 0;
    for (std::size_t i = from; i < both.size(); ++i)
        energy += double(both[i]) * both[i];
    QVERIFY(energy / MixerRate > 1e-4);
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Idle));
}

void tst_EnglishAnnouncement::aStopEndsBoth()
{
    const std::unique_ptr<VoiceEngine> engine = engineSpeaking(QStringLiteral("espeak"));
    QVERIFY(engine);
    QSignalSpy ended(engine.get(), &VoiceEngine::soundEnded);
    QVERIFY(engine->SpeakWithEnglish(Japanese, English));
    QVERIFY(ended.wait(30'000));
    Mixer& mixer = *m_sound->player().mixer();
    std::vector<float> out(2 * Mixer::MaxBlock);
    mixer.render(out.data(), Mixer::MaxBlock);
    QVERIFY(mixer.isPlaying(SoundPlayer::SpeechChannel));
    engine->StopSpeaking();
    QVERIFY(!mixer.isPlaying(SoundPlayer::SpeechChannel));
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Idle));
}

QTEST_MAIN(tst_EnglishAnnouncement)
#include "tst_englishannouncement.moc"
