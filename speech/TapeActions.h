#pragma once

#include <QString>

#include <array>

class QWidget;

// What the voice announcements ask of the control panel. The panel implements it; tests
// record the calls in order.
class TapeActions
{
public:
    // The options of the pre-announcement sound, read from the options window's controls
    // at the moment of the step.
    struct Options
    {
        bool always = true;                // Option2(2): always txtSelectSound(3); else by the flag
        bool wait = true;                  // Option7(0): play to the end before speaking
        QString alwaysSound;               // txtSelectSound(3)
        std::array<QString, 3> flagSounds; // txtSelectSound(4), (5), (6) for flags 1, 2, 3
    };

    virtual ~TapeActions() = default;

    virtual Options tapeOptions() = 0;
    // Plays a sound file on "S2" or "S3", waiting for its end or not (pause 0).
    virtual void SndPlay(const QString& file, const QString& channel, bool wait) = 0;
    // grpLum_Tape's caption and enabled state.
    virtual void setGroupCaption(const QString& caption) = 0;
    virtual void setGroupEnabled(bool enabled) = 0;
    // cmdTapeNext, cmdTapeBack, cmdTapeStop and cmdTapeSet together.
    virtual void enableButtons() = 0;
    // The window that owns the adjustment dialog.
    virtual QWidget* dialogOwner() = 0;
    // What is said in English after an announcement that steps the fares in direction (1
    // forward, -1 back): "The next stop is <English name>." of the stop they step on to;
    // empty for nothing (the English announcement off, no English name, no stop that way).
    virtual QString englishAnnouncement(int direction) = 0;
};
