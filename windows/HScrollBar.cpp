/*
 * Puts a scale that may run downwards on an ordinary scroll bar, whose own position is the
 * distance from the left end.
 */
#include "windows/HScrollBar.h"

#include <cstdlib>

HScrollBar::HScrollBar(int leftEnd, int rightEnd, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent)
    , m_left(leftEnd)
    , m_right(rightEnd)
{
    // Positions count from the left end; the value is worked out from them.
    setRange(0, std::abs(rightEnd - leftEnd));
    setSingleStep(1);
    setPageStep(1);
    setValue(0);
    connect(this, &QScrollBar::valueChanged, this, [this] { Q_EMIT Change(); });
}

int HScrollBar::Value() const
{
    return m_right >= m_left ? m_left + value() : m_left - value();
}

bool HScrollBar::inRange(int v) const
{
    return v >= std::min(m_left, m_right) && v <= std::max(m_left, m_right);
}

bool HScrollBar::SetValue(int v)
{
    if (!inRange(v))
        return false;
    // With the ends 2000 and 1, the value 1990 becomes position 10, and Value() gives 2000 - 10
    // back.
    setValue(std::abs(v - m_left));
    return true;
}
