#pragma once

#include <memory>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

// One General MIDI synthesiser with the soundfont loaded, rendering at the mixer's rate.
// Loading the soundfont takes tens of milliseconds, so a channel keeps its synthesiser
// and every MIDI play on it reuses it. The sequencer's clock is the rendered samples,
// so the music keeps time with the mixer and not with the wall clock.
class MidiSynth
{
public:
    // The soundfont the unit's melodies are voiced with.
    static constexpr const char* SoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    // nullptr when the synthesiser or the soundfont cannot be loaded.
    static std::unique_ptr<MidiSynth> create(int sampleRate);
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    fluid_settings_t* settings() const { return m_settings; }
    fluid_synth_t* synth() const { return m_synth; }
    int sampleRate() const { return m_sampleRate; }

    // Silences every voice and returns all channels to their power-on state.
    void reset();

private:
    MidiSynth() = default;

    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    int m_sampleRate = 0;
};
