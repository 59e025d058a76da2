#include "sound/MidiSource.h"

#include "sound/MidiSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>

namespace {
// Longest time the voices may ring on after the last event.
constexpr qint64 MaxTailSeconds = 10;
// Some soundfont voices fade for seconds below hearing before the synthesiser drops them;
// once the sequence is over, this much silence (below about -74 dBFS) is its end.
constexpr float SilenceLevel = 2e-4f;
constexpr int SilenceDivisor = 10; // a tenth of a second
} // namespace

std::unique_ptr<MidiSource> MidiSource::create(std::shared_ptr<MidiSynth> synth,
                                               const MidiFile& file)
{
    if (!synth)
        return nullptr;
    std::unique_ptr<MidiSource> source(new MidiSource);
    source->m_synth = std::move(synth);
    source->m_bytes = file.bytes();
    source->m_synth->reset();
    source->m_player = new_fluid_player(source->m_synth->synth());
    if (!source->m_player)
        return nullptr;
    if (fluid_player_add_mem(source->m_player, source->m_bytes.constData(),
                             static_cast<size_t>(source->m_bytes.size())) != FLUID_OK ||
        fluid_player_play(source->m_player) != FLUID_OK)
        return nullptr;
    const qint64 rate = source->m_synth->sampleRate();
    // The file's length is bounded (MidiFile::MaxSeconds), so the product cannot overflow.
    source->m_eventFrames = file.durationUs() * rate / 1000000;
    // The sequencer handles events in blocks; a short margin lets it reach the last one.
    source->m_releaseFrames = source->m_eventFrames + rate / 20;
    source->m_limitFrames = source->m_eventFrames + MaxTailSeconds * rate;
    return source;
}

MidiSource::~MidiSource()
{
    if (m_player) {
        fluid_player_stop(m_player);
        delete_fluid_player(m_player);
    }
    if (m_synth)
        m_synth->reset();
}

int MidiSource::render(float* out, int frames)
{
    if (m_finished)
        return 0;
    fluid_synth_t* synth = m_synth->synth();
    fluid_synth_write_float(synth, frames, out, 0, 2, out, 1, 2);
    m_rendered += frames;

    const bool eventsDone =
        m_rendered >= m_releaseFrames || fluid_player_get_status(m_player) == FLUID_PLAYER_DONE;
    if (eventsDone && !m_released) {
        // Let held notes go, as a sequencer does at the end of its song.
        fluid_synth_all_notes_off(synth, -1);
        m_released = true;
    }
    if (m_released) {
        float peak = 0.0f;
        for (int i = 0; i < frames * 2; ++i)
            peak = std::max(peak, std::fabs(out[i]));
        m_quietFrames = peak < SilenceLevel ? m_quietFrames + frames : 0;
    }
    const qint64 rate = m_synth->sampleRate();
    if ((m_released && (fluid_synth_get_active_voice_count(synth) == 0 ||
                        m_quietFrames >= rate / SilenceDivisor)) ||
        m_rendered >= m_limitFrames)
        m_finished = true;
    return frames;
}
