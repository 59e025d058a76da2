#include "speech/SpeechInput.h"

#include "speech/KanaReader.h"

QString SpeechInput::forSynthesiser(KanaReader& reader, const QString& text,
                                    Synthesiser synthesiser)
{
    const SpokenText spoken = reader.speak(text);
    if (synthesiser != Synthesiser::OpenJTalk)
        return spoken.kana();
    // Open JTalk analyses the text itself and gives it its pitch accent: it gets the written
    // text wherever our dictionary read it, and our kana where our tables and rules decided
    // the reading (a name, a number with its counter, the user's own reading). A word our
    // dictionary does not know goes as our kanji-by-kanji reading too: Open JTalk's own
    // dictionary has no word for many kanji on their own and would pass over them silently.
    QString input;
    for (const SpokenSpan& span : spoken.spans) {
        const bool ours = span.fixed() || span.source == SpokenSpan::Source::KanjiByKanji;
        input += ours ? span.kana : span.written;
    }
    return input;
}
