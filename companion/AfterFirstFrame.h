#pragma once

#include <functional>

class QWidget;

// Runs call once, in the event loop's turn after window's first frame has been painted:
// for work that the first frame does not need and should not wait for. A zero timer set
// before the event loop starts would run in its first turn, ahead of the window system's
// first expose of the window. Nothing runs if window goes first.
void afterFirstFrame(QWidget* window, std::function<void()> call);
