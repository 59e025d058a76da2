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
constexpr int MaxTickets = RouteRow::FareCells;

// The rules of fare_rules.txt that can apply to the routes being converted. The caller
// numbers routes, zones and fares (from 0); -1 stands for a field the rule leaves empty,
// which matches every route or zone. Rules naming zones through contains_id, which a
// table of origin and destination cannot express, are not added at all.
class Rules
{
public:
    // Numbers up to this many routes and zones fit a rule's key.
    static constexpr int MaxRoutes = (1 << 20) - 2;
    static constexpr int MaxZones = (1 << 22) - 2;

    // Rules are added in the file's order; the first of equal ones wins.
    void add(int fare, int route, int origin, int destination);
    // Makes the rules added ready to look up; add() after it is not allowed.
    void finish();

    // The fare of the most specific rule for the pair on the route: both zones named
    // over one over none, and within that a rule of the route over one for all routes;
    // -1 when none applies.
    int fare(int route, int origin, int destination) const;

    std::size_t size() const { return m_rules.size(); }

private:
    static quint64 key(int route, int origin, int destination);

    // Sorted by key once all are in: cheaper than a hash table for the hundreds of
    // thousands of rules a city's feed has.
    std::vector<std::pair<quint64, int>> m_rules;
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
