// The engine through the real synthesisers (Open JTalk as a child process, eSpeak NG's
// library), the speech thread and the real mixer (offline, pulled by the test instead of a
// device).

#include "sound/Mixer.h"
#include "sound/SoundPlayer.h"
#include "sound/mdlSndAPI.h"
#include "speech/HtsVoices.h"
#include "speech/KanaReader.h"
#include "speech/OpenJTalkBackend.h"
#include "speech/SpeechInput.h"
#include "speech/VoiceAdjustDialog.h"
#include "speech/VoiceEngine.h"
#include "speech/mdlLum_Tape.h"
#include "support/sound/RecordingOutput.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <optional>

namespace {

// The mixer runs at the device's usual rate; the voices come at their own (Mei 48000 Hz,
// eSpeak NG 22050 Hz) and are converted on the way in.
constexpr int MixerRate = 44100;
const QString OpenJTalk = QStringLiteral("open-jtalk");
const QString Espeak = QStringLiteral("espeak");

// The processes whose parent is this one, zombies included.
QList<int> childProcesses()
{
    QList<int> found;
    const QString self = QString::number(getpid());
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QFile stat(it.next() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid …: the name may hold blanks, so read after its ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self.toLatin1())
            found << it.fileName().toInt();
    }
    return found;
}

// A stand-in for the program that fails as a program can: script is the shell's body.
QString writeProgram(const QTemporaryDir& dir, const QString& name, const QByteArray& script)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + script + '\n');
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class tst_VoiceEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup()
    {
        m_recording.reset();
        m_sound.reset();
    }
    void speaksThroughTheMixer_data();
    void speaksThroughTheMixer();
    void speedReachesTheSynthesiser_data();
    void speedReachesTheSynthesiser();
    void stopDropsWhatIsStillComing_data();
    void stopDropsWhatIsStillComing();
    void standInWhenOpenJTalkCannotSpeak_data();
    void standInWhenOpenJTalkCannotSpeak();
    void failedTextFailsAndTheNextTriesAgain_data();
    void failedTextFailsAndTheNextTriesAgain();
    void childEndsOnStopAndOnItsTimeLimit();
    void voiceSettingsKeptInTheUserConfiguration();
    void voiceSettingsOnlyInARegularFile();
    void adjustDialog();
    void adjustDialogEndsOnlyItsOwnSample();
    void adjustDialogOffersTheVoicesOfAFolder();

private:
    std::unique_ptr<VoiceEngine> makeEngine(VoiceEngine::Config config);
    std::unique_ptr<VoiceEngine> makeEngine() { return makeEngine(config()); }
    VoiceEngine::Config config() const;
    Mixer& mixer() const { return *m_sound->player().mixer(); }
    RecordingOutput& recording() { return *m_recording; }
    const RecordingOutput& recording() const { return *m_recording; }
    double playSpeechToTheEnd() const;
    // Answers the next modal dialog with answer(dialog) on the event loop.
    void whenDialogOpens(std::function<void(VoiceAdjustDialog&)> answer);

    QTemporaryDir m_dir;
    std::optional<ScopedSoundPlayer> m_sound;   // each test function's own
    std::optional<RecordingOutput> m_recording; // on that player, for its time
    QString m_mei;                              // the normal style of the installed Mei
};

void tst_VoiceEngine::initTestCase()
{
    // scripts/setup installs the program, its dictionary and the voice; without them the
    // tests of Open JTalk cannot run.
    const std::optional<SpeechBackend::Voice> mei =
        VoiceEngine::lookFor(config(), QString()).voice(Synthesiser::OpenJTalk, QString());
    if (!mei)
        QSKIP("Open JTalk or its voice Mei is not installed (scripts/setup installs them)");
    m_mei = mei->file;
}

void tst_VoiceEngine::init()
{
    m_sound.emplace();
    m_recording.emplace(m_sound->player());
    m_sound->player().useOfflineOutput(MixerRate);
    QFile::remove(m_dir.filePath(QStringLiteral("voice.conf")));
}

VoiceEngine::Config tst_VoiceEngine::config() const
{
    VoiceEngine::Config c;
    c.settingsFile = m_dir.filePath(QStringLiteral("voice.conf"));
    c.userReadings = m_dir.filePath(QStringLiteral("readings.tsv"));
    // The test pulls the mixer itself: the sound comes as fast as it is made.
    c.leadMs = 600'000;
    return c;
}

// Plays the speech channel to its end; its seconds of sound.
double tst_VoiceEngine::playSpeechToTheEnd() const
{
    std::vector<float> out(2 * Mixer::MaxBlock);
    qint64 guard = 0;
    while (mixer().isPlaying(SoundPlayer::SpeechChannel) && guard++ < 100000)
        mixer().render(out.data(), Mixer::MaxBlock);
    return double(recording().stats(SoundPlayer::SpeechChannel).frames) / MixerRate;
}

std::unique_ptr<VoiceEngine> tst_VoiceEngine::makeEngine(VoiceEngine::Config config)
{
    QString error;
    auto engine = VoiceEngine::create(config, &error);
    if (!engine)
        qWarning("%s", qPrintable(error));
    return engine;
}

void tst_VoiceEngine::whenDialogOpens(std::function<void(VoiceAdjustDialog&)> answer)
{
    QTimer::singleShot(0, this, [answer = std::move(answer)] {
        auto* dialog = qobject_cast<VoiceAdjustDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            QFAIL("no adjustment dialog");
        answer(*dialog);
    });
}

void tst_VoiceEngine::speaksThroughTheMixer_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("voiceRate"); // the rate the synthesiser speaks at
    QTest::newRow("Open JTalk") << OpenJTalk << 48000;
    QTest::newRow("eSpeak NG") << Espeak << 22050;
}

// Each synthesiser's sound goes through the mixer at its own rate: the channel plays as
// long as the synthesiser's own samples last at that rate (a rate lost on the way would
// stretch or squeeze it).
void tst_VoiceEngine::speaksThroughTheMixer()
{
    QFETCH(QString, engine);
    QFETCH(int, voiceRate);
    const std::unique_ptr<VoiceEngine> voice = makeEngine();
    QVERIFY(voice);
    QSignalSpy started(voice.get(), &VoiceEngine::soundStarted);
    QSignalSpy ended(voice.get(), &VoiceEngine::soundEnded);
    recording().resetStats();
    SpeechBackend::Params params = voice->params();
    params.engine = engine;
    const QString text = QStringLiteral("次は、市役所前です。お降りの方はお知らせください。");

    QVERIFY(voice->speakWith(text, params));
    // Speak only hands the text over: nothing has come back yet.
    QCOMPARE(voice->QueryStatus(), qint32(SpeechEngine::Preparing));
    QVERIFY(!mixer().isPlaying(SoundPlayer::SpeechChannel));

    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(started.count(), 1);
    QCOMPARE(ended.first().first().toBool(), true);
    QCOMPARE(voice->QueryStatus(), qint32(SpeechEngine::Speaking));
    const double seconds = playSpeechToTheEnd();
    const RecordingOutput::Stats stats = recording().stats(SoundPlayer::SpeechChannel);
    // 28 morae of speech at the normal speed: a few seconds, clearly not silence.
    QVERIFY2(seconds > 1.5 && seconds < 7.0, qPrintable(QString::number(seconds)));
    QVERIFY(stats.peak > 0.1f);
    QVERIFY(stats.energy / double(stats.frames) > 1e-4);
    QCOMPARE(voice->QueryStatus(), qint32(SpeechEngine::Idle));

    if (engine == OpenJTalk) {
        // The same clauses, synthesised here: the mixer played them at the voice's rate.
        QString error;
        const auto backend = OpenJTalkBackend::create({VoiceData::openJTalkProgram()}, &error);
        QVERIFY2(backend, qPrintable(error));
        SpeechBackend::Params direct = params;
        direct.voice = m_mei;
        QCOMPARE(backend->sampleRate(direct), voiceRate);
        std::unique_ptr<KanaReader> reader = KanaReader::create(QString(), &error);
        QVERIFY2(reader, qPrintable(error));
        qsizetype frames = 0;
        QVERIFY(backend->synthesize(
            SpeechInput::forSynthesiser(*reader, text, Synthesiser::OpenJTalk), direct,
            [&](const qint16*, qsizetype n) {
                frames += n;
                return true;
            },
            &error));
        const double own = double(frames) / voiceRate;
        QVERIFY2(std::abs(seconds - own) < 0.05,
                 qPrintable(QStringLiteral("%1 s played, %2 s made").arg(seconds).arg(own)));
    }
}

void tst_VoiceEngine::speedReachesTheSynthesiser_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("Open JTalk") << OpenJTalk;
    QTest::newRow("eSpeak NG") << Espeak;
}

void tst_VoiceEngine::speedReachesTheSynthesiser()
{
    QFETCH(QString, engine);
    const std::unique_ptr<VoiceEngine> voice = makeEngine();
    QVERIFY(voice);
    QSignalSpy ended(voice.get(), &VoiceEngine::soundEnded);
    QList<double> lengths;
    for (const int rate : {120, 360}) {
        SpeechBackend::Params params = voice->params();
        params.engine = engine;
        params.rate = rate;
        recording().resetStats();
        QVERIFY(voice->speakWith(QStringLiteral("次は、本町三丁目です。"), params));
        QTRY_COMPARE(ended.count(), int(lengths.size()) + 1);
        lengths << playSpeechToTheEnd();
    }
    QVERIFY2(lengths[1] < lengths[0] * 0.6,
             qPrintable(QStringLiteral("%1 s, %2 s").arg(lengths[0]).arg(lengths[1])));
}

void tst_VoiceEngine::stopDropsWhatIsStillComing_data()
{
    speedReachesTheSynthesiser_data();
}

void tst_VoiceEngine::stopDropsWhatIsStillComing()
{
    QFETCH(QString, engine);
    const std::unique_ptr<VoiceEngine> voice = makeEngine();
    QVERIFY(voice);
    QSignalSpy started(voice.get(), &VoiceEngine::soundStarted);
    QSignalSpy ended(voice.get(), &VoiceEngine::soundEnded);
    SpeechBackend::Params params = voice->params();
    params.engine = engine;
    QString longText;
    for (int i = 0; i < 20; ++i)
        longText += QStringLiteral("次は、県立総合運動公園野球場前です。");
    QVERIFY(voice->speakWith(longText, params));
    QTRY_COMPARE(started.count(), 1);
    voice->StopSpeaking();
    QCOMPARE(voice->QueryStatus(), qint32(SpeechEngine::Idle));
    QVERIFY(!mixer().isPlaying(SoundPlayer::SpeechChannel));
    // Pieces made before the stop reached the thread are dropped when they arrive, and the
    // child that was making the next clause is ended and waited for.
    QTRY_VERIFY(childProcesses().isEmpty());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QVERIFY(!mixer().isPlaying(SoundPlayer::SpeechChannel));
    QCOMPARE(ended.count(), 0);

    // The next text speaks from its own beginning.
    QVERIFY(voice->speakWith(QStringLiteral("終点です。"), params));
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(mixer().isPlaying(SoundPlayer::SpeechChannel));
}

void tst_VoiceEngine::standInWhenOpenJTalkCannotSpeak_data()
{
    QTest::addColumn<bool>("program"); // the program is there
    QTest::newRow("no program") << false;
    QTest::newRow("the program, but no voice") << true;
}

// eSpeak NG speaks when Open JTalk cannot, even when Open JTalk is the one asked for, and
// the dialog says why Open JTalk does not, and where a voice goes.
void tst_VoiceEngine::standInWhenOpenJTalkCannotSpeak()
{
    QFETCH(bool, program);
    QTemporaryDir noVoices;
    VoiceEngine::Config c = config();
    if (!program)
        c.openJTalkProgram.clear();
    c.htsVoiceFolders = {noVoices.path()};
    const std::unique_ptr<VoiceEngine> voice = makeEngine(c);
    QVERIFY(voice);
    QCOMPARE(voice->catalogue().resolve(OpenJTalk), Synthesiser::Espeak);
    SpeechBackend::Params params = voice->params();
    params.engine = OpenJTalk;
    voice->setParams(params);
    QSignalSpy ended(voice.get(), &VoiceEngine::soundEnded);
    recording().resetStats();
    QVERIFY(voice->Speak(QStringLiteral("次は、終点です。")));
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toBool(), true);
    QVERIFY(playSpeechToTheEnd() > 0.5);

    QWidget owner;
    whenDialogOpens([&](VoiceAdjustDialog& dialog) {
        QCOMPARE(dialog.synthesiser->currentData().toString(), OpenJTalk);
        const QString shown = dialog.status->text();
        QVERIFY2(shown.contains(QStringLiteral("eSpeak NG で話します")), qPrintable(shown));
        if (program)
            QVERIFY2(shown.contains(HtsVoices::userFolder()), qPrintable(shown));
        else
            QVERIFY2(shown.contains(QStringLiteral("open_jtalk")), qPrintable(shown));
        dialog.cancel->click();
    });
    voice->AdjustDialog(&owner, mdlLum_Tape::AdjustTitle);
}

void tst_VoiceEngine::failedTextFailsAndTheNextTriesAgain_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // in the failure's reason
    QTest::newRow("a voice that cannot be loaded") << "voice"
                                                   << "cannot be loaded";
    QTest::newRow("a child that dies") << "child dies"
                                       << "異常終了";
    QTest::newRow("a child that fails") << "child fails"
                                        << "終了コード 3";
    QTest::newRow("a child that floods its output") << "child floods"
                                                    << "64 MiB";
}

// Open JTalk can speak as far as the disk says, but the text fails: it ends as a failed
// synthesis (status -1, which the step answers with a stop), the reason is kept for the
// dialog, and the next text tries again (and speaks once the fault is gone).
void tst_VoiceEngine::failedTextFailsAndTheNextTriesAgain()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    VoiceEngine::Config c = config();
    const QString voiceFile = dir.filePath(QStringLiteral("voices/x/mei_normal.htsvoice"));
    QVERIFY(QDir().mkpath(QFileInfo(voiceFile).path()));
    c.htsVoiceFolders = {dir.filePath(QStringLiteral("voices"))};
    QVERIFY(QFile::copy(m_mei, voiceFile));
    const QString marker = dir.filePath(QStringLiteral("failed once"));
    if (fault == u"voice") {
        // Its header is whole, the rest is cut off.
        QFile file(voiceFile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(3000));
    } else {
        // The first run fails, the later ones run the real program.
        const QByteArray failure = fault == u"child dies" ? "kill -KILL $$"
                                   : fault == u"child fails"
                                       ? "echo 'it went wrong' >&2; exit 3"
                                       : "head -c 70000000 /dev/zero; exec sleep 60";
        c.openJTalkProgram =
            writeProgram(dir, QStringLiteral("jtalk"),
                         "if [ -e '" + QFile::encodeName(marker) + "' ]; then exec '" +
                             QFile::encodeName(VoiceData::openJTalkProgram()) +
                             "' \"$@\"; fi\ntouch '" + QFile::encodeName(marker) + "'\n" + failure);
    }
    const std::unique_ptr<VoiceEngine> voice = makeEngine(c);
    QVERIFY(voice);
    QCOMPARE(voice->catalogue().resolve(QString()), Synthesiser::OpenJTalk);
    QSignalSpy ended(voice.get(), &VoiceEngine::soundEnded);

    QVERIFY(voice->Speak(QStringLiteral("次は、終点です。")));
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toBool(), false);
    QCOMPARE(voice->QueryStatus(), qint32(SpeechEngine::Failed));
    QVERIFY2(voice->lastFailure().contains(reason), qPrintable(voice->lastFailure()));
    QTRY_VERIFY(childProcesses().isEmpty());

    if (fault == u"voice") {
        QVERIFY(QFile::remove(voiceFile));
        QVERIFY(QFile::copy(m_mei, voiceFile));
    }
    recording().resetStats();
    QVERIFY(voice->Speak(QStringLiteral("次は、終点です。")));
    QTRY_COMPARE(ended.count(), 2);
    QCOMPARE(ended.last().first().toBool(), true);
    QVERIFY(voice->lastFailure().isEmpty());
    QVERIFY(playSpeechToTheEnd() > 0.5);
}

// A child that never ends: "■" ends it at once, and a child past its time limit is ended
// and its text fails; none is left behind, as a running process or a zombie.
void tst_VoiceEngine::childEndsOnStopAndOnItsTimeLimit()
{
    QTemporaryDir dir;
    VoiceEngine::Config c = config();
    c.openJTalkProgram =
        writeProgram(dir, QStringLiteral("jtalk"), "cat >/dev/null\nexec sleep 60");
    c.openJTalkTimeLimitMs = 60000;
    {
        const std::unique_ptr<VoiceEngine> voice = makeEngine(c);
        QVERIFY(voice);
        QVERIFY(voice->Speak(QStringLiteral("次は、終点です。")));
        QTRY_COMPARE_WITH_TIMEOUT(childProcesses().size(), 1, 2000);
        voice->StopSpeaking();
        QTRY_VERIFY(childProcesses().isEmpty());
        QCOMPARE(voice->QueryStatus(), qint32(SpeechEngine::Idle));
    }

    c.openJTalkTimeLimitMs = 200;
    const std::unique_ptr<VoiceEngine> voice = makeEngine(c);
    QSignalSpy ended(voice.get(), &VoiceEngine::soundEnded);
    QVERIFY(voice->Speak(QStringLiteral("次は、終点です。")));
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toBool(), false);
    QCOMPARE(voice->QueryStatus(), qint32(SpeechEngine::Failed));
    QVERIFY2(voice->lastFailure().contains(QStringLiteral("200 ミリ秒")),
             qPrintable(voice->lastFailure()));
    QVERIFY(childProcesses().isEmpty());
}

void tst_VoiceEngine::voiceSettingsKeptInTheUserConfiguration()
{
    const QString file = m_dir.filePath(QStringLiteral("voice.conf"));
    const SpeechBackend::Params chosen{200, 70, 150, QStringLiteral("mei_happy"), OpenJTalk};
    {
        const std::unique_ptr<VoiceEngine> engine = makeEngine();
        QVERIFY(engine);
        QCOMPARE(engine->params(), SpeechBackend::Params{});
        engine->setParams(chosen);
        engine->setChosenVoiceFolder(QStringLiteral("/srv/voices"));
    }
    QSettings written(file, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("Voice/Rate")).toInt(), 200);
    QCOMPARE(written.value(QStringLiteral("Voice/Name")).toString(), QStringLiteral("mei_happy"));
    QCOMPARE(written.value(QStringLiteral("Voice/Engine")).toString(), OpenJTalk);
    QCOMPARE(VoiceEngine::loadParams(file), chosen);
    QCOMPARE(VoiceEngine::loadChosenVoiceFolder(file), QStringLiteral("/srv/voices"));

    // Values a hand-edited file holds beyond the ranges are held to them.
    written.setValue(QStringLiteral("Voice/Rate"), 9999);
    written.setValue(QStringLiteral("Voice/Pitch"), QStringLiteral("high"));
    written.sync();
    const SpeechBackend::Params held = VoiceEngine::loadParams(file);
    QCOMPARE(held.rate, SpeechBackend::MaxRate);
    QCOMPARE(held.pitch, SpeechBackend::Params{}.pitch);
}

// A pipe where the settings file should be is neither read nor written: either would wait
// for a writer or a reader for ever.
void tst_VoiceEngine::voiceSettingsOnlyInARegularFile()
{
    const QString file = m_dir.filePath(QStringLiteral("voice.conf"));
    QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    QCOMPARE(VoiceEngine::loadParams(file), SpeechBackend::Params{});
    QCOMPARE(VoiceEngine::loadChosenVoiceFolder(file), QString());
    const std::unique_ptr<VoiceEngine> engine = makeEngine();
    QVERIFY(engine);
    engine->setParams({200, 70, 150, QStringLiteral("mei_happy"), OpenJTalk});
    engine->setChosenVoiceFolder(QStringLiteral("/srv/voices"));
    QVERIFY(QFileInfo(file).exists() && !QFileInfo(file).isFile());
}

void tst_VoiceEngine::adjustDialog()
{
    const std::unique_ptr<VoiceEngine> engine = makeEngine();
    QVERIFY(engine);
    QSignalSpy started(engine.get(), &VoiceEngine::soundStarted);
    QWidget owner;
    const auto answer = [&](bool accept) {
        whenDialogOpens([&, accept](VoiceAdjustDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), mdlLum_Tape::AdjustTitle);
            QCOMPARE(dialog.parentWidget(), &owner);
            QCOMPARE(dialog.rate->value(), engine->params().rate);
            // Open JTalk speaks by default, with Mei's styles; eSpeak NG is offered.
            QCOMPARE(dialog.synthesiser->currentData().toString(), OpenJTalk);
            QCOMPARE(dialog.synthesiser->count(), 2);
            QCOMPARE(dialog.voice->currentData().toString(), QStringLiteral("mei_normal"));
            QVERIFY(dialog.status->text().isEmpty());
            // Another synthesiser offers its own voices.
            dialog.synthesiser->setCurrentIndex(dialog.synthesiser->findData(Espeak));
            QVERIFY(dialog.voice->count() > 1);
            QCOMPARE(dialog.voice->currentData().toString(), QStringLiteral("ja"));
            QVERIFY(!dialog.voiceFolder->isEnabled());
            dialog.rate->setValue(250);
            dialog.volume->setValue(80);
            dialog.voice->setCurrentIndex(1);
            dialog.listen->click();
            QTRY_COMPARE(started.count(), accept ? 1 : 2);
            (accept ? dialog.ok : dialog.cancel)->click();
        });
    };

    answer(true);
    engine->AdjustDialog(&owner, mdlLum_Tape::AdjustTitle);
    const SpeechBackend::Params kept = engine->params();
    QCOMPARE(kept.rate, 250);
    QCOMPARE(kept.volume, 80);
    QCOMPARE(kept.engine, Espeak);
    QCOMPARE(kept.voice, engine->voices().at(1).id);
    QCOMPARE(VoiceEngine::loadParams(m_dir.filePath(QStringLiteral("voice.conf"))), kept);
    // Closing the dialog ends its sample.
    QVERIFY(!mixer().isPlaying(SoundPlayer::SpeechChannel));

    engine->setParams({});
    answer(false);
    engine->AdjustDialog(&owner, mdlLum_Tape::AdjustTitle);
    QCOMPARE(engine->params(), SpeechBackend::Params{});
}

// The announcement that plays when 調整 opens goes on when the dialog closes, whichever
// way; the sample 試聴 started (which cut the announcement) ends with the dialog.
void tst_VoiceEngine::adjustDialogEndsOnlyItsOwnSample()
{
    const std::unique_ptr<VoiceEngine> engine = makeEngine();
    QVERIFY(engine);
    QSignalSpy ended(engine.get(), &VoiceEngine::soundEnded);
    QWidget owner;
    for (const bool accept : {false, true}) {
        QVERIFY(
            engine->Speak(QStringLiteral("次は、終点です。お忘れ物のないようご注意ください。")));
        QTRY_VERIFY(mixer().isPlaying(SoundPlayer::SpeechChannel));
        whenDialogOpens(
            [accept](VoiceAdjustDialog& dialog) { (accept ? dialog.ok : dialog.cancel)->click(); });
        engine->AdjustDialog(&owner, mdlLum_Tape::AdjustTitle);
        QVERIFY(mixer().isPlaying(SoundPlayer::SpeechChannel));
        QVERIFY(engine->QueryStatus() != qint32(SpeechEngine::Idle));
        engine->StopSpeaking();
    }

    QVERIFY(engine->Speak(QStringLiteral("次は、終点です。")));
    QTRY_VERIFY(mixer().isPlaying(SoundPlayer::SpeechChannel));
    whenDialogOpens([&](VoiceAdjustDialog& dialog) {
        const int before = int(ended.count());
        dialog.listen->click();
        QTRY_COMPARE(int(ended.count()), before + 1);
        QVERIFY(mixer().isPlaying(SoundPlayer::SpeechChannel));
        dialog.cancel->click();
    });
    engine->AdjustDialog(&owner, mdlLum_Tape::AdjustTitle);
    QVERIFY(!mixer().isPlaying(SoundPlayer::SpeechChannel));
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Idle));
}

// A folder named in the dialog is searched first: its voices are offered, 試聴 speaks with
// them, and OK keeps the folder and the voice.
void tst_VoiceEngine::adjustDialogOffersTheVoicesOfAFolder()
{
    QTemporaryDir own;
    QVERIFY(QFile::copy(m_mei, own.filePath(QStringLiteral("bus_voice.htsvoice"))));
    const std::unique_ptr<VoiceEngine> engine = makeEngine();
    QVERIFY(engine);
    QSignalSpy ended(engine.get(), &VoiceEngine::soundEnded);
    QWidget owner;
    whenDialogOpens([&](VoiceAdjustDialog& dialog) {
        QCOMPARE(dialog.voice->findData(QStringLiteral("bus_voice")), -1);
        dialog.voiceFolder->setText(own.path());
        Q_EMIT dialog.voiceFolder->editingFinished();
        const int at = dialog.voice->findData(QStringLiteral("bus_voice"));
        QVERIFY(at >= 0);
        dialog.voice->setCurrentIndex(at);
        dialog.listen->click();
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toBool(), true);
        dialog.ok->click();
    });
    engine->AdjustDialog(&owner, mdlLum_Tape::AdjustTitle);
    QCOMPARE(engine->chosenVoiceFolder(), own.path());
    QCOMPARE(engine->params().voice, QStringLiteral("bus_voice"));
    QCOMPARE(engine->voices().front().id, QStringLiteral("bus_voice"));
    QCOMPARE(VoiceEngine::loadChosenVoiceFolder(m_dir.filePath(QStringLiteral("voice.conf"))),
             own.path());
}

QTEST_MAIN(tst_VoiceEngine)
#include "tst_voiceengine.moc"
