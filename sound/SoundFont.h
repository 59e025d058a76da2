#pragma once

#include <memory>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_sfont_t fluid_sfont_t;

// The General MIDI soundfont, loaded once for the whole program and lent to every
// channel's synthesiser. Loading it takes tens of milliseconds, so it can be started on
// a worker thread ahead of the first MIDI play.
class SoundFont
{
public:
    // The soundfont the unit's melodies are voiced with.
    static constexpr const char* Path = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    // Starts loading in the background, once; later calls do nothing. UI thread only.
    static void preload();
    // True once a load has been started (by preload() or by a first use).
    static bool loadStarted();
    // The loaded soundfont, waiting for a load in progress; nullptr when it cannot be
    // loaded. UI thread only.
    static std::shared_ptr<SoundFont> shared();

    ~SoundFont();
    SoundFont(const SoundFont&) = delete;
    SoundFont& operator=(const SoundFont&) = delete;

    fluid_sfont_t* sfont() const { return m_sfont; }

private:
    SoundFont() = default;
    // Loads the file with settings made beforehand on the UI thread (taken over, freed
    // with the soundfont or on failure); may run on a worker thread.
    static std::shared_ptr<SoundFont> load(fluid_settings_t* settings);

    // The synthesiser that owns the soundfont; it never renders.
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_owner = nullptr;
    fluid_sfont_t* m_sfont = nullptr;
};
