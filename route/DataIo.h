#pragma once

#include "base/Result.h"
#include "route/RouteRow.h"
#include "route/RouteTable.h"

#include <QString>

#include <vector>

// Why a fare file gives no route for a section.
enum class LoadFailure
{
    NoData,          // there is no such file (nothing but a regular file is one)
    CountZero,       // the record count is 0
    SectionTooLarge, // the count minus one is below the section
    NoAccess,        // the file exists but cannot be opened
    DeviceError,     // the read failed
    Malformed,       // the file ends inside its records, or its count is out of range
    CellRefused      // the table refuses a value
};
using LoadRefusal = Refusal<LoadFailure>;

// A fare file read and checked against a section, without touching any table.
struct FareFileRows
{
    qint16 count = 0;
    std::vector<RouteRow> rows; // rows 1 to count
};
using FareFileRead = Result<FareFileRows, LoadFailure>;

// What a load took over.
struct Loaded
{
    qint16 rowCount = 0;
};
using LoadOutcome = Result<Loaded, LoadFailure>;

// The route data module: the route table and the four variables that say where the user
// stands on the route. One instance, owned by the control panel.
class DataIo
{
public:
    // Failure texts of the route set.
    static const QString NoDataText;
    static const QString CountZeroText;
    static const QString SectionTooLargeText;

    // The text the route set shows for a refusal: the same words in the panel's box, in
    // the answer over the bus and in the tools.
    static QString refusalText(const LoadRefusal& refusal);
    // Where a missing fare file was looked for (a NoData refusal holds the path as its
    // detail), to tell beside the route set's text: "探したファイル: 12.hy3" and
    // "フォルダ: " with the absolute folder, on two lines; empty for any other refusal.
    static QString lookedForText(const LoadRefusal& refusal);

    DataIo() = default;

    const RouteTable& table() const { return m_table; }
    // Row 1 to 301 of the table; throws std::out_of_range for any other row.
    const RouteRow& row(int nIndex) const { return m_table.row(nIndex); }

    const QString& RouteText() const { return m_routeText; }
    qint16 StartSection() const { return m_startSection; }
    qint16 RowCount() const { return m_rowCount; }
    qint16 CurIndex() const { return m_curIndex; }

    // Moves the current stop (counted from 0). Refuses, returning false, anything outside
    // 0 to RowCount - 1, so the current stop never leaves the rows loaded.
    bool setCurIndex(qint16 index);

    // The route digits read as a decimal number: "00012" gives 12, "" gives 0.
    static qint32 routeNumber(const QString& routeDigits);

    // The folder ready for a file name to be appended: a trailing "\" or "/" becomes the
    // native separator, a folder without one gets it, and an empty folder stays empty (a
    // name relative to the current folder).
    static QString withSeparator(const QString& folder);

    // folder + separator + route number + ".hy3". A trailing "\" or "/" on the folder is
    // accepted; an empty folder gives a name relative to the current folder.
    static QString fareFilePath(const QString& folder, const QString& routeDigits);

    // path itself when it exists, else a file of the same folder whose name matches
    // case-insensitively (12.HY3), else path.
    static QString resolveFile(const QString& path);

    // Reads and checks the fare file at path (already resolved) for section S.
    static FareFileRead readFareFile(const QString& path, qint16 section);

    // Loads the route's fare file for section S (1 to 300; below 1 counts as 1). On success the
    // table holds the file's rows (rows above them empty), RowCount = N, CurIndex = S - 1,
    // RouteText the route digits and StartSection S. On any failure nothing at all changes.
    LoadOutcome load(const QString& folder, const QString& routeDigits, qint16 section);

private:
    RouteTable m_table;
    QString m_routeText;
    qint16 m_startSection = 0;
    qint16 m_rowCount = 0;
    qint16 m_curIndex = 0;
};
