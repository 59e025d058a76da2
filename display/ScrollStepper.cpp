#include "display/ScrollStepper.h"

#include <algorithm>
#include <cmath>

void ScrollStepper::start(int stripWidth)
{
    m_stripWidth = stripWidth;
    m_position = m_windowWidth;
    m_shownX = m_windowWidth;
}

ScrollStepper::Step ScrollStepper::step(qint16 speed)
{
    // The whole-pixel part first (integer division truncates toward zero) ...
    m_position -= speed / 200;
    m_shownX = shownPixel(m_position);
    Step result = Step::Moved;
    if (m_shownX <= -m_stripWidth) {
        m_position = m_windowWidth;
        m_shownX = m_windowWidth;
        result = Step::Wrapped;
    }
    // ... then the exact fraction, shown at the next step.
    m_position -= speed / 200.0;
    return result;
}

int ScrollStepper::shownPixel(double position)
{
    // Kept far inside int's range, so a strip driven far off by a wrong speed stays defined.
    const float shown = std::clamp(static_cast<float>(position), -1.0e9f, 1.0e9f);
    return static_cast<int>(std::lround(shown));
}
