/*
 * Defines, under their own C names, the SDL2, libsndfile and FluidSynth functions listed below, so
 * a caller that includes the usual headers lands here and is passed on to the real library. SDL2
 * and libsndfile calls go through a macro that names the function in that library's shared
 * RuntimeLibrary object. FluidSynth calls take one of two ways: four of them use pointers kept in
 * a table, and the rest fill that table before they reach the library. Arguments and results pass
 * through unchanged, so the ownership and failure rules of each library still hold for the caller.
 */
#include "sound/AudioLibraries.h"

#include "base/RuntimeLibrary.h"

#include <SDL.h>
#include <fluidsynth.h>
#include <sndfile.h>

RuntimeLibrary& AudioLibraries::sdl()
{
    // A function-local static is built on the first call, and the language makes other threads
    // wait until it is ready. Every later call returns the same object, so the library has one
    // shared state however many forwarders use it.
    static RuntimeLibrary library(KARIMOA_SDL2_SONAME);
    return library;
}

RuntimeLibrary& AudioLibraries::sndfile()
{
    static RuntimeLibrary library(KARIMOA_SNDFILE_SONAME);
    return library;
}

RuntimeLibrary& AudioLibraries::fluidsynth()
{
    static RuntimeLibrary library(KARIMOA_FLUIDSYNTH_SONAME);
    return library;
}

namespace {

// The FluidSynth functions a MIDI source calls while it renders: on the audio thread, under
// the mixer's lock. They are looked up when the library is opened (on the UI thread or the
// soundfont's worker, by the first synthesiser or soundfont made), never on their own first
// call: a look-up takes the dynamic loader's lock and may allocate.
struct FluidRenderPath
{
    // The types come from the library's own headers through decltype, so each pointer follows the
    // declared signature. The table is filled by position: a field moved here must move in
    // renderPath() too.
    decltype(&::fluid_synth_write_float) writeFloat;
    decltype(&::fluid_synth_all_notes_off) allNotesOff;
    decltype(&::fluid_synth_get_active_voice_count) activeVoiceCount;
    decltype(&::fluid_player_get_status) playerStatus;
};

const FluidRenderPath& renderPath()
{
    // The look-ups run once, in the thread that gets here first. They name
    // AudioLibraries::fluidsynth() directly: going through fluidsynthWithRenderPath() would enter
    // this same initialisation again while it is still running, which is undefined behaviour.
    static const FluidRenderPath path{
        RUNTIME_LIBRARY_LOOK_UP(AudioLibraries::fluidsynth(), fluid_synth_write_float),
        RUNTIME_LIBRARY_LOOK_UP(AudioLibraries::fluidsynth(), fluid_synth_all_notes_off),
        RUNTIME_LIBRARY_LOOK_UP(AudioLibraries::fluidsynth(), fluid_synth_get_active_voice_count),
        RUNTIME_LIBRARY_LOOK_UP(AudioLibraries::fluidsynth(), fluid_player_get_status)};
    return path;
}

// Every other FluidSynth forwarder reaches the library through here, so whichever call
// opens it looks the render path up with it.
RuntimeLibrary& fluidsynthWithRenderPath()
{
    // Called only for its effect of filling the table; the result is dropped. After the first time
    // it costs little more than a check that the static is built.
    renderPath();
    return AudioLibraries::fluidsynth();
}

} // namespace

#define SDL_REAL(NAME) RUNTIME_LIBRARY_CALL(AudioLibraries::sdl(), NAME)
#define SNDFILE_REAL(NAME) RUNTIME_LIBRARY_CALL(AudioLibraries::sndfile(), NAME)
// Differs from the two macros above in its accessor, which fills the render table first. A
// forwarder must use such a macro, since writing the plain function name in its body would make it
// call itself.
#define FLUID_REAL(NAME) RUNTIME_LIBRARY_CALL(fluidsynthWithRenderPath(), NAME)

extern "C" {

// --- SDL2 ----------------------------------------------------------------------------------

SDL_bool SDL_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority priority)
{
    // In AudioOutput this is the first SDL call of an opening, because the hints must be set
    // before the audio subsystem starts.
    return SDL_REAL(SDL_SetHintWithPriority)(name, value, priority);
}

int SDL_InitSubSystem(Uint32 flags)
{
    return SDL_REAL(SDL_InitSubSystem)(flags);
}

void SDL_QuitSubSystem(Uint32 flags)
{
    SDL_REAL(SDL_QuitSubSystem)(flags);
}

const char* SDL_GetCurrentAudioDriver(void)
{
    return SDL_REAL(SDL_GetCurrentAudioDriver)();
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture,
                                      const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                      int allowed_changes)
{
    // A result of 0 means that no device was opened; AudioOutput tests for it and also uses 0 as
    // its own mark for a closed device.
    return SDL_REAL(SDL_OpenAudioDevice)(device, iscapture, desired, obtained, allowed_changes);
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on)
{
    SDL_REAL(SDL_PauseAudioDevice)(dev, pause_on);
}

void SDL_CloseAudioDevice(SDL_AudioDeviceID dev)
{
    SDL_REAL(SDL_CloseAudioDevice)(dev);
}

// --- libsndfile ----------------------------------------------------------------------------

SNDFILE* sf_open(const char* path, int mode, SF_INFO* sfinfo)
{
    return SNDFILE_REAL(sf_open)(path, mode, sfinfo);
}

SNDFILE* sf_open_fd(int fd, int mode, SF_INFO* sfinfo, int close_desc)
{
    // With a nonzero close_desc the descriptor passes to libsndfile, which closes it in sf_close;
    // with 0 it stays the caller's to close.
    return SNDFILE_REAL(sf_open_fd)(fd, mode, sfinfo, close_desc);
}

SNDFILE* sf_open_virtual(SF_VIRTUAL_IO* sfvirtual, int mode, SF_INFO* sfinfo, void* user_data)
{
    return SNDFILE_REAL(sf_open_virtual)(sfvirtual, mode, sfinfo, user_data);
}

int sf_error(SNDFILE* sndfile_)
{
    return SNDFILE_REAL(sf_error)(sndfile_);
}

sf_count_t sf_readf_float(SNDFILE* sndfile_, float* ptr, sf_count_t frames)
{
    // The count is in frames, not single samples, so ptr needs room for frames times channels: 512
    // stereo frames fill 1024 floats.
    return SNDFILE_REAL(sf_readf_float)(sndfile_, ptr, frames);
}

int sf_close(SNDFILE* sndfile_)
{
    return SNDFILE_REAL(sf_close)(sndfile_);
}

// --- FluidSynth ----------------------------------------------------------------------------

fluid_log_function_t fluid_set_log_function(int level, fluid_log_function_t fun, void* data)
{
    return FLUID_REAL(fluid_set_log_function)(level, fun, data);
}

fluid_settings_t* new_fluid_settings(void)
{
    return FLUID_REAL(new_fluid_settings)();
}

void delete_fluid_settings(fluid_settings_t* settings)
{
    FLUID_REAL(delete_fluid_settings)(settings);
}

int fluid_settings_setint(fluid_settings_t* settings, const char* name, int val)
{
    return FLUID_REAL(fluid_settings_setint)(settings, name, val);
}

int fluid_settings_setnum(fluid_settings_t* settings, const char* name, double val)
{
    return FLUID_REAL(fluid_settings_setnum)(settings, name, val);
}

int fluid_settings_setstr(fluid_settings_t* settings, const char* name, const char* str)
{
    return FLUID_REAL(fluid_settings_setstr)(settings, name, str);
}

fluid_synth_t* new_fluid_synth(fluid_settings_t* settings)
{
    return FLUID_REAL(new_fluid_synth)(settings);
}

void delete_fluid_synth(fluid_synth_t* synth)
{
    FLUID_REAL(delete_fluid_synth)(synth);
}

int fluid_synth_sfload(fluid_synth_t* synth, const char* filename, int reset_presets)
{
    return FLUID_REAL(fluid_synth_sfload)(synth, filename, reset_presets);
}

fluid_sfont_t* fluid_synth_get_sfont_by_id(fluid_synth_t* synth, int id)
{
    return FLUID_REAL(fluid_synth_get_sfont_by_id)(synth, id);
}

int fluid_synth_add_sfont(fluid_synth_t* synth, fluid_sfont_t* sfont)
{
    return FLUID_REAL(fluid_synth_add_sfont)(synth, sfont);
}

int fluid_synth_remove_sfont(fluid_synth_t* synth, fluid_sfont_t* sfont)
{
    return FLUID_REAL(fluid_synth_remove_sfont)(synth, sfont);
}

int fluid_synth_all_notes_off(fluid_synth_t* synth, int chan)
{
    // Goes straight to the stored pointer. A synth comes from new_fluid_synth, whose forwarder has
    // already filled the table, so no look-up happens here.
    return renderPath().allNotesOff(synth, chan);
}

int fluid_synth_system_reset(fluid_synth_t* synth)
{
    return FLUID_REAL(fluid_synth_system_reset)(synth);
}

int fluid_synth_program_reset(fluid_synth_t* synth)
{
    return FLUID_REAL(fluid_synth_program_reset)(synth);
}

int fluid_synth_get_active_voice_count(fluid_synth_t* synth)
{
    return renderPath().activeVoiceCount(synth);
}

int fluid_synth_write_float(fluid_synth_t* synth, int len, void* lout, int loff, int lincr,
                            void* rout, int roff, int rincr)
{
    // Offsets and steps count floats. For interleaved stereo both outputs are the same buffer,
    // with loff 0, roff 1 and both steps 2: frame 3 then lands at indexes 6 and 7.
    return renderPath().writeFloat(synth, len, lout, loff, lincr, rout, roff, rincr);
}

fluid_player_t* new_fluid_player(fluid_synth_t* synth)
{
    return FLUID_REAL(new_fluid_player)(synth);
}

void delete_fluid_player(fluid_player_t* player)
{
    FLUID_REAL(delete_fluid_player)(player);
}

int fluid_player_add_mem(fluid_player_t* player, const void* buffer, size_t len)
{
    return FLUID_REAL(fluid_player_add_mem)(player, buffer, len);
}

int fluid_player_play(fluid_player_t* player)
{
    return FLUID_REAL(fluid_player_play)(player);
}

int fluid_player_stop(fluid_player_t* player)
{
    return FLUID_REAL(fluid_player_stop)(player);
}

int fluid_player_get_status(fluid_player_t* player)
{
    // As with the synth calls, the player was made through a forwarder that filled the table
    // first, so asking for the status stays clear of the loader.
    return renderPath().playerStatus(player);
}

} // extern "C"
