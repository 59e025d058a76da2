#pragma once

#include "base/ModalSection.h"

#include <functional>

// Observes the modal sections for as long as the unit takes remote calls. A remote call
// must run the way a click does: never inside another handler. Every handler that lets
// events in while it runs does so in a blocking call that opens a modal section (a
// message box, a dialog, the route-selection wait, a sound played to its end); the gate
// counts the open ones, so that a call arriving meanwhile can be held back until the
// handler is done. It hands every opening and closing on to the observer installed before
// it (the automatic running's), so that one hears of them as well.
class CallGate final : public ModalSection::Observer
{
public:
    CallGate();
    CallGate(const CallGate&) = delete;
    CallGate& operator=(const CallGate&) = delete;

    // True while some handler sits in a wait, a box or a dialog.
    bool closed() const { return m_depth > 0; }

    // Called each time the last open wait, box or dialog has ended.
    std::function<void()> onOpened;

    void sectionOpened() override;
    void sectionClosed() override;

private:
    int m_depth = 0;
    ModalSection::Observer* m_next;
    ModalSection::Observer::Scoped m_scope;
};
