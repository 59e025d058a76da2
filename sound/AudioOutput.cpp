#include "sound/AudioOutput.h"

#include "sound/Mixer.h"

#include <SDL.h>

#include <cstring>

AudioOutput::~AudioOutput()
{
    close();
}

void AudioOutput::callback(void* self, std::uint8_t* stream, int length)
{
    auto* output = static_cast<AudioOutput*>(self);
    Mixer* mixer = output->m_mixer.load();
    const int frames = length / int(2 * sizeof(float));
    if (!mixer) {
        std::memset(stream, 0, size_t(length));
        return;
    }
    mixer->render(reinterpret_cast<float*>(stream), frames);
}

bool AudioOutput::openWithCurrentDriver()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_sdlStarted = true;
    SDL_AudioSpec wanted{};
    wanted.freq = PreferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = BufferFrames;
    wanted.callback = &AudioOutput::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The rate may follow the device (the mixer renders at whatever it is); format,
    // channels and buffer size stay ours, SDL converts if the device differs.
    m_device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlStarted = false;
        return false;
    }
    m_sampleRate = obtained.freq;
    m_bufferFrames = obtained.samples;
    m_driver = QString::fromUtf8(SDL_GetCurrentAudioDriver());
    return true;
}

bool AudioOutput::open()
{
    if (m_device != 0)
        return true;
    if (openWithCurrentDriver())
        return true;
    // No sound device on this desktop: keep time with the dummy driver.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    return openWithCurrentDriver();
}

void AudioOutput::resume()
{
    if (m_device != 0 && m_paused) {
        SDL_PauseAudioDevice(m_device, 0);
        m_paused = false;
    }
}

void AudioOutput::pause()
{
    if (m_device != 0 && !m_paused) {
        SDL_PauseAudioDevice(m_device, 1);
        m_paused = true;
    }
}

void AudioOutput::close()
{
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_sdlStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlStarted = false;
    }
    m_paused = true;
}
