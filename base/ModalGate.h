#pragma once

#include "base/ModalSection.h"

#include <functional>

// Counts the modal sections open now, for what must never run inside another handler: a
// remote call, a press of the automatic running. Every handler that lets events in while it
// runs does so in a blocking call that opens a modal section (a message box, a dialog, the
// route-selection wait, a sound played to its end); while one is open, the gate is closed.
// Each gate hands every opening and closing on to the observer installed before it, so
// that every gate in use hears of them all, whichever was made first.
class ModalGate : public ModalSection::Observer
{
public:
    ModalGate();
    ModalGate(const ModalGate&) = delete;
    ModalGate& operator=(const ModalGate&) = delete;

    // True while some handler sits in a wait, a box or a dialog.
    bool closed() const { return m_depth > 0; }

    // Called each time the last open wait, box or dialog has ended: still inside the
    // handler that opened it, so what waited for it must wait for the event loop's next turn.
    std::function<void()> onOpened;

    void sectionOpened() override;
    void sectionClosed() override;

private:
    int m_depth = 0;
    ModalSection::Observer* m_next;
    ModalSection::Observer::Scoped m_scope;
};
