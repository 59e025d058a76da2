/*
 * Hands out numbers in three passes over the routes: numbers below 10000 with their variants, then
 * five-digit ones, then the free numbers. The passes share the set of numbers taken, and their
 * order is the priority: a later pass gets only what the earlier ones left.
 */
#include "gtfs/FileNumbers.h"

#include <map>
#include <set>

namespace FileNumbers {

namespace {

constexpr int MaxNumber = 99999;
constexpr int VariantStep = 10000;
constexpr int MaxVariants = 10; // the fifth digit

} // namespace

std::vector<Numbered> assign(const std::vector<Route>& routes)
{
    std::vector<Numbered> out(routes.size());
    std::set<int> taken;
    // variants[r][v]: the direction of route r's v-th variant.
    std::vector<std::vector<int>> variants(routes.size());
    for (std::size_t r = 0; r < routes.size(); ++r) {
        for (int d = 0; d < 2; ++d) {
            if (routes[r].runs[d])
                variants[r].push_back(d);
        }
    }

    std::map<int, int> routesWithNumber; // n -> routes numbered n so far
    for (std::size_t r = 0; r < routes.size(); ++r) {
        const std::optional<int> n = routes[r].nameNumber;
        // A route without trips is skipped before it is counted, so it uses up no place among the
        // routes of its number.
        if (!n || *n < 0 || *n >= VariantStep || variants[r].empty())
            continue;
        const int k = routesWithNumber[*n]++;
        for (std::size_t v = 0; v < variants[r].size(); ++v) {
            // A route reserves two slots even when it runs one way: the second route 12, running
            // only in direction 1, has k = 1, v = 0, so slot 2 and number 20012.
            const int slot = 2 * k + int(v);
            if (slot >= MaxVariants)
                break;
            const int number = *n + VariantStep * slot;
            const int d = variants[r][v];
            out[r].number[std::size_t(d)] = number;
            taken.insert(number);
            if (k > 0)
                out[r].why[std::size_t(d)] =
                    QStringLiteral("番号 %1 の %2 番目の系統").arg(*n).arg(k + 1);
            else if (v > 0)
                out[r].why[std::size_t(d)] = QStringLiteral("%1 の逆方向").arg(*n);
        }
    }
    for (std::size_t r = 0; r < routes.size(); ++r) {
        const std::optional<int> n = routes[r].nameNumber;
        if (!n || *n < VariantStep || *n > MaxNumber || variants[r].empty())
            continue;
        // When the number is taken the route stays at -1 here and the last pass serves it.
        if (taken.insert(*n).second)
            out[r].number[std::size_t(variants[r].front())] = *n;
    }
    int next = 1;
    for (std::size_t r = 0; r < routes.size(); ++r) {
        for (const int d : variants[r]) {
            if (out[r].number[std::size_t(d)] >= 0)
                continue;
            // Numbers are never given back, so the search goes on from where it stood.
            while (next <= MaxNumber && taken.count(next))
                ++next;
            if (next > MaxNumber)
                break; // a hundred thousand files: the rest stay without a number
            out[r].number[std::size_t(d)] = next;
            taken.insert(next);
            const std::optional<int> n = routes[r].nameNumber;
            out[r].why[std::size_t(d)] =
                !n ? QStringLiteral("名前に番号がないため空き番号")
                   : QStringLiteral("番号 %1 が使えないため空き番号").arg(*n);
        }
    }
    return out;
}

} // namespace FileNumbers
