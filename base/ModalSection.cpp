/*
 * Tells the installed observer when a section opens and closes.
 */
#include "base/ModalSection.h"

ModalSection::ModalSection()
    : m_observer(Installed<Observer>::get())
{
    if (m_observer)
        m_observer->sectionOpened();
}

ModalSection::~ModalSection()
{
    // Compared before use, as a replaced observer may already be destroyed.
    if (m_observer && m_observer == Installed<Observer>::get())
        m_observer->sectionClosed();
}
