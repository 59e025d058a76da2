#include "gtfs/GtfsFares.h"

#include <charconv>
#include <limits>

namespace GtfsFares {

Rules::Rules(std::string routeId)
    : m_routeId(std::move(routeId))
{
}

std::string Rules::key(bool route, const std::string& origin, const std::string& destination)
{
    std::string k;
    k.reserve(origin.size() + destination.size() + 3);
    k += route ? 'R' : '*';
    k += origin;
    k += '\x1f'; // never part of a CSV field a feed would use as an id
    k += destination;
    return k;
}

bool Rules::add(const std::string& fareId, const std::string& routeId, const std::string& origin,
                const std::string& destination, const std::string& contains)
{
    if (!contains.empty())
        return false;
    if (!routeId.empty() && routeId != m_routeId)
        return false;
    ++m_rules;
    m_fareOf.emplace(key(!routeId.empty(), origin, destination), fareId); // first one wins
    return true;
}

void Rules::setPrice(const std::string& fareId, int price)
{
    m_prices.emplace(fareId, price);
}

Rules::Lookup Rules::price(const std::string& origin, const std::string& destination) const
{
    static const std::string any;
    const std::pair<const std::string*, const std::string*> pairs[] = {
        {&origin, &destination}, {&origin, &any}, {&any, &destination}, {&any, &any}};
    for (const auto& [o, d] : pairs) {
        for (const bool route : {true, false}) {
            const auto it = m_fareOf.find(key(route, *o, *d));
            if (it == m_fareOf.end())
                continue;
            Lookup found;
            found.fareId = it->second;
            const auto price = m_prices.find(it->second);
            if (price != m_prices.end())
                found.price = price->second;
            return found;
        }
    }
    return {};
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
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return value;
}

} // namespace GtfsFares
