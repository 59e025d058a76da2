#include "sound/PcmSource.h"

#include <algorithm>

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
    return m_position >= frames();
}

void PcmSource::append(const std::vector<float>& samples)
{
    m_samples.insert(m_samples.end(), samples.begin(), samples.end());
}
