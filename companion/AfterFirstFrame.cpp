#include "companion/AfterFirstFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Watches window for its first paint; a child of it, so it goes with it.
class FirstFrameWatch final : public QObject
{
public:
    FirstFrameWatch(QWidget* window, std::function<void()> call)
        : QObject(window)
        , m_window(window)
        , m_call(std::move(call))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint) {
            m_window->removeEventFilter(this);
            // Once the frame is painted and handed to the window system.
            QTimer::singleShot(0, m_window, std::move(m_call));
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_call;
};

} // namespace

void afterFirstFrame(QWidget* window, std::function<void()> call)
{
    new FirstFrameWatch(window, std::move(call));
}
