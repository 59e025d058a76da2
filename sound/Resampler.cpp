#include "sound/Resampler.h"

#include <algorithm>

Resampler::Resampler(int sourceRate, int targetRate, int channels)
    : m_sourceRate(std::max(sourceRate, 1))
    , m_targetRate(std::max(targetRate, 1))
    , m_channels(std::clamp(channels, 1, 2))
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
    if (m_channels == 2)
        emitChannels<2>(limit, output);
    else
        emitChannels<1>(limit, output);
}

template <int N>
void Resampler::emitChannels(qint64 limit, std::vector<float>& output)
{
    // Output frame k sits at input position k * source / target. It needs the input frames
    // one before and two after that position; limit is the last output frame to make + 1.
    const qint64 total = limit - m_outputFrames;
    if (total <= 0)
        return;
    const size_t base = output.size();
    output.resize(base + size_t(total * N));
    float* out = output.data() + base;

    // Step through the input position as a whole part and a remainder, without dividing.
    qint64 whole = (m_outputFrames * m_sourceRate) / m_targetRate;
    qint64 part = (m_outputFrames * m_sourceRate) % m_targetRate;
    const qint64 stepWhole = m_sourceRate / m_targetRate;
    const qint64 stepPart = m_sourceRate % m_targetRate;
    const float perTarget = 1.0f / float(m_targetRate);
    const float* history = m_history.data();
    for (qint64 k = 0; k < total; ++k) {
        const float t = float(part) * perTarget;
        const float t2 = t * t;
        const float t3 = t2 * t;
        float p[4][N]; // the four neighbours
        if (whole - 1 >= m_historyStart && whole + 2 < m_inputFrames) {
            const float* h = history + (whole - 1 - m_historyStart) * N;
            for (int j = 0; j < 4; ++j)
                for (int c = 0; c < N; ++c)
                    p[j][c] = h[j * N + c];
        } else {
            for (int j = 0; j < 4; ++j)
                for (int c = 0; c < N; ++c)
                    p[j][c] = sampleAt(whole - 1 + j, c);
        }
        for (int c = 0; c < N; ++c) {
            // Catmull-Rom spline through p1 and p2; exactly p1 where t is 0.
            const float a = -0.5f * p[0][c] + 1.5f * p[1][c] - 1.5f * p[2][c] + 0.5f * p[3][c];
            const float b = p[0][c] - 2.5f * p[1][c] + 2.0f * p[2][c] - 0.5f * p[3][c];
            const float d = -0.5f * p[0][c] + 0.5f * p[2][c];
            *out++ = a * t3 + b * t2 + d * t + p[1][c];
        }
        whole += stepWhole;
        part += stepPart;
        if (part >= m_targetRate) {
            part -= m_targetRate;
            ++whole;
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
