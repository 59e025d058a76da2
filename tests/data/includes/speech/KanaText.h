#pragma once

#include "speech/VoiceEngine.h" // the reading core under the engine: refused
