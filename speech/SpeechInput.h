#pragma once

#include "speech/SpeechBackend.h"

#include <QString>

class KanaReader;

// What a synthesiser is given for an announcement, made in one place for the program and
// the tools alike, so that what tp reads and says is what the unit speaks.
namespace SpeechInput {

QString forSynthesiser(KanaReader& reader, const QString& text, Synthesiser synthesiser);

} // namespace SpeechInput
