#pragma once

#include <QObject>

#include <array>
#include <functional>
#include <vector>

class QListWidget;

// The entry face's digit lists as the driver works them: five for the route and three for
// the section, each showing one digit of "0" to "9". A notch of the wheel moves a list by
// one digit without choosing it; a click chooses, and every click on a list (also one on
// the digit already chosen, which changes no selection) is told, so its key sound plays.
class DigitLists final : public QObject
{
public:
    enum class Kind
    {
        Route,
        Section
    };
    using Clicked = std::function<void(Kind)>;

    // Watches the lists (owned by their face, which outlives this object).
    DigitLists(const std::array<QListWidget*, 5>& route, const std::array<QListWidget*, 3>& section,
               Clicked clicked, QObject* parent);

    // The digit chosen in each list, -1 for a list without a choice.
    std::array<int, 5> routeDigits() const;
    std::array<int, 3> sectionDigits() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The list whose viewport watched is, and its kind; nullptr for none.
    QListWidget* listOf(const QObject* watched, Kind* kind) const;

    std::array<QListWidget*, 5> m_route;
    std::array<QListWidget*, 3> m_section;
    // Each list's viewport as it was when watched. The filter compares against these and
    // never asks a list for its viewport: events still reach the filter while a list is
    // being destroyed, when it is no longer a scroll area to ask.
    struct Watched
    {
        const QObject* viewport;
        QListWidget* list;
        Kind kind;
    };
    std::vector<Watched> m_watched;
    Clicked m_clicked;
};
