#include "sound/WavDecoder.h"

#include "sound/Resampler.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct SndfileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};

bool isWavContainer(int format)
{
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

} // namespace

std::optional<PcmBuffer> WavDecoder::decode(const QString& path, int targetRate)
{
    SF_INFO info{};
    const QByteArray localPath = QFile::encodeName(path);
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(localPath.constData(), SFM_READ, &info));
    if (!file || !isWavContainer(info.format) || info.channels < 1 || info.samplerate < 1000 ||
        info.samplerate > 768000 || targetRate < 1000)
        return std::nullopt;

    const int fileChannels = info.channels;
    const int channels = std::min(fileChannels, 2);
    const sf_count_t maxFrames = static_cast<sf_count_t>(info.samplerate) * MaxSeconds;
    const sf_count_t expected = std::clamp<sf_count_t>(info.frames, 0, maxFrames);

    PcmBuffer pcm;
    pcm.channels = channels;
    pcm.sampleRate = info.samplerate;
    pcm.samples.reserve(static_cast<size_t>(expected * channels));

    // Read in pieces and trust only what really arrives: a header may claim more frames
    // than the file holds.
    constexpr sf_count_t Chunk = 8192;
    std::vector<float> block(static_cast<size_t>(Chunk * fileChannels));
    sf_count_t total = 0;
    while (total < maxFrames) {
        const sf_count_t want = std::min(Chunk, maxFrames - total);
        const sf_count_t got = sf_readf_float(file.get(), block.data(), want);
        if (got <= 0)
            break;
        if (fileChannels == channels) {
            pcm.samples.insert(pcm.samples.end(), block.begin(), block.begin() + got * channels);
        } else {
            for (sf_count_t f = 0; f < got; ++f) {
                pcm.samples.push_back(block[static_cast<size_t>(f * fileChannels)]);
                pcm.samples.push_back(block[static_cast<size_t>(f * fileChannels + 1)]);
            }
        }
        total += got;
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR && total == 0)
        return std::nullopt;

    // Float files may hold values beyond full scale, or even NaN; they would deafen the
    // listener or poison the whole mix.
    for (float& sample : pcm.samples)
        sample = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);

    if (pcm.sampleRate != targetRate) {
        pcm.samples = Resampler::convert(pcm.samples, channels, pcm.sampleRate, targetRate);
        pcm.sampleRate = targetRate;
    }
    return pcm;
}
