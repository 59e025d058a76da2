#include "remote/CallGate.h"

CallGate::CallGate()
    : m_scope(*this)
{
}

void CallGate::sectionOpened()
{
    ++m_depth;
}

void CallGate::sectionClosed()
{
    // A section opened before the gate was installed closes unseen by it: it was never
    // counted, and so is not taken off.
    if (m_depth == 0)
        return;
    if (--m_depth == 0 && onOpened)
        onOpened();
}
