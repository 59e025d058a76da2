#pragma once

#include "sound/MidiFile.h"
#include "sound/SoundSource.h"

#include <QtGlobal>

#include <memory>

class MidiSynth;
typedef struct _fluid_player_t fluid_player_t;

// A MIDI sequence played through a channel's synthesiser. The source ends when every
// event has been played and the last voices have died away (or fallen below hearing). Notes still
// held at the end are released then, so a file that forgets its note-offs still comes to an end.
class MidiSource final : public SoundSource
{
public:
    // nullptr when the sequencer refuses the file.
    [[nodiscard]] static std::unique_ptr<MidiSource> create(std::shared_ptr<MidiSynth> synth,
                                                            const MidiFile& file);
    ~MidiSource() override;
    MidiSource(const MidiSource&) = delete;
    MidiSource& operator=(const MidiSource&) = delete;

    int render(float* out, int frames) override;
    bool finished() const override { return m_finished; }

private:
    MidiSource() = default;

    std::shared_ptr<MidiSynth> m_synth;
    QByteArray m_bytes; // kept alive for the player
    fluid_player_t* m_player = nullptr;
    qint64 m_eventFrames = 0;   // from the start to the last event
    qint64 m_releaseFrames = 0; // when held notes are let go
    qint64 m_rendered = 0;
    qint64 m_quietFrames = 0; // silent frames in a row after the release
    qint64 m_limitFrames = 0; // a hard end in case voices never fall silent
    bool m_released = false;
    bool m_finished = false;
};
