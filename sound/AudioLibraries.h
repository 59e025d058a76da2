#pragma once

class RuntimeLibrary;

// The audio libraries (SDL2, libsndfile, FluidSynth, and the thirty-odd libraries they
// bring: codecs, sound servers, GLib) are opened when the program first uses one of their
// functions, not when it starts: most starts play nothing for a while, and loading them
// up front costs the start some milliseconds and 4 MB of memory. AudioLibraries.cpp
// forwards every function of theirs that the sound code calls (see RuntimeLibrary).
//
// The few functions a MIDI source calls on the audio thread are looked up when FluidSynth
// opens, so that the audio thread never enters the dynamic loader.
namespace AudioLibraries {

RuntimeLibrary& sdl();
RuntimeLibrary& sndfile();
RuntimeLibrary& fluidsynth();

} // namespace AudioLibraries
