#pragma once

#include "route/RouteRow.h"

#include <QString>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Fares of one trip from a feed's fare rules, the ticket numbers they give its stops and
// the fare rows the unit shows.
namespace GtfsFares {

// The fare cells of the unit: one per ticket number.
constexpr int MaxTickets = 24;

// The rules of fare_rules.txt that can apply to one route, with the prices of
// fare_attributes.txt. An empty origin or destination matches every zone.
class Rules
{
public:
    explicit Rules(std::string routeId);

    // A rule naming another route, or naming zones through contains_id (which a fare
    // table of origin and destination cannot express), is left out; false then.
    bool add(const std::string& fareId, const std::string& routeId, const std::string& origin,
             const std::string& destination, const std::string& contains);
    void setPrice(const std::string& fareId, int price);

    struct Lookup
    {
        std::optional<int> price; // none: no rule, or its fare has no price
        std::string fareId;       // the rule's fare when one applies
    };
    // The most specific rule for the pair: both zones named over one over none, and
    // within that a rule of this route over one for all routes; the first in the file
    // among equals.
    Lookup price(const std::string& origin, const std::string& destination) const;

    int ruleCount() const { return m_rules; }

private:
    static std::string key(bool route, const std::string& origin, const std::string& destination);

    std::string m_routeId;
    std::unordered_map<std::string, std::string> m_fareOf; // key -> fare_id
    std::unordered_map<std::string, int> m_prices;
    int m_rules = 0;
};

// fare(i, j), i < j: the fare from stop i to stop j of a trip, stops counted from 0.
class Matrix
{
public:
    explicit Matrix(int stops);
    int stops() const { return m_stops; }
    int fare(int from, int to) const { return m_fares[std::size_t(from * m_stops + to)]; }
    void setFare(int from, int to, int fare) { m_fares[std::size_t(from * m_stops + to)] = fare; }

private:
    int m_stops;
    std::vector<int> m_fares;
};

// Ticket number of every stop: the first stop has 1; a later stop shares its
// predecessor's number when its fares to every stop after it equal the predecessor's
// (so the last stop always shares), else takes the next number.
std::vector<int> ticketNumbers(const Matrix& fares);

// The rows of the fare file: at stop k, value column t holds the fare from the first
// stop of ticket t to stop k when that stop lies before k, else 0 (a dark cell).
std::vector<RouteRow> fareRows(const Matrix& fares, const std::vector<int>& tickets,
                               const std::vector<QString>& names);

// A price of fare_attributes.txt as whole yen that a fare cell holds ("170", "170.0").
std::optional<int> parsePrice(std::string_view text);

} // namespace GtfsFares
