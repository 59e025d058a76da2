#include "sound/Resampler.h"

#include <algorithm>

Resampler::Resampler(int sourceRate, int targetRate, int channels)
    : m_sourceRate(std::max(sourceRate, 1))
    , m_targetRate(std::max(targetRate, 1))
    , m_channels(std::max(channels, 1))
{
}

qint64 Resampler::outputFrames(qint64 inputFrames, int sourceRate, int targetRate)
{
    if (inputFrames <= 0 || sourceRate <= 0 || targetRate <= 0)
        return 0;
    return (inputFrames * targetRate + sourceRate - 1) / sourceRate;
}

float Resampler::sampleAt(qint64 frame, int channel) const
{
    // Outside what was received the signal is silence, which gives a clean start and end.
    if (frame < m_historyStart || frame >= m_inputFrames)
        return 0.0f;
    return m_history[static_cast<size_t>((frame - m_historyStart) * m_channels + channel)];
}

void Resampler::emit(qint64 limit, std::vector<float>& output)
{
    // Output frame k sits at input position k * source / target. It needs the input frames
    // one before and two after that position; limit is the last output frame to make + 1.
    const qint64 total = limit - m_outputFrames;
    if (total <= 0)
        return;
    output.reserve(output.size() + static_cast<size_t>(total * m_channels));
    for (qint64 k = m_outputFrames; k < limit; ++k) {
        const qint64 numerator = k * m_sourceRate;
        const qint64 i = numerator / m_targetRate;
        const float t =
            static_cast<float>(numerator % m_targetRate) / static_cast<float>(m_targetRate);
        if (t == 0.0f) {
            for (int c = 0; c < m_channels; ++c)
                output.push_back(sampleAt(i, c));
            continue;
        }
        const float t2 = t * t;
        const float t3 = t2 * t;
        for (int c = 0; c < m_channels; ++c) {
            const float p0 = sampleAt(i - 1, c);
            const float p1 = sampleAt(i, c);
            const float p2 = sampleAt(i + 1, c);
            const float p3 = sampleAt(i + 2, c);
            // Catmull-Rom spline through p1 and p2.
            const float a = -0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3;
            const float b = p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3;
            const float d = -0.5f * p0 + 0.5f * p2;
            output.push_back(a * t3 + b * t2 + d * t + p1);
        }
    }
    m_outputFrames = limit;
}

void Resampler::push(const float* input, qsizetype frames, std::vector<float>& output)
{
    if (m_finished || frames <= 0)
        return;
    m_history.insert(m_history.end(), input, input + frames * m_channels);
    m_inputFrames += frames;
    // Output frame k is determined once input frame floor(k * s / t) + 2 has arrived.
    const qint64 lastUsable = m_inputFrames - 3;
    if (lastUsable >= 0) {
        const qint64 limit = (lastUsable * m_targetRate) / m_sourceRate + 1;
        emit(std::max(limit, m_outputFrames), output);
    }
    // Keep only the frames that later output still needs.
    const qint64 nextInput = (m_outputFrames * m_sourceRate) / m_targetRate - 1;
    if (nextInput > m_historyStart) {
        const qint64 drop = std::min(nextInput, m_inputFrames) - m_historyStart;
        m_history.erase(m_history.begin(), m_history.begin() + drop * m_channels);
        m_historyStart += drop;
    }
}

void Resampler::finish(std::vector<float>& output)
{
    if (m_finished)
        return;
    emit(outputFrames(m_inputFrames, m_sourceRate, m_targetRate), output);
    m_finished = true;
    m_history.clear();
}

std::vector<float> Resampler::convert(const std::vector<float>& input, int channels, int sourceRate,
                                      int targetRate)
{
    if (sourceRate == targetRate)
        return input;
    Resampler resampler(sourceRate, targetRate, channels);
    std::vector<float> output;
    const qsizetype frames = static_cast<qsizetype>(input.size()) / std::max(channels, 1);
    output.reserve(
        static_cast<size_t>(outputFrames(frames, sourceRate, targetRate) * std::max(channels, 1)));
    resampler.push(input.data(), frames, output);
    resampler.finish(output);
    return output;
}
