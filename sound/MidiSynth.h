#pragma once

#include <memory>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
class SoundFont;

// One General MIDI synthesiser, rendering at the mixer's rate with the shared soundfont.
// A channel keeps its synthesiser and every MIDI play on it reuses it. The sequencer's
// clock is the rendered samples, so the music keeps time with the mixer, not the wall.
class MidiSynth
{
public:
    // nullptr when the synthesiser or the soundfont cannot be loaded.
    [[nodiscard]] static std::unique_ptr<MidiSynth> create(int sampleRate);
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

    std::shared_ptr<SoundFont> m_font; // outlives the synthesiser that borrows it
    bool m_fontAdded = false;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    int m_sampleRate = 0;
};
