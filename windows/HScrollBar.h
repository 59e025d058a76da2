#pragma once

#include <QScrollBar>

// A horizontal scroll bar whose ends carry any two values, the left one possibly the
// larger ("ｽｸﾛｰﾙ速度" runs from 2000 at the left to 1 at the right). Arrows, track clicks,
// dragging and keys all move the thumb the way they point; Value() is the number at the
// thumb's place. (Qt's inverted appearance alone draws the thumb mirrored but leaves the
// arrows and the track stepping the other way.)
class HScrollBar final : public QScrollBar
{
    Q_OBJECT
public:
    HScrollBar(int leftEnd, int rightEnd, QWidget* parent = nullptr);

    int LeftEnd() const { return m_left; }
    int RightEnd() const { return m_right; }

    // The value at the thumb, between the two ends.
    int Value() const;
    // Moves the thumb to value; false (and nothing moves) when value lies outside the ends.
    bool SetValue(int value);
    bool inRange(int value) const;

Q_SIGNALS:
    // The value changed, by the user or by SetValue.
    void Change();

private:
    int m_left;
    int m_right;
};
