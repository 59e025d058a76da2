/*
 * Meters and records what a mixer passes to its tap. The constructor installs the object as the
 * tap and the destructor removes it. In between, block() adds every channel's samples to atomic
 * meters and, while a capture is on, appends them to recordings guarded by a mutex. stats() reads
 * the meters without that mutex; the captured getters return copies made under it.
 */
#include "support/sound/RecordingOutput.h"

#include "sound/Mixer.h"
#include "sound/SoundPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

bool valid(int channel)
{
    return channel >= 0 && channel < MixerTap::Channels;
}

} // namespace

RecordingOutput::RecordingOutput(SoundPlayer& player)
    : m_player(&player)
{
    player.setTap(this);
}

RecordingOutput::RecordingOutput(Mixer& mixer)
    : m_mixer(&mixer)
{
    mixer.setTap(this);
}

RecordingOutput::~RecordingOutput()
{
    // Just one of the two pointers is set, by whichever constructor ran, and its target must still
    // be alive here.
    if (m_player)
        m_player->setTap(nullptr);
    if (m_mixer)
        m_mixer->setTap(nullptr);
}

void RecordingOutput::block(const std::array<const float*, Channels>& channels,
                            const std::array<int, Channels>& produced, const float* mix, int frames)
{
    m_renderedFrames.fetch_add(frames, std::memory_order_relaxed);
    for (std::size_t c = 0; c < channels.size(); ++c) {
        float peak = 0.0f;
        double energy = 0.0;
        // Samples are interleaved stereo: 3 produced frames are 6 floats.
        for (int i = 0; i < produced[c] * 2; ++i) {
            const float s = channels[c][i];
            peak = std::max(peak, std::fabs(s));
            energy += double(s) * s;
        }
        Meter& meter = m_meters[c];
        float seen = meter.peak.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once this peak is stored or one at
        // least as high is found.
        while (peak > seen &&
               !meter.peak.compare_exchange_weak(seen, peak, std::memory_order_relaxed)) {
        }
        meter.energy.fetch_add(energy, std::memory_order_relaxed);
        meter.frames.fetch_add(produced[c], std::memory_order_relaxed);
    }
    if (!m_capturing.load(std::memory_order_relaxed))
        return;
    std::lock_guard lock(m_captureMutex);
    if (!m_capturing.load(std::memory_order_relaxed))
        return; // turned off meanwhile
    const int samples = frames * 2;
    for (std::size_t c = 0; c < channels.size(); ++c) {
        std::vector<float>& capture = m_captures[c];
        capture.insert(capture.end(), channels[c], channels[c] + produced[c] * 2);
        // With 4 frames of which 3 were produced, 6 samples are copied and 2 zeros added, so each
        // recording stays as long as the mix. This needs produced[c] <= frames.
        capture.resize(capture.size() + std::size_t(samples - produced[c] * 2), 0.0f);
    }
    m_mixCapture.insert(m_mixCapture.end(), mix, mix + samples);
}

RecordingOutput::Stats RecordingOutput::stats(int channel) const
{
    if (!valid(channel))
        return {};
    const Meter& meter = m_meters[std::size_t(channel)];
    return {meter.peak.load(std::memory_order_relaxed),
            meter.energy.load(std::memory_order_relaxed),
            meter.frames.load(std::memory_order_relaxed)};
}

void RecordingOutput::resetStats()
{
    for (Meter& meter : m_meters) {
        meter.peak.store(0.0f, std::memory_order_relaxed);
        meter.energy.store(0.0, std::memory_order_relaxed);
        meter.frames.store(0, std::memory_order_relaxed);
    }
}

void RecordingOutput::setCapture(bool on)
{
    std::lock_guard lock(m_captureMutex);
    m_capturing.store(on, std::memory_order_relaxed);
    // Turning the capture off clears the recordings too, so fetch them first.
    for (std::vector<float>& capture : m_captures)
        capture.clear();
    m_mixCapture.clear();
}

std::vector<float> RecordingOutput::captured(int channel) const
{
    if (!valid(channel))
        return {};
    std::lock_guard lock(m_captureMutex);
    return m_captures[std::size_t(channel)];
}

std::vector<float> RecordingOutput::capturedMix() const
{
    std::lock_guard lock(m_captureMutex);
    return m_mixCapture;
}
