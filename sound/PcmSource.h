#pragma once

#include "sound/SoundSource.h"

#include <QtGlobal>

#include <vector>

// A decoded waveform at the mixer's rate, mono or stereo, played once from the start.
// Mono is sent to both sides at full level.
class PcmSource final : public SoundSource
{
public:
    PcmSource(std::vector<float> samples, int channels);

    int render(float* out, int wanted) override;
    bool finished() const override;

    // The frame to be played next.
    qsizetype position() const { return m_position; }

    // Appending in two steps, so that nothing is allocated while the mixer's lock is held.
    // extended() builds, on the control thread and without the lock, the audio from frame
    // from to the end followed by more (same channel count); the frames before from have
    // been played and are dropped. Only the control thread changes the samples, so reading
    // them here while the audio thread plays is safe.
    [[nodiscard]] std::vector<float> extended(qsizetype from, const std::vector<float>& more) const;
    // Takes buffer, made by extended(from, ...), in place of the samples and hands the old
    // ones back in it, to be freed outside the lock: only pointers move. The mixer's lock
    // must be held; the position may have moved on since from, never back.
    void adopt(std::vector<float>& buffer, qsizetype from);

    int channels() const { return m_channels; }
    qsizetype frames() const { return static_cast<qsizetype>(m_samples.size()) / m_channels; }

private:
    std::vector<float> m_samples;
    int m_channels;
    qsizetype m_position = 0; // next frame to play
};
