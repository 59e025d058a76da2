#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A streaming reader of comma-separated text as RFC 4180 writes it: fields may be quoted,
// a doubled quote inside quotes is one quote, and quotes may enclose commas and line
// breaks. Records end with CR LF, LF or a lone CR. Bytes go in chunk by chunk (a chunk
// may end anywhere, inside a quoted field or between CR and LF), and every complete
// record is handed to the callback as views of its fields, valid only during the call.
// Blank lines are skipped. Bytes are passed through as they are; decoding is the
// caller's business.
struct CsvLimits
{
    std::size_t maxRecordBytes = 1 << 20; // all fields of one record together
    std::size_t maxFields = 1024;
};

class CsvReader
{
public:
    using Limits = CsvLimits;

    struct Record
    {
        const std::vector<std::string_view>& fields;
        qint64 line; // line on which the record starts, counted from 1
    };

    // Returns false to stop reading; the reader then reports stopped() and no error.
    using RecordFn = std::function<bool(const Record&)>;

    explicit CsvReader(RecordFn onRecord, Limits limits = {});

    // Reads one more chunk. false once the input is bad (error()) or the callback stopped.
    bool feed(std::string_view chunk);
    // Ends the input: hands over a last record without a line break. false as feed.
    bool finish();

    const QString& error() const { return m_error; }
    bool stopped() const { return m_stopped; }

    // Reads a whole text at once (for tests and for fuzzing the reader).
    static bool parse(std::string_view bytes, const RecordFn& onRecord, QString* error,
                      Limits limits = {});

private:
    enum class State
    {
        FieldStart,
        Unquoted,
        Quoted,
        QuoteInQuoted, // a quote inside a quoted field: the end, or the first of two
        AfterCr,       // a CR ended a record; an LF right after it belongs to it
    };

    bool append(char c);
    bool appendSpan(const char* bytes, std::size_t n);
    // Reads one whole unquoted record at p in place: where reading goes on, p itself when
    // the record needs the byte-by-byte way, nullptr when the callback stopped.
    const char* wholeRecord(const char* p, const char* end);
    void endField();
    bool nextField();      // after a comma
    bool unquoted(char c); // a byte outside quotes, after the field's start
    bool endRecord();
    bool fail(const QString& message);

    RecordFn m_onRecord;
    Limits m_limits;
    State m_state = State::FieldStart;
    std::string m_buffer;            // the bytes of the current record's fields
    std::vector<std::size_t> m_ends; // end of each finished field in m_buffer
    std::vector<std::string_view> m_fields;
    qint64 m_line = 1;       // the line being read
    qint64 m_recordLine = 1; // where the current record began
    qint64 m_quoteLine = 1;  // where the open quoted field began
    QString m_error;
    bool m_stopped = false;
};
