#include "sound/AudioOutput.h"

#include "sound/Mixer.h"

#include <SDL.h>

#include <cstring>

#include <dlfcn.h>

namespace {

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// When no sound card answers, the ALSA library prints its failures on stderr. Sound
// failures are passed over in silence, so give it a handler that says nothing. SDL has
// loaded the library by the time its driver is initialised; nothing is loaded here.
void quietAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaError);
    dlclose(alsa);
}

} // namespace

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

bool AudioOutput::openDevice(bool allowRateChange)
{
    SDL_AudioSpec wanted{};
    wanted.freq = m_sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = BufferFrames;
    wanted.callback = &AudioOutput::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // At the first opening the rate may follow the device (the mixer renders at whatever
    // it is); format, channels and buffer size stay ours, SDL converts if the device
    // differs. Opened again after a rest, everything stays as the mixer knows it.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                   allowRateChange ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0);
    if (m_device == 0)
        return false;
    m_sampleRate = obtained.freq;
    m_bufferFrames = obtained.samples;
    m_paused = true;
    return true;
}

bool AudioOutput::openWithCurrentDriver()
{
    // SDL would otherwise catch SIGINT and SIGTERM for an event queue nothing reads, and
    // the program would no longer end on them (it handles them itself).
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_sdlStarted = true;
    quietAlsa();
    if (!openDevice(true)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlStarted = false;
        return false;
    }
    m_driver = QString::fromUtf8(SDL_GetCurrentAudioDriver());
    return true;
}

bool AudioOutput::open()
{
    if (m_device != 0)
        return true;
    m_sampleRate = PreferredRate;
    if (openWithCurrentDriver())
        return true;
    // No sound device on this desktop: keep time with the dummy driver.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    return openWithCurrentDriver();
}

bool AudioOutput::resume()
{
    if (m_device == 0 && (!m_sdlStarted || !openDevice(false)))
        return false;
    if (m_paused) {
        SDL_PauseAudioDevice(m_device, 0);
        m_paused = false;
    }
    return true;
}

void AudioOutput::pause()
{
    if (m_device != 0 && !m_paused) {
        SDL_PauseAudioDevice(m_device, 1);
        m_paused = true;
    }
}

void AudioOutput::rest()
{
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    m_paused = true;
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
