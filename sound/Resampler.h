#pragma once

#include <QtGlobal>

#include <vector>

// Converts interleaved float audio (one or two channels) from one sample rate to another
// with cubic Hermite
// interpolation. It is a stream: input can arrive in pieces and the output is the same as
// for one piece, so speech delivered in chunks joins without clicks. The output position is
// kept as an exact fraction of the input, so long sounds never drift.
class Resampler
{
public:
    Resampler(int sourceRate, int targetRate, int channels);

    // Adds frames input frames and appends every output frame they fully determine.
    void push(const float* input, qsizetype frames, std::vector<float>& output);

    // Ends the stream: appends the remaining output frames, so that n input frames give
    // ceil(n * targetRate / sourceRate) output frames in all.
    void finish(std::vector<float>& output);

    // Output frames for n input frames once the stream is finished.
    static qint64 outputFrames(qint64 inputFrames, int sourceRate, int targetRate);

    // Resamples a whole buffer in one go.
    [[nodiscard]] static std::vector<float> convert(const std::vector<float>& input, int channels,
                                                    int sourceRate, int targetRate);

private:
    float sampleAt(qint64 frame, int channel) const;
    void emit(qint64 limit, std::vector<float>& output);
    template <int N>
    void emitChannels(qint64 limit, std::vector<float>& output);

    int m_sourceRate;
    int m_targetRate;
    int m_channels;
    std::vector<float> m_history; // input frames from m_historyStart on
    qint64 m_historyStart = 0;    // absolute index of the first frame in m_history
    qint64 m_inputFrames = 0;     // input frames received so far
    qint64 m_outputFrames = 0;    // output frames produced so far
    bool m_finished = false;
};
