#include "sound/Mixer.h"

#include <algorithm>
#include <cmath>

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
    std::lock_guard lock(m_mutex);
    m_renderedFrames += std::max(frames, 0);
    while (frames > 0) {
        const int block = std::min(frames, MaxBlock);
        renderBlock(out, block);
        out += block * 2;
        frames -= block;
    }
}

void Mixer::renderBlock(float* out, int frames)
{
    const int samples = frames * 2;
    std::fill(out, out + samples, 0.0f);
    for (Channel& channel : m_channels) {
        int produced = 0;
        if (channel.source && !channel.source->finished()) {
            produced = channel.source->render(m_scratch.data(), frames);
            produced = std::clamp(produced, 0, frames);
            float peak = channel.stats.peak;
            double energy = 0.0;
            for (int i = 0; i < produced * 2; ++i) {
                const float s = m_scratch[static_cast<size_t>(i)];
                out[i] += s;
                peak = std::max(peak, std::fabs(s));
                energy += double(s) * s;
            }
            channel.stats.peak = peak;
            channel.stats.energy += energy;
            channel.stats.frames += produced;
        }
        if (m_capturing) {
            channel.capture.insert(channel.capture.end(), m_scratch.begin(),
                                   m_scratch.begin() + produced * 2);
            channel.capture.resize(channel.capture.size() + size_t(samples - produced * 2), 0.0f);
        }
    }
    // Several loud channels together must not wrap around.
    for (int i = 0; i < samples; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    if (m_capturing)
        m_mixCapture.insert(m_mixCapture.end(), out, out + samples);
}

std::unique_ptr<SoundSource> Mixer::exchange(int channel, std::unique_ptr<SoundSource> source)
{
    if (!valid(channel))
        return source;
    std::lock_guard lock(m_mutex);
    std::swap(m_channels[size_t(channel)].source, source);
    return source;
}

void Mixer::withSource(int channel, const std::function<void(SoundSource*)>& action)
{
    if (!valid(channel))
        return;
    std::lock_guard lock(m_mutex);
    action(m_channels[size_t(channel)].source.get());
}

bool Mixer::isPlaying(int channel) const
{
    if (!valid(channel))
        return false;
    std::lock_guard lock(m_mutex);
    const auto& source = m_channels[size_t(channel)].source;
    return source && !source->finished();
}

bool Mixer::anyPlaying() const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_channels.begin(), m_channels.end(),
                       [](const Channel& c) { return c.source && !c.source->finished(); });
}

std::vector<std::unique_ptr<SoundSource>> Mixer::takeFinished()
{
    std::vector<std::unique_ptr<SoundSource>> done;
    std::lock_guard lock(m_mutex);
    for (Channel& channel : m_channels) {
        if (channel.source && channel.source->finished())
            done.push_back(std::move(channel.source));
    }
    return done;
}

qint64 Mixer::renderedFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_renderedFrames;
}

Mixer::Stats Mixer::stats(int channel) const
{
    if (!valid(channel))
        return {};
    std::lock_guard lock(m_mutex);
    return m_channels[size_t(channel)].stats;
}

void Mixer::resetStats()
{
    std::lock_guard lock(m_mutex);
    for (Channel& channel : m_channels)
        channel.stats = {};
}

void Mixer::setCapture(bool on)
{
    std::lock_guard lock(m_mutex);
    m_capturing = on;
    for (Channel& channel : m_channels)
        channel.capture.clear();
    m_mixCapture.clear();
}

std::vector<float> Mixer::captured(int channel) const
{
    if (!valid(channel))
        return {};
    std::lock_guard lock(m_mutex);
    return m_channels[size_t(channel)].capture;
}

std::vector<float> Mixer::capturedMix() const
{
    std::lock_guard lock(m_mutex);
    return m_mixCapture;
}
