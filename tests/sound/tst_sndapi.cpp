// The sound player as its callers see it: SndPlay and SndCloseAll on the four channels,
// run on the offline mixer so that every sample can be checked and no test waits.

#include "sound/SoundPlayer.h"
#include "sound/mdlSndAPI.h"
#include "support/sound/RecordingOutput.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/ScriptedHost.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace SoundFixtures;

namespace {

// The test tones are written at the mixer's own rate, so no resampling alters them and played
// samples can be compared exactly with the source.
constexpr int Rate = 44100;
// Zero-based mixer indexes of the channels that SndPlay is given by name: "S1" is 0, "S4" is 3.
constexpr int S1 = 0;
constexpr int S2 = 1;
constexpr int S3 = 2;
constexpr int S4 = 3;

// The bounds count interleaved samples, not frames, so callers double a frame number. The end is
// clamped to the vector's size, and an empty range yields 0.
float peakOf(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX)
{
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, samples.size()); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

} // namespace

// Each test function gets a fresh player, which the global Snd functions reach while its scope
// lasts. Nothing plays in real time: audio moves on when a test renders the mixer, either directly
// through pull() or from a ScriptedHost whose onAdvance callback renders as much as the waiting
// caller lets pass.
class TestSndApi : public QObject
{
    Q_OBJECT

private:
    // Shared by all test functions, so files written by one are still there for the next unless
    // removed; rows use distinct names.
    QTemporaryDir m_dir;
    std::vector<qint16> m_longTone;  // 440 Hz, 2 s, level 0.5
    std::vector<qint16> m_shortTone; // 1 kHz, 300 ms, level 0.25
    QString m_long;
    QString m_short;
    QString m_midi;
    // Declared before the recording that refers to it, so that it is also destroyed after it.
    std::optional<ScopedSoundPlayer> m_player;  // each test function's own
    std::optional<RecordingOutput> m_recording; // on the player, for its time

    QString path(const QString& name) const { return m_dir.filePath(name); }
    SoundPlayer& player() const { return m_player->player(); }
    // Valid once an output has been chosen, which init() does. It is fetched on each call because
    // a test may call useOfflineOutput() again midway.
    Mixer& mixer() const { return *player().mixer(); }
    RecordingOutput& recording() { return *m_recording; }

    // Lets the offline mixer play for ms milliseconds.
    std::vector<float> pull(int ms) const
    {
        // Whole frames are worked out first and then doubled for stereo, so the count stays even:
        // 50 ms gives 2205 frames, 4410 floats. Fractions are dropped: 1 ms gives 44 frames, not
        // 44.1.
        std::vector<float> out(size_t(Rate * ms / 1000 * 2));
        mixer().render(out.data(), int(out.size() / 2));
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The two tones differ in pitch, length and level, so a peak near 0.5 or 0.25 tells which
        // one was heard. The long one outlasts the short pulls made of it, so it ends only when
        // cut.
        m_longTone = tone(440, 2000, Rate, 0.5);
        m_shortTone = tone(1000, 300, Rate, 0.25);
        m_long = path(QStringLiteral("long.wav"));
        m_short = path(QStringLiteral("short.wav"));
        m_midi = path(QStringLiteral("melody.mid"));
        QVERIFY(writeWav(m_long, m_longTone, Rate));
        QVERIFY(writeWav(m_short, m_shortTone, Rate));
        QVERIFY(writeBytes(m_midi, twoNoteMelody()));
    }

    // Runs before each test function and, for data-driven ones, before each row, so no channel
    // state carries over.
    void init()
    {
        m_player.emplace();
        // Attached to the player before the offline output is chosen; it goes on recording when a
        // test calls useOfflineOutput() a second time.
        m_recording.emplace(player());
        player().useOfflineOutput(Rate);
    }
    void cleanup()
    {
        // The recording goes first because it is attached to the player that the next line
        // destroys.
        m_recording.reset();
        m_player.reset();
    }

    // Scoped players nest: the innermost takes the calls, and its end hands them back to the one
    // around it. mixer() still means the outer player here, which must see nothing of the inner
    // play.
    void aScopedPlayerTakesTheCallsWhileItLasts()
    {
        {
            const ScopedSoundPlayer inner;
            inner.player().useOfflineOutput(Rate);
            SndPlay(m_short, QStringLiteral("S1"), 0, 0);
            QVERIFY(inner.player().mixer()->isPlaying(S1));
            QVERIFY(!mixer().isPlaying(S1));
        }
        // The test function's own player is behind the calls again.
        SndPlay(m_short, QStringLiteral("S2"), 0, 0);
        QVERIFY(mixer().isPlaying(S2));
        QVERIFY(!mixer().isPlaying(S1));
    }

    // An alias is the executable's name followed by the channel's, so the expected strings depend
    // on this program being called tst_sndapi. The way back ignores case, and gives -1 for another
    // program's prefix or for none.
    void aliasesCarryTheExecutableName()
    {
        QCOMPARE(SndChannelAlias(QStringLiteral("S1")), QStringLiteral("tst_sndapiS1"));
        QCOMPARE(SndChannelAlias(QStringLiteral("S4")), QStringLiteral("tst_sndapiS4"));
        QCOMPARE(player().channelOfAlias(QStringLiteral("tst_sndapiS3")), S3);
        QCOMPARE(player().channelOfAlias(QStringLiteral("TST_SNDAPIs2")), S2);
        QCOMPARE(player().channelOfAlias(QStringLiteral("otherS1")), -1);
        QCOMPARE(player().channelOfAlias(QStringLiteral("S1")), -1);
    }

    // The type is decided by the last three characters, whatever their case and with no dot
    // required: "wav" alone plays, while "e.wave" ends in "ave", "x.WAV " in "AV " and "h.midi" in
    // "idi", so these do not, although their content is valid.
    void fileTypeByLastThreeCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("midiContent");
        QTest::addColumn<bool>("plays");

        QTest::newRow("wav") << "a.wav" << false << true;
        QTest::newRow("Wav") << "b.Wav" << false << true;
        QTest::newRow("WAV") << "c.WAV" << false << true;
        QTest::newRow("leading blanks") << "  d.wav" << false << true;
        QTest::newRow("wave") << "e.wave" << false << false;
        QTest::newRow("trailing blank") << "x.WAV " << false << false;
        QTest::newRow("no extension") << "wav" << false << true;
        QTest::newRow("Japanese name") << "系統設定チャイム.wav" << false << true;
        QTest::newRow("mid") << "f.mid" << true << true;
        QTest::newRow("Mid") << "g.Mid" << true << true;
        QTest::newRow("midi") << "h.midi" << true << false;
        QTest::newRow("other type") << "i.ogg" << false << false;
    }

    void fileTypeByLastThreeCharacters()
    {
        QFETCH(QString, name);
        QFETCH(bool, midiContent);
        QFETCH(bool, plays);
        const QString file = path(name);
        QVERIFY(midiContent ? writeBytes(file, twoNoteMelody())
                            : writeWav(file, m_shortTone, Rate));

        // Gives the channel an old sound, 50 ms in, so that the play under test has something to
        // cut.
        SndPlay(m_long, QStringLiteral("S1"), 0, 0);
        pull(50);
        QVERIFY(mixer().isPlaying(S1));
        // Drops the old tone's peak of 0.5, which would otherwise hide the new file's 0.25 in the
        // check further down.
        recording().resetStats();
        recording().setCapture(true);

        // This play also closes the channel when the type is not known, unlike an empty or missing
        // file, which leaves the old sound alone.
        SndPlay(file, QStringLiteral("S1"), 0, 0);
        // Whatever the name, the previous sound on the channel is gone.
        QCOMPARE(mixer().isPlaying(S1), plays);
        const std::vector<float> out = pull(100);
        if (!plays) {
            QCOMPARE(peakOf(out), 0.0f);
            return;
        }
        if (midiContent) {
            QVERIFY(peakOf(out) > 0.01f);
            // The synthesiser, not the old tone going on: hardly a frame matches it.
            const std::vector<float> played = recording().captured(S1);
            // The frame at which the old tone would have gone on: 50 ms is 2205 frames.
            const size_t resumeAt = size_t(Rate * 50 / 1000);
            size_t same = 0;
            for (size_t f = 0; f < played.size() / 2; ++f)
                same += std::fabs(played[f * 2] - asFloat(m_longTone[resumeAt + f])) < 1e-3f;
            // The size counts two samples a frame, so a fortieth of it is a twentieth of the
            // frames: for 100 ms, fewer than 220 of 4410 may match by chance.
            QVERIFY2(same < played.size() / 40, qPrintable(QString::number(same)));
        } else {
            // The new file (level 0.25), not the old one (level 0.5).
            QVERIFY(std::fabs(recording().stats(S1).peak - 0.25f) < 0.002f);
        }
        QFile::remove(file);
    }

    // With no file to open, the call must return before it touches the channel. The folder row
    // holds only a marker; the test turns it into a real path that exists but is not a file.
    void emptyOrMissingFileLeavesTheSoundPlaying_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("empty setting") << QString();
        QTest::newRow("missing file") << QStringLiteral("/no/such/folder/chime.wav");
        QTest::newRow("folder named like a sound") << QStringLiteral("folder.wav");
    }

    void emptyOrMissingFileLeavesTheSoundPlaying()
    {
        QFETCH(QString, file);
        if (file == QLatin1String("folder.wav")) {
            QVERIFY(QDir(m_dir.path()).mkpath(file));
            file = path(file);
        }
        recording().setCapture(true);
        SndPlay(m_long, QStringLiteral("S1"), 0, 0);
        pull(100);
        // Asks to wait (-1), yet has nothing to wait for. No ScriptedHost drives the mixer here,
        // so the call has to come back by itself.
        SndPlay(file, QStringLiteral("S1"), -1, 0);
        pull(100);

        // The first sound went on without a break: 200 ms of it, from its start.
        const std::vector<float> played = recording().captured(S1);
        // Two pulls of 100 ms make 8820 frames, 17640 samples. The exact comparison below then
        // shows neither a gap nor a restart; the step of 97 frames only keeps the number of checks
        // small.
        QCOMPARE(played.size(), size_t(Rate / 5 * 2));
        for (size_t frame = 0; frame < played.size() / 2; frame += 97)
            QCOMPARE(played[frame * 2], asFloat(m_longTone[frame]));
        QVERIFY(mixer().isPlaying(S1));
    }

    void secondPlayCutsTheFirstAndStartsFromTheBeginning()
    {
        SndPlay(m_long, QStringLiteral("S1"), 0, 0);
        pull(120);
        SndPlay(m_long, QStringLiteral("S1"), 0, 0); // the same key pressed again
        // Capture starts after the play and before any rendering, so captured frame 0 is the first
        // frame of the new sound.
        recording().setCapture(true);
        pull(60);
        std::vector<float> played = recording().captured(S1);
        for (size_t frame = 0; frame < played.size() / 2; ++frame) {
            QCOMPARE(played[frame * 2], asFloat(m_longTone[frame]));
            QCOMPARE(played[frame * 2 + 1], asFloat(m_longTone[frame]));
        }

        SndPlay(m_short, QStringLiteral("S1"), 0, 0); // another sound on the same channel
        // Switching capture on again starts it over; the comparison from frame 0 relies on the
        // previous 60 ms being gone.
        recording().setCapture(true);
        pull(60);
        played = recording().captured(S1);
        for (size_t frame = 0; frame < played.size() / 2; ++frame)
            QCOMPARE(played[frame * 2], asFloat(m_shortTone[frame]));
        // The mix equals this one channel, so nothing is left over from the sound that was cut.
        QCOMPARE(recording().capturedMix(), played);
    }

    void channelsPlayTogetherAndAddUp()
    {
        // Capture is on before either play, so all captures share one time line. A channel that is
        // silent is recorded as zeros, which keeps the sizes equal.
        recording().setCapture(true);
        SndPlay(m_long, QStringLiteral("S2"), 0, 0);
        pull(40);
        SndPlay(m_short, QStringLiteral("S3"), 0, 0);
        pull(100);
        QVERIFY(mixer().isPlaying(S2));
        QVERIFY(mixer().isPlaying(S3));

        const std::vector<float> s2 = recording().captured(S2);
        const std::vector<float> s3 = recording().captured(S3);
        const std::vector<float> mix = recording().capturedMix();
        QCOMPARE(s2.size(), mix.size());
        QCOMPARE(s3.size(), mix.size());
        // S3 starts 40 ms later, S2 goes on undisturbed.
        const size_t offset = size_t(Rate * 40 / 1000);
        QCOMPARE(peakOf(s3, 0, offset * 2), 0.0f);
        // Sample 22 past the offset is the left side of frame 11, so S3 must have begun exactly at
        // frame 1764, the first one of the second pull.
        QCOMPARE(s3[offset * 2 + 22], asFloat(m_shortTone[11]));
        QCOMPARE(s2[(offset + 500) * 2], asFloat(m_longTone[offset + 500]));
        // The levels add up to at most 0.75, below full scale, so the mixer's limit does not act
        // and the sum is exact.
        for (size_t i = 0; i < mix.size(); ++i)
            QCOMPARE(mix[i], s2[i] + s3[i]);
        // Neither tone alone gets above 0.5, so a peak over 0.6 needs both.
        QVERIFY(peakOf(mix, offset * 2) > 0.6f); // both really sound at once
    }

    void waitedPlayReturnsAfterTheSound_data()
    {
        QTest::addColumn<int>("pause");
        QTest::addColumn<int>("expectedPause");
        QTest::newRow("no pause") << 0 << 0;
        QTest::newRow("pause") << 250 << 250;
        QTest::newRow("negative pause is none") << -40 << 0;
    }

    // A waited play polls until the sound is over and only then makes its pause. The scripted
    // clock stands in for real time, and each step of it renders the same length of audio.
    void waitedPlayReturnsAfterTheSound()
    {
        QFETCH(int, pause);
        QFETCH(int, expectedPause);
        ScriptedHost host;
        // Without this the clock would advance but the channel would never empty.
        host.onAdvance = [this](int ms) { pull(ms); };
        // Starts as true so that the test fails if the pause is never made.
        bool playingDuringPause = true;
        host.onWait = [&](int) { playingDuringPause = mixer().isPlaying(S2); };

        SndPlay(m_short, QStringLiteral("S2"), -1, qint16(pause));
        // 300 ms of sound, pulled in polling steps: it ended within one step of its length.
        QVERIFY(host.monotonic >= 300 + expectedPause);
        QVERIFY(host.monotonic <= 300 + SoundPlayer::PollMs + expectedPause);
        // Exactly one wait is made even without a pause: the list is then {0}, not empty. A pause
        // of -40 also arrives as 0.
        QCOMPARE(host.waits, QList<int>{expectedPause});
        QVERIFY(!playingDuringPause);
        QVERIFY(!mixer().isPlaying(S2));
        // 300 ms is 13230 frames. Only frames that the sound supplied are counted, not the silence
        // rendered after its end in the last polling step.
        QCOMPARE(recording().stats(S2).frames, qint64(Rate * 300 / 1000));
    }

    // The wait has two conditions, the sound's nominal length and an empty channel, and the later
    // one decides. At double speed the channel is empty after 150 ms but the caller stays for 300;
    // at half speed it takes 600.
    void waitedPlayOnAFastOrSlowDevice_data()
    {
        QTest::addColumn<double>("speed"); // device time per host millisecond
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        // A device that takes its samples faster than real time (as the dummy driver does)
        // empties the channel early; the caller is still held for the sound's length.
        QTest::newRow("fast device") << 2.0 << 300 << 300 + SoundPlayer::PollMs;
        // A device that lags holds the caller until the channel has really played out.
        QTest::newRow("slow device") << 0.5 << 600 << 600 + 2 * SoundPlayer::PollMs;
    }

    void waitedPlayOnAFastOrSlowDevice()
    {
        QFETCH(double, speed);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        ScriptedHost host;
        host.onAdvance = [this, speed](int ms) {
            // For 10 ms this is 882 frames at double speed and 220 at half speed, where the half
            // frame is dropped.
            const int frames = int(Rate * ms * speed / 1000);
            std::vector<float> out(size_t(frames * 2));
            mixer().render(out.data(), frames);
        };
        SndPlay(m_short, QStringLiteral("S2"), -1, 0);
        QVERIFY2(host.monotonic >= minMs && host.monotonic <= maxMs,
                 qPrintable(QString::number(host.monotonic)));
        QVERIFY(!mixer().isPlaying(S2));
        QCOMPARE(recording().stats(S2).frames, qint64(Rate * 300 / 1000));
    }

    // Without waiting, the pause of 500 is ignored as well: the host's clock stands still and no
    // wait is recorded.
    void unwaitedPlayReturnsAtOnce()
    {
        ScriptedHost host;
        SndPlay(m_short, QStringLiteral("S3"), 0, 500);
        QCOMPARE(host.monotonic, 0);
        QVERIFY(host.waits.isEmpty());
        QVERIFY(mixer().isPlaying(S3));
    }

    void midiRendersAndEnds()
    {
        ScriptedHost host;
        host.onAdvance = [this](int ms) { pull(ms); };
        SndPlay(m_midi, QStringLiteral("S3"), -1, 0);
        // The two notes take one second; the piano's release rings on a little after.
        QVERIFY2(host.monotonic >= 1000, qPrintable(QString::number(host.monotonic)));
        QVERIFY2(host.monotonic < 4000, qPrintable(QString::number(host.monotonic)));
        QVERIFY(!mixer().isPlaying(S3));
        const RecordingOutput::Stats stats = recording().stats(S3);
        QVERIFY(stats.peak > 0.02f);
        // Energy adds up over the whole sound, so this asks for sustained notes where the peak
        // alone could come from a single click.
        QVERIFY(stats.energy > 1.0);
        QCOMPARE(peakOf(pull(50)), 0.0f);
    }

    void midiOnTwoChannelsAtOnce()
    {
        // Each channel has its own synthesiser; the soundfont they share outlives them.
        recording().setCapture(true);
        // Both start before the first render, so their notes fall on the same frames and the
        // captures can be compared exactly.
        SndPlay(m_midi, QStringLiteral("S3"), 0, 0);
        SndPlay(m_midi, QStringLiteral("S4"), 0, 0);
        pull(300);
        const std::vector<float> s3 = recording().captured(S3);
        const std::vector<float> s4 = recording().captured(S4);
        QVERIFY(peakOf(s3) > 0.02f);
        QCOMPARE(s4, s3);                // the same file from the same start sounds the same
        player().useOfflineOutput(Rate); // synthesisers go, the font stays
        SndPlay(m_midi, QStringLiteral("S1"), 0, 0);
        QVERIFY(peakOf(pull(300)) > 0.02f);
    }

    void midiCutByANewPlayFallsSilent()
    {
        SndPlay(m_midi, QStringLiteral("S4"), 0, 0);
        QVERIFY(peakOf(pull(300)) > 0.02f);
        SndPlay(m_short, QStringLiteral("S4"), 0, 0);
        recording().setCapture(true);
        pull(20);
        // Only the new WAV is heard: no piano voice survives the cut.
        const std::vector<float> played = recording().capturedMix();
        for (size_t frame = 0; frame < played.size() / 2; frame += 13)
            QCOMPARE(played[frame * 2], asFloat(m_shortTone[frame]));
    }

    void undecodableFileClosesTheChannel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");

        // The explicit lengths are needed because the data contains zero bytes, at which a plain
        // string constructor would stop.
        QByteArray riffGarbage("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
        riffGarbage += QByteArray(24, '\x7F');
        QTest::newRow("wav header of garbage") << "bad.wav" << riffGarbage;
        QTest::newRow("text named wav") << "notes.wav" << QByteArray("just some text\n");
        QTest::newRow("empty wav") << "empty.wav" << QByteArray();
        QTest::newRow("random bytes named mid") << "bad.mid" << QByteArray(64, '\x5A');
        // The track announces 400 bytes and only four follow.
        QTest::newRow("track beyond the end") << "cut.mid"
                                              << (midiHeader(0, 1, 480) + QByteArray("MTrk") +
                                                  be32(400) + QByteArray("\x00\x90\x3C\x64", 4));
        QTest::newRow("data before any status")
            << "status.mid"
            << (midiHeader(0, 1, 480) + midiTrack(QByteArray("\x00\x3C\x64\x00\xFF\x2F\x00", 7)));
        // With zero ticks to a quarter note, ticks cannot be turned into time.
        QTest::newRow("zero division")
            << "div.mid" << (midiHeader(0, 1, 0) + midiTrack(QByteArray("\x00\xFF\x2F\x00", 4)));
        QTest::newRow("missing second track")
            << "tracks.mid"
            << (midiHeader(1, 2, 480) + midiTrack(QByteArray("\x00\xFF\x2F\x00", 4)));
    }

    // An existing file that fails to decode still ends the old sound, in contrast to a missing
    // one. The channel stays closed, and a waited play returns with the clock at 0.
    void undecodableFileClosesTheChannel()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString file = path(name);
        QVERIFY(writeBytes(file, bytes));
        ScriptedHost host;
        // Should the call wait after all, the long tone would play out on the scripted clock and
        // the check for 0 would report it.
        host.onAdvance = [this](int ms) { pull(ms); };

        SndPlay(m_long, QStringLiteral("S1"), 0, 0);
        pull(20);
        SndPlay(file, QStringLiteral("S1"), -1, 0);
        QVERIFY(!mixer().isPlaying(S1));
        QCOMPARE(host.monotonic, 0); // nothing to wait for
        QCOMPARE(peakOf(pull(50)), 0.0f);
    }

    void closeAllSilencesEveryChannel()
    {
        SndPlay(m_long, QStringLiteral("S1"), 0, 0);
        SndPlay(m_long, QStringLiteral("S2"), 0, 0);
        SndPlay(m_midi, QStringLiteral("S3"), 0, 0);
        SndPlay(m_short, QStringLiteral("S4"), 0, 0);
        // All four channels are still sounding here, as 100 ms is shorter than each of the sounds.
        QVERIFY(peakOf(pull(100)) > 0.5f);
        SndCloseAll();
        for (int channel : {S1, S2, S3, S4})
            QVERIFY(!mixer().isPlaying(channel));
        QCOMPARE(peakOf(pull(100)), 0.0f);
        SndCloseAll(); // closing closed channels is harmless
    }

    void resampledWavKeepsItsLengthAndPitch()
    {
        // 22050 Hz file into the 44100 Hz mixer: twice the frames, the same tone.
        const QString file = path(QStringLiteral("low.wav"));
        QVERIFY(writeWav(file, tone(500, 200, 22050, 0.5), 22050));
        ScriptedHost host;
        host.onAdvance = [this](int ms) { pull(ms); };
        recording().setCapture(true);
        SndPlay(file, QStringLiteral("S2"), -1, 0);
        // 200 ms at the mixer's rate is 8820 frames, twice the 4410 in the file.
        QCOMPARE(recording().stats(S2).frames, qint64(Rate / 5));
        const std::vector<float> played = recording().captured(S2);
        // Counts upward zero crossings as a measure of pitch: 500 Hz for 200 ms is 100 cycles. The
        // first cycle starts at zero with no negative sample before it, so 99 is accepted too.
        int rising = 0;
        for (size_t f = 1; f < size_t(Rate / 5); ++f)
            rising += played[(f - 1) * 2] < 0.0f && played[f * 2] >= 0.0f;
        QVERIFY2(rising >= 99 && rising <= 100, qPrintable(QString::number(rising)));
        QVERIFY(std::fabs(recording().stats(S2).peak - 0.5f) < 0.01f);
    }

    // The sides differ in both sign and level, so swapping them or mixing them down to mono would
    // show.
    void stereoWavKeepsItsSides()
    {
        const QString file = path(QStringLiteral("stereo.wav"));
        std::vector<qint16> samples;
        for (int i = 0; i < 4410; ++i) {
            samples.push_back(8000);   // left
            samples.push_back(-16000); // right
        }
        QVERIFY(writeWav(file, samples, Rate, 2));
        recording().setCapture(true);
        SndPlay(file, QStringLiteral("S1"), 0, 0);
        pull(50);
        const std::vector<float> played = recording().captured(S1);
        // Samples 200 and 201 are the left and right sides of frame 100.
        QCOMPARE(played[200], asFloat(8000));
        QCOMPARE(played[201], asFloat(-16000));
    }

    // A name outside S1 to S4, or an empty one, is ignored before any wait: the first call asks to
    // wait and must still return.
    void unknownChannelPlaysNothing()
    {
        SndPlay(m_short, QStringLiteral("S5"), -1, 0);
        SndPlay(m_short, QString(), 0, 0);
        QVERIFY(!mixer().anyPlaying());
    }

    // The limits are in milliseconds on the scripted clock and include the polling step; the
    // melody's range also leaves room for its last notes to fade.
    void projectSamplesPlayToTheirEnd_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        QTest::newRow("set chime") << "set.wav" << 850 << 1000;
        QTest::newRow("key click") << "key.wav" << 20 << 40;
        QTest::newRow("step chime") << "step.wav" << 600 << 800;
        QTest::newRow("pinpon 1") << "pinpon1.wav" << 1500 << 2000;
        QTest::newRow("pinpon 2") << "pinpon2.wav" << 1500 << 2000;
        QTest::newRow("pinpon 3") << "pinpon3.wav" << 1500 << 2000;
        QTest::newRow("melody") << "melody.mid" << 3600 << 7000;
    }

    void projectSamplesPlayToTheirEnd()
    {
        QFETCH(QString, name);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        // KARIMOA_SOURCE_DIR must name the source folder when the test runs.
        const QString file =
            qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/sounds/") + name;
        // A missing file has size 0 and passes this check; it is caught below, where the play
        // returns at once and falls short of minMs.
        QVERIFY2(QFileInfo(file).size() < 100 * 1024, qPrintable(file));
        ScriptedHost host;
        host.onAdvance = [this](int ms) { pull(ms); };
        SndPlay(file, QStringLiteral("S3"), -1, 0);
        QVERIFY2(host.monotonic >= minMs && host.monotonic <= maxMs,
                 qPrintable(QString::number(host.monotonic)));
        // Heard, and below full scale: a chime that clips would crackle on every speaker.
        const RecordingOutput::Stats stats = recording().stats(S3);
        QVERIFY2(stats.peak > 0.05f && stats.peak < 0.99f, qPrintable(QString::number(stats.peak)));
        // Energy is the sum of squares over both sides, hence two samples for each frame.
        const double rms = std::sqrt(stats.energy / double(2 * stats.frames));
        QVERIFY2(rms > 0.005, qPrintable(QString::number(rms)));
        QVERIFY(!mixer().isPlaying(S3));
    }

    // Speech has a channel of its own, fed with samples and their rate instead of a file.
    // SndCloseAll leaves it playing, and only SndSpeechStop ends it here.
    void speechMixesBesideTheChannels()
    {
        const std::vector<qint16> voice = tone(300, 100, 22050, 0.3);
        SndPlay(m_long, QStringLiteral("S1"), 0, 0);
        SndSpeechPlay(voice.data(), qsizetype(voice.size()), 22050);
        QVERIFY(SndSpeechPlaying());
        SndCloseAll(); // the sound channels only
        QVERIFY(SndSpeechPlaying());
        QVERIFY(!mixer().isPlaying(S1));
        // S1 is closed by now, so this level can only come from the voice. 50 ms is half its
        // length, which leaves it playing for the stop to cut.
        QVERIFY(peakOf(pull(50)) > 0.25f);
        SndSpeechStop();
        QVERIFY(!SndSpeechPlaying());
        QCOMPARE(peakOf(pull(20)), 0.0f);
    }

    // Resampling must carry over from one piece to the next: if each piece were converted by
    // itself, the joints would differ from the version made in one go.
    void speechInPiecesSoundsLikeSpeechInOne()
    {
        const std::vector<qint16> voice = tone(350, 200, 22050, 0.4);
        recording().setCapture(true);
        SndSpeechPlay(voice.data(), qsizetype(voice.size()), 22050);
        pull(450);
        const std::vector<float> whole = recording().captured(SoundPlayer::SpeechChannel);

        // Starts again with an idle speech channel. The first capture has already been copied out,
        // so restarting the recording does not lose it.
        player().useOfflineOutput(Rate);
        recording().setCapture(true);
        const qsizetype pieces[] = {1, 777, 1500, 0};
        qsizetype at = 0;
        SndSpeechAppend(voice.data(), pieces[0], 22050); // starts the idle channel
        at += pieces[0];
        for (qsizetype n : {pieces[1], pieces[2]}) {
            SndSpeechAppend(voice.data() + at, n, 22050);
            at += n;
        }
        // The first three pieces hold 2278 samples, about 103 ms at 22050 Hz, so after 30 ms there
        // is still sound left and the rest joins without a gap. With the later 420 ms this makes
        // the same 450 ms as above, so the captures have equal length.
        pull(30); // the rest arrives while the first pieces play
        SndSpeechAppend(voice.data() + at, qsizetype(voice.size()) - at, 22050);
        pull(420);
        const std::vector<float> pieced = recording().captured(SoundPlayer::SpeechChannel);
        QCOMPARE(pieced.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i)
            QVERIFY(std::fabs(pieced[i] - whole[i]) < 1e-6f);
        QVERIFY(peakOf(whole) > 0.35f);
    }
};

QTEST_GUILESS_MAIN(TestSndApi)
#include "tst_sndapi.moc"
