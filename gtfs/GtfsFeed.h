#pragma once

#include "gtfs/CsvReader.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The tables of a GTFS feed, from its ZIP file or from a folder of its .txt files, read
// as streams: a table is never held whole in memory, so a feed of millions of stop times
// costs only what the caller keeps of it. Only regular files are read, and every table is
// read with a bound on its size and on the length of its records.
class GtfsFeed
{
public:
    // A table larger than this is refused (a real feed's largest, its stop times, stays
    // well below it; a ZIP that inflates past it is not a feed).
    static constexpr qint64 MaxTableBytes = qint64(2) << 30;

    // A column wanted from a table, found by its header name.
    struct Column
    {
        const char* name;
        bool required = true;
    };

    // One data row: its fields in the order of the columns asked for, blanks trimmed; a
    // column the table lacks, or a row that ends before it, reads as empty.
    class Row
    {
    public:
        Row(const std::vector<std::string_view>& fields, const std::vector<int>& map, qint64 line)
            : m_fields(fields)
            , m_map(map)
            , m_line(line)
        {
        }
        std::string_view operator[](std::size_t column) const;
        QString text(std::size_t column) const; // as UTF-8
        qint64 line() const { return m_line; }

    private:
        const std::vector<std::string_view>& m_fields;
        const std::vector<int>& m_map;
        qint64 m_line;
    };

    // Called per row; returns false with *error set to stop with that error.
    using RowFn = std::function<bool(const Row&, QString* error)>;

    ~GtfsFeed();
    GtfsFeed(GtfsFeed&&) noexcept;
    GtfsFeed& operator=(GtfsFeed&&) noexcept;

    // Opens a ZIP file or a folder; nullptr with *error set when it is neither.
    static std::unique_ptr<GtfsFeed> open(const QString& path, QString* error);

    const QString& path() const { return m_path; }
    bool isZip() const;
    bool hasTable(const std::string& name) const;

    // Streams the table "name" (e.g. "stops.txt"). false with *error naming the table,
    // and the line where it applies, when the table is missing, unreadable, too large,
    // not valid CSV, lacks a required column, or when onRow stops with an error.
    bool readTable(const std::string& name, std::initializer_list<Column> columns,
                   const RowFn& onRow, QString* error) const;

    // The same over the whole text of a table in memory (for tests and for fuzzing).
    static bool readTableBytes(std::string_view bytes, const std::string& name,
                               std::initializer_list<Column> columns, const RowFn& onRow,
                               QString* error);

    // Bytes of table text read so far, for the report.
    qint64 bytesRead() const { return m_bytesRead; }

private:
    struct Zip;
    class TableParser;
    GtfsFeed(QString path, std::unique_ptr<Zip> zip);

    QString m_path;
    std::unique_ptr<Zip> m_zip; // null for a folder
    mutable qint64 m_bytesRead = 0;
};
