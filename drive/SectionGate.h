#pragma once

#include "base/ModalSection.h"

#include <functional>

// Whether the automatic running may press a button now. Its presses must run as clicks do,
// never inside another handler, and every handler that lets events in while it runs opens
// a modal section (a box, a dialog, the route-selection wait, a sound played to its end):
// this counts the open ones. It hands every opening and closing on to the observer that
// was installed before it, so the remote control's gate hears of them as well.
class SectionGate final : public ModalSection::Observer
{
public:
    SectionGate();
    SectionGate(const SectionGate&) = delete;
    SectionGate& operator=(const SectionGate&) = delete;

    bool open() const { return m_depth == 0; }
    // Called when the last open section closes: still inside the handler that opened it,
    // so a press must wait for the next turn of the event loop.
    std::function<void()> onOpened;

    void sectionOpened() override;
    void sectionClosed() override;

private:
    int m_depth = 0;
    ModalSection::Observer* m_next;
    ModalSection::Observer::Scoped m_scope;
};
