#pragma once

#include "base/Installed.h"

// A stretch of time in which a handler sits in a blocking call that lets events in while
// it runs: a message box, a dialog, a wait. Whatever blocks so (the desktop's host and
// waits, a test's stand-ins for them) opens one for the length of the call, and the one
// installed observer hears of each section opened and closed. The remote control's gate
// observes them, so that a call that arrives meanwhile is held until the handler is done,
// never run inside it.
class ModalSection
{
public:
    class Observer
    {
    public:
        virtual ~Observer() = default;
        virtual void sectionOpened() = 0;
        virtual void sectionClosed() = 0;

        // Installs an observer (not owned) for the lifetime of the Scoped.
        using Scoped = Installed<Observer>::Scoped;
    };

    ModalSection();
    ~ModalSection();
    ModalSection(const ModalSection&) = delete;
    ModalSection& operator=(const ModalSection&) = delete;

private:
    // The observer that heard of the opening; it alone hears of the close, and only while
    // it is still the one installed.
    Observer* m_observer;
};
