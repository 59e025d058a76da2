// The sound player's budgets: decoding a five-second WAV, the time from SndPlay to the
// sound's first sample at the device, and the mixer's CPU share with four channels
// playing (and none while idle).
#include "sound/AudioOutput.h"
#include "sound/SoundFont.h"
#include "sound/SoundPlayer.h"
#include "sound/WavDecoder.h"
#include "sound/mdlSndAPI.h"
#include "support/sound/RecordingOutput.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

QTemporaryDir& fixtures()
{
    static QTemporaryDir dir;
    return dir;
}

// A bell-like tone as a 16-bit mono WAV, written once per name.
QString wavFixture(const QString& name, int rate, double seconds)
{
    const QString path = fixtures().filePath(name);
    if (QFile::exists(path))
        return path;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    std::vector<short> samples(size_t(rate * seconds));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / rate;
        samples[i] = short(20000 * std::exp(-t) * std::sin(2 * M_PI * 880 * t));
    }
    sf_writef_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    return path;
}

void putVarLength(QByteArray& b, quint32 v)
{
    QByteArray bytes(1, char(v & 0x7F));
    while (v >>= 7)
        bytes.prepend(char(0x80 | (v & 0x7F)));
    b += bytes;
}

// Twenty seconds of three-note chords, eight a second: a busy sequence for the synthesiser.
QString midiFixture()
{
    const QString path = fixtures().filePath(QStringLiteral("busy.mid"));
    if (QFile::exists(path))
        return path;
    QByteArray track;
    const int chord[] = {60, 64, 67};
    for (int step = 0; step < 160; ++step) {
        const int root = (step % 8) * 2;
        for (int i = 0; i < 3; ++i) {
            putVarLength(track, 0);
            track += char(0x90);
            track += char(chord[i] + root);
            track += char(90);
        }
        for (int i = 0; i < 3; ++i) {
            putVarLength(track, i == 0 ? 60 : 0); // an eighth at 120 bpm, 120 ticks a quarter
            track += char(0x80);
            track += char(chord[i] + root);
            track += char(0);
        }
    }
    putVarLength(track, 0);
    track += QByteArray("\xFF\x2F\x00", 3);
    QByteArray file("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x78", 14);
    file += "MTrk";
    for (int shift = 24; shift >= 0; shift -= 8)
        file += char((track.size() >> shift) & 0xFF);
    file += track;
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(file);
    return path;
}

// The first MIDI play of the program loads the soundfont (once; with a device it is
// preloaded in the background when the first sound opens the device). Each channel's
// first MIDI play then makes the channel's synthesiser and lends it the soundfont.
void BM_MidiOnNewChannel(benchmark::State& state)
{
    const QString path = midiFixture();
    // The benchmark runs this function more than once; only the first call loads.
    static const double loadMs = [] {
        const auto start = Clock::now();
        SoundFont::shared();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }();
    if (!SoundFont::shared()) {
        state.SkipWithError("no soundfont");
        return;
    }
    const ScopedSoundPlayer sound;
    SoundPlayer& player = sound.player();
    double openMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        player.useOfflineOutput(48000); // forgets the channels' synthesisers
        state.ResumeTiming();
        const auto start = Clock::now();
        SndPlay(path, QStringLiteral("S1"), 0, 0);
        openMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    openMs /= double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["soundfont_load_ms"] = loadMs;
    state.counters["first_midi_on_channel_ms"] = openMs;
    SndCloseAll();
}
BENCHMARK(BM_MidiOnNewChannel)->Unit(benchmark::kMillisecond);

void BM_DecodeFiveSecondWav(benchmark::State& state)
{
    const int fileRate = int(state.range(0));
    const int mixerRate = int(state.range(1));
    const QString path = wavFixture(QStringLiteral("five%1.wav").arg(fileRate), fileRate, 5.0);
    for (auto _ : state) {
        std::optional<PcmBuffer> pcm = WavDecoder::decode(path, mixerRate);
        if (!pcm) {
            state.SkipWithError("decode");
            return;
        }
        benchmark::DoNotOptimize(pcm->samples.data());
    }
}
BENCHMARK(BM_DecodeFiveSecondWav)
    ->Args({44100, 44100})
    ->Args({22050, 44100})
    ->Args({22050, 48000})
    ->Args({44100, 48000})
    ->Unit(benchmark::kMillisecond);

// SndPlay of a one-second chime (open and decode), plus one device buffer period: the
// time until its first sample can reach the device.
void BM_SndPlayToFirstSample(benchmark::State& state)
{
    const bool midi = state.range(0) != 0;
    const QString path = midi ? midiFixture() : wavFixture(QStringLiteral("chime.wav"), 22050, 1.0);
    const ScopedSoundPlayer sound;
    SoundPlayer& player = sound.player();
    player.useOfflineOutput(48000);
    SndPlay(path, QStringLiteral("S1"), 0, 0); // the channel's synthesiser is made once
    double openMs = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        SndPlay(path, QStringLiteral("S1"), 0, 0);
        openMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    const double bufferMs = 1000.0 * AudioOutput::BufferFrames / 48000.0;
    openMs /= double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["open_ms"] = openMs;
    state.counters["first_sample_ms"] = openMs + bufferMs;
    SndCloseAll();
}
BENCHMARK(BM_SndPlayToFirstSample)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same on a real device (the dummy driver when there is no sound card): from SndPlay
// until the device's callback has rendered the first frame of the new sound.
void BM_DeviceFirstSample(benchmark::State& state)
{
    const QString path = wavFixture(QStringLiteral("chime.wav"), 22050, 1.0);
    const ScopedSoundPlayer sound;
    SoundPlayer& player = sound.player();
    RecordingOutput recording(player);
    player.useDeviceOutput();
    SndPlay(path, QStringLiteral("S2"), 0, 0); // opens the device
    if (!player.mixer()) {
        state.SkipWithError("no audio device");
        return;
    }
    double worst = 0.0;
    for (auto _ : state) {
        SndCloseAll(); // device paused again
        recording.resetStats();
        const auto start = Clock::now();
        SndPlay(path, QStringLiteral("S2"), 0, 0);
        while (recording.stats(1).frames == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["worst_ms"] = worst;
    state.counters["buffer_frames"] = player.output()->bufferFrames();
    state.counters["rate"] = player.output()->sampleRate();
    state.SetLabel(player.output()->driverName().toStdString());
    SndCloseAll();
    player.useOfflineOutput(48000);
}
BENCHMARK(BM_DeviceFirstSample)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// One second of audio with four channels playing: three WAVs and, when asked, a busy MIDI
// sequence on the fourth. cpu_percent is the share of one core the mix takes.
void BM_MixOneSecond(benchmark::State& state)
{
    const bool withMidi = state.range(0) != 0;
    constexpr int Rate = 48000;
    const QString wav = wavFixture(QStringLiteral("long.wav"), 22050, 30.0);
    const QString fourth = withMidi ? midiFixture() : wav;
    const ScopedSoundPlayer sound;
    SoundPlayer& player = sound.player();
    player.useOfflineOutput(Rate);
    const auto start = [&] {
        SndPlay(wav, QStringLiteral("S1"), 0, 0);
        SndPlay(wav, QStringLiteral("S2"), 0, 0);
        SndPlay(wav, QStringLiteral("S3"), 0, 0);
        SndPlay(fourth, QStringLiteral("S4"), 0, 0);
    };
    start();
    std::vector<float> out(AudioOutput::BufferFrames * 2);
    double seconds = 0.0;
    double audioSeconds = 0.0;
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        if (seconds >= 15.0) {
            state.PauseTiming();
            start();
            seconds = 0.0;
            state.ResumeTiming();
        }
        const auto begin = Clock::now();
        for (int done = 0; done < Rate; done += AudioOutput::BufferFrames)
            player.mixer()->render(out.data(), AudioOutput::BufferFrames);
        cpuSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
        seconds += 1.0;
        audioSeconds += 1.0;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["cpu_percent"] = audioSeconds > 0 ? 100.0 * cpuSeconds / audioSeconds : 0.0;
    SndCloseAll();
}
BENCHMARK(BM_MixOneSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Idle: after the last sound the device is paused, so the callback renders nothing; after
// DeviceRestMs without sound it is closed, so not even SDL's thread wakes. The counters
// give the whole process's CPU share over one second in either state.
void BM_IdleDevice(benchmark::State& state)
{
    const QString path = wavFixture(QStringLiteral("click.wav"), 22050, 0.02);
    const ScopedSoundPlayer sound;
    SoundPlayer& player = sound.player();
    RecordingOutput recording(player);
    player.useDeviceOutput();
    SndPlay(path, QStringLiteral("S1"), 0, 0);
    if (!player.mixer()) {
        state.SkipWithError("no audio device");
        return;
    }
    // The first sound also loads the soundfont on a worker thread, once per run; let it
    // finish so that its work is not counted as the idle device's.
    SoundFont::shared();
    SndCloseAll();
    player.checkIdle();
    double pausedCpu = 0.0;
    double restingCpu = 0.0;
    qint64 frames = 0;
    for (auto _ : state) {
        const qint64 before = recording.renderedFrames();
        double cpu = processCpuMs();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        pausedCpu = (processCpuMs() - cpu) / 10.0; // ms per second as a percentage
        std::this_thread::sleep_for(std::chrono::milliseconds(SoundPlayer::DeviceRestMs));
        player.checkIdle(); // the timer's call, made here: there is no event loop
        cpu = processCpuMs();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        restingCpu = (processCpuMs() - cpu) / 10.0;
        frames += recording.renderedFrames() - before;
    }
    state.counters["paused_cpu_percent"] = pausedCpu;
    state.counters["resting_cpu_percent"] = restingCpu;
    state.counters["frames_rendered_while_idle"] = double(frames);
    state.counters["device_open"] = player.output()->isOpen() ? 1 : 0;
    player.useOfflineOutput(48000);
}
BENCHMARK(BM_IdleDevice)->Iterations(1)->Unit(benchmark::kMillisecond);

// Opening the device again after a rest: what the first sound after a quiet spell adds.
void BM_DeviceReopen(benchmark::State& state)
{
    AudioOutput output;
    if (!output.open()) {
        state.SkipWithError("no audio device");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        output.rest();
        state.ResumeTiming();
        if (!output.resume()) {
            state.SkipWithError("the device did not open again");
            return;
        }
    }
    state.SetLabel(output.driverName().toStdString());
}
// Each rest waits for the audio thread to end (a device period); a fixed count keeps the
// run short instead of letting the library pile up paused time.
BENCHMARK(BM_DeviceReopen)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
