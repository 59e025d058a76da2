#include "sound/AudioLibraries.h"

#include <SDL.h>
#include <fluidsynth.h>
#include <sndfile.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Sonames of the runtime packages the program depends on; set by the build.
constexpr const char* kSdl = KARIMOA_SDL2_SONAME;
constexpr const char* kSndfile = KARIMOA_SNDFILE_SONAME;
constexpr const char* kFluidsynth = KARIMOA_FLUIDSYNTH_SONAME;

[[noreturn]] void missing(const char* what, const char* detail)
{
    std::fprintf(stderr, "karimoa: cannot load the audio library %s: %s\n", what, detail);
    std::abort();
}

void* open(const char* soname)
{
    // Global, as a linked library would be: later libraries and look-ups see its symbols.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_GLOBAL);
    if (!handle)
        missing(soname, dlerror());
    return handle;
}

// Opened once, on the first call into each library; function-local statics make the
// first call safe from any thread (the soundfont is loaded on a worker thread).
void* sdl()
{
    static void* const handle = open(kSdl);
    return handle;
}

void* sndfile()
{
    static void* const handle = open(kSndfile);
    return handle;
}

template <typename Function>
Function lookUp(void* library, const char* name)
{
    void* symbol = dlsym(library, name);
    if (!symbol)
        missing(name, dlerror());
    return reinterpret_cast<Function>(symbol);
}

// The FluidSynth functions a MIDI source calls while it renders: on the audio thread, under
// the mixer's lock. They are looked up when the library is opened (on the UI thread or the
// soundfont's worker, by the first synthesiser or soundfont made), never on their own first
// call: a look-up takes the dynamic loader's lock and may allocate.
struct FluidRenderPath
{
    decltype(&::fluid_synth_write_float) writeFloat;
    decltype(&::fluid_synth_all_notes_off) allNotesOff;
    decltype(&::fluid_synth_get_active_voice_count) activeVoiceCount;
    decltype(&::fluid_player_get_status) playerStatus;
};

struct Fluidsynth
{
    void* handle;
    FluidRenderPath render;
};

const Fluidsynth& fluidsynthLibrary()
{
    static const Fluidsynth library = [] {
        void* const handle = open(kFluidsynth);
        using Path = FluidRenderPath;
        return Fluidsynth{
            handle,
            {lookUp<decltype(Path::writeFloat)>(handle, "fluid_synth_write_float"),
             lookUp<decltype(Path::allNotesOff)>(handle, "fluid_synth_all_notes_off"),
             lookUp<decltype(Path::activeVoiceCount)>(handle, "fluid_synth_get_active_voice_count"),
             lookUp<decltype(Path::playerStatus)>(handle, "fluid_player_get_status")}};
    }();
    return library;
}

void* fluidsynth()
{
    return fluidsynthLibrary().handle;
}

} // namespace

// The real function of NAME in LIBRARY, looked up on the first call from this place.
#define AUDIO_REAL(LIBRARY, NAME)                                                                  \
    ([] {                                                                                          \
        static const auto real = lookUp<decltype(&::NAME)>(LIBRARY(), #NAME);                      \
        return real;                                                                               \
    }())

extern "C" {

// --- SDL2 ----------------------------------------------------------------------------------

SDL_bool SDL_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority priority)
{
    return AUDIO_REAL(sdl, SDL_SetHintWithPriority)(name, value, priority);
}

int SDL_InitSubSystem(Uint32 flags)
{
    return AUDIO_REAL(sdl, SDL_InitSubSystem)(flags);
}

void SDL_QuitSubSystem(Uint32 flags)
{
    AUDIO_REAL(sdl, SDL_QuitSubSystem)(flags);
}

const char* SDL_GetCurrentAudioDriver(void)
{
    return AUDIO_REAL(sdl, SDL_GetCurrentAudioDriver)();
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture,
                                      const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                      int allowed_changes)
{
    return AUDIO_REAL(sdl, SDL_OpenAudioDevice)(device, iscapture, desired, obtained,
                                                allowed_changes);
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on)
{
    AUDIO_REAL(sdl, SDL_PauseAudioDevice)(dev, pause_on);
}

void SDL_CloseAudioDevice(SDL_AudioDeviceID dev)
{
    AUDIO_REAL(sdl, SDL_CloseAudioDevice)(dev);
}

// --- libsndfile ----------------------------------------------------------------------------

SNDFILE* sf_open(const char* path, int mode, SF_INFO* sfinfo)
{
    return AUDIO_REAL(sndfile, sf_open)(path, mode, sfinfo);
}

SNDFILE* sf_open_virtual(SF_VIRTUAL_IO* sfvirtual, int mode, SF_INFO* sfinfo, void* user_data)
{
    return AUDIO_REAL(sndfile, sf_open_virtual)(sfvirtual, mode, sfinfo, user_data);
}

int sf_error(SNDFILE* sndfile_)
{
    return AUDIO_REAL(sndfile, sf_error)(sndfile_);
}

sf_count_t sf_readf_float(SNDFILE* sndfile_, float* ptr, sf_count_t frames)
{
    return AUDIO_REAL(sndfile, sf_readf_float)(sndfile_, ptr, frames);
}

int sf_close(SNDFILE* sndfile_)
{
    return AUDIO_REAL(sndfile, sf_close)(sndfile_);
}

// --- FluidSynth ----------------------------------------------------------------------------

fluid_log_function_t fluid_set_log_function(int level, fluid_log_function_t fun, void* data)
{
    return AUDIO_REAL(fluidsynth, fluid_set_log_function)(level, fun, data);
}

fluid_settings_t* new_fluid_settings(void)
{
    return AUDIO_REAL(fluidsynth, new_fluid_settings)();
}

void delete_fluid_settings(fluid_settings_t* settings)
{
    AUDIO_REAL(fluidsynth, delete_fluid_settings)(settings);
}

int fluid_settings_setint(fluid_settings_t* settings, const char* name, int val)
{
    return AUDIO_REAL(fluidsynth, fluid_settings_setint)(settings, name, val);
}

int fluid_settings_setnum(fluid_settings_t* settings, const char* name, double val)
{
    return AUDIO_REAL(fluidsynth, fluid_settings_setnum)(settings, name, val);
}

int fluid_settings_setstr(fluid_settings_t* settings, const char* name, const char* str)
{
    return AUDIO_REAL(fluidsynth, fluid_settings_setstr)(settings, name, str);
}

fluid_synth_t* new_fluid_synth(fluid_settings_t* settings)
{
    return AUDIO_REAL(fluidsynth, new_fluid_synth)(settings);
}

void delete_fluid_synth(fluid_synth_t* synth)
{
    AUDIO_REAL(fluidsynth, delete_fluid_synth)(synth);
}

int fluid_synth_sfload(fluid_synth_t* synth, const char* filename, int reset_presets)
{
    return AUDIO_REAL(fluidsynth, fluid_synth_sfload)(synth, filename, reset_presets);
}

fluid_sfont_t* fluid_synth_get_sfont_by_id(fluid_synth_t* synth, int id)
{
    return AUDIO_REAL(fluidsynth, fluid_synth_get_sfont_by_id)(synth, id);
}

int fluid_synth_add_sfont(fluid_synth_t* synth, fluid_sfont_t* sfont)
{
    return AUDIO_REAL(fluidsynth, fluid_synth_add_sfont)(synth, sfont);
}

int fluid_synth_remove_sfont(fluid_synth_t* synth, fluid_sfont_t* sfont)
{
    return AUDIO_REAL(fluidsynth, fluid_synth_remove_sfont)(synth, sfont);
}

int fluid_synth_all_notes_off(fluid_synth_t* synth, int chan)
{
    return fluidsynthLibrary().render.allNotesOff(synth, chan);
}

int fluid_synth_system_reset(fluid_synth_t* synth)
{
    return AUDIO_REAL(fluidsynth, fluid_synth_system_reset)(synth);
}

int fluid_synth_program_reset(fluid_synth_t* synth)
{
    return AUDIO_REAL(fluidsynth, fluid_synth_program_reset)(synth);
}

int fluid_synth_get_active_voice_count(fluid_synth_t* synth)
{
    return fluidsynthLibrary().render.activeVoiceCount(synth);
}

int fluid_synth_write_float(fluid_synth_t* synth, int len, void* lout, int loff, int lincr,
                            void* rout, int roff, int rincr)
{
    return fluidsynthLibrary().render.writeFloat(synth, len, lout, loff, lincr, rout, roff, rincr);
}

fluid_player_t* new_fluid_player(fluid_synth_t* synth)
{
    return AUDIO_REAL(fluidsynth, new_fluid_player)(synth);
}

void delete_fluid_player(fluid_player_t* player)
{
    AUDIO_REAL(fluidsynth, delete_fluid_player)(player);
}

int fluid_player_add_mem(fluid_player_t* player, const void* buffer, size_t len)
{
    return AUDIO_REAL(fluidsynth, fluid_player_add_mem)(player, buffer, len);
}

int fluid_player_play(fluid_player_t* player)
{
    return AUDIO_REAL(fluidsynth, fluid_player_play)(player);
}

int fluid_player_stop(fluid_player_t* player)
{
    return AUDIO_REAL(fluidsynth, fluid_player_stop)(player);
}

int fluid_player_get_status(fluid_player_t* player)
{
    return fluidsynthLibrary().render.playerStatus(player);
}

} // extern "C"

QString AudioLibraries::sdlName()
{
    return QString::fromLatin1(kSdl);
}

QString AudioLibraries::sndfileName()
{
    return QString::fromLatin1(kSndfile);
}

QString AudioLibraries::fluidsynthName()
{
    return QString::fromLatin1(kFluidsynth);
}

bool AudioLibraries::isLoaded(const QString& fileName)
{
    // RTLD_NOLOAD finds a library already in the process without loading it.
    void* handle = dlopen(fileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}
