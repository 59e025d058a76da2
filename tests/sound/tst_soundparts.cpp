// The pieces under the sound player: the resampler, the MIDI file check with its timing,
// the WAV decoder's limits and the audio device with its fallback and idle pause.

#include "sound/AudioOutput.h"
#include "sound/MidiFile.h"
#include "sound/Mixer.h"
#include "sound/PcmSource.h"
#include "sound/Resampler.h"
#include "sound/SoundFont.h"
#include "sound/SoundPlayer.h"
#include "sound/WavDecoder.h"
#include "sound/mdlSndAPI.h"
#include "support/sound/RecordingOutput.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/ScriptedHost.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <dlfcn.h>

using namespace SoundFixtures;

namespace {

std::mutex deviceListMutex;
std::vector<std::thread::id> deviceListThreads; // who asked SDL for its devices

} // namespace

// Stands in front of SDL's own function (the executable's symbol is found first) to see
// which threads walk SDL's device list; the MIDI library does when it makes settings.
extern "C" int SDL_GetNumAudioDevices(int iscapture)
{
    {
        std::lock_guard lock(deviceListMutex);
        deviceListThreads.push_back(std::this_thread::get_id());
    }
    using Real = int (*)(int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_GetNumAudioDevices"));
    return real ? real(iscapture) : 0;
}

class TestSoundParts : public QObject
{
    Q_OBJECT

    std::optional<ScopedSoundPlayer> m_player; // each test function's own

private Q_SLOTS:
    void init() { m_player.emplace(); }
    void cleanup() { m_player.reset(); }

    void resamplerLengthAndLevel_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("22050 to 44100") << 22050 << 44100;
        QTest::newRow("22050 to 48000") << 22050 << 48000;
        QTest::newRow("44100 to 48000") << 44100 << 48000;
        QTest::newRow("48000 to 44100") << 48000 << 44100;
        QTest::newRow("8000 to 44100") << 8000 << 44100;
    }

    void resamplerLengthAndLevel()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        // 0.5 s of a 440 Hz sine; the output must be the same sine at the new rate.
        const int frames = from / 2;
        std::vector<float> input(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            input[size_t(i)] = 0.5f * float(std::sin(2.0 * M_PI * 440.0 * i / from));
        const std::vector<float> output = Resampler::convert(input, 1, from, to);
        QCOMPARE(qint64(output.size()), Resampler::outputFrames(frames, from, to));
        QCOMPARE(qint64(output.size()), qint64(to / 2));
        double worst = 0.0;
        for (size_t k = 4; k + 4 < output.size(); ++k) {
            const double ideal = 0.5 * std::sin(2.0 * M_PI * 440.0 * double(k) / to);
            worst = std::max(worst, std::fabs(output[k] - ideal));
        }
        QVERIFY2(worst < 0.005, qPrintable(QString::number(worst)));
    }

    void resamplerInPiecesEqualsOneGo()
    {
        std::vector<float> input(9000);
        for (size_t i = 0; i < input.size(); ++i) // stereo, two different tones
            input[i] = float(std::sin(double(i) * (i % 2 ? 0.031 : 0.017)));
        const std::vector<float> whole = Resampler::convert(input, 2, 22050, 48000);

        Resampler pieces(22050, 48000, 2);
        std::vector<float> output;
        size_t at = 0;
        for (size_t frames : {1u, 2u, 3u, 500u, 1u, 2000u, 1993u}) {
            pieces.push(input.data() + at * 2, qsizetype(frames), output);
            at += frames;
        }
        QCOMPARE(at, input.size() / 2);
        pieces.finish(output);
        QCOMPARE(output.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i)
            QCOMPARE(output[i], whole[i]);
    }

    void mixerAddsChannelsAndHoldsFullScale()
    {
        const auto constant = [](float level, size_t frames) {
            return std::make_unique<PcmSource>(std::vector<float>(frames, level), 1);
        };
        Mixer mixer(44100);
        RecordingOutput recording(mixer);
        QVERIFY(!mixer.exchange(0, constant(0.8f, 100)));
        QVERIFY(!mixer.exchange(1, constant(-0.7f, 100)));
        QVERIFY(!mixer.exchange(2, constant(-0.7f, 50)));
        std::vector<float> out(2 * 150, 9.0f);
        mixer.render(out.data(), 150);
        QCOMPARE(out[0], 0.8f - 0.7f - 0.7f);
        QCOMPARE(out[2 * 50], 0.8f - 0.7f);
        QCOMPARE(out[2 * 100], 0.0f); // all ended: silence, not what the buffer held

        // Two loud channels: the sum stops at full scale instead of wrapping, while each
        // channel's own counters still see its real level.
        for (const auto& [channel, level] : {std::pair{0, 0.8f}, std::pair{1, 0.5f}}) {
            const std::unique_ptr<SoundSource> ended = mixer.exchange(channel, constant(level, 10));
            QVERIFY(ended && ended->finished());
        }
        mixer.render(out.data(), 20);
        QCOMPARE(out[0], 1.0f);
        QCOMPARE(out[19], 1.0f);
        QCOMPARE(out[20], 0.0f);
        QCOMPARE(recording.stats(0).peak, 0.8f);
        QCOMPARE(recording.stats(0).frames, qint64(110));
        QCOMPARE(recording.stats(2).frames, qint64(50));
        QVERIFY(!mixer.anyPlaying());
        QCOMPARE(mixer.takeFinished().size(), size_t(3));
        QCOMPARE(mixer.takeFinished().size(), size_t(0));
    }

    // Audio added to a waveform that is playing, or has just ended, follows its last
    // sample without a gap; the played part is dropped without moving what comes next.
    void mixerAppendsToAPlayingWaveform()
    {
        Mixer mixer(44100);
        RecordingOutput recording(mixer);
        QVERIFY(!mixer.append(0, std::vector<float>(10, 0.5f))); // nothing on the channel
        QVERIFY(!mixer.exchange(0, std::make_unique<PcmSource>(std::vector<float>(100, 0.1f), 1)));
        std::vector<float> out(2 * 200, 9.0f);
        mixer.render(out.data(), 60);
        QVERIFY(mixer.append(0, std::vector<float>(50, 0.2f)));
        mixer.render(out.data(), 100);
        QCOMPARE(out[2 * 39 + 1], 0.1f);
        QCOMPARE(out[2 * 40], 0.2f);
        QCOMPARE(out[2 * 89 + 1], 0.2f);
        QCOMPARE(out[2 * 90], 0.0f);
        QVERIFY(!mixer.isPlaying(0));

        QVERIFY(mixer.append(0, std::vector<float>(5, 0.3f)));
        QVERIFY(mixer.isPlaying(0));
        mixer.render(out.data(), 10);
        QCOMPARE(out[2 * 4], 0.3f);
        QCOMPARE(out[2 * 5], 0.0f);
        QCOMPARE(recording.stats(0).frames, qint64(155));
    }

    void midiDuration_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("durationUs");

        const QByteArray end = vlq(0) + QByteArray("\xFF\x2F\x00", 3);
        const QByteArray note480 =
            vlq(0) + QByteArray("\x90\x3C\x64", 3) + vlq(480) + QByteArray("\x80\x3C\x00", 3);
        QTest::newRow("two quarters at 120 bpm") << twoNoteMelody() << qint64(1000000);
        // Tempo 1 000 000 us a quarter after the first quarter: 0.5 s + 1 s.
        QTest::newRow("tempo change")
            << (midiHeader(0, 1, 480) +
                midiTrack(note480 + vlq(0) + QByteArray("\xFF\x51\x03\x0F\x42\x40", 6) + note480 +
                          end))
            << qint64(1500000);
        // Format 1: tempo in the first track applies to the second, longest track.
        QTest::newRow("format 1 tempo track")
            << (midiHeader(1, 2, 96) +
                midiTrack(vlq(0) + QByteArray("\xFF\x51\x03\x07\xA1\x20", 6) + end) +
                midiTrack(vlq(0) + QByteArray("\x90\x40\x50", 3) + vlq(192) +
                          QByteArray("\x80\x40\x00", 3) + end))
            << qint64(1000000); // 500 000 us a quarter, two quarters
        // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
        QTest::newRow("time code division")
            << (midiHeader(0, 1, 0xE728) +
                midiTrack(vlq(0) + QByteArray("\x90\x40\x50", 3) + vlq(250) +
                          QByteArray("\x80\x40\x00", 3) + end))
            << qint64(250000);
        QTest::newRow("unknown chunk skipped, no end of track")
            << (midiHeader(0, 1, 480) + QByteArray("XTRA") + be32(2) + QByteArray("ab") +
                midiTrack(note480))
            << qint64(500000);
        // 360 ticks of one quarter each at 120 bpm: the longest sequence still played.
        QTest::newRow("three minutes exactly")
            << (midiHeader(0, 1, 1) + midiTrack(vlq(0) + QByteArray("\x90\x40\x50", 3) + vlq(360) +
                                                QByteArray("\x80\x40\x00", 3) + end))
            << qint64(180000000);
    }

    void midiDuration()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, durationUs);
        const std::optional<MidiFile> file = MidiFile::parse(bytes);
        QVERIFY(file.has_value());
        QCOMPARE(file->durationUs(), durationUs);
    }

    void midiRefusesWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray end = vlq(0) + QByteArray("\xFF\x2F\x00", 3);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << midiHeader(0, 1, 480);
        QTest::newRow("short header") << QByteArray("MThd\x00\x00\x00\x06\x00", 9);
        QTest::newRow("format 3") << (midiHeader(3, 1, 480) + midiTrack(end));
        QTest::newRow("no tracks") << (midiHeader(0, 0, 480) + midiTrack(end));
        QTest::newRow("delta of five bytes")
            << (midiHeader(0, 1, 480) +
                midiTrack(QByteArray("\x81\x81\x81\x81\x01\x90\x3C\x40", 8)));
        QTest::newRow("meta longer than track")
            << (midiHeader(0, 1, 480) + midiTrack(QByteArray("\x00\xFF\x01\x20text", 8)));
        QTest::newRow("note cut short")
            << (midiHeader(0, 1, 480) + midiTrack(QByteArray("\x00\x90\x3C", 3)));
        QTest::newRow("system message in track")
            << (midiHeader(0, 1, 480) + midiTrack(QByteArray("\x00\xF8", 2) + end));
        QTest::newRow("data byte with high bit")
            << (midiHeader(0, 1, 480) + midiTrack(QByteArray("\x00\x90\x3C\xC0", 4) + end));
        QTest::newRow("huge chunk length")
            << (midiHeader(0, 1, 480) + QByteArray("MTrk\xFF\xFF\xFF\xF0", 8) + end);

        // Lengths the unit never plays; before they were bounded, their durations
        // overflowed into a waited play of weeks.
        const QByteArray slowest = vlq(0) + QByteArray("\xFF\x51\x03\xFF\xFF\xFF", 6);
        // 40 bytes: one tick a quarter, 16.7 s a quarter, one note 2^28 - 1 ticks on.
        const QByteArray days =
            midiHeader(0, 1, 1) +
            midiTrack(slowest + vlq(0x0FFFFFFF) + QByteArray("\x90\x3C\x40", 3) + end);
        QCOMPARE(days.size(), 40);
        QTest::newRow("plays for days") << days;
        QTest::newRow("one second too long")
            << (midiHeader(0, 1, 1) + midiTrack(vlq(361) + QByteArray("\x90\x40\x50", 3) + end));
        // Time code: 24 frames a second, one tick a frame.
        QTest::newRow("time code for months")
            << (midiHeader(0, 1, 0xE801) +
                midiTrack(vlq(0x0FFFFFFF) + QByteArray("\x90\x40\x50", 3) + end));
        // 600 000 of the longest deltas (running status) inside the size limit: more
        // microseconds than a 64-bit integer holds.
        QByteArray beyond = slowest + vlq(0) + QByteArray("\x90\x3C\x40", 3);
        for (int i = 0; i < 600000; ++i)
            beyond += vlq(0x0FFFFFFF) + QByteArray("\x3C\x40", 2);
        QTest::newRow("beyond any integer") << (midiHeader(0, 1, 1) + midiTrack(beyond + end));
    }

    void midiRefusesWhatItCannotRead()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!MidiFile::parse(bytes).has_value());
    }

    void wavDecoderReadsEveryWaveVariant_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("tolerance");
        const int wav = SF_FORMAT_WAV;
        QTest::newRow("8-bit") << (wav | SF_FORMAT_PCM_U8) << 11025 << 1 << 0.02;
        QTest::newRow("16-bit stereo 48 kHz") << (wav | SF_FORMAT_PCM_16) << 48000 << 2 << 0.01;
        QTest::newRow("24-bit") << (wav | SF_FORMAT_PCM_24) << 44100 << 1 << 0.01;
        QTest::newRow("32-bit float") << (wav | SF_FORMAT_FLOAT) << 22050 << 1 << 0.01;
        QTest::newRow("IMA ADPCM") << (wav | SF_FORMAT_IMA_ADPCM) << 22050 << 1 << 0.05;
        QTest::newRow("MS ADPCM") << (wav | SF_FORMAT_MS_ADPCM) << 22050 << 1 << 0.05;
        QTest::newRow("mu-law") << (wav | SF_FORMAT_ULAW) << 8000 << 1 << 0.05;
        QTest::newRow("extensible, 4 channels")
            << (SF_FORMAT_WAVEX | SF_FORMAT_PCM_16) << 44100 << 4 << 0.01;
    }

    void wavDecoderReadsEveryWaveVariant()
    {
        QFETCH(int, format);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(double, tolerance);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("variant.wav"));
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* out = sf_open(QFile::encodeName(file).constData(), SFM_WRITE, &info);
        QVERIFY(out);
        // 400 ms of a 200 Hz tone at half level, the same on every channel.
        const std::vector<qint16> tone16 = tone(200, 400, rate, 0.5, channels);
        std::vector<float> samples(tone16.size());
        std::transform(tone16.begin(), tone16.end(), samples.begin(), asFloat);
        sf_writef_float(out, samples.data(), sf_count_t(samples.size()) / channels);
        sf_close(out);

        const std::optional<PcmBuffer> pcm = WavDecoder::decode(file, 44100);
        QVERIFY(pcm.has_value());
        QCOMPARE(pcm->sampleRate, 44100);
        QCOMPARE(pcm->channels, std::min(channels, 2));
        // Block codecs fill their last block with silence.
        const qsizetype expected = 44100 * 4 / 10;
        QVERIFY2(pcm->frames() >= expected - 4 && pcm->frames() <= expected + 44100 / 10,
                 qPrintable(QString::number(pcm->frames())));
        float peak = 0.0f;
        for (float v : pcm->samples)
            peak = std::max(peak, std::fabs(v));
        QVERIFY2(std::fabs(peak - 0.5f) < tolerance, qPrintable(QString::number(peak)));

        // The same bytes from memory (the fuzzing entry point) decode to the same sound.
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        const std::optional<PcmBuffer> fromMemory = WavDecoder::decodeBytes(bytes.readAll(), 44100);
        QVERIFY(fromMemory.has_value());
        QCOMPARE(fromMemory->channels, pcm->channels);
        QVERIFY(fromMemory->samples == pcm->samples);
    }

    void wavDecoderKeepsFloatFilesInRange()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("float.wav"));
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* out = sf_open(QFile::encodeName(file).constData(), SFM_WRITE, &info);
        QVERIFY(out);
        const float samples[] = {0.5f, 2.0f, -3.0f, std::nanf(""), 16383.0f, -0.25f};
        sf_command(out, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE); // store them as they are
        sf_writef_float(out, samples, 6);
        sf_close(out);
        const std::optional<PcmBuffer> pcm = WavDecoder::decode(file, 44100);
        QVERIFY(pcm.has_value());
        QCOMPARE(pcm->samples, (std::vector<float>{0.5f, 1.0f, -1.0f, 0.0f, 1.0f, -0.25f}));
    }

    void wavDecoderReadsOnlyWhatIsThere()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cut.wav"));
        QVERIFY(writeWav(file, tone(440, 1000, 44100, 0.5), 44100));
        // Cut the data short: the header still claims one second.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(44 + 2 * 4410));
        f.close();
        const std::optional<PcmBuffer> pcm = WavDecoder::decode(file, 44100);
        QVERIFY(pcm.has_value());
        QCOMPARE(pcm->frames(), qsizetype(4410));
    }

    void wavDecoderRefusesOtherContainers()
    {
        // A file the decoder can read but that is no WAV file is still refused.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("aiff.wav"));
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
        SNDFILE* out = sf_open(QFile::encodeName(file).constData(), SFM_WRITE, &info);
        QVERIFY(out);
        const std::vector<qint16> samples = tone(440, 100, 22050, 0.5);
        sf_writef_short(out, samples.data(), sf_count_t(samples.size()));
        sf_close(out);
        QVERIFY(!WavDecoder::decode(file, 44100).has_value());
    }

    void deviceFallsBackToTheDummyDriver()
    {
        // A driver that does not exist stands for a desktop without sound.
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        AudioOutput output;
        QVERIFY(output.open());
        QCOMPARE(output.driverName(), QStringLiteral("dummy"));
        QVERIFY(output.bufferFrames() <= AudioOutput::BufferFrames);
        QVERIFY(output.sampleRate() >= 8000);
        QVERIFY(output.isPaused()); // nothing plays yet
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    void soundfontLoadLeavesSdlToTheUiThread()
    {
        // The first sound opens the device and starts loading the soundfont beside the UI
        // thread, which goes on using SDL; the loader must not touch SDL meanwhile.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(writeWav(file, tone(440, 100, 22050, 0.3), 22050));
        const QString melody = dir.filePath(QStringLiteral("melody.mid"));
        QVERIFY(writeBytes(melody, twoNoteMelody()));
        SoundPlayer& player = m_player->player();
        player.useDeviceOutput();
        SndPlay(file, QStringLiteral("S1"), 0, 0);
        QVERIFY(player.output());
        SndPlay(melody, QStringLiteral("S2"), 0, 0); // waits for the load to end
        QVERIFY(SoundFont::shared());
        SndCloseAll();
        player.useOfflineOutput(44100);

        std::lock_guard lock(deviceListMutex);
        QVERIFY(!deviceListThreads.empty()); // the stand-in is really in front of SDL
        for (const std::thread::id& id : deviceListThreads)
            QVERIFY(id == std::this_thread::get_id());
    }

    void idleTimerPausesThenRestsTheDevice()
    {
        // Nobody calls the idle check by hand in the program: the player's own timer must
        // be running after a sound starts, pause the device once it has ended and stop
        // itself once the device rests.
        QTemporaryDir dir;
        const QString chime = dir.filePath(QStringLiteral("chime.wav"));
        QVERIFY(writeWav(chime, tone(2000, 2000, 22050, 0.3), 22050));
        SoundPlayer& player = m_player->player();
        player.useDeviceOutput();
        SndPlay(chime, QStringLiteral("S4"), 0, 0);
        QVERIFY(player.deviceRunning());
        QTimer* idle = nullptr;
        for (QTimer* timer : QCoreApplication::instance()->findChildren<QTimer*>()) {
            if (timer->isActive())
                idle = timer;
        }
        QVERIFY(idle);
        const auto tick = [idle] { QVERIFY(QMetaObject::invokeMethod(idle, "timeout")); };

        ScriptedHost host;
        tick(); // still sounding
        QVERIFY(player.deviceRunning());
        // Played out here, not by waiting for the device.
        std::vector<float> out(96000 * 2);
        player.mixer()->render(out.data(), 96000);
        tick();
        QVERIFY(!player.deviceRunning());
        QVERIFY(player.output()->isOpen());
        QVERIFY(idle->isActive());
        host.advance(SoundPlayer::DeviceRestMs);
        tick();
        QVERIFY(!player.output()->isOpen());
        QVERIFY(!idle->isActive()); // resting: no more wake-ups at all
        player.useOfflineOutput(44100);
    }

    void deviceRunsOnlyWhileSomethingPlays()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(writeWav(file, tone(440, 2000, 22050, 0.3), 22050));
        SoundPlayer& player = m_player->player();
        player.useDeviceOutput();
        // Nothing to play: no device is needed, none is opened.
        SndPlay(QString(), QStringLiteral("S1"), 0, 0);
        SndPlay(dir.filePath(QStringLiteral("missing.wav")), QStringLiteral("S1"), -1, 0);
        SndCloseAll();
        SndSpeechStop();
        QVERIFY(!SndSpeechPlaying());
        QVERIFY(!player.output());

        SndPlay(file, QStringLiteral("S1"), 0, 0);
        QVERIFY(player.output());
        QVERIFY(player.deviceRunning());
        QVERIFY(player.mixer()->isPlaying(0));
        SndPlay(file, QStringLiteral("S2"), 0, 0);
        SndCloseAll();
        QVERIFY(!player.deviceRunning());

        // A sound that ends by itself lets the device rest at the next idle check.
        const QString chime = dir.filePath(QStringLiteral("chime.wav"));
        QVERIFY(writeWav(chime, tone(2000, 300, 22050, 0.3), 22050));
        SndPlay(chime, QStringLiteral("S3"), 0, 0);
        QVERIFY(player.deviceRunning());
        player.checkIdle(); // still sounding: the device keeps running
        QVERIFY(player.deviceRunning());
        std::vector<float> out(16384 * 2); // play it out here, not by waiting for the device
        player.mixer()->render(out.data(), 16384);
        QVERIFY(!player.mixer()->anyPlaying());
        ScriptedHost host; // the rest is timed on the host's clock
        player.checkIdle();
        QVERIFY(!player.deviceRunning());
        QVERIFY(player.output()->isOpen()); // paused, ready for the next sound

        host.advance(SoundPlayer::DeviceRestMs - 1);
        player.checkIdle();
        QVERIFY(player.output()->isOpen());
        host.advance(1);
        player.checkIdle();
        QVERIFY(!player.output()->isOpen()); // resting: closed until the next sound

        const int rate = player.output()->sampleRate();
        SndPlay(chime, QStringLiteral("S3"), 0, 0);
        QVERIFY(player.deviceRunning());
        QCOMPARE(player.output()->sampleRate(), rate);
        QCOMPARE(player.output()->bufferFrames(), AudioOutput::BufferFrames);
        player.useOfflineOutput(44100);
    }
};

QTEST_GUILESS_MAIN(TestSoundParts)
#include "tst_soundparts.moc"
