#include "speech/SpeechInput.h"

#include "speech/KanaReader.h"

QString SpeechInput::forSynthesiser(KanaReader& reader, const QString& text, Synthesiser)
{
    // Both are given the whole reading in kana, our tables' and the dictionary's.
    return reader.read(text);
}
