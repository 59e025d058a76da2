#include "sound/WavDecoder.h"

#include "base/RegularFile.h"
#include "sound/Resampler.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

struct SndfileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};

bool isWavContainer(int format)
{
    // The format word also carries the sample encoding; the mask leaves only the container, so the
    // encoding plays no part in this test.
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

// Reads a file's bytes from memory for libsndfile.
struct MemoryFile
{
    // A reference, not a copy: the bytes must outlive the sound handle that reads through this
    // struct.
    const QByteArray& bytes;
    sf_count_t position = 0;

    static sf_count_t length(void* self) { return static_cast<MemoryFile*>(self)->bytes.size(); }
    static sf_count_t seek(sf_count_t offset, int whence, void* self)
    {
        auto* f = static_cast<MemoryFile*>(self);
        const sf_count_t base = whence == SEEK_CUR   ? f->position
                                : whence == SEEK_END ? f->bytes.size()
                                                     : 0;
        // Keeping the position within 0 and the size means the remaining length computed in read()
        // can't go negative.
        f->position = std::clamp<sf_count_t>(base + offset, 0, f->bytes.size());
        return f->position;
    }
    static sf_count_t read(void* out, sf_count_t count, void* self)
    {
        auto* f = static_cast<MemoryFile*>(self);
        // Near the end the count shrinks to what is left: with 100 bytes, position 90 and a count
        // of 64, it copies 10.
        const sf_count_t n = std::clamp<sf_count_t>(count, 0, f->bytes.size() - f->position);
        std::memcpy(out, f->bytes.constData() + f->position, size_t(n));
        f->position += n;
        return n;
    }
    static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* self) { return static_cast<MemoryFile*>(self)->position; }
};

std::optional<PcmBuffer> decodeOpened(std::unique_ptr<SNDFILE, SndfileCloser> file,
                                      const SF_INFO& info, int targetRate);

} // namespace

std::optional<PcmBuffer> WavDecoder::decode(const QString& path, int targetRate)
{
    // Only a regular file: a pipe or a device would hold the read or feed it without end.
    RegularFile::Opened opened = RegularFile::open(path);
    if (!opened.ok())
        return std::nullopt;
    SF_INFO info{};
    // The decoder closes the descriptor with the file, or at once when it cannot open it.
    std::unique_ptr<SNDFILE, SndfileCloser> file(
        sf_open_fd(opened.release(), SFM_READ, &info, SF_TRUE));
    return decodeOpened(std::move(file), info, targetRate);
}

std::optional<PcmBuffer> WavDecoder::decodeBytes(const QByteArray& bytes, int targetRate)
{
    MemoryFile memory{bytes};
    SF_VIRTUAL_IO io{&MemoryFile::length, &MemoryFile::seek, &MemoryFile::read, &MemoryFile::write,
                     &MemoryFile::tell};
    SF_INFO info{};
    // The handle refers to memory, a local here; decodeOpened takes the handle over and closes it
    // before memory goes out of scope.
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    return decodeOpened(std::move(file), info, targetRate);
}

namespace {

std::optional<PcmBuffer> decodeOpened(std::unique_ptr<SNDFILE, SndfileCloser> file,
                                      const SF_INFO& info, int targetRate)
{
    // The handle is tested first because info describes a sound only after a successful open.
    if (!file || !isWavContainer(info.format) || info.channels < 1 || info.samplerate < 1000 ||
        info.samplerate > 768000 || targetRate < 1000)
        return std::nullopt;

    const int fileChannels = info.channels;
    const int channels = std::min(fileChannels, 2);
    // At 44100 Hz this is 44100 * 180 = 7,938,000 frames.
    const sf_count_t maxFrames = static_cast<sf_count_t>(info.samplerate) * WavDecoder::MaxSeconds;
    const sf_count_t expected = std::clamp<sf_count_t>(info.frames, 0, maxFrames);

    PcmBuffer pcm;
    pcm.channels = channels;
    pcm.sampleRate = info.samplerate;
    // Room for what the header claims, but never more than ten seconds ahead of what has
    // arrived: an 80-byte file may claim three minutes at 768 kHz, a gigabyte that a
    // system without overcommit refuses outright.
    const sf_count_t reserved = std::min(expected, static_cast<sf_count_t>(info.samplerate) * 10);
    pcm.samples.reserve(static_cast<size_t>(reserved * channels));

    // Read in pieces and trust only what really arrives: a header may claim more frames
    // than the file holds.
    constexpr sf_count_t Chunk = 8192;
    // Sized by the file's own channel count, since libsndfile delivers whole frames: six channels
    // need 8192 * 6 = 49,152 floats, though only two are kept.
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
                // In a six-channel file, frame 2 starts at index 12, so samples 12 and 13 are kept
                // and 14 to 17 skipped.
                pcm.samples.push_back(block[static_cast<size_t>(f * fileChannels)]);
                pcm.samples.push_back(block[static_cast<size_t>(f * fileChannels + 1)]);
            }
        }
        total += got;
    }
    // An error after some frames have arrived keeps those frames; a readable file with no frames
    // gives an empty buffer, not nullopt.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR && total == 0)
        return std::nullopt;

    // Float files may hold values beyond full scale, or even NaN; they would deafen the
    // listener or poison the whole mix.
    for (float& sample : pcm.samples)
        sample = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);

    // Resampling follows the clean-up because interpolation would spread one NaN over neighbouring
    // output frames.
    if (pcm.sampleRate != targetRate) {
        pcm.samples = Resampler::convert(pcm.samples, channels, pcm.sampleRate, targetRate);
        pcm.sampleRate = targetRate;
    }
    return pcm;
}

} // namespace
