/*
 * Counts nested modal sections and calls onOpened when the count returns to 0, before m_next hears
 * of that closing.
 */
#include "drive/SectionGate.h"

SectionGate::SectionGate()
    : m_next(Installed<ModalSection::Observer>::get())
    , m_scope(*this)
{
}

void SectionGate::sectionOpened()
{
    ++m_depth;
    if (m_next)
        m_next->sectionOpened();
}

void SectionGate::sectionClosed()
{
    if (m_depth > 0 && --m_depth == 0 && onOpened)
        onOpened();
    if (m_next)
        m_next->sectionClosed();
}
