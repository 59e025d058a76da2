#include "speech/SpeechLibraries.h"

#include "base/RuntimeLibrary.h"

#include <espeak-ng/speak_lib.h>
#include <mecab.h>

// The static is built on the first call, once even if threads race, and every later call gets the
// same object.
RuntimeLibrary& SpeechLibraries::espeak()
{
    static RuntimeLibrary library(KARIMOA_ESPEAKNG_SONAME);
    return library;
}

RuntimeLibrary& SpeechLibraries::mecab()
{
    static RuntimeLibrary library(KARIMOA_MECAB_SONAME);
    return library;
}

QString SpeechLibraries::espeakName()
{
    return QStringLiteral(KARIMOA_ESPEAKNG_SONAME);
}

QString SpeechLibraries::mecabName()
{
    return QStringLiteral(KARIMOA_MECAB_SONAME);
}

#define ESPEAK_REAL(NAME) RUNTIME_LIBRARY_CALL(SpeechLibraries::espeak(), NAME)

extern "C" {

// --- eSpeak NG -----------------------------------------------------------------------------

int espeak_Initialize(espeak_AUDIO_OUTPUT output, int buflength, const char* path, int options)
{
    // Naming espeak_Initialize directly here would call this function again without end; the macro
    // goes to the library's own.
    return ESPEAK_REAL(espeak_Initialize)(output, buflength, path, options);
}

void espeak_SetSynthCallback(t_espeak_callback* SynthCallback)
{
    ESPEAK_REAL(espeak_SetSynthCallback)(SynthCallback);
}

espeak_ERROR espeak_Synth(const void* text, size_t size, unsigned int position,
                          espeak_POSITION_TYPE position_type, unsigned int end_position,
                          unsigned int flags, unsigned int* unique_identifier, void* user_data)
{
    return ESPEAK_REAL(espeak_Synth)(text, size, position, position_type, end_position, flags,
                                     unique_identifier, user_data);
}

espeak_ERROR espeak_SetParameter(espeak_PARAMETER parameter, int value, int relative)
{
    return ESPEAK_REAL(espeak_SetParameter)(parameter, value, relative);
}

espeak_ERROR espeak_SetVoiceByName(const char* name)
{
    return ESPEAK_REAL(espeak_SetVoiceByName)(name);
}

espeak_ERROR espeak_Terminate(void)
{
    return ESPEAK_REAL(espeak_Terminate)();
}

// --- eSpeak NG's audio device ---------------------------------------------------------------
// eSpeak NG (1.51) makes an audio device object through its audio library whenever it is
// initialised, even for synchronous output, which hands every sample to our callback and
// plays none: that opens a sound server client (a connection and 64 MiB of shared memory)
// or a sound card for nothing, before any text is spoken. Past a file-size limit the shared
// memory alone ends the process. The program plays speech through its own mixer and the
// tools write files, so the library gets no device: this definition is exported from every
// executable that links it (CMakeLists.txt) and, the program coming first in the dynamic
// loader's search, is found before the audio library's own. The library keeps working
// without a device in every mode but playback, which the program never asks for.
struct audio_object;
struct audio_object* create_audio_device_object(const char* /*device*/,
                                                const char* /*applicationName*/,
                                                const char* /*description*/)
{
    return nullptr;
}

} // extern "C"

// --- MeCab ---------------------------------------------------------------------------------
// C++ functions: looked up by their mangled names. The functions of the tagger, the model
// and the lattice are virtual and reached through the objects the library made.

MeCab::Model* MeCab::createModel(const char* arg)
{
    using Create = Model* (*)(const char*);
    return RUNTIME_LIBRARY_FUNCTION(SpeechLibraries::mecab(), Create,
                                    "_ZN5MeCab11createModelEPKc")(arg);
}

const char* MeCab::getTaggerError()
{
    using Error = const char* (*)();
    // The final v in the name stands for an empty parameter list, matching Error.
    return RUNTIME_LIBRARY_FUNCTION(SpeechLibraries::mecab(), Error,
                                    "_ZN5MeCab14getTaggerErrorEv")();
}
