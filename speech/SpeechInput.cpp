#include "speech/SpeechInput.h"

#include "speech/KanaReader.h"

QString SpeechInput::forSynthesiser(KanaReader& reader, const QString& text,
                                    Synthesiser synthesiser)
{
    const SpokenText spoken = reader.speak(text);
    if (synthesiser != Synthesiser::OpenJTalk)
        return spoken.kana();
    // Open JTalk analyses the text itself and gives it its pitch accent: it gets the written
    // text wherever only a dictionary read it, and our kana where our tables and rules
    // decided the reading (a name, a number with its counter, the user's own reading).
    QString input;
    for (const SpokenSpan& span : spoken.spans)
        input += span.fixed() ? span.kana : span.written;
    return input;
}
