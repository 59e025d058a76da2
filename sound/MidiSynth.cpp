#include "sound/MidiSynth.h"

#include "sound/SoundFont.h"

#include <fluidsynth.h>

std::unique_ptr<MidiSynth> MidiSynth::create(int sampleRate)
{
    std::shared_ptr<SoundFont> font = SoundFont::shared();
    if (!font)
        return nullptr;
    std::unique_ptr<MidiSynth> result(new MidiSynth);
    result->m_font = font;
    result->m_sampleRate = sampleRate;
    result->m_settings = new_fluid_settings();
    if (!result->m_settings)
        return nullptr;
    fluid_settings_setnum(result->m_settings, "synth.sample-rate", sampleRate);
    // Events are timed by the samples we render, inside our own mixer.
    fluid_settings_setstr(result->m_settings, "player.timing-source", "sample");
    // The mixer's lock already orders every call; the synthesiser needs no lock of its own.
    fluid_settings_setint(result->m_settings, "synth.threadsafe-api", 0);
    fluid_settings_setint(result->m_settings, "synth.cpu-cores", 1);
    // A chime needs neither chorus nor reverb; together they cost as much as the voices.
    fluid_settings_setint(result->m_settings, "synth.chorus.active", 0);
    fluid_settings_setint(result->m_settings, "synth.reverb.active", 0);
    fluid_settings_setint(result->m_settings, "synth.polyphony", 64);
    // The soundfont is quiet at the default gain beside the WAV chimes.
    fluid_settings_setnum(result->m_settings, "synth.gain", 0.5);
    result->m_synth = new_fluid_synth(result->m_settings);
    if (!result->m_synth)
        return nullptr;
    // The soundfont is lent: it stays with its owner and is taken back before this synth goes.
    if (fluid_synth_add_sfont(result->m_synth, font->sfont()) == FLUID_FAILED)
        return nullptr;
    result->m_fontAdded = true;
    fluid_synth_program_reset(result->m_synth);
    return result;
}

MidiSynth::~MidiSynth()
{
    if (m_synth && m_fontAdded)
        fluid_synth_remove_sfont(m_synth, m_font->sfont());
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
}

void MidiSynth::reset()
{
    fluid_synth_system_reset(m_synth);
}
