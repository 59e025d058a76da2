#pragma once

#include <QString>

// The riders' stop request: a press of a stop button lights "次とまります" and sounds the
// chime once; further presses do nothing until the lamp goes out, which it does when the
// doors open at the stop (the next data step forward), at a route set and at the display
// erase. A press is refused while the feature is off, before the first route set, during
// the display erase and when the stop shown is the route's last (everyone alights there).
// Plain state, no widget: the control panel asks it and shows what it says.
class StopRequest
{
public:
    enum class Refusal
    {
        None,
        Off,      // "降車ボタン表示" is off
        NoRoute,  // no route has been set yet
        Erased,   // "表示消去" is on
        Terminal, // the stop shown is the last of the route
    };

    // What the panel stands at when the button is pressed.
    struct Situation
    {
        bool featureOn = false;
        bool routeSet = false;
        bool erased = false;
        bool atTerminal = false;
    };

    // Why a press is refused now, Refusal::None when it is taken.
    static Refusal refusal(const Situation& situation);
    // The answer the remote control gives for a refusal; empty for Refusal::None.
    static QString text(Refusal refusal);

    // A press: lights the lamp unless the situation refuses it. True when the lamp lit now
    // (the chime sounds); a press while it is lit, or a refused one, changes nothing.
    bool press(const Situation& situation);
    // The lamp goes out; true when it was lit.
    bool clear();
    bool lit() const { return m_lit; }

private:
    bool m_lit = false;
};
