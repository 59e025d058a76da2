#pragma once

#include <QString>

// The audio libraries (SDL2, libsndfile, FluidSynth, and the thirty-odd libraries they
// bring: codecs, sound servers, GLib) are opened when the program first uses one of their
// functions, not when it starts: most starts play nothing for a while, and loading them
// up front costs the start some milliseconds and 4 MB of memory.
//
// AudioLibraries.cpp defines every library function the sound code calls, with the
// library's own signature (the compiler checks it against the library's header); the
// first call opens the library and looks the function up. The few functions a MIDI source
// calls on the audio thread are looked up when their library opens, so that the audio
// thread never enters the dynamic loader. A library that cannot be
// opened is an installation fault, as it is for a program linked against it, which would
// not start at all: the program names it on the error output and ends.
namespace AudioLibraries {

// The library file names opened, as the dynamic loader knows them.
QString sdlName();
QString sndfileName();
QString fluidsynthName();

// True once the library of that name is open in this process (by anyone).
bool isLoaded(const QString& fileName);

} // namespace AudioLibraries
