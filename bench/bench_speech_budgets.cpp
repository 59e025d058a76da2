// The voice announcements' budgets: from "送り" to the first speech sample (the first "送り"
// of a process too, which starts the speech engine), the reading of a stop name, and what
// synthesis costs the UI thread (nothing but the hand-over and the pieces of sound it
// queues into the mixer).

#include "HeadlessBenchmarkMain.h"

#include "base/Cp932.h"
#include "sound/Mixer.h"
#include "sound/SoundPlayer.h"
#include "sound/mdlSndAPI.h"
#include "speech/KanaReader.h"
#include "speech/VoiceEngine.h"
#include "speech/mdlLum_Tape.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <time.h>

#include <chrono>
#include <memory>

namespace {

// 40 characters: what a stop announcement holds.
const QString Announcement =
    QStringLiteral("次は、県立総合運動公園野球場前です。お降りの方は、お近くのボタンでお知らせ");

class QuietPanel final : public TapeActions
{
public:
    Options tapeOptions() override { return {}; }
    void SndPlay(const QString&, const QString&, bool) override {}
    void setGroupCaption(const QString&) override {}
    void setGroupEnabled(bool) override {}
    void enableButtons() override {}
    QWidget* dialogOwner() override { return nullptr; }
};

struct Voice
{
    QTemporaryDir dir;
    QuietPanel panel;
    mdlLum_Tape tape{panel, [] { return QStringLiteral("Linux"); }};
    VoiceEngine* engine = nullptr;

    Voice()
    {
        tape.TapeInit([this]() -> std::unique_ptr<SpeechEngine> {
            auto made = VoiceEngine::create({dir.filePath(QStringLiteral("voice.conf")),
                                             dir.filePath(QStringLiteral("readings.tsv"))});
            engine = made.get();
            return made;
        });
        QFile file(dir.filePath(QStringLiteral("1tp.csv")));
        file.open(QIODevice::WriteOnly);
        file.write(*Cp932::encode(Announcement + QStringLiteral(",0,0\r\n")));
        file.close();
    }
    void reload() { tape.TapeLoad(dir.path() + QLatin1Char('/'), QStringLiteral("1")); }
};

// Runs the event loop until done() or a second has passed; returns done().
bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

// The engine's creation at the control panel's load, which the panel waits for to know its
// caption: a look on the disk for the dictionary and the voice, nothing loaded.
void BM_EngineCreate(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        auto engine = VoiceEngine::create({dir.filePath(QStringLiteral("voice.conf")), QString()});
        if (!engine)
            state.SkipWithError("no engine");
        benchmark::DoNotOptimize(engine);
    }
}
BENCHMARK(BM_EngineCreate)->Unit(benchmark::kMicrosecond);

// Pulls the offline mixer as a device would, until the speech is in its output; false after a
// second.
bool untilSpeechSounds(Mixer& mixer)
{
    std::vector<float> block(2 * Mixer::MaxBlock);
    return spinUntil([&] {
        mixer.render(block.data(), 64);
        return mixer.stats(SoundPlayer::SpeechChannel).peak > 0.0f;
    });
}

// The first "送り" of a process, pressed the moment the broadcast file is loaded (the
// program's route set holds 3 s between them): the load has only just started the speech
// thread, so the libraries, the dictionary and the voice load before the text is read and
// synthesised, and the first sound opens the audio device (SDL; under
// SDL_AUDIODRIVER=dummy a simulated one). Once per process (the synthesiser cannot be
// started twice), so it runs first and once.
void BM_FirstSendToFirstSpeechSample(benchmark::State& state)
{
    const ScopedSoundPlayer sound; // on the device output, opened at the first sound
    for (auto _ : state) {
        Voice voice;
        voice.reload();
        const auto start = std::chrono::steady_clock::now();
        voice.tape.TapeNext();
        const bool ok = spinUntil([&] {
            Mixer* m = sound.player().mixer();
            return m && m->stats(SoundPlayer::SpeechChannel).peak > 0.0f;
        });
        const auto end = std::chrono::steady_clock::now();
        if (!ok)
            state.SkipWithError("no speech from the device");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        voice.tape.TapeStop();
    }
}
BENCHMARK(BM_FirstSendToFirstSpeechSample)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_SendToFirstSpeechSample_Offline(benchmark::State& state)
{
    const ScopedSoundPlayer sound;
    sound.player().useOfflineOutput(48000);
    Voice voice;
    Mixer& mixer = *sound.player().mixer();
    for (auto _ : state) {
        voice.reload();
        mixer.resetStats();
        const auto start = std::chrono::steady_clock::now();
        voice.tape.TapeNext();
        const bool ok = untilSpeechSounds(mixer);
        const auto end = std::chrono::steady_clock::now();
        if (!ok)
            state.SkipWithError("no speech");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        voice.tape.TapeStop();
    }
}
BENCHMARK(BM_SendToFirstSpeechSample_Offline)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same through the audio device (SDL; under SDL_AUDIODRIVER=dummy a simulated one),
// which the sound player opens or wakes at the first sound after a rest.
void BM_SendToFirstSpeechSample_Device(benchmark::State& state)
{
    const ScopedSoundPlayer sound; // on the device output, opened at the first sound
    Voice voice;
    for (auto _ : state) {
        voice.reload();
        if (Mixer* m = sound.player().mixer())
            m->resetStats();
        const auto start = std::chrono::steady_clock::now();
        voice.tape.TapeNext();
        const bool ok = spinUntil([&] {
            Mixer* m = sound.player().mixer();
            return m && m->stats(SoundPlayer::SpeechChannel).peak > 0.0f;
        });
        const auto end = std::chrono::steady_clock::now();
        if (!ok)
            state.SkipWithError("no speech from the device");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        voice.tape.TapeStop();
    }
}
BENCHMARK(BM_SendToFirstSpeechSample_Device)->UseManualTime()->Unit(benchmark::kMillisecond);

// What "送り" itself costs the UI thread: the step, the hand-over, the return.
void BM_SendReturns(benchmark::State& state)
{
    const ScopedSoundPlayer sound;
    sound.player().useOfflineOutput(48000);
    Voice voice;
    for (auto _ : state) {
        voice.reload();
        voice.tape.TapeNext();
        state.PauseTiming();
        voice.tape.TapeStop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SendReturns)->Unit(benchmark::kMicrosecond);

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// What synthesis costs the UI thread while a long announcement streams in: the UI
// thread's own processor time in its longest turn of the event loop (the time it could
// not answer the user), and its whole share per second of speech. Processor time of the
// thread, so that other processes of a busy machine do not count.
void uiThreadCost(benchmark::State& state, bool speak)
{
    const ScopedSoundPlayer sound;
    sound.player().useOfflineOutput(48000);
    Voice voice;
    QString longText;
    for (int i = 0; i < 10; ++i)
        longText += Announcement;
    double worstMs = 0;
    double totalMs = 0;
    for (auto _ : state) {
        if (speak)
            voice.engine->Speak(longText);
        QElapsedTimer span;
        span.start();
        double worst = 0;
        // One second of the stream: the first piece and the paced ones after it.
        while (span.elapsed() < 1000) {
            const double before = threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const double used = threadCpuMs() - before;
            worst = std::max(worst, used);
            totalMs += used;
            QThread::usleep(200);
        }
        voice.engine->StopSpeaking();
        worstMs = std::max(worstMs, worst);
        state.SetIterationTime(worst / 1000);
    }
    state.counters["worst_turn_ms"] = worstMs;
    state.counters["ui_cpu_ms_per_s"] = totalMs / double(state.iterations());
}

void BM_UiThreadWhileSpeaking(benchmark::State& state)
{
    uiThreadCost(state, true);
}
BENCHMARK(BM_UiThreadWhileSpeaking)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same measure with nothing spoken, to read the figure above against.
void BM_UiThreadIdle(benchmark::State& state)
{
    uiThreadCost(state, false);
}
BENCHMARK(BM_UiThreadIdle)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ReadStopName(benchmark::State& state)
{
    const std::unique_ptr<KanaReader> reader = KanaReader::create(QString(), nullptr);
    const QStringList names = {QStringLiteral("県立総合運動公園野球場前"),
                               QStringLiteral("市立図書館・文化会館前"),
                               QStringLiteral("みはらし台ニュータウン中央"),
                               QStringLiteral("本町一丁目"), QStringLiteral("ｼﾃｨﾎｰﾙ前")};
    qsizetype i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(reader->read(names[i++ % names.size()]));
}
BENCHMARK(BM_ReadStopName)->Unit(benchmark::kMicrosecond);

void BM_ReadAnnouncement(benchmark::State& state)
{
    const std::unique_ptr<KanaReader> reader = KanaReader::create(QString(), nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader->read(Announcement));
}
BENCHMARK(BM_ReadAnnouncement)->Unit(benchmark::kMicrosecond);

// The first reading of a process, with the dictionary's pages not yet touched.
void BM_FirstReadingAfterCreate(benchmark::State& state)
{
    for (auto _ : state) {
        const std::unique_ptr<KanaReader> reader = KanaReader::create(QString(), nullptr);
        benchmark::DoNotOptimize(reader->read(QStringLiteral("県立総合運動公園野球場前")));
    }
}
BENCHMARK(BM_FirstReadingAfterCreate)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runHeadlessBenchmarks(argc, argv);
}
