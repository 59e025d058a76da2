#pragma once

#include <QString>

class QWidget;

// The four operations the voice announcements take from a speech engine. Speak returns at
// once; the speech plays through the sound player's speech channel while the program goes
// on.
class SpeechEngine
{
public:
    // What QueryStatus gives.
    enum Status : qint32
    {
        Failed = -1,   // the engine cannot speak (its synthesiser failed): stop it
        Idle = 0,      // nothing to say, and nothing left playing
        Preparing = 1, // reading and synthesising; no sound yet
        Speaking = 2   // sound is playing (more may still be on its way)
    };

    virtual ~SpeechEngine() = default;

    // Starts speaking text, ending whatever was being said. Returns false when the text
    // could not even be handed to the synthesiser.
    virtual bool Speak(const QString& text) = 0;
    // Speaks text and then, in the same speech, english in an English voice (a stop ends
    // both). An engine without an English voice speaks text alone.
    virtual bool SpeakWithEnglish(const QString& text, const QString& english)
    {
        (void)english;
        return Speak(text);
    }
    // Ends the current speech at once, sound included.
    virtual void StopSpeaking() = 0;
    virtual qint32 QueryStatus() const = 0;
    // The engine's own adjustment dialog, modal over owner.
    virtual void AdjustDialog(QWidget* owner, const QString& title) = 0;
    // Texts may come soon (the buttons that speak have become usable): an engine that loads
    // on demand may begin now, in the background, so that the first text does not wait for
    // it. Speak works without it.
    virtual void Prepare() {}
};
