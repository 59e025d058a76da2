#pragma once

#include "speech/SpeechBackend.h"

#include <QString>

class KanaReader;

// What a synthesiser is given for an announcement, made in one place for the program and
// the tools alike, so that what tp reads and says is what the unit speaks: eSpeak NG the
// whole reading in kana; Open JTalk our kana for the spans our readings decided and the
// written text for the rest, which its own analysis reads and accents (our guess at a word
// no dictionary of ours knows is given as kana, since its dictionary may not know it either).
namespace SpeechInput {

QString forSynthesiser(KanaReader& reader, const QString& text, Synthesiser synthesiser);

} // namespace SpeechInput
