#pragma once

#include "route/RouteRow.h"
#include "speech/AnnouncementRow.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// One direction of one route of a GTFS(-JP) feed made into the unit's data: the trip that
// stands for it, its stops as fare file rows with ticket numbers and fares, and its
// broadcast lines; and the rules by which the feed's texts become the unit's.
namespace GtfsRoute {

struct Stop
{
    QString id;
    QString name;     // as the fare file holds it
    QString feedName; // as the feed writes it, by which its reading is found
    QString reading;  // ja-Hrkt reading from translations.txt, or empty
};

struct Conversion
{
    int number = 0;
    QString routeId;
    QString routeTitle; // the route's names as the feed writes them
    int direction = 0;
    QString routeName; // what the report and the first announcement call the route
    QString tripId;
    int tripsConsidered = 0; // trips of the route in the direction, or 1 with a trip named
    QString destination;
    std::vector<Stop> stops;
    std::vector<RouteRow> rows;
    std::vector<AnnouncementRow> announcements;
    QByteArray fareFile;      // the rows as the fare file
    QByteArray broadcastFile; // the announcements as the broadcast file
    // The stops' kana and English names as the names file (route/StopNamesFile), empty when
    // translations.txt gives none; namedStops counts its rows.
    QByteArray namesFile;
    int namedStops = 0;
    QByteArray tripFile; // the trip file (trip/TripFile.h); empty, with why, without one
    QString tripProblem;
    int tickets = 0;
    int minFare = 0;
    int maxFare = 0;
    int readings = 0;       // stop names spoken by their reading
    int adjustedNames = 0;  // names whose 〜 or − became ～ or －, as code page 932 reads them
    int wholeNames = 0;     // names written full-width so that the display splits nothing
    int cleanedTexts = 0;   // names and texts whose control characters became blanks
    int shortenedLines = 0; // announcements cut to the length of a broadcast file's line
};

// The route number in a route's names: the first number in the short name (half- or
// full-width digits), else the number a long name starts with ("3: 駅前・大学線").
std::optional<int> routeNumber(const QString& shortName, const QString& longName);

// How the first announcement names a route: its short name ("12" becomes "12系統"), else
// its long name without the leading number and a trailing bracketed note.
QString spokenRouteName(const QString& shortName, const QString& longName);

// The broadcast lines of a trip: the route and its destination (no data step), then
// "次は、…です。" for every further stop, the last one as the terminal, each with a step.
std::vector<AnnouncementRow> announcements(const QString& routeName, const QString& destination,
                                           const std::vector<QString>& spokenNames);

// A feed's text as the unit's files can carry it. Control characters (line breaks, tabs,
// NUL and the rest of C0 and C1, DEL) become blanks, as they could end a broadcast line or
// cut a name; 〜 and − become ～ and －, the characters code page 932 reads from their
// bytes. The flags say what changed.
struct UnitText
{
    QString text;
    bool cleaned = false;   // control characters became blanks
    bool adjusted = false;  // characters took their code page 932 forms
    bool encodable = false; // every character has an exact code page 932 form
};
UnitText unitText(const QString& feedText);

// A stop name as the fare file holds it: unitText, then written so that the dot display
// splits no character (see route/StopNameCells.h).
struct StopName
{
    QString name;
    bool cleaned = false;
    bool adjusted = false;
    bool madeWhole = false;
    QString withoutShiftJis; // the first character without a code page 932 form, if any
};
StopName stopName(const QString& feedName);

// The first character of a text that has no exact code page 932 form, or empty.
QString characterWithoutShiftJis(const QString& text);

} // namespace GtfsRoute
