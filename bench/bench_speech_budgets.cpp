// The voice announcements' budgets, for each synthesiser (Open JTalk as a child process,
// eSpeak NG's library): from "送り" to the first speech sample (the first "送り" of a process
// too, which starts the speech engine), what synthesis costs against the length of the
// speech, what it costs the UI thread (nothing but the hand-over and the pieces of sound it
// queues into the mixer), the memory the program (and its child) takes while speaking, and
// the reading of a stop name.
//
// eSpeak NG cannot be started twice in a process: measure the first "送り" and the memory of
// each synthesiser in a process of its own (--benchmark_filter).

#include "HeadlessBenchmarkMain.h"

#include "ProcStatus.h"
#include "base/Cp932.h"
#include "sound/Mixer.h"
#include "sound/SoundPlayer.h"
#include "sound/mdlSndAPI.h"
#include "speech/KanaReader.h"
#include "speech/VoiceEngine.h"
#include "speech/mdlLum_Tape.h"
#include "support/sound/RecordingOutput.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <memory>

namespace {

// 40 characters: what a stop announcement holds.
const QString Announcement =
    QStringLiteral("次は、県立総合運動公園野球場前です。お降りの方は、お近くのボタンでお知らせ");
// 100 characters: a route's opening announcement.
const QString LongAnnouncement = QStringLiteral(
    "ご乗車ありがとうございます。このバスは、12系統、山の手営業所行きです。次は、本町一丁目に止"
    "まります。お降りの方は、お近くのボタンでお知らせください。運賃は、お降りの際に整理券と共に"
    "お支払いください。");
const QString OpenJTalk = QStringLiteral("open-jtalk");
const QString Espeak = QStringLiteral("espeak");

class QuietPanel final : public TapeActions
{
public:
    Options tapeOptions() override { return {}; }
    void SndPlay(const QString&, const QString&, bool) override {}
    void setGroupCaption(const QString&) override {}
    void setGroupEnabled(bool) override {}
    void enableButtons() override {}
    QWidget* dialogOwner() override { return nullptr; }
    QString englishAnnouncement(int) override { return {}; }
};

// The voice group with one announcement, spoken by synthesiser (as 調整 keeps it).
struct Voice
{
    QTemporaryDir dir;
    QuietPanel panel;
    mdlLum_Tape tape{panel, [] { return QStringLiteral("Linux"); }};
    VoiceEngine* engine = nullptr;

    explicit Voice(const QString& synthesiser, const QString& text = Announcement,
                   double leadMs = SpeechService::LeadMs)
    {
        QSettings(dir.filePath(QStringLiteral("voice.conf")), QSettings::IniFormat)
            .setValue(QStringLiteral("Voice/Engine"), synthesiser);
        tape.TapeInit([this, leadMs]() -> std::unique_ptr<SpeechEngine> {
            VoiceEngine::Config config;
            config.settingsFile = dir.filePath(QStringLiteral("voice.conf"));
            config.userReadings = dir.filePath(QStringLiteral("readings.tsv"));
            config.leadMs = leadMs;
            auto made = VoiceEngine::create(config);
            engine = made.get();
            return made;
        });
        QFile file(dir.filePath(QStringLiteral("1tp.csv")));
        file.open(QIODevice::WriteOnly);
        file.write(*Cp932::encode(text + QStringLiteral(",0,0\r\n")));
        file.close();
    }
    void reload() { tape.TapeLoad(dir.path() + QLatin1Char('/'), QStringLiteral("1")); }
    // Whether the synthesiser asked for is the one that speaks.
    bool speaksWith(const QString& synthesiser) const
    {
        return engine && Synthesisers::id(*engine->catalogue().resolve(synthesiser)) == synthesiser;
    }
};

// Runs the event loop until done() or a second has passed; returns done().
bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 1);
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
bool untilSpeechSounds(Mixer& mixer, const RecordingOutput& recording)
{
    std::vector<float> block(2 * Mixer::MaxBlock);
    return spinUntil([&] {
        mixer.render(block.data(), 64);
        return recording.stats(SoundPlayer::SpeechChannel).peak > 0.0f;
    });
}

// The first "送り" of a process, pressed the moment the broadcast file is loaded (the
// program's route set holds 3 s between them): the load has only just started the speech
// thread, so the libraries, the dictionary and the voice load before the text is read and
// synthesised, and the first sound opens the audio device (SDL; under
// SDL_AUDIODRIVER=dummy a simulated one). Once per process (the synthesiser cannot be
// started twice), so it runs first and once.
void BM_FirstSendToFirstSpeechSample(benchmark::State& state, const QString& synthesiser,
                                     const QString& text)
{
    const ScopedSoundPlayer sound; // on the device output, opened at the first sound
    RecordingOutput recording(sound.player());
    for (auto _ : state) {
        Voice voice(synthesiser, text);
        if (!voice.speaksWith(synthesiser)) {
            state.SkipWithError("that synthesiser cannot speak here");
            break;
        }
        voice.reload();
        const auto start = std::chrono::steady_clock::now();
        voice.tape.TapeNext();
        const bool ok =
            spinUntil([&] { return recording.stats(SoundPlayer::SpeechChannel).peak > 0.0f; });
        const auto end = std::chrono::steady_clock::now();
        if (!ok)
            state.SkipWithError("no speech from the device");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        voice.tape.TapeStop();
    }
}
BENCHMARK_CAPTURE(BM_FirstSendToFirstSpeechSample, open_jtalk_100, OpenJTalk, LongAnnouncement)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstSendToFirstSpeechSample, espeak_100, Espeak, LongAnnouncement)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_SendToFirstSpeechSample_Offline(benchmark::State& state, const QString& synthesiser,
                                        const QString& text)
{
    const ScopedSoundPlayer sound;
    sound.player().useOfflineOutput(48000);
    Voice voice(synthesiser, text);
    if (!voice.speaksWith(synthesiser))
        state.SkipWithError("that synthesiser cannot speak here");
    Mixer& mixer = *sound.player().mixer();
    RecordingOutput recording(sound.player());
    for (auto _ : state) {
        voice.reload();
        recording.resetStats();
        const auto start = std::chrono::steady_clock::now();
        voice.tape.TapeNext();
        const bool ok = untilSpeechSounds(mixer, recording);
        const auto end = std::chrono::steady_clock::now();
        if (!ok)
            state.SkipWithError("no speech");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        voice.tape.TapeStop();
    }
}
BENCHMARK_CAPTURE(BM_SendToFirstSpeechSample_Offline, open_jtalk_100, OpenJTalk, LongAnnouncement)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SendToFirstSpeechSample_Offline, open_jtalk_40, OpenJTalk, Announcement)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SendToFirstSpeechSample_Offline, espeak_100, Espeak, LongAnnouncement)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same through the audio device (SDL; under SDL_AUDIODRIVER=dummy a simulated one),
// which the sound player opens or wakes at the first sound after a rest.
void BM_SendToFirstSpeechSample_Device(benchmark::State& state, const QString& synthesiser)
{
    const ScopedSoundPlayer sound; // on the device output, opened at the first sound
    Voice voice(synthesiser, LongAnnouncement);
    RecordingOutput recording(sound.player());
    for (auto _ : state) {
        voice.reload();
        recording.resetStats();
        const auto start = std::chrono::steady_clock::now();
        voice.tape.TapeNext();
        const bool ok =
            spinUntil([&] { return recording.stats(SoundPlayer::SpeechChannel).peak > 0.0f; });
        const auto end = std::chrono::steady_clock::now();
        if (!ok)
            state.SkipWithError("no speech from the device");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        voice.tape.TapeStop();
    }
}
BENCHMARK_CAPTURE(BM_SendToFirstSpeechSample_Device, open_jtalk_100, OpenJTalk)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What "送り" itself costs the UI thread: the step, the hand-over, the return.
void BM_SendReturns(benchmark::State& state)
{
    const ScopedSoundPlayer sound;
    sound.player().useOfflineOutput(48000);
    Voice voice(OpenJTalk);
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
void uiThreadCost(benchmark::State& state, const QString& synthesiser, bool speak)
{
    const ScopedSoundPlayer sound;
    sound.player().useOfflineOutput(48000);
    Voice voice(synthesiser);
    QString longText;
    for (int i = 0; i < 4; ++i)
        longText += LongAnnouncement;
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
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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

void BM_UiThreadWhileSpeaking(benchmark::State& state, const QString& synthesiser)
{
    uiThreadCost(state, synthesiser, true);
}
BENCHMARK_CAPTURE(BM_UiThreadWhileSpeaking, open_jtalk, OpenJTalk)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UiThreadWhileSpeaking, espeak, Espeak)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The same measure with nothing spoken, to read the figure above against.
void BM_UiThreadIdle(benchmark::State& state)
{
    uiThreadCost(state, OpenJTalk, false);
}
BENCHMARK(BM_UiThreadIdle)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

double processCpuSeconds()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) +
           seconds(children.ru_stime);
}

// What synthesis costs against the length of the speech: the processor time of the whole
// program and of the children it waited for (Open JTalk runs one clause at a time, so on
// one core) while the 100-character announcement is read and synthesised, over the
// seconds of speech it gives. Delivered unpaced, so that the run is the synthesis alone.
void BM_SynthesisCostPerSecondOfSpeech(benchmark::State& state, const QString& synthesiser)
{
    const ScopedSoundPlayer sound;
    sound.player().useOfflineOutput(48000);
    Voice voice(synthesiser, LongAnnouncement, 1e9);
    if (!voice.speaksWith(synthesiser)) {
        state.SkipWithError("that synthesiser cannot speak here");
        return;
    }
    Mixer& mixer = *sound.player().mixer();
    RecordingOutput recording(sound.player());
    double cpu = 0, speech = 0;
    for (auto _ : state) {
        recording.resetStats();
        bool ended = false;
        const QMetaObject::Connection c = QObject::connect(
            voice.engine, &VoiceEngine::soundEnded, voice.engine, [&ended] { ended = true; });
        const double before = processCpuSeconds();
        voice.engine->Speak(LongAnnouncement);
        QElapsedTimer t;
        t.start();
        while (!ended && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 1);
        const double used = processCpuSeconds() - before;
        QObject::disconnect(c);
        state.PauseTiming();
        std::vector<float> block(2 * Mixer::MaxBlock);
        while (mixer.isPlaying(SoundPlayer::SpeechChannel))
            mixer.render(block.data(), Mixer::MaxBlock);
        const double seconds = double(recording.stats(SoundPlayer::SpeechChannel).frames) / 48000;
        state.ResumeTiming();
        cpu += used;
        speech += seconds;
        state.SetIterationTime(used);
    }
    state.counters["speech_s"] = speech / double(state.iterations());
    state.counters["cpu_per_speech_s"] = speech > 0 ? cpu / speech : 0;
}
BENCHMARK_CAPTURE(BM_SynthesisCostPerSecondOfSpeech, open_jtalk, OpenJTalk)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesisCostPerSecondOfSpeech, espeak, Espeak)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Resident memory in MiB of a process (VmRSS), 0 when it is gone.
double residentMb(const QString& pid)
{
    return procStatusNumber(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS") / 1024.0;
}

// This process and its children, resident, in MiB.
double residentWithChildrenMb()
{
    const QByteArray self = QByteArray::number(getpid());
    double mb = residentMb(QString::fromLatin1(self));
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QByteArray line = procFile(it.filePath() + QStringLiteral("/stat"));
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self)
            mb += residentMb(it.fileName());
    }
    return mb;
}

// The memory the program takes while it speaks, above what it took with the voice group
// ready and nothing said yet: its own and its child's (Open JTalk's), sampled every 10 ms
// over two seconds of a long announcement. Once per process: the libraries stay loaded.
void BM_MemoryWhileSpeaking(benchmark::State& state, const QString& synthesiser)
{
    const ScopedSoundPlayer sound;
    sound.player().useOfflineOutput(48000);
    Voice voice(synthesiser, LongAnnouncement);
    if (!voice.speaksWith(synthesiser)) {
        state.SkipWithError("that synthesiser cannot speak here");
        return;
    }
    std::vector<float> block(2 * Mixer::MaxBlock);
    double before = 0, peak = 0;
    for (auto _ : state) {
        voice.reload();
        before = residentWithChildrenMb();
        peak = before;
        voice.tape.TapeNext();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 1);
            // Played as a device would, so the speech channel does not pile up.
            sound.player().mixer()->render(block.data(), 480);
            peak = std::max(peak, residentWithChildrenMb());
            QThread::msleep(10);
        }
        voice.tape.TapeStop();
    }
    state.counters["ready_mb"] = before;
    state.counters["speaking_mb"] = peak;
    state.counters["above_ready_mb"] = peak - before;
}
BENCHMARK_CAPTURE(BM_MemoryWhileSpeaking, open_jtalk, OpenJTalk)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoryWhileSpeaking, espeak, Espeak)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
