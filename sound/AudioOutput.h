#pragma once

#include <QString>

#include <atomic>
#include <cstdint>

class Mixer;

// The one SDL audio device: float stereo, a buffer of at most BufferFrames frames, at the
// rate the system prefers. When the desktop has no sound device the dummy driver is used
// instead, so sounds still take their real time. The device starts paused; resume() and
// pause() follow whether anything plays. A paused device still wakes SDL's audio thread
// every period, so after a longer rest the device is closed (rest()) and opened again,
// at the same rate and format, by the next resume().
class AudioOutput
{
public:
    static constexpr int BufferFrames = 512;
    static constexpr int PreferredRate = 44100;

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the device; false when not even the dummy driver works.
    [[nodiscard]] bool open();
    // True while the device is open (not resting).
    bool isOpen() const { return m_device != 0; }

    int sampleRate() const { return m_sampleRate; }
    int bufferFrames() const { return m_bufferFrames; }
    QString driverName() const { return m_driver; }

    // The mixer the callback pulls from; set before the first resume().
    void setMixer(Mixer* mixer) { m_mixer.store(mixer); }

    // Starts the callback, opening the device again after a rest. False when the device
    // cannot be opened again.
    [[nodiscard]] bool resume();
    void pause();
    // Closes the device until the next resume(); the rate and format stay as they were.
    void rest();
    bool isPaused() const { return m_paused; }

private:
    static void callback(void* self, std::uint8_t* stream, int length);
    bool openWithCurrentDriver();
    bool openDevice(bool allowRateChange);
    void close();

    std::uint32_t m_device = 0;
    int m_sampleRate = PreferredRate;
    int m_bufferFrames = BufferFrames;
    QString m_driver;
    std::atomic<Mixer*> m_mixer{nullptr};
    bool m_paused = true;
    bool m_sdlStarted = false;
};
