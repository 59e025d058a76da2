#include "sound/MidiSynth.h"

#include <QFileInfo>

#include <fluidsynth.h>

namespace {

// Sound failures are passed over in silence; the library would otherwise print them.
void quietLibrary()
{
    static const bool done = [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    Q_UNUSED(done);
}

const char* soundFont()
{
    static constexpr const char* fallback = "/usr/share/sounds/sf2/default-GM.sf2";
    return QFileInfo::exists(QString::fromLatin1(MidiSynth::SoundFontPath))
               ? MidiSynth::SoundFontPath
               : fallback;
}

} // namespace

std::unique_ptr<MidiSynth> MidiSynth::create(int sampleRate)
{
    quietLibrary();
    std::unique_ptr<MidiSynth> result(new MidiSynth);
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
    if (fluid_synth_sfload(result->m_synth, soundFont(), 1) == FLUID_FAILED)
        return nullptr;
    return result;
}

MidiSynth::~MidiSynth()
{
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
}

void MidiSynth::reset()
{
    fluid_synth_system_reset(m_synth);
}
