#pragma once

// Something a mixer channel plays: a decoded waveform or a MIDI sequence being rendered.
// render() is called on the audio thread with the mixer's lock held; it must not block,
// allocate or touch files. Everything expensive happens when the source is made.
class SoundSource
{
public:
    virtual ~SoundSource() = default;

    // Writes up to frames interleaved stereo frames (left, right) into out and returns how
    // many it wrote. Fewer than asked means the source has reached its end.
    virtual int render(float* out, int frames) = 0;

    // True once the source has nothing more to play.
    virtual bool finished() const = 0;
};
