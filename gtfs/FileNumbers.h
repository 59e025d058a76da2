#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The file numbers of a whole feed's conversion: every direction of every route gets a
// number of its own, 0 to 99999 (five digits on the entry face), never one another file
// has. The rule, in the order it is applied:
//   1. A route's directions that have trips are its variants, direction 0 first: a route
//      running in one direction only has one variant, whichever direction that is.
//   2. Routes whose names carry a number n below 10000 (the first number of the short
//      name, else the number the long name starts with) are taken in the feed's order; the
//      k-th route with the number n (k from 0) gives its variant v (0 or 1) the number
//      n + 10000 * (2k + v): route 12 is 12 one way and 10012 the other, a second route
//      12 is 20012 and 30012, up to a fifth one (80012, 90012).
//   3. A route whose number is 10000 or more keeps it for its first variant when no file
//      has it yet.
//   4. Every variant still without a number (no number in its names, a sixth route of one
//      number, a second variant of a five-digit one, a number taken) takes the lowest
//      number from 1 up that no file has, in the feed's order.
namespace FileNumbers {

struct Route
{
    std::optional<int> nameNumber; // the number in the route's names, if any
    bool runs[2] = {false, false}; // whether the direction has trips
};

struct Numbered
{
    std::array<int, 2> number = {-1, -1}; // per direction; -1 where it has no trips
    // Why a direction's number is not simply the route's own, for the report; empty
    // when it is.
    std::array<QString, 2> why;
};

std::vector<Numbered> assign(const std::vector<Route>& routes);

} // namespace FileNumbers
