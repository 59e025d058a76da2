#include "sound/Mixer.h"

#include "sound/PcmSource.h"

#include <algorithm>

namespace {
bool valid(int channel)
{
    return channel >= 0 && channel < Mixer::ChannelCount;
}
} // namespace

Mixer::Mixer(int sampleRate)
    : m_sampleRate(sampleRate)
{
}

void Mixer::render(float* out, int frames)
{
    std::lock_guard renderLock(m_renderMutex);
    while (frames > 0) {
        const int block = std::min(frames, MaxBlock);
        renderBlock(out, block);
        out += block * 2;
        frames -= block;
    }
}

void Mixer::renderBlock(float* out, int frames)
{
    std::array<int, ChannelCount> produced{};
    {
        // Under the audio lock only the sources run, each into its own preallocated block.
        std::lock_guard lock(m_mutex);
        for (size_t c = 0; c < m_sources.size(); ++c) {
            SoundSource* source = m_sources[c].get();
            if (source && !source->finished())
                produced[c] = std::clamp(source->render(m_blocks[c].data(), frames), 0, frames);
        }
    }
    const int samples = frames * 2;
    std::fill(out, out + samples, 0.0f);
    for (size_t c = 0; c < m_blocks.size(); ++c) {
        const float* block = m_blocks[c].data();
        for (int i = 0; i < produced[c] * 2; ++i)
            out[i] += block[i];
    }
    // Several loud channels together must not wrap around.
    for (int i = 0; i < samples; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    if (MixerTap* tap = m_tap.load()) {
        std::array<const float*, ChannelCount> channels{};
        for (size_t c = 0; c < m_blocks.size(); ++c)
            channels[c] = m_blocks[c].data();
        tap->block(channels, produced, out, frames);
    }
}

std::unique_ptr<SoundSource> Mixer::exchange(int channel, std::unique_ptr<SoundSource> source)
{
    // On a bad channel number the caller gets its own source back, not the channel's old one.
    if (!valid(channel))
        return source;
    std::lock_guard lock(m_mutex);
    std::swap(m_sources[size_t(channel)], source);
    return source;
}

bool Mixer::append(int channel, const std::vector<float>& samples)
{
    if (!valid(channel))
        return false;
    PcmSource* pcm = nullptr;
    qsizetype from = 0;
    {
        std::lock_guard lock(m_mutex);
        pcm = dynamic_cast<PcmSource*>(m_sources[size_t(channel)].get());
        if (!pcm)
            return false;
        // Read under the lock because render() advances the position on the audio thread.
        from = pcm->position();
    }
    // The source stays on its channel meanwhile: only this thread takes sources off. The
    // audio thread only moves its position on, which adopt() allows for.
    std::vector<float> buffer = pcm->extended(from, samples);
    {
        std::lock_guard lock(m_mutex);
        pcm->adopt(buffer, from);
    }
    return true; // the old samples, now in buffer, are freed here, outside the lock
}

bool Mixer::isPlaying(int channel) const
{
    if (!valid(channel))
        return false;
    std::lock_guard lock(m_mutex);
    const auto& source = m_sources[size_t(channel)];
    return source && !source->finished();
}

bool Mixer::anyPlaying() const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_sources.begin(), m_sources.end(),
                       [](const auto& source) { return source && !source->finished(); });
}

std::vector<std::unique_ptr<SoundSource>> Mixer::takeFinished()
{
    std::vector<std::unique_ptr<SoundSource>> done;
    done.reserve(ChannelCount); // allocated before the lock, never under it
    std::lock_guard lock(m_mutex);
    // Moving a pointer out leaves the channel empty, and the reserved room covers every channel,
    // so push_back cannot reallocate under the lock.
    for (auto& source : m_sources) {
        if (source && source->finished())
            done.push_back(std::move(source));
    }
    return done;
}
