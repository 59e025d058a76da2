#include "windows/DigitLists.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

int chosen(const QListWidget* list)
{
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

template <std::size_t N>
std::array<int, N> chosenIn(const std::array<QListWidget*, N>& lists)
{
    std::array<int, N> digits{};
    for (std::size_t j = 0; j < N; ++j)
        digits[j] = chosen(lists[j]);
    return digits;
}

} // namespace

DigitLists::DigitLists(const std::array<QListWidget*, 5>& route,
                       const std::array<QListWidget*, 3>& section, Clicked clicked, QObject* parent)
    : QObject(parent)
    , m_route(route)
    , m_section(section)
    , m_clicked(std::move(clicked))
{
    const auto watch = [this](QListWidget* list, Kind kind) {
        list->viewport()->installEventFilter(this);
        m_watched.push_back({list->viewport(), list, kind});
        connect(list, &QListWidget::itemSelectionChanged, this, [this, kind] { m_clicked(kind); });
    };
    for (QListWidget* list : m_route)
        watch(list, Kind::Route);
    for (QListWidget* list : m_section)
        watch(list, Kind::Section);
}

std::array<int, 5> DigitLists::routeDigits() const
{
    return chosenIn(m_route);
}

std::array<int, 3> DigitLists::sectionDigits() const
{
    return chosenIn(m_section);
}

QListWidget* DigitLists::listOf(const QObject* watched, Kind* kind) const
{
    for (const Watched& w : m_watched) {
        if (watched == w.viewport) {
            *kind = w.kind;
            return w.list;
        }
    }
    return nullptr;
}

bool DigitLists::eventFilter(QObject* watched, QEvent* event)
{
    Kind kind = Kind::Route;
    QListWidget* list = listOf(watched, &kind);
    if (!list)
        return false;
    // A list shows one digit: each notch of the wheel moves it by one digit, without
    // choosing it (a click chooses).
    if (event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta != 0) {
            QScrollBar* bar = list->verticalScrollBar();
            bar->setValue(bar->value() + (delta < 0 ? 1 : -1));
        }
        return true;
    }
    // A click plays its sound even when it chooses the digit already chosen (which changes
    // no selection): the press on a chosen entry is told here, a press that changes the
    // choice through itemSelectionChanged.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QListWidgetItem* item = list->itemAt(at);
        if (item && item->isSelected() && list->isEnabled())
            m_clicked(kind);
    }
    return false;
}
