#include "sound/AudioLibraries.h"

#include <SDL.h>
#include <fluidsynth.h>

#include <QTest>

// The sound library opens SDL2 and FluidSynth on their first use. This program links the
// sound library as the unit does, so neither is in the process until it is called.
class TestAudioLibraries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openedOnFirstUse();
};

void TestAudioLibraries::openedOnFirstUse()
{
    using namespace AudioLibraries;
    QVERIFY(!isLoaded(sdlName()));
    QVERIFY(!isLoaded(fluidsynthName()));

    // The first call opens the real library: the hint it set reads back through it.
    QCOMPARE(SDL_SetHintWithPriority("KARIMOA_TEST_HINT", "1", SDL_HINT_OVERRIDE), SDL_TRUE);
    QVERIFY(isLoaded(sdlName()));
    QVERIFY(!isLoaded(fluidsynthName()));

    fluid_settings_t* settings = new_fluid_settings();
    QVERIFY(settings);
    QVERIFY(isLoaded(fluidsynthName()));
    QCOMPARE(fluid_settings_setint(settings, "synth.polyphony", 64), FLUID_OK);
    QCOMPARE(fluid_settings_setint(settings, "no.such.setting", 1), FLUID_FAILED);
    delete_fluid_settings(settings);

    // A name the system has no library of is reported as not loaded, not loaded by asking.
    QVERIFY(!isLoaded(QStringLiteral("libkarimoa-no-such-library.so.0")));
}

QTEST_GUILESS_MAIN(TestAudioLibraries)
#include "tst_audiolibraries.moc"
