#pragma once

#include <QString>

#include <atomic>
#include <cstdint>

class Mixer;

// The one SDL audio device: float stereo, a buffer of at most BufferFrames frames, at the
// rate the system prefers. When the desktop has no sound device the dummy driver is used
// instead, so sounds still take their real time. The device starts paused; resume() and
// pause() follow whether anything plays, so an idle program does no audio work at all.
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
    bool open();
    bool isOpen() const { return m_device != 0; }

    int sampleRate() const { return m_sampleRate; }
    int bufferFrames() const { return m_bufferFrames; }
    QString driverName() const { return m_driver; }

    // The mixer the callback pulls from; set before the first resume().
    void setMixer(Mixer* mixer) { m_mixer.store(mixer); }

    void resume();
    void pause();
    bool isPaused() const { return m_paused; }

private:
    static void callback(void* self, std::uint8_t* stream, int length);
    bool openWithCurrentDriver();
    void close();

    std::uint32_t m_device = 0;
    int m_sampleRate = PreferredRate;
    int m_bufferFrames = BufferFrames;
    QString m_driver;
    std::atomic<Mixer*> m_mixer{nullptr};
    bool m_paused = true;
    bool m_sdlStarted = false;
};
