/*
 * Produces the mixed stereo stream in passes: the sources fill private blocks under m_mutex, then
 * summing, measuring and recording work on those blocks after that lock is released. The control
 * side reaches the sources through the same mutex, while the counts travel through atomics and the
 * recordings through m_captureMutex. Appending to a playing waveform takes the audio lock twice,
 * with the copying done in between.
 */
#include "sound/Mixer.h"

#include "sound/PcmSource.h"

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
    std::lock_guard renderLock(m_renderMutex);
    // The whole request is counted before any of it is rendered, and a negative count adds
    // nothing.
    m_renderedFrames.fetch_add(std::max(frames, 0), std::memory_order_relaxed);
    // A request for 1200 frames runs as passes of 512, 512 and 176, since a channel's block holds
    // no more than MaxBlock frames.
    while (frames > 0) {
        const int block = std::min(frames, MaxBlock);
        renderBlock(out, block);
        out += block * 2;
        frames -= block;
    }
}

void Mixer::renderBlock(float* out, int frames)
{
    // Idle channels stay at zero here, which keeps the loops below from reading what an earlier
    // pass left in their blocks.
    std::array<int, ChannelCount> produced{};
    {
        // Under the audio lock only the sources run, each into its own preallocated block.
        std::lock_guard lock(m_mutex);
        for (size_t c = 0; c < m_sources.size(); ++c) {
            SoundSource* source = m_sources[c].get();
            // The result becomes a loop bound over the block, so it is clamped to what was asked
            // for; a source that delivers less is silent for the rest of the pass.
            if (source && !source->finished())
                produced[c] = std::clamp(source->render(m_blocks[c].data(), frames), 0, frames);
        }
    }
    const int samples = frames * 2;
    std::fill(out, out + samples, 0.0f);
    // One pass adds each channel in and measures it.
    std::array<Stats, ChannelCount> measured{};
    for (size_t c = 0; c < m_blocks.size(); ++c) {
        const float* block = m_blocks[c].data();
        float peak = 0.0f;
        double energy = 0.0;
        for (int i = 0; i < produced[c] * 2; ++i) {
            const float s = block[i];
            out[i] += s;
            peak = std::max(peak, std::fabs(s));
            energy += double(s) * s;
        }
        // Measured before the sum is clamped, so a channel's peak can exceed 1.0 even though the
        // output cannot.
        measured[c] = {peak, energy, produced[c]};
    }
    // Several loud channels together must not wrap around.
    for (int i = 0; i < samples; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    tapBlock(out, frames, measured);
}

void Mixer::tapBlock(const float* out, int frames, const std::array<Stats, ChannelCount>& measured)
{
    for (size_t c = 0; c < m_meters.size(); ++c) {
        Meter& meter = m_meters[c];
        const Stats& block = measured[c];
        float peak = meter.peak.load(std::memory_order_relaxed);
        // A failed exchange reloads peak with the stored value, so the loop ends once that is at
        // least as large or ours has gone in. A plain store could overwrite a larger value.
        while (block.peak > peak &&
               !meter.peak.compare_exchange_weak(peak, block.peak, std::memory_order_relaxed)) {
        }
        meter.energy.fetch_add(block.energy, std::memory_order_relaxed);
        meter.frames.fetch_add(block.frames, std::memory_order_relaxed);
    }
    if (!m_capturing.load(std::memory_order_relaxed))
        return;
    const int samples = frames * 2;
    std::lock_guard lock(m_captureMutex);
    // The first test spares the lock when no capture is on; this one counts, because setCapture()
    // changes the flag under the same lock.
    if (!m_capturing.load(std::memory_order_relaxed))
        return; // turned off meanwhile
    for (size_t c = 0; c < m_captures.size(); ++c) {
        std::vector<float>& capture = m_captures[c];
        const auto begin = m_blocks[c].begin();
        // A channel that delivered 300 of 512 frames adds 600 samples and then 424 zeros, which
        // keeps its recording aligned with the mix.
        const int count = int(measured[c].frames) * 2;
        capture.insert(capture.end(), begin, begin + count);
        capture.resize(capture.size() + size_t(samples - count), 0.0f);
    }
    m_mixCapture.insert(m_mixCapture.end(), out, out + samples);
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

qint64 Mixer::renderedFrames() const
{
    return m_renderedFrames.load(std::memory_order_relaxed);
}

Mixer::Stats Mixer::stats(int channel) const
{
    if (!valid(channel))
        return {};
    const Meter& meter = m_meters[size_t(channel)];
    // Three separate loads: while audio runs, the values may come from different passes.
    return {meter.peak.load(std::memory_order_relaxed),
            meter.energy.load(std::memory_order_relaxed),
            meter.frames.load(std::memory_order_relaxed)};
}

void Mixer::resetStats()
{
    for (Meter& meter : m_meters) {
        meter.peak.store(0.0f, std::memory_order_relaxed);
        meter.energy.store(0.0, std::memory_order_relaxed);
        meter.frames.store(0, std::memory_order_relaxed);
    }
}

void Mixer::setCapture(bool on)
{
    std::lock_guard lock(m_captureMutex);
    m_capturing.store(on, std::memory_order_relaxed);
    // Cleared when turning off as well as on, so recordings must be fetched before capture is
    // switched off.
    for (std::vector<float>& capture : m_captures)
        capture.clear();
    m_mixCapture.clear();
}

std::vector<float> Mixer::captured(int channel) const
{
    if (!valid(channel))
        return {};
    std::lock_guard lock(m_captureMutex);
    return m_captures[size_t(channel)];
}

std::vector<float> Mixer::capturedMix() const
{
    std::lock_guard lock(m_captureMutex);
    return m_mixCapture;
}
