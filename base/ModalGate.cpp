#include "base/ModalGate.h"

ModalGate::ModalGate()
    : m_next(Installed<ModalSection::Observer>::get())
    , m_scope(*this)
{
}

void ModalGate::sectionOpened()
{
    ++m_depth;
    if (m_next)
        m_next->sectionOpened();
}

void ModalGate::sectionClosed()
{
    // A section opened before the gate was installed closes unseen by it: it was never
    // counted, and so is not taken off.
    if (m_depth > 0 && --m_depth == 0 && onOpened)
        onOpened();
    if (m_next)
        m_next->sectionClosed();
}
