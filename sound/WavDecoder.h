#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Decoded audio: interleaved float samples, one or two channels, at one sample rate.
struct PcmBuffer
{
    std::vector<float> samples;
    int channels = 1;
    int sampleRate = 0;

    qsizetype frames() const
    {
        return channels > 0 ? static_cast<qsizetype>(samples.size()) / channels : 0;
    }
};

// Reads a WAV file (any PCM, float or ADPCM variant the decoder knows) whole into memory
// and converts it to the mixer's rate. Files of more than two channels keep their first
// two. Sounds longer than MaxSeconds are cut there, so a wrong file cannot take all memory.
class WavDecoder
{
public:
    static constexpr int MaxSeconds = 180;

    // std::nullopt when the file cannot be opened or is not a WAV file.
    [[nodiscard]] static std::optional<PcmBuffer> decode(const QString& path, int targetRate);
    // The same for a file's bytes already in memory.
    [[nodiscard]] static std::optional<PcmBuffer> decodeBytes(const QByteArray& bytes,
                                                              int targetRate);
};
