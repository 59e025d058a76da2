/*
 * Plays a waveform held in memory, tracking its place in frames while the samples are stored
 * interleaved. To grow while playing, extended() builds a new buffer from a given frame and
 * adopt() swaps it in and shifts the position to match.
 */
#include "sound/PcmSource.h"

#include <algorithm>

// Any channel count other than 2 is treated as mono.
PcmSource::PcmSource(std::vector<float> samples, int channels)
    : m_samples(std::move(samples))
    , m_channels(channels == 2 ? 2 : 1)
{
}

int PcmSource::render(float* out, int wanted)
{
    const qsizetype left = frames() - m_position;
    const int count = static_cast<int>(std::min<qsizetype>(left, wanted));
    const float* in = m_samples.data() + m_position * m_channels;
    if (m_channels == 2) {
        std::copy(in, in + count * 2, out);
    } else {
        for (int i = 0; i < count; ++i) {
            out[2 * i] = in[i];
            out[2 * i + 1] = in[i];
        }
    }
    m_position += count;
    return count;
}

bool PcmSource::finished() const
{
    // Compared with the current length, so an ended source becomes unfinished again once adopt()
    // brings in more frames.
    return m_position >= frames();
}

std::vector<float> PcmSource::extended(qsizetype from, const std::vector<float>& more) const
{
    const auto start = m_samples.begin() + std::clamp<qsizetype>(from, 0, frames()) * m_channels;
    std::vector<float> buffer;
    buffer.reserve(size_t(m_samples.end() - start) + more.size());
    buffer.insert(buffer.end(), start, m_samples.end());
    buffer.insert(buffer.end(), more.begin(), more.end());
    return buffer;
}

void PcmSource::adopt(std::vector<float>& buffer, qsizetype from)
{
    m_samples.swap(buffer);
    // The new buffer starts at frame from: if that was 1000 and playback has since reached 1512,
    // the position becomes 512, the same audio as before.
    m_position -= std::clamp<qsizetype>(from, 0, m_position);
}
