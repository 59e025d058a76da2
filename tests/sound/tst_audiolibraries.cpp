#include "base/RuntimeLibrary.h"
#include "sound/AudioLibraries.h"
#include "sound/MidiFile.h"
#include "sound/MidiSource.h"
#include "sound/MidiSynth.h"
#include "sound/Mixer.h"
#include "support/sound/RecordingOutput.h"
#include "tests/sound/SoundFixtures.h"

#include <SDL.h>
#include <fluidsynth.h>

#include <QTest>

#include <atomic>
#include <thread>

#include <dlfcn.h>

namespace {

// Set on the thread that stands for the audio device's.
thread_local bool t_audioThread = false;
std::atomic<int> g_audioThreadLookUps{0};

} // namespace

// The sanitizers' run-time finds the functions it wraps with dlsym(RTLD_NEXT, ...), whose
// answer depends on the object that calls it. Forwarded through a stand-in here, those
// look-ups would start from this program instead and the run-time would crash while it
// starts. Under a sanitizer the look-ups on the audio thread are therefore not counted.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KARIMOA_COUNT_LOOK_UPS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KARIMOA_COUNT_LOOK_UPS 0
#endif
#endif
#ifndef KARIMOA_COUNT_LOOK_UPS
#define KARIMOA_COUNT_LOOK_UPS 1
#endif

#if KARIMOA_COUNT_LOOK_UPS
// A stand-in in front of the dynamic loader's look-up, counting the look-ups made on the
// audio thread. The sound library is linked into this program, so its calls come here.
extern "C" void* dlsym(void* handle, const char* name)
{
    if (t_audioThread)
        ++g_audioThreadLookUps;
    using Real = void* (*)(void*, const char*);
    static const Real real = [] {
        void* found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
        return reinterpret_cast<Real>(found ? found : dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5"));
    }();
    return real(handle, name);
}
#endif

// The sound library opens SDL2 and FluidSynth on their first use. This program links the
// sound library as the unit does, so neither is in the process until it is called.
class TestAudioLibraries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openedOnFirstUse();
    void midiRenderingLooksNothingUp();
};

void TestAudioLibraries::openedOnFirstUse()
{
    const QString sdl = AudioLibraries::sdl().soname();
    const QString fluidsynth = AudioLibraries::fluidsynth().soname();
    QVERIFY(!RuntimeLibrary::isLoaded(sdl));
    QVERIFY(!RuntimeLibrary::isLoaded(fluidsynth));

    // The first call opens the real library: the hint it set reads back through it.
    QCOMPARE(SDL_SetHintWithPriority("KARIMOA_TEST_HINT", "1", SDL_HINT_OVERRIDE), SDL_TRUE);
    QVERIFY(RuntimeLibrary::isLoaded(sdl));
    QVERIFY(!RuntimeLibrary::isLoaded(fluidsynth));

    fluid_settings_t* settings = new_fluid_settings();
    QVERIFY(settings);
    QVERIFY(RuntimeLibrary::isLoaded(fluidsynth));
    QCOMPARE(fluid_settings_setint(settings, "synth.polyphony", 64), FLUID_OK);
    QCOMPARE(fluid_settings_setint(settings, "no.such.setting", 1), FLUID_FAILED);
    delete_fluid_settings(settings);

    // A name the system has no library of is reported as not loaded, not loaded by asking.
    QVERIFY(!RuntimeLibrary::isLoaded(QStringLiteral("libkarimoa-no-such-library.so.0")));
}

void TestAudioLibraries::midiRenderingLooksNothingUp()
{
#if !KARIMOA_COUNT_LOOK_UPS
    QSKIP("look-ups cannot be counted under a sanitizer's run-time");
#endif
    // A MIDI source renders on the audio thread under the mixer's lock. A library function
    // looked up there on its first call would take the loader's lock and may allocate, so
    // the first MIDI play of the program could make the device miss its deadline.
    constexpr int Rate = 22050;
    std::shared_ptr<MidiSynth> synth = MidiSynth::create(Rate);
    QVERIFY(synth);
    const std::optional<MidiFile> melody = MidiFile::parse(SoundFixtures::twoNoteMelody());
    QVERIFY(melody);
    Mixer mixer(Rate);
    RecordingOutput recording(mixer);
    QVERIFY(!mixer.exchange(0, MidiSource::create(synth, *melody)));
    QVERIFY(mixer.isPlaying(0));

    std::thread audio([&mixer] {
        t_audioThread = true;
        std::vector<float> out(2 * Mixer::MaxBlock);
        // To the end: the release of held notes and the voices' fading are on this path too.
        for (int block = 0; mixer.isPlaying(0) && block < 20 * Rate / Mixer::MaxBlock; ++block)
            mixer.render(out.data(), Mixer::MaxBlock);
    });
    audio.join();
    QVERIFY(!mixer.isPlaying(0));
    QVERIFY(recording.stats(0).peak > 0.01f);
    QCOMPARE(g_audioThreadLookUps.load(), 0);
}

QTEST_GUILESS_MAIN(TestAudioLibraries)
#include "tst_audiolibraries.moc"
