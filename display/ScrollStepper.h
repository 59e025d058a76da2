#pragma once

#include <QtGlobal>

// The arithmetic of the stop-name scroll, without a widget or a clock. The strip starts
// just beyond the window's right edge; every step moves it left by (Speed div 200) and
// then by Speed / 200 pixels, shows its left edge at whole pixels, and wraps to the right
// edge when it has left the window completely. Positions are exactly those of a one-
// millisecond step loop; the caller paces the steps and the pause after each pass.
class ScrollStepper
{
public:
    enum class Step
    {
        Moved,
        Wrapped
    };

    explicit ScrollStepper(int windowWidth = 432)
        : m_windowWidth(windowWidth)
    {
    }

    // Begins a scroll of a strip stripWidth pixels wide at the window's right edge.
    void start(int stripWidth);
    // One step at this speed (1/200 pixel). Wrapped means the strip went back to the right
    // edge and the caller now pauses.
    Step step(qint16 speed);

    double position() const { return m_position; }
    int shownX() const { return m_shownX; }
    int stripWidth() const { return m_stripWidth; }
    int windowWidth() const { return m_windowWidth; }

    // The whole pixel at which a window system shows a left edge kept as a real number:
    // the value is taken in single precision and rounded to the nearest pixel.
    static int shownPixel(double position);

private:
    int m_windowWidth;
    int m_stripWidth = 0;
    double m_position = 0;
    int m_shownX = 0;
};
