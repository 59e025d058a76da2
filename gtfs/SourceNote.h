#pragma once

#include "gtfs/GtfsImport.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// SOURCE.txt, written beside the files an import made: where they came from. Open data
// such as CC BY and CC BY-SA asks whoever passes data on to name its source and its
// licence; the note names the feed, its publisher, version and dates, the licence where
// the feed or the user states one, and which files came from which route. Each import
// adds a section; what earlier imports wrote stays.
namespace SourceNote {

inline const QString FileName = QStringLiteral("SOURCE.txt");

struct Made
{
    QStringList files; // names, without the folder
    QString routeId;
    QString routeTitle;
    int direction = 0;
    QString tripId;
};

// The section of one import: the feed file's name, what the feed says of itself, the
// licence the user gave (empty: the feed's own, if any), the date, the files made.
QString section(const QString& feedName, const GtfsImport::FeedInfo& feed, const QString& licence,
                const QDate& date, const std::vector<Made>& made);

// The note's bytes (UTF-8) after one more section: the old note's text, or a heading that
// says what the note is for when there was none.
QByteArray appended(const QByteArray& old, const QString& section);

} // namespace SourceNote
