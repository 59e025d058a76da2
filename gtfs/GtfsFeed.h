#pragma once

#include "gtfs/CsvReader.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The tables of a GTFS feed, from its ZIP file or from a folder of its .txt files, read
// as streams: a table is never held whole in memory, so a feed of millions of stop times
// costs only what the caller keeps of it. Only regular files are read, and every table is
// read with a bound on its size and on the length of its records. A ZIP file holds one
// feed, at its top level or in one folder; one with the tables of several feeds in
// several folders is read only with the folder named, so that their tables never mix.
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
        // Whether the field's bytes are UTF-8 (text() makes U+FFFD of bytes that are not).
        bool isUtf8(std::size_t column) const;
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

    // Opens a ZIP file or a folder; nullptr with *error set when it is neither. In a ZIP
    // file that holds several feeds, zipFolder names the one to read ("" for the top
    // level); without it such a file is refused, naming its folders.
    static std::unique_ptr<GtfsFeed> open(const QString& path, QString* error,
                                          const std::optional<QString>& zipFolder = {});

    // The folders of a ZIP file that hold a feed's tables ("" for the top level); empty for
    // a folder or a file that is no ZIP.
    static QStringList zipFeedFolders(const QString& path);

    const QString& path() const { return m_path; }
    bool isZip() const;
    const QString& zipFolder() const { return m_zipFolder; }
    bool hasTable(const std::string& name) const;
    // The table's size in bytes as stored (inflated, in a ZIP file); 0 when absent.
    qint64 tableBytes(const std::string& name) const;

    // Told the bytes read so far after every chunk of every table.
    void setProgress(std::function<void(qint64 bytesRead)> progress)
    {
        m_progress = std::move(progress);
    }
    // Set from any thread to end the reading: the table being read then fails with
    // cancelledText().
    void setCancel(const std::atomic_bool* cancel) { m_cancel = cancel; }
    bool cancelled() const { return m_cancel && m_cancel->load(); }
    static QString cancelledText();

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
    QString m_zipFolder;
    std::unique_ptr<Zip> m_zip; // null for a folder
    mutable qint64 m_bytesRead = 0;
    std::function<void(qint64)> m_progress;
    const std::atomic_bool* m_cancel = nullptr;
};
