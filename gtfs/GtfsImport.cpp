/*
 * Converts routes of a GTFS feed into the unit's fare, broadcast, stop-name and trip files. One
 * Conversions object carries a run: it reads the routes and trips, numbers the routes, makes a
 * slot for each route direction to convert and counts stop times to choose the slot's trip. Rounds
 * of slots then read the stop times again, with stops, fares and translations, and each finished
 * slot fills its Item and goes to the caller's callback. Tables refer to one another by index into
 * shared vectors and pools, so the order of the steps matters. A table error ends the run, while a
 * problem with one slot becomes that item's reason.
 */
#include "gtfs/GtfsImport.h"

#include "gtfs/FileNumbers.h"
#include "gtfs/GtfsFares.h"
#include "gtfs/GtfsTrip.h"

#include "route/FareFile.h"
#include "route/StopNamesFile.h"
#include "speech/BroadcastFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace GtfsImport {

// With both names given they are joined by a space, so "12" and "駅前線" give "12 駅前線"; with one
// empty the other stands alone, without a stray space.
QString routeTitle(const Route& route)
{
    if (route.shortName.isEmpty())
        return route.longName;
    if (route.longName.isEmpty())
        return route.shortName;
    return route.shortName + QLatin1Char(' ') + route.longName;
}

namespace {

using Row = GtfsFeed::Row;
using GtfsRoute::Conversion;
using GtfsRoute::Stop;

// The unit's fare file holds 301 rows.
constexpr int MaxStops = FareFile::MaxRows;
// The stops of the chosen trips read in one round; more are read in further rounds of the
// second pass, so that a feed of very many long routes stays within its memory.
constexpr qint64 MaxRoundStops = 200000;

// The length is passed because a string_view has no terminating null. Bytes that are not UTF-8
// become U+FFFD here, so code that must refuse them asks Row::isUtf8 first.
QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString quoted(const QString& s)
{
    return QStringLiteral("「%1」").arg(s);
}

// direction_id as a trip's direction: 0, 1, or 0 for a trip that gives none.
int directionOf(std::string_view text)
{
    // The result indexes arrays of two, so any other text, such as "2", must also end up as 0.
    return text == "1" ? 1 : 0;
}

// Strings numbered in the order they first come, each kept once.
class Pool
{
public:
    // Returns -1 for a string that was never added, without adding it.
    int find(std::string_view s) const
    {
        // The map is keyed by std::string, so the view has to be copied into one for the look-up.
        const auto it = m_index.find(std::string(s));
        return it == m_index.end() ? -1 : it->second;
    }
    int add(std::string_view s)
    {
        // The number offered is the count so far, and emplace ignores it when the string is
        // already there. Adding "A", "B", "A" therefore returns 0, 1, 0.
        const auto [it, added] = m_index.emplace(std::string(s), int(m_strings.size()));
        if (added)
            m_strings.push_back(&it->first);
        return it->second;
    }
    const std::string& operator[](int i) const { return *m_strings[std::size_t(i)]; }
    int size() const { return int(m_strings.size()); }

private:
    std::unordered_map<std::string, int> m_index;
    // The pointers lead to the keys inside m_index and survive a rehash. A copied Pool would still
    // point into the original's map, so pools are passed by reference here.
    std::vector<const std::string*> m_strings; // node keys stay where they are
};

// The trips kept: their ids back to back in one block, found through an open-addressing
// table of indices, so that a trip costs little more than its id's bytes.
class TripTable
{
public:
    // Probes from the id's hash until it meets the id or a free slot, and returns what the slot
    // holds, which for a free one is -1.
    int find(std::string_view id) const
    {
        // Before the first add there are no slots, and the mask below would be computed from a
        // size of 0.
        if (m_slots.empty())
            return -1;
        // The mask replaces a modulo and works only because grow() keeps the number of slots a
        // power of two.
        const std::size_t mask = m_slots.size() - 1;
        // The loop has no bound of its own. It ends because add() keeps at least half of the slots
        // free.
        for (std::size_t at = hash(id) & mask;; at = (at + 1) & mask) {
            const int i = m_slots[at];
            if (i < 0 || this->id(i) == id)
                return i;
        }
    }
    // Adds an id that find() did not find.
    int add(std::string_view id)
    {
        // Keeps the table at most half full. With 1024 slots the 512th id still fits (512 * 2 =
        // 1024), and the 513th doubles the table first. It must run before the new id is stored,
        // since grow() places the ids that size() counts.
        if (std::size_t(size() + 1) * 2 > m_slots.size())
            grow();
        const int i = size();
        // An id's start is the arena's length before its bytes are appended. Starts are 32-bit, so
        // the arena must stay below 4 GiB; readTrips checks the total id bytes before it adds.
        m_start.push_back(std::uint32_t(m_arena.size()));
        m_arena.append(id);
        // place() reads the id back through id(i), so its start and bytes must already be stored.
        place(i);
        return i;
    }
    // An id ends where the next one starts, the last at the arena's end. "T1" and "T20" are stored
    // as "T1T20" with starts 0 and 2, so id(1) covers bytes 2 to 5. The view points into the arena
    // and may dangle after a later add().
    std::string_view id(int i) const
    {
        const std::size_t start = m_start[std::size_t(i)];
        const std::size_t end =
            std::size_t(i) + 1 < m_start.size() ? m_start[std::size_t(i) + 1] : m_arena.size();
        return std::string_view(m_arena).substr(start, end - start);
    }
    int size() const { return int(m_start.size()); }
    qint64 idBytes() const { return qint64(m_arena.size()); }

private:
    static std::size_t hash(std::string_view id) { return std::hash<std::string_view>()(id); }
    // Takes the first free slot from the hash on without comparing ids, so the id must not be in
    // the table yet and a slot must be free.
    void place(int i)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = hash(id(i)) & mask;
        while (m_slots[at] >= 0)
            at = (at + 1) & mask;
        m_slots[at] = i;
    }
    void grow()
    {
        // Begins at 1024 and doubles, which keeps the size a power of two. The old positions are
        // dropped because the mask has changed, and the ids are placed anew from the arena.
        m_slots.assign(std::max<std::size_t>(1024, m_slots.size() * 2), -1);
        for (int i = 0; i < size(); ++i)
            place(i);
    }

    std::string m_arena;
    std::vector<std::uint32_t> m_start;
    std::vector<int> m_slots;
};

// What one kept trip needs until its route's trip is chosen.
struct TripRecord
{
    // A key, not an index into m_slots: route 3 in direction 1 gives 7, and 7 % 2 gives the
    // direction back. countStopTimes maps the key to the slot being converted.
    int slot;      // route * 2 + direction
    int headsign;  // into the headsign pool
    int line;      // of trips.txt
    int stops = 0; // stop times counted in the first pass
};

// What the conversion needs to know of a route beyond the public Route. It sits at the same index
// as the route in m_out.routes.
struct RouteRecord
{
    bool wanted = false;
    // Checked only when the route is converted, so bad bytes in one route's name do not stop the
    // others.
    bool namesUtf8 = true;
    int line = 0;
};

// One direction of one route being converted.
struct Slot
{
    int route = 0;
    int direction = 0;
    // Index into m_trips and m_tripRecords, -1 until countStopTimes has chosen.
    int trip = -1; // the chosen trip
    int tripsConsidered = 0;
    std::vector<std::pair<qint64, int>> stops; // stop_sequence, stop (pool index)
    // The arrival and departure (seconds, -1 for none) at each stop_sequence, for the trip
    // file; sorted with the stops, so that times[k] is the time of stops[k].
    std::vector<std::pair<qint64, std::array<qint32, 2>>> times;
    // Once this is set the slot is skipped by the later steps, and finish() copies the text to the
    // item.
    QString reason;
};

// One stop of the current round, at the index its stop_id has in m_stopIds. It starts as not
// found, and convert() refuses a trip with a stop that stayed so.
struct StopRecord
{
    bool found = false;
    bool utf8 = true;
    int line = 0;
    // Index into m_zones, which like m_stopIds starts afresh with each round.
    int zone = -1;                                              // -1: none given
    double latitude = std::numeric_limits<double>::quiet_NaN(); // NaN: none given
    double longitude = std::numeric_limits<double>::quiet_NaN();
    QString feedName;
    GtfsRoute::StopName name;
};

// ja-Hrkt readings and English names from translations.txt, in either of its forms: the
// GTFS one (table_name, field_name, language, translation, record_id or field_value) and the
// older GTFS-JP one (trans_id, the text itself; lang; translation). Only those of the
// records and texts being converted are kept.
class Readings
{
public:
    Readings(const std::unordered_set<std::string>& records,
             const std::unordered_set<std::string>& texts)
        : m_records(records)
        , m_texts(texts)
    {
    }

    // Keeps the first translation for each key, as emplace leaves an existing entry alone. The row
    // indices below follow the order of this column list.
    bool read(const GtfsFeed& feed, QString* error)
    {
        return feed.readTable(
            "translations.txt",
            {{"table_name", false},
             {"field_name", false},
             {"language", false},
             {"translation", false},
             {"record_id", false},
             {"field_value", false},
             {"trans_id", false},
             {"lang", false}},
            [this](const Row& row, QString*) {
                // An empty or undecodable translation is dropped rather than stored, so find() can
                // still fall through to another entry or to none.
                const std::string_view translation = row[3];
                if (translation.empty() || !row.isUtf8(3))
                    return true;
                // The form is decided row by row: a trans_id marks the older one, whose key is
                // just the language and the text, as it names neither table nor field.
                if (!row[6].empty()) {
                    const std::string text(row[6]);
                    if (isKept(row[7]) && m_texts.count(text))
                        m_byText.emplace(std::string(row[7]) + '\x1f' + text, qs(translation));
                    return true;
                }
                if (!isKept(row[2]))
                    return true;
                // The parts are joined by the control character 0x1F, so that neighbouring parts
                // do not run together. find() builds its prefix in the same order, and the two
                // must change together.
                const std::string field = std::string(row[2]) + '\x1f' + std::string(row[0]) +
                                          '\x1f' + std::string(row[1]);
                // A record_id takes precedence: a row that has one is filed under the record alone
                // and its field_value is ignored.
                if (!row[4].empty()) {
                    // The set holds table and id joined in the same way, for example "stops", 0x1F
                    // and the stop_id; convertRound fills it.
                    if (m_records.count(std::string(row[0]) + '\x1f' + std::string(row[4])))
                        m_byRecord.emplace(field + '\x1f' + std::string(row[4]), qs(translation));
                } else if (!row[5].empty() && m_texts.count(std::string(row[5]))) {
                    m_byValue.emplace(field + '\x1f' + std::string(row[5]), qs(translation));
                }
                return true;
            },
            error);
    }

    // The reading (or, with language "en", the English name) of one field of one record,
    // found by the record's id or by its text.
    QString find(const char* table, const char* field, const std::string& recordId,
                 const std::string& text, const char* language = Reading) const
    {
        // Tries the record's own translation first, then one for the same text in that table and
        // field, then the older form's text. An empty record id or text matches nothing, since
        // read() files no row under an empty one, so a caller may pass an empty id to search by
        // text alone.
        const std::string prefix = std::string(language) + '\x1f' + table + '\x1f' + field + '\x1f';
        if (const auto it = m_byRecord.find(prefix + recordId); it != m_byRecord.end())
            return it->second;
        if (const auto it = m_byValue.find(prefix + text); it != m_byValue.end())
            return it->second;
        if (const auto it = m_byText.find(std::string(language) + '\x1f' + text);
            it != m_byText.end())
            return it->second;
        return {};
    }

    static constexpr const char* Reading = "ja-Hrkt";
    static constexpr const char* English = "en";

private:
    static bool isKept(std::string_view language)
    {
        return language == Reading || language == English;
    }

    // Both sets are held by reference and must outlive this object; convertRound keeps them in the
    // same scope.
    const std::unordered_set<std::string>& m_records;
    const std::unordered_set<std::string>& m_texts;
    std::unordered_map<std::string, QString> m_byRecord;
    std::unordered_map<std::string, QString> m_byValue;
    std::unordered_map<std::string, QString> m_byText;
};

// A coordinate of stops.txt in decimal degrees; NaN for an empty field or another text
// (the trip file is then left out, the route converted all the same).
double degrees(std::string_view text)
{
    double value = 0;
    // The number must reach the end of the field: "35.68" is taken, but "35.68N" stops at the N
    // and gives NaN.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

// Why a stop_sequence is no use, or empty when it is one: a whole number from 0 up that
// fits 32 bits.
QString sequenceProblem(std::string_view text, qint64* value)
{
    // On a failed parse *value keeps what the caller put there, so it is of use only when the
    // returned text is empty.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    // Tells a number that is too large from a text that is no number. "99999999999999999999"
    // overflows 64 bits and "3000000000" parses but passes INT32_MAX; both are all digits and are
    // reported as too large.
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    if (digits && (ec == std::errc::result_out_of_range || *value > INT32_MAX))
        return QStringLiteral("stop_sequence%1が大きすぎます（%2 まで）")
            .arg(quoted(qs(text)))
            .arg(INT32_MAX);
    // Catches "1.5", where parsing stops at the point, as well as plain words and the empty field.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return QStringLiteral("stop_sequence%1が整数ではありません").arg(quoted(qs(text)));
    // "-1" parses to its end and so gets this message rather than the one above.
    if (*value < 0)
        return QStringLiteral("stop_sequence%1が負の値です").arg(quoted(qs(text)));
    return {};
}

QString notUtf8(const QString& table, int line, const char* column)
{
    return QStringLiteral("%1 %2 行目: %3 が UTF-8 ではありません（フィードの表は UTF-8 です）")
        .arg(table)
        .arg(line)
        .arg(QLatin1String(column));
}

// The longest prefix of text whose broadcast line stays within the reader's bound.
QString fittingLine(const QString& text, bool* shortened)
{
    // Quotes and the two flags around the text.
    constexpr qsizetype Room = BroadcastFile::MaxLineBytes - 2 - 14;
    // Length is measured in the bytes the file will hold, not in UTF-16 units. A text that cannot
    // be encoded goes back unchanged and is left for the encoder to refuse.
    const std::optional<QByteArray> bytes = FareFile::encodeName(text);
    if (!bytes || bytes->size() <= Room)
        return text;
    *shortened = true;
    QString cut;
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one step, so that the cut never leaves half a character.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        // A character that does not encode by itself is counted as two bytes.
        const qsizetype size = FareFile::encodeName(character).value_or(QByteArray(2, ' ')).size();
        // Stops at the first character that does not fit, even if a shorter one follows: with one
        // byte left, a two-byte kana ends the line. The result is thus a true prefix.
        if (used + size > Room)
            break;
        used += size;
        cut += character;
        i += length;
    }
    return cut;
}

// The state of one run. The feed, the request and the callback are held by reference and must
// outlive it. run() moves the outcome out, so an object serves for one run only.
class Conversions
{
public:
    Conversions(GtfsFeed& feed, const Request& request, const OnConverted& onConverted)
        : m_feed(feed)
        , m_request(request)
        , m_onConverted(onConverted)
    {
    }

    Outcome run();

private:
    bool readFeedInfo();
    bool readRoutes();
    bool chooseRoute();
    bool readTrips();
    void number();
    bool makeSlots();
    bool countStopTimes();
    bool convertRound(std::size_t first, std::size_t end);
    bool readChosenStopTimes(std::size_t first, std::size_t end);
    bool readStops(std::vector<StopRecord>& stops);
    bool readFares(std::size_t first, std::size_t end, GtfsFares::Rules& rules,
                   std::vector<std::optional<int>>& prices,
                   std::unordered_map<int, QString>& badPrices, Pool& fares);
    void finish(Slot& slot, const std::vector<StopRecord>& stops, const GtfsFares::Rules& rules,
                const std::vector<std::optional<int>>& prices,
                const std::unordered_map<int, QString>& badPrices, const Pool& fareIds,
                const Readings& readings);
    QString convert(Slot& slot, const std::vector<StopRecord>& stops, const GtfsFares::Rules& rules,
                    const std::vector<std::optional<int>>& prices,
                    const std::unordered_map<int, QString>& badPrices, const Pool& fareIds,
                    const Readings& readings, Conversion& out);
    // Later rounds read the same tables again, so a name already listed is not listed twice.
    void addTable(const char* name)
    {
        const QString table = QLatin1String(name);
        if (!m_out.tablesRead.contains(table))
            m_out.tablesRead << table;
    }
    void reportProgress();
    // Returns false so that a step can end with "return fail(...)". The feed's flag is asked here
    // because a cancelled read arrives as an ordinary table error.
    bool fail(const QString& error)
    {
        m_out.error = error;
        m_out.cancelled = m_feed.cancelled();
        return false;
    }

    GtfsFeed& m_feed;
    const Request& m_request;
    const OnConverted& m_onConverted;
    Outcome m_out;

    // Maps a route_id to the index shared by m_out.routes, m_routeRecords, m_numbers and
    // m_numbering.
    std::unordered_map<std::string, int> m_routeIndex;
    std::vector<RouteRecord> m_routeRecords;
    int m_chosenRoute = -1; // with a route asked for
    TripTable m_trips;
    // Parallel to m_trips: the record of trip i is at index i.
    std::vector<TripRecord> m_tripRecords;
    Pool m_headsigns;
    // Parallel to m_headsigns: whether each distinct headsign was valid UTF-8.
    std::vector<bool> m_headsignUtf8;
    QString m_namedTripRoute; // the route of the trip asked for, when it is another one
    // File numbers by route and direction, filled by number(). A negative one means that none was
    // free.
    std::vector<std::array<int, 2>> m_numbers;
    std::vector<std::array<QString, 2>> m_numbering;
    std::vector<Slot> m_slots;           // being converted, in the order of items
    // Differs from the slot's own index once a route without trips has been given an item but no
    // slot.
    std::vector<std::size_t> m_slotItem; // the item of each slot
    Pool m_stopIds;
    Pool m_zones;
    // Kept at 1 or more, as reportProgress divides by it.
    qint64 m_plannedBytes = 1;
};

// Both tables are optional here: a missing one leaves its fields empty and is no error, while one
// that is present but unreadable ends the run.
bool Conversions::readFeedInfo()
{
    FeedInfo& info = m_out.feed;
    QString error;
    if (m_feed.hasTable("feed_info.txt")) {
        bool first = true;
        if (!m_feed.readTable(
                "feed_info.txt",
                {{"feed_publisher_name", false},
                 {"feed_publisher_url", false},
                 {"feed_version", false},
                 {"feed_start_date", false},
                 {"feed_end_date", false},
                 {"feed_license", false}},
                [&](const Row& row, QString*) {
                    // Only the first row counts. The callback still returns true for the rest,
                    // because false would mean stopping with an error.
                    if (first) {
                        info = FeedInfo{row.text(0), row.text(1), row.text(2), row.text(3),
                                        row.text(4), row.text(5), {}};
                        first = false;
                    }
                    return true;
                },
                &error))
            return fail(error);
        addTable("feed_info.txt");
    }
    if (m_feed.hasTable("agency.txt")) {
        if (!m_feed.readTable(
                "agency.txt", {{"agency_name", false}, {"agency_url", false}},
                [&](const Row& row, QString*) {
                    // The list is capped at 100 names, and rows without a name are passed over.
                    if (info.agencies.size() < 100 && !row[0].empty())
                        info.agencies
                            << (row[1].empty()
                                    ? row.text(0)
                                    : QStringLiteral("%1（%2）").arg(row.text(0), row.text(1)));
                    return true;
                },
                &error))
            return fail(error);
        addTable("agency.txt");
    }
    return true;
}

// Fills the route list in file order. A route's position there is its identity for the rest of the
// run, so nothing may reorder or remove routes afterwards.
bool Conversions::readRoutes()
{
    QString error;
    const bool ok = m_feed.readTable(
        "routes.txt", {{"route_id"}, {"route_short_name", false}, {"route_long_name", false}},
        [&](const Row& row, QString* rowError) {
            // The index offered is the position the route is about to get, which is right only
            // because a repeated route_id returns before anything is pushed.
            if (!m_routeIndex.emplace(std::string(row[0]), int(m_out.routes.size())).second)
                return true; // the first of a route_id given twice
            if (int(m_out.routes.size()) >= MaxRoutes) {
                *rowError = QStringLiteral("系統が %1 を超えています").arg(MaxRoutes);
                return false;
            }
            // Route and record are pushed together to keep both vectors parallel. The trip counts
            // start at 0 and are filled by readTrips.
            m_out.routes.push_back(Route{row.text(0), row.text(1), row.text(2), {0, 0}});
            m_routeRecords.push_back(
                RouteRecord{false, row.isUtf8(1) && row.isUtf8(2), int(row.line())});
            return true;
        },
        &error);
    if (!ok)
        return fail(error);
    addTable("routes.txt");
    return true;
}

// Marks the routes whose trips are worth keeping, so it must run between readRoutes and readTrips.
bool Conversions::chooseRoute()
{
    // Without a named route, the "only" list picks the routes, and an empty list means all of
    // them. Its directions are applied later, in makeSlots.
    if (m_request.route.isEmpty()) {
        std::unordered_set<std::string> only;
        for (const auto& [id, direction] : m_request.only)
            only.insert(id.toStdString());
        for (std::size_t r = 0; r < m_out.routes.size(); ++r)
            m_routeRecords[r].wanted =
                only.empty() || only.count(m_out.routes[r].id.toStdString()) > 0;
        return true;
    }
    const QString& wanted = m_request.route;
    // A route_id wins over a route_short_name: if "5" is the id of one route and the short name of
    // another, the first is taken.
    if (const auto it = m_routeIndex.find(wanted.toStdString()); it != m_routeIndex.end()) {
        m_chosenRoute = it->second;
    } else {
        // A short name need not be unique, so the matches are collected, and more than one is
        // refused with the ids to choose from.
        std::vector<int> byShortName;
        for (std::size_t r = 0; r < m_out.routes.size(); ++r) {
            if (m_out.routes[r].shortName == wanted)
                byShortName.push_back(int(r));
        }
        if (byShortName.empty())
            return fail(QStringLiteral("routes.txt に系統%1がありません（route_id でも "
                                       "route_short_name でもありません。hy3 gtfs FEED --list "
                                       "で一覧を見られます）")
                            .arg(quoted(wanted)));
        if (byShortName.size() > 1) {
            QStringList ids;
            for (const int r : byShortName)
                ids << m_out.routes[std::size_t(r)].id;
            return fail(QStringLiteral("route_short_name%1の系統が %2 つあります（route_id %3）: "
                                       "route_id で選んでください")
                            .arg(quoted(wanted))
                            .arg(byShortName.size())
                            .arg(ids.join(QStringLiteral("、"))));
        }
        m_chosenRoute = byShortName.front();
    }
    m_routeRecords[std::size_t(m_chosenRoute)].wanted = true;
    return true;
}

// Counts the trips of each known route but keeps ids and records just for the wanted ones, which
// bounds memory by the selection and not by the feed.
bool Conversions::readTrips()
{
    const std::string wantedTrip = m_request.trip.toStdString();
    // A trip id in the request has an effect only together with a route.
    const bool oneTrip = m_chosenRoute >= 0 && !wantedTrip.empty();
    QString error;
    std::string key;
    const bool ok = m_feed.readTable(
        "trips.txt", {{"route_id"}, {"trip_id"}, {"direction_id", false}, {"trip_headsign", false}},
        [&](const Row& row, QString* rowError) {
            // One string is reused as the key for the whole table, which spares an allocation for
            // most rows.
            key.assign(row[0]);
            const auto route = m_routeIndex.find(key);
            // Noted before any filter, so that makeSlots can say which route the trip belongs to
            // when it is not the chosen one.
            if (oneTrip && row[1] == wantedTrip && m_namedTripRoute.isNull())
                m_namedTripRoute = row.text(0);
            if (route == m_routeIndex.end())
                return true;
            const int r = route->second;
            const int direction = directionOf(row[2]);
            // Counted ahead of the filters below: number() needs to know which directions of every
            // route have trips, also for routes that are not converted.
            ++m_out.routes[std::size_t(r)].trips[direction];
            if (!m_routeRecords[std::size_t(r)].wanted)
                return true;
            if (oneTrip && row[1] != wantedTrip)
                return true;
            if (m_trips.find(row[1]) >= 0)
                return true; // the first of a trip_id given twice
            // Checked before the add, with the new id's length included, so neither bound is ever
            // passed.
            if (m_trips.size() >= MaxTrips ||
                m_trips.idBytes() + qint64(row[1].size()) > MaxTripIdBytes) {
                *rowError =
                    QStringLiteral("取り込む系統の便が多すぎます（%1 便、trip_id は合わせて "
                                   "%2 バイトまで）")
                        .arg(MaxTrips)
                        .arg(MaxTripIdBytes);
                return false;
            }
            m_trips.add(row[1]);
            // The pool returns an index equal to the number of flags just when the headsign is
            // new. With two headsigns known a third gets 2, which matches the two flags, and its
            // own flag is pushed; a repeated one gets 0 or 1 and adds nothing.
            const int headsign = m_headsigns.add(row[3]);
            if (headsign == int(m_headsignUtf8.size()))
                m_headsignUtf8.push_back(row.isUtf8(3));
            // Must follow m_trips.add in the same row, so that record and trip share their index.
            m_tripRecords.push_back(TripRecord{r * 2 + direction, headsign, int(row.line())});
            return true;
        },
        &error);
    if (!ok)
        return fail(error);
    addTable("trips.txt");
    return true;
}

// All routes of the feed take part, not only the wanted ones, so a route's file number does not
// change with the selection. It needs the trip counts and thus runs after readTrips. The results
// are later read by route index, so they must be in the order passed in.
void Conversions::number()
{
    std::vector<FileNumbers::Route> routes;
    for (const Route& route : m_out.routes)
        routes.push_back(FileNumbers::Route{GtfsRoute::routeNumber(route.shortName, route.longName),
                                            {route.trips[0] > 0, route.trips[1] > 0}});
    const std::vector<FileNumbers::Numbered> numbered = FileNumbers::assign(routes);
    for (const FileNumbers::Numbered& n : numbered) {
        m_numbers.push_back(n.number);
        m_numbering.push_back(n.why);
    }
}

bool Conversions::makeSlots()
{
    // Adds an item and its slot together. The item's index is taken before the push, while it
    // still equals the list's size. A route chosen by name gets its number in convert() instead.
    const auto addSlot = [&](int r, int d) {
        Item item;
        item.route = r;
        item.direction = d;
        item.trips = m_out.routes[std::size_t(r)].trips[d];
        if (m_chosenRoute < 0) {
            item.number = m_numbers[std::size_t(r)][std::size_t(d)];
            item.numbering = m_numbering[std::size_t(r)][std::size_t(d)];
        }
        m_slotItem.push_back(m_out.items.size());
        m_out.items.push_back(item);
        m_slots.push_back(Slot{r, d, -1, 0, {}, {}, {}});
    };

    if (m_chosenRoute >= 0) {
        const Route& route = m_out.routes[std::size_t(m_chosenRoute)];
        if (!m_request.trip.isEmpty()) {
            // readTrips kept nothing but the trip asked for, so an empty table means that it was
            // not found under this route.
            if (m_trips.size() == 0)
                return fail(
                    m_namedTripRoute.isNull()
                        ? QStringLiteral("trips.txt に便%1がありません").arg(quoted(m_request.trip))
                        : QStringLiteral("便%1は系統 %2 のもので、系統 %3 のものではありません")
                              .arg(quoted(m_request.trip), m_namedTripRoute, route.id));
            // The trip's own direction is used, whatever direction the request names.
            addSlot(m_chosenRoute, m_tripRecords.front().slot % 2);
            return true;
        }
        // Without a direction in the request 0 is taken, unless just direction 1 has trips. A
        // direction that was asked for is never swapped for the other.
        int direction = m_request.direction.value_or(0);
        if (!m_request.direction && route.trips[0] == 0 && route.trips[1] > 0)
            direction = 1;
        if (route.trips[direction] == 0) {
            if (route.trips[0] == 0 && route.trips[1] == 0)
                return fail(QStringLiteral("系統 %1 には便がありません").arg(route.id));
            return fail(QStringLiteral("系統 %1 の方向 %2 には便がありません（方向 0: %3 便、"
                                       "方向 1: %4 便）")
                            .arg(route.id)
                            .arg(direction)
                            .arg(route.trips[0])
                            .arg(route.trips[1]));
        }
        addSlot(m_chosenRoute, direction);
        return true;
    }

    // Entries are the route_id, 0x1F and the digit of the direction, so one direction of a route
    // can be chosen without the other.
    std::unordered_set<std::string> only;
    for (const auto& [id, direction] : m_request.only)
        only.insert(id.toStdString() + '\x1f' + char('0' + direction));
    for (std::size_t r = 0; r < m_out.routes.size(); ++r) {
        if (!m_routeRecords[r].wanted)
            continue;
        const Route& route = m_out.routes[r];
        // Such a route gets an item with a reason but no slot, and only when everything is
        // converted; with a selection it is passed over silently.
        if (route.trips[0] == 0 && route.trips[1] == 0) {
            if (only.empty()) {
                Item item;
                item.route = int(r);
                item.reason = QStringLiteral("便がありません");
                m_out.items.push_back(item);
            }
            continue;
        }
        for (int d = 0; d < 2; ++d) {
            if (route.trips[d] > 0 &&
                (only.empty() || only.count(route.id.toStdString() + '\x1f' + char('0' + d))))
                addSlot(int(r), d);
        }
    }
    return true;
}

// First pass over the stop times. It holds one counter per kept trip and no stops, which is what
// lets the second pass store the chosen trips alone.
bool Conversions::countStopTimes()
{
    QString error;
    std::string last;
    int lastTrip = -1;
    const bool ok = m_feed.readTable(
        "stop_times.txt", {{"trip_id"}, {"stop_id"}, {"stop_sequence"}},
        [&](const Row& row, QString*) {
            // Stop times come grouped by trip: one look-up per trip, not per stop.
            if (row[0] != last) {
                // Rows that are not grouped are still counted correctly, at the price of more
                // look-ups.
                last.assign(row[0]);
                lastTrip = m_trips.find(last);
            }
            if (lastTrip >= 0)
                ++m_tripRecords[std::size_t(lastTrip)].stops;
            return true;
        },
        &error);
    if (!ok)
        return fail(error);

    // The trip with the most stops; among equals the smallest trip_id.
    std::unordered_map<int, std::size_t> slotOf; // route * 2 + direction -> slot
    for (std::size_t s = 0; s < m_slots.size(); ++s)
        slotOf.emplace(m_slots[s].route * 2 + m_slots[s].direction, s);
    for (int t = 0; t < m_trips.size(); ++t) {
        const auto it = slotOf.find(m_tripRecords[std::size_t(t)].slot);
        // A kept trip may run in a direction that was not selected; it then has no slot.
        if (it == slotOf.end())
            continue;
        Slot& slot = m_slots[it->second];
        ++slot.tripsConsidered;
        const int stops = m_tripRecords[std::size_t(t)].stops;
        const int best = slot.trip < 0 ? -1 : m_tripRecords[std::size_t(slot.trip)].stops;
        // The comparison is by bytes, so "T10" comes before "T9". It makes the choice independent
        // of the order of rows in trips.txt.
        if (slot.trip < 0 || stops > best ||
            (stops == best && m_trips.id(t) < m_trips.id(slot.trip)))
            slot.trip = t;
    }
    for (Slot& slot : m_slots) {
        // makeSlots goes by the counts, which include rows with a repeated trip_id. A direction
        // whose ids were all taken by earlier rows of other directions ends up here without a kept
        // trip.
        if (slot.trip < 0) {
            slot.reason = QStringLiteral("便がありません");
            continue;
        }
        const QString trip = qs(m_trips.id(slot.trip));
        const int count = m_tripRecords[std::size_t(slot.trip)].stops;
        // Refusing here, from the count alone, means the second pass never stores the stops of a
        // trip that could not be written.
        if (count > MaxStops)
            slot.reason =
                QStringLiteral("便 %1 の停留所は %2 か所です。運賃データは %3 か所までです")
                    .arg(trip)
                    .arg(count)
                    .arg(MaxStops);
        else if (count < 2)
            slot.reason = QStringLiteral("便 %1 の停車は %2 回です。系統には 2 か所以上の停留所が"
                                         "要ります")
                              .arg(trip)
                              .arg(count);
    }
    return true;
}

// Second pass over the stop times, for the slots from first up to but not including end. It also
// numbers the round's stops in m_stopIds, which readStops relies on.
bool Conversions::readChosenStopTimes(std::size_t first, std::size_t end)
{
    // The keys are views into the arena of m_trips, which stays valid because no trip is added
    // after readTrips.
    std::unordered_map<std::string_view, std::size_t> chosen; // trip_id -> slot
    for (std::size_t s = first; s < end; ++s) {
        if (m_slots[s].reason.isEmpty())
            chosen.emplace(m_trips.id(m_slots[s].trip), s);
    }
    QString error;
    std::string last;
    // Points into m_slots, which no longer grows once makeSlots is done.
    Slot* lastSlot = nullptr;
    const bool ok = m_feed.readTable(
        "stop_times.txt",
        {{"trip_id"},
         {"stop_id"},
         {"stop_sequence"},
         {"arrival_time", false},
         {"departure_time", false}},
        [&](const Row& row, QString*) {
            if (row[0] != last) {
                last.assign(row[0]);
                const auto it = chosen.find(last);
                lastSlot = it == chosen.end() ? nullptr : &m_slots[it->second];
            }
            // Skips other trips, and also the remaining rows of a trip whose sequence has already
            // proved unusable.
            if (!lastSlot || !lastSlot->reason.isEmpty())
                return true;
            qint64 sequence = 0;
            const QString problem = sequenceProblem(row[2], &sequence);
            if (!problem.isEmpty()) {
                lastSlot->reason =
                    QStringLiteral("stop_times.txt %1 行目: %2").arg(row.line()).arg(problem);
                lastSlot->stops.clear();
                lastSlot->times.clear();
                return true;
            }
            // A stop served twice, as on a loop line, keeps one index and simply appears twice in
            // the list.
            lastSlot->stops.emplace_back(sequence, m_stopIds.add(row[1]));
            // -1 stands for a missing or unreadable time, since 0 is a valid one: midnight.
            lastSlot->times.push_back(
                {sequence,
                 {GtfsTrip::seconds(row[3]).value_or(-1), GtfsTrip::seconds(row[4]).value_or(-1)}});
            return true;
        },
        &error);
    if (!ok)
        return fail(error);
    addTable("stop_times.txt");
    for (std::size_t s = first; s < end; ++s) {
        Slot& slot = m_slots[s];
        if (!slot.reason.isEmpty())
            continue;
        // Both lists were filled in the same order and are sorted stably by the same key, so index
        // k means the same row in each. Only the order of the numbers counts: 10, 20, 35 is as
        // good as 1, 2, 3.
        std::stable_sort(slot.stops.begin(), slot.stops.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::stable_sort(slot.times.begin(), slot.times.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Equal numbers are neighbours after the sort, so comparing each with the one before finds
        // any repeat. The order of two such stops would be a guess, so the slot is refused.
        for (std::size_t k = 1; k < slot.stops.size(); ++k) {
            if (slot.stops[k].first == slot.stops[k - 1].first) {
                slot.reason = QStringLiteral("便 %1 に stop_sequence %2 が 2 回あります")
                                  .arg(qs(m_trips.id(slot.trip)))
                                  .arg(slot.stops[k].first);
                break;
            }
        }
    }
    return true;
}

// Reads the details of the stops collected by readChosenStopTimes, which must have run for this
// round, because the vector is sized by m_stopIds.
bool Conversions::readStops(std::vector<StopRecord>& stops)
{
    stops.assign(std::size_t(m_stopIds.size()), StopRecord{});
    QString error;
    std::string key;
    const bool ok = m_feed.readTable(
        "stops.txt",
        {{"stop_id"}, {"stop_name"}, {"zone_id", false}, {"stop_lat", false}, {"stop_lon", false}},
        [&](const Row& row, QString*) {
            key.assign(row[0]);
            const int stop = m_stopIds.find(key);
            if (stop < 0)
                return true;
            // When a stop_id is given twice the later row overwrites the earlier one, unlike
            // routes and trips, where the first is kept.
            StopRecord& record = stops[std::size_t(stop)];
            record.found = true;
            record.line = int(row.line());
            record.utf8 = row.isUtf8(1);
            record.feedName = row.text(1);
            record.name = GtfsRoute::stopName(record.feedName);
            // Only zones of stops in use enter the pool. readFares depends on that to tell which
            // rules can matter.
            record.zone = row[2].empty() ? -1 : m_zones.add(row[2]);
            record.latitude = degrees(row[3]);
            record.longitude = degrees(row[4]);
            return true;
        },
        &error);
    if (!ok)
        return fail(error);
    addTable("stops.txt");
    if (m_zones.size() > GtfsFares::Rules::MaxZones)
        return fail(QStringLiteral("stops.txt のゾーンが多すぎます（%1 まで）")
                        .arg(GtfsFares::Rules::MaxZones));
    return true;
}

// Collects the rules that can apply to this round's routes and zones, then the prices of the fares
// they name. It needs m_zones complete, so it follows readStops.
bool Conversions::readFares(std::size_t first, std::size_t end, GtfsFares::Rules& rules,
                            std::vector<std::optional<int>>& prices,
                            std::unordered_map<int, QString>& badPrices, Pool& fareIds)
{
    std::unordered_set<int> routes;
    for (std::size_t s = first; s < end; ++s)
        routes.insert(m_slots[s].route);
    QString error;
    std::string key;
    bool ok = m_feed.readTable(
        "fare_rules.txt",
        {{"fare_id"},
         {"route_id", false},
         {"origin_id", false},
         {"destination_id", false},
         {"contains_id", false}},
        [&](const Row& row, QString*) {
            if (!row[4].empty())
                return true; // zones through contains_id: not a table of origin and destination
            // Stays -1 for a rule that names no route; a rule for a route outside this round is
            // dropped.
            int route = -1;
            if (!row[1].empty()) {
                key.assign(row[1]);
                const auto it = m_routeIndex.find(key);
                if (it == m_routeIndex.end() || !routes.count(it->second))
                    return true;
                route = it->second;
            }
            // Rules between zones no stop converted lies in cannot apply.
            const int origin = row[2].empty() ? -1 : m_zones.find(row[2]);
            const int destination = row[3].empty() ? -1 : m_zones.find(row[3]);
            // A zone that is not found gives -1, the same value as an empty field. Without this
            // check a rule for a far-off zone would be taken as one that names no zone.
            if ((!row[2].empty() && origin < 0) || (!row[3].empty() && destination < 0))
                return true;
            rules.add(fareIds.add(row[0]), route, origin, destination);
            return true;
        },
        &error);
    if (!ok)
        return fail(error);
    // Follows the last add() and comes before convert() asks for a fare.
    rules.finish();
    // Sized only now, when the rules have fixed the number of fares; fares that no kept rule uses
    // are not in the pool and are skipped below.
    prices.assign(std::size_t(fareIds.size()), std::nullopt);
    ok = m_feed.readTable(
        "fare_attributes.txt", {{"fare_id"}, {"price"}},
        [&](const Row& row, QString*) {
            const int fare = fareIds.find(row[0]);
            // The first row of a fare_id decides, whether its price was good or bad.
            if (fare < 0 || prices[std::size_t(fare)] || badPrices.count(fare))
                return true;
            // An unusable price is kept as text rather than failing the run, because it matters
            // only to a trip that needs this fare; convert() then quotes it.
            if (const auto price = GtfsFares::parsePrice(row[1]))
                prices[std::size_t(fare)] = *price;
            else
                badPrices.emplace(fare, row.text(1));
            return true;
        },
        &error);
    if (!ok)
        return fail(error);
    addTable("fare_rules.txt");
    addTable("fare_attributes.txt");
    return true;
}

// Builds all files of one slot and returns an empty text, or returns the reason it cannot. On a
// refusal "out" may be half filled and must not be used.
QString Conversions::convert(Slot& slot, const std::vector<StopRecord>& records,
                             const GtfsFares::Rules& rules,
                             const std::vector<std::optional<int>>& prices,
                             const std::unordered_map<int, QString>& badPrices, const Pool& fareIds,
                             const Readings& readings, Conversion& out)
{
    const Route& route = m_out.routes[std::size_t(slot.route)];
    const TripRecord& trip = m_tripRecords[std::size_t(slot.trip)];
    out.routeId = route.id;
    out.routeTitle = routeTitle(route);
    out.direction = slot.direction;
    out.tripId = qs(m_trips.id(slot.trip));
    out.tripsConsidered = m_request.trip.isEmpty() ? slot.tripsConsidered : 1;

    if (!m_routeRecords[std::size_t(slot.route)].namesUtf8)
        return notUtf8(QStringLiteral("routes.txt"), m_routeRecords[std::size_t(slot.route)].line,
                       "route_short_name か route_long_name");
    if (!m_headsignUtf8[std::size_t(trip.headsign)])
        return notUtf8(QStringLiteral("trips.txt"), trip.line, "trip_headsign");

    // The stops, every name as the fare file can hold it.
    std::vector<int> zones;
    // zones grows in step with out.stops, so the same index serves both in the fare loop.
    for (const auto& [sequence, stop] : slot.stops) {
        const StopRecord& record = records[std::size_t(stop)];
        const QString id = QString::fromStdString(m_stopIds[stop]);
        if (!record.found)
            return QStringLiteral("便 %1 の停留所 %2（stop_sequence %3）が stops.txt にありません")
                .arg(out.tripId, id)
                .arg(sequence);
        if (!record.utf8)
            return notUtf8(QStringLiteral("stops.txt"), record.line, "stop_name");
        if (!record.name.withoutShiftJis.isEmpty())
            return QStringLiteral(
                       "停留所 %1%2の%3はシフトJISで表せません（運賃データに書けません）")
                .arg(id, quoted(record.name.name), quoted(record.name.withoutShiftJis));
        // The name as the unit can show it and the name as the feed writes it are both kept:
        // translations are looked up by the latter.
        out.stops.push_back(Stop{id, record.name.name, record.feedName, {}});
        zones.push_back(record.zone);
        out.adjustedNames += record.name.adjusted;
        out.wholeNames += record.name.madeWhole;
        out.cleanedTexts += record.name.cleaned;
    }

    // For a route chosen by name the number comes from the request, or else from the route's
    // names, and the numbers assigned to the whole feed are left aside.
    if (m_chosenRoute >= 0) {
        if (m_request.number)
            out.number = *m_request.number;
        else if (const auto n = GtfsRoute::routeNumber(route.shortName, route.longName))
            out.number = *n;
        else
            return QStringLiteral("系統 %1 の名前（route_short_name%2、route_long_name%3）に番号が"
                                  "ありません: --number N で番号を付けてください")
                .arg(route.id, quoted(route.shortName), quoted(route.longName));
    } else {
        out.number = m_numbers[std::size_t(slot.route)][std::size_t(slot.direction)];
        // Every file number was already taken when number() ran.
        if (out.number < 0)
            return QStringLiteral("空いているファイル番号がありません");
    }

    // The fare between every two stops, in the trip's direction.
    const auto zone = [&](int z) {
        return z < 0 ? QStringLiteral("（なし）") : quoted(QString::fromStdString(m_zones[z]));
    };
    const int n = int(out.stops.size());
    GtfsFares::Matrix fares(n);
    // Starts at the largest int so that the first price replaces it. countStopTimes lets no trip
    // with fewer than two stops through, so there is at least one pair to set it.
    out.minFare = std::numeric_limits<int>::max();
    // Visits pairs in travel order only: three stops give (0,1), (0,2) and (1,2). The first pair
    // without a usable fare refuses the whole slot, so a table with gaps is never written.
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const int zi = zones[std::size_t(i)];
            const int zj = zones[std::size_t(j)];
            const int fare = rules.fare(slot.route, zi, zj);
            // Tests whether a price is present, not its value, so a fare of 0 yen counts as a
            // price.
            if (fare >= 0 && prices[std::size_t(fare)]) {
                const int price = *prices[std::size_t(fare)];
                fares.setFare(i, j, price);
                out.minFare = std::min(out.minFare, price);
                out.maxFare = std::max(out.maxFare, price);
                continue;
            }
            const Stop& from = out.stops[std::size_t(i)];
            const Stop& to = out.stops[std::size_t(j)];
            if (fare < 0)
                return QStringLiteral("ゾーン%1からゾーン%2への運賃がありません（停留所 %3%4から"
                                      "停留所 %5%6まで）")
                    .arg(zone(zi), zone(zj), from.id, quoted(from.name), to.id, quoted(to.name));
            // A rule was found but its price was not usable. badPrices tells an unreadable price
            // from a fare that is missing in fare_attributes.txt.
            const auto bad = badPrices.find(fare);
            return QStringLiteral("運賃%1（ゾーン%2からゾーン%3、停留所 %4%5から）の%6")
                .arg(quoted(QString::fromStdString(fareIds[fare])), zone(zi), zone(zj), from.id,
                     quoted(from.name),
                     bad == badPrices.end()
                         ? QStringLiteral("価格が fare_attributes.txt にありません")
                         : QStringLiteral("価格%1は 32767 までの整数の円ではありません")
                               .arg(quoted(bad->second)));
        }
    }
    const std::vector<int> tickets = GtfsFares::ticketNumbers(fares);
    // The last stop's ticket number serves as the count, which relies on the numbers rising along
    // the trip.
    out.tickets = tickets.back();
    if (out.tickets > GtfsFares::MaxTickets) {
        // Finds the first stop that needs one ticket too many, to name it in the message. It
        // relies on the numbers rising by one at a time, so that this value does occur.
        const auto at = std::find(tickets.begin(), tickets.end(), GtfsFares::MaxTickets + 1);
        const Stop& stop = out.stops[std::size_t(at - tickets.begin())];
        return QStringLiteral("便 %1 には整理券番号が %2 個要ります（%3 番目は停留所 %4%5から）: "
                              "運賃表示器の運賃の欄は %6 です")
            .arg(out.tripId)
            .arg(out.tickets)
            .arg(GtfsFares::MaxTickets + 1)
            .arg(stop.id, quoted(stop.name))
            .arg(GtfsFares::MaxTickets);
    }
    std::vector<QString> names;
    for (const Stop& stop : out.stops)
        names.push_back(stop.name);
    out.rows = GtfsFares::fareRows(fares, tickets, names);

    // The broadcast lines, spoken by the readings of translations.txt where it has them.
    std::vector<QString> spoken;
    std::vector<StopNameForms> forms;
    for (Stop& stop : out.stops) {
        // Searched with the feed's own spelling, since that is what the translations refer to and
        // what convertRound put into the set of texts.
        stop.reading =
            GtfsRoute::unitText(readings.find("stops", "stop_name", stop.id.toStdString(),
                                              stop.feedName.toStdString()))
                .text;
        if (!stop.reading.isEmpty())
            ++out.readings;
        // A stop without a reading is announced by its name.
        spoken.push_back(stop.reading.isEmpty() ? stop.name : stop.reading);
        forms.push_back({stop.name, stop.reading,
                         readings.find("stops", "stop_name", stop.id.toStdString(),
                                       stop.feedName.toStdString(), Readings::English)});
    }
    // The stops' kana and English beside the fare file, for the display and the English
    // announcement.
    const std::vector<StopNameForms> named = StopNamesFile::rowsFor(forms);
    out.namedStops = int(named.size());
    // Without any row no file is made, and namesFile stays empty.
    if (!named.empty())
        out.namesFile = StopNamesFile::encode(named);
    out.routeName = GtfsRoute::spokenRouteName(route.shortName, route.longName);
    const std::string routeId = route.id.toStdString();
    // The short name decides when there is one. Its missing reading is not replaced by that of the
    // long name.
    const QString routeReading =
        route.shortName.isEmpty()
            ? readings.find("routes", "route_long_name", routeId, route.longName.toStdString())
            : readings.find("routes", "route_short_name", routeId, route.shortName.toStdString());

    // "大学行き" and "大学" both go to 大学.
    const std::string& headsignBytes = m_headsigns[trip.headsign];
    // "大学行き" loses two characters and "大学行" one. convertRound strips the headsign in the same way
    // to collect its texts; if the two differed, the look-up by stop name below would find
    // nothing.
    QString headsign = GtfsRoute::unitText(QString::fromStdString(headsignBytes)).text.trimmed();
    if (headsign.endsWith(QStringLiteral("行き")))
        headsign.chop(2);
    else if (headsign.endsWith(QStringLiteral("行")))
        headsign.chop(1);
    out.destination = headsign.isEmpty() ? out.stops.back().name : headsign;
    // The last stop stands in when the trip has no headsign.
    QString spokenDestination = spoken.back();
    if (!headsign.isEmpty()) {
        // A headsign is mostly a stop's name, and read as that when it has no reading of
        // its own.
        QString reading =
            readings.find("trips", "trip_headsign", out.tripId.toStdString(), headsignBytes);
        // The record id is left empty on purpose, so that only the text can match.
        if (reading.isEmpty())
            reading = readings.find("stops", "stop_name", std::string(), headsign.toStdString());
        spokenDestination = reading.isEmpty() ? headsign : GtfsRoute::unitText(reading).text;
        // A reading can carry the ending too: "だいがくゆき" becomes "だいがく", in line with the shown
        // destination.
        if (spokenDestination.endsWith(QStringLiteral("ゆき")))
            spokenDestination.chop(2);
    }
    // Every part of a line is a text the unit can carry by now: names, readings and the
    // headsign each went through unitText.
    const GtfsRoute::UnitText spokenRoute =
        GtfsRoute::unitText(routeReading.isEmpty() ? out.routeName : routeReading);
    out.cleanedTexts += spokenRoute.cleaned;
    out.announcements = GtfsRoute::announcements(spokenRoute.text, spokenDestination, spoken);
    for (AnnouncementRow& line : out.announcements)
        line.Text = BroadcastFile::cleanText(line.Text);

    // Both files. A line the broadcast file's reader would refuse as too long is cut to fit.
    const FareFile::Encoded fareFile = FareFile::encode(out.rows);
    if (!fareFile.ok())
        return fareFile.error;
    QString error;
    // Encoded once in full, because the length of a line is known only in its final bytes.
    std::optional<QByteArray> broadcastFile = BroadcastFile::encode(out.announcements, &error);
    if (!broadcastFile)
        return error;
    bool cut = false;
    qsizetype lineStart = 0;
    // Walks the encoded lines beside the announcements, which relies on line k belonging to row k
    // and ending in CR LF. With the first CR at byte 40 the line is 40 bytes long and the next one
    // starts at 42.
    for (std::size_t k = 0; k < out.announcements.size(); ++k) {
        const qsizetype lineEnd = broadcastFile->indexOf("\r\n", lineStart);
        const qsizetype length = lineEnd - lineStart;
        lineStart = lineEnd + 2;
        if (length > BroadcastFile::MaxLineBytes) {
            bool shortened = false;
            out.announcements[k].Text = fittingLine(out.announcements[k].Text, &shortened);
            out.shortenedLines += shortened;
            cut = true;
        }
    }
    // The texts have changed, so the file is encoded again; this happens once, after all cuts.
    if (cut)
        broadcastFile = BroadcastFile::encode(out.announcements, &error);
    if (!broadcastFile)
        return error;
    // Measured after the cuts, on the bytes that would be written.
    if (broadcastFile->size() > BroadcastFile::MaxFileBytes)
        return QStringLiteral(
                   "放送用データが %1 バイトになり、運賃表示器の読める %2 バイトを超えます")
            .arg(broadcastFile->size())
            .arg(BroadcastFile::MaxFileBytes);
    out.fareFile = fareFile.bytes;
    out.broadcastFile = *broadcastFile;

    // The trip file, where the feed gives every stop its place and the trip its times.
    std::vector<GtfsTrip::StopTime> times;
    // out.stops, slot.stops and slot.times share their order, so k picks the same call in each.
    // This is why finish() keeps the slot's lists until convert() is done.
    for (std::size_t k = 0; k < out.stops.size(); ++k) {
        const StopRecord& record = records[std::size_t(slot.stops[k].second)];
        // Turns the -1 of a missing time into no value, while 0 stays midnight.
        const auto time = [](qint32 t) { return t < 0 ? std::nullopt : std::optional<qint32>(t); };
        const std::array<qint32, 2>& at = slot.times[k].second;
        const auto place = [](double d) {
            return std::isnan(d) ? std::nullopt : std::optional<double>(d);
        };
        times.push_back({out.stops[k].name, place(record.latitude), place(record.longitude),
                         time(at[0]), time(at[1])});
    }
    // A refusal here does not fail the slot: the other files are still delivered, and tripProblem
    // says why there is no trip file.
    const Result<std::vector<TripStop>, QString> timetable = GtfsTrip::make(times);
    if (timetable.ok())
        out.tripFile = TripFile::encode(timetable.value());
    else
        out.tripProblem = TripFile::message(timetable.refusal());
    return {};
}

void Conversions::finish(Slot& slot, const std::vector<StopRecord>& stops,
                         const GtfsFares::Rules& rules,
                         const std::vector<std::optional<int>>& prices,
                         const std::unordered_map<int, QString>& badPrices, const Pool& fareIds,
                         const Readings& readings)
{
    // The slot's index is worked out from its address, so the argument must be an element of
    // m_slots itself and not a copy.
    Item& item = m_out.items[m_slotItem[std::size_t(&slot - m_slots.data())]];
    // Set for refused slots as well, so that the item shows which trip was looked at.
    if (slot.trip >= 0) {
        item.tripId = qs(m_trips.id(slot.trip));
        item.stops = m_tripRecords[std::size_t(slot.trip)].stops;
    }
    if (!slot.reason.isEmpty()) {
        item.reason = slot.reason;
        return;
    }
    Conversion conversion;
    // On a refusal the partly filled conversion is dropped on return, and the item keeps the
    // number that makeSlots gave it.
    item.reason = convert(slot, stops, rules, prices, badPrices, fareIds, readings, conversion);
    slot.stops = {};
    if (!item.reason.isEmpty())
        return;
    item.number = conversion.number;
    item.stops = int(conversion.stops.size());
    item.firstStop = conversion.stops.front().name;
    item.lastStop = conversion.stops.back().name;
    item.tickets = conversion.tickets;
    item.minFare = conversion.minFare;
    item.maxFare = conversion.maxFare;
    item.wholeNames = conversion.wholeNames;
    // Handed over slot by slot; the conversion is local, so a long run never holds the files of
    // all routes at once.
    if (m_onConverted)
        m_onConverted(item, conversion);
}

// Each step feeds the next: stop times give the stop ids, stops give the zones and names, zones
// select the fare rules, and names select the translations. The order cannot change.
bool Conversions::convertRound(std::size_t first, std::size_t end)
{
    if (!readChosenStopTimes(first, end))
        return false;
    std::vector<StopRecord> stops;
    if (!readStops(stops))
        return false;
    GtfsFares::Rules rules;
    std::vector<std::optional<int>> prices;
    std::unordered_map<int, QString> badPrices;
    Pool fareIds;
    if (!readFares(first, end, rules, prices, badPrices, fareIds))
        return false;

    // Readings of the records and texts of this round only.
    std::unordered_set<std::string> records;
    std::unordered_set<std::string> texts;
    for (int s = 0; s < m_stopIds.size(); ++s) {
        // Written with the same separator and table name that Readings::read builds from its rows.
        records.insert("stops\x1f" + m_stopIds[s]);
        texts.insert(stops[std::size_t(s)].feedName.toStdString());
    }
    // Refused slots add their texts too; that costs a few entries and changes no result.
    for (std::size_t s = first; s < end; ++s) {
        const Slot& slot = m_slots[s];
        const Route& route = m_out.routes[std::size_t(slot.route)];
        records.insert("routes\x1f" + route.id.toStdString());
        texts.insert(route.shortName.toStdString());
        texts.insert(route.longName.toStdString());
        if (slot.trip >= 0) {
            records.insert("trips\x1f" + std::string(m_trips.id(slot.trip)));
            const std::string& headsign =
                m_headsigns[m_tripRecords[std::size_t(slot.trip)].headsign];
            texts.insert(headsign);
            // A headsign is looked up as a stop's name too, without 行き.
            QString bare = GtfsRoute::unitText(QString::fromStdString(headsign)).text.trimmed();
            // Must match the stripping in convert(), which looks the shortened text up.
            if (bare.endsWith(QStringLiteral("行き")))
                bare.chop(2);
            else if (bare.endsWith(QStringLiteral("行")))
                bare.chop(1);
            texts.insert(bare.toStdString());
        }
    }
    Readings readings(records, texts);
    if (m_feed.hasTable("translations.txt")) {
        QString error;
        if (!readings.read(m_feed, &error))
            return fail(error);
        addTable("translations.txt");
    }
    for (std::size_t s = first; s < end; ++s)
        finish(m_slots[s], stops, rules, prices, badPrices, fareIds, readings);
    return true;
}

// Called by the feed as it reads. The total is an estimate, so the share is capped at 1.
void Conversions::reportProgress()
{
    if (m_request.progress)
        m_request.progress(std::min(1.0, double(m_feed.bytesRead()) / double(m_plannedBytes)));
}

Outcome Conversions::run()
{
    // Every table once, stop_times.txt twice; a later round reads the second pass's tables
    // again, which the plan takes in once the rounds are known.
    const auto bytesOf = [&](std::initializer_list<const char*> tables) {
        qint64 total = 0;
        for (const char* table : tables)
            total += m_feed.tableBytes(table);
        return total;
    };
    const qint64 once =
        bytesOf({"feed_info.txt", "agency.txt", "routes.txt", "trips.txt", "stop_times.txt"});
    const qint64 perRound = bytesOf({"stop_times.txt", "stops.txt", "fare_rules.txt",
                                     "fare_attributes.txt", "translations.txt"});
    // The feed's counter may already stand above 0 from earlier reading, so that amount is added
    // to the plan as well.
    const qint64 start = m_feed.bytesRead();
    m_plannedBytes = std::max<qint64>(1, start + once + perRound);
    // The callback captures this object, so it must be removed from the feed before the object
    // goes; the free run() does that.
    m_feed.setProgress([this](qint64) { reportProgress(); });

    // A failed step still returns the outcome, with the error set and whatever was read up to
    // then.
    if (!readFeedInfo() || !readRoutes() || !chooseRoute() || !readTrips())
        return std::move(m_out);
    // Needs the trip counts from readTrips, and makeSlots copies the numbers into the items.
    number();
    if (!makeSlots() || !countStopTimes())
        return std::move(m_out);

    // Rounds of chosen trips whose stops together stay within the bound.
    std::vector<std::pair<std::size_t, std::size_t>> rounds;
    qint64 inRound = 0;
    std::size_t from = 0;
    // Slots are cut into consecutive ranges. Chosen trips of 300 stops fill a round after 666
    // slots (199800), and the next one opens a new round.
    for (std::size_t s = 0; s < m_slots.size(); ++s) {
        // Refused slots weigh nothing but stay in a range, because finish() is what gives their
        // items the reason.
        const qint64 stops = m_slots[s].trip < 0 || !m_slots[s].reason.isEmpty()
                                 ? 0
                                 : m_tripRecords[std::size_t(m_slots[s].trip)].stops;
        // The second condition prevents an empty range when a single slot passes the bound by
        // itself.
        if (inRound + stops > MaxRoundStops && s > from) {
            rounds.emplace_back(from, s);
            from = s;
            inRound = 0;
        }
        inRound += stops;
    }
    if (from < m_slots.size())
        rounds.emplace_back(from, m_slots.size());
    // Replaces the first plan, which assumed one round: with 100 bytes read once, 60 per round and
    // three rounds, 280 takes the place of 160.
    m_plannedBytes = std::max<qint64>(
        1, start + once + perRound * qint64(std::max<std::size_t>(1, rounds.size())));

    for (const auto& [first, end] : rounds) {
        // Stop and zone indices hold within one round only, so each round begins with empty pools;
        // this also bounds what the stop records take.
        m_stopIds = Pool();
        m_zones = Pool();
        if (!convertRound(first, end))
            return std::move(m_out);
    }
    // The plan may not be met exactly, so the end is reported explicitly.
    if (m_request.progress)
        m_request.progress(1.0);
    return std::move(m_out);
}

} // namespace

// Sole entry point to the conversion; problems are returned in the Outcome.
Outcome run(GtfsFeed& feed, const Request& request, const OnConverted& onConverted)
{
    Conversions conversions(feed, request, onConverted);
    Outcome out = conversions.run();
    // The feed outlives the local object that its progress callback points to, so the callback is
    // cleared before returning.
    feed.setProgress({});
    return out;
}

} // namespace GtfsImport
