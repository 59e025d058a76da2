/*
 * Looks up fares by rule, derives ticket numbers from a trip's fares and lays both out as fare
 * rows. Rules are collected with add(), put in order by finish() and only then searched by fare(),
 * which relies on the sorted keys. The numbers from ticketNumbers() go on to fareRows() with the
 * same matrix.
 */
#include "gtfs/GtfsFares.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace GtfsFares {

quint64 Rules::key(int route, int origin, int destination)
{
    // Adding 1 turns the empty field's -1 into 0, a value no real number has. The destination
    // takes bits 0 to 21, the origin bits 22 to 43 and the route those from 44 up.
    return (quint64(route + 1) << 44) | (quint64(origin + 1) << 22) | quint64(destination + 1);
}

void Rules::add(int fare, int route, int origin, int destination)
{
    m_rules.emplace_back(key(route, origin, destination), fare);
}

void Rules::finish()
{
    // The sort must be stable: equal keys stay in the order they were added, and unique() keeps
    // the first of them.
    std::stable_sort(m_rules.begin(), m_rules.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_rules.erase(std::unique(m_rules.begin(), m_rules.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  m_rules.end());
    m_rules.shrink_to_fit();
}

int Rules::fare(int route, int origin, int destination) const
{
    const std::pair<int, int> pairs[] = {
        {origin, destination}, {origin, -1}, {-1, destination}, {-1, -1}};
    // The zones form the outer loop, so a rule for all routes naming both zones beats the route's
    // own rule naming only the origin.
    for (const auto& [o, d] : pairs) {
        for (const int r : {route, -1}) {
            const quint64 k = key(r, o, d);
            const auto it =
                std::lower_bound(m_rules.begin(), m_rules.end(), k,
                                 [](const auto& rule, quint64 v) { return rule.first < v; });
            if (it != m_rules.end() && it->first == k)
                return it->second;
        }
    }
    return -1;
}

Matrix::Matrix(int stops)
    : m_stops(stops)
    , m_fares(std::size_t(stops) * std::size_t(stops), 0)
{
}

std::vector<int> ticketNumbers(const Matrix& fares)
{
    const int n = fares.stops();
    std::vector<int> tickets(std::size_t(n), 0);
    int ticket = 0;
    for (int k = 0; k < n; ++k) {
        bool same = k > 0;
        // Fares of 200 from stop 0 to stop 2 and 170 from stop 1 to stop 2 differ, so stop 1 gets
        // ticket 2; stop 2 has nothing after it and shares that.
        for (int j = k + 1; same && j < n; ++j)
            same = fares.fare(k, j) == fares.fare(k - 1, j);
        if (!same)
            ++ticket;
        tickets[std::size_t(k)] = ticket;
    }
    return tickets;
}

std::vector<RouteRow> fareRows(const Matrix& fares, const std::vector<int>& tickets,
                               const std::vector<QString>& names)
{
    const int n = fares.stops();
    // The stop where each ticket number is first issued.
    std::vector<int> firstStop;
    for (int k = 0; k < n; ++k) {
        // Ticket numbers rise by at most one per stop, so a number above the count so far is a new
        // one.
        if (std::size_t(tickets[std::size_t(k)]) > firstStop.size())
            firstStop.push_back(k);
    }
    std::vector<RouteRow> rows(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        RouteRow& row = rows[std::size_t(k)];
        row.StopName = names[std::size_t(k)];
        row.TicketNo = qint16(tickets[std::size_t(k)]);
        for (std::size_t t = 0; t < firstStop.size() && t < std::size_t(MaxTickets); ++t) {
            if (firstStop[t] < k)
                row.Value(int(t) + 1) = qint16(fares.fare(firstStop[t], k));
        }
    }
    return rows;
}

std::optional<int> parsePrice(std::string_view text)
{
    // Whole yen, written either plainly or with a zero fraction.
    const std::size_t dot = text.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view fraction = text.substr(dot + 1);
        if (fraction.find_first_not_of('0') != std::string_view::npos)
            return std::nullopt;
        text = text.substr(0, dot);
    }
    if (text.empty())
        return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must reach the end, which refuses "170x", and the upper bound is what fareRows() can
    // narrow to qint16 without loss.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return value;
}

} // namespace GtfsFares
