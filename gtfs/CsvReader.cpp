#include "gtfs/CsvReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

CsvReader::CsvReader(RecordFn onRecord, Limits limits)
    : m_onRecord(std::move(onRecord))
    , m_limits(limits)
{
}

bool CsvReader::fail(const QString& message)
{
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

bool CsvReader::append(char c)
{
    if (m_buffer.size() >= m_limits.maxRecordBytes)
        return fail(QStringLiteral("%1 行目: 1 件が %2 バイトを超えています")
                        .arg(m_recordLine)
                        .arg(m_limits.maxRecordBytes));
    m_buffer.push_back(c);
    return true;
}

void CsvReader::endField()
{
    m_ends.push_back(m_buffer.size());
}

bool CsvReader::nextField()
{
    endField();
    m_state = State::FieldStart;
    // Empty fields take no buffer space, so their number needs its own bound.
    if (m_ends.size() >= m_limits.maxFields)
        return fail(QStringLiteral("%1 行目: 項目が %2 を超えています")
                        .arg(m_recordLine)
                        .arg(m_limits.maxFields));
    return true;
}

bool CsvReader::endRecord()
{
    endField();
    m_state = State::FieldStart;
    const qint64 line = m_recordLine;
    m_recordLine = m_line;
    // A line with nothing on it is no record (files often end with one).
    const bool blank = m_ends.size() == 1 && m_ends[0] == 0;
    bool go = true;
    if (!blank) {
        m_fields.clear();
        std::size_t start = 0;
        for (const std::size_t end : m_ends) {
            m_fields.emplace_back(m_buffer.data() + start, end - start);
            start = end;
        }
        go = m_onRecord(Record{m_fields, line});
    }
    m_buffer.clear();
    m_ends.clear();
    if (!go)
        m_stopped = true;
    return go;
}

bool CsvReader::unquoted(char c)
{
    if (c == ',')
        return nextField();
    if (c == '\n' || c == '\r') {
        ++m_line;
        if (!endRecord())
            return false;
        if (c == '\r')
            m_state = State::AfterCr;
        return true;
    }
    // A quote in the middle of an unquoted field is kept as it is.
    return append(c);
}

bool CsvReader::appendSpan(const char* bytes, std::size_t n)
{
    if (n > m_limits.maxRecordBytes - std::min(m_buffer.size(), m_limits.maxRecordBytes))
        return fail(QStringLiteral("%1 行目: 1 件が %2 バイトを超えています")
                        .arg(m_recordLine)
                        .arg(m_limits.maxRecordBytes));
    m_buffer.append(bytes, n);
    return true;
}

const char* CsvReader::wholeRecord(const char* p, const char* end)
{
    // Most records are short, unquoted and lie wholly inside the chunk: their fields are
    // handed over where they stand, without a copy. Anything else (a quote, a record cut
    // by the chunk's end, a bound reached) goes the byte-by-byte way, which also words the
    // errors.
    const char* q = p;
    std::size_t commas = 0;
    while (q < end && *q != '\n' && *q != '\r') {
        if (*q == '"')
            return p;
        commas += *q == ',';
        ++q;
    }
    if (q == end || std::size_t(q - p) > m_limits.maxRecordBytes || commas >= m_limits.maxFields)
        return p;
    ++m_line;
    const qint64 line = m_recordLine;
    m_recordLine = m_line;
    m_state = *q == '\r' ? State::AfterCr : State::FieldStart;
    if (q == p)
        return q + 1; // a blank line is no record
    m_fields.clear();
    const char* field = p;
    for (const char* c = p;; ++c) {
        if (c == q || *c == ',') {
            m_fields.emplace_back(field, std::size_t(c - field));
            if (c == q)
                break;
            field = c + 1;
        }
    }
    if (!m_onRecord(Record{m_fields, line})) {
        m_stopped = true;
        return nullptr;
    }
    return q + 1;
}

bool CsvReader::feed(std::string_view chunk)
{
    if (!m_error.isEmpty() || m_stopped)
        return false;
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
    while (p < end) {
        if (m_state == State::FieldStart && m_ends.empty() && m_buffer.empty()) {
            const char* next = wholeRecord(p, end);
            if (!next)
                return false;
            if (next != p) {
                p = next;
                continue;
            }
        }
        switch (m_state) {
        case State::AfterCr:
            m_state = State::FieldStart;
            if (*p == '\n') {
                ++p;
                continue;
            }
            [[fallthrough]];
        case State::FieldStart:
            if (*p == '"') {
                m_state = State::Quoted;
                m_quoteLine = m_line;
                ++p;
                continue;
            }
            m_state = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted: {
            // The bytes up to the next comma or line end go in at once.
            const char* q = p;
            while (q < end && *q != ',' && *q != '\n' && *q != '\r')
                ++q;
            if (!appendSpan(p, std::size_t(q - p)))
                return false;
            p = q;
            if (p < end && !unquoted(*p++))
                return false;
            break;
        }
        case State::Quoted: {
            const char* q = static_cast<const char*>(std::memchr(p, '"', std::size_t(end - p)));
            if (!q)
                q = end;
            m_line += std::count(p, q, '\n');
            if (!appendSpan(p, std::size_t(q - p)))
                return false;
            p = q;
            if (p < end) {
                m_state = State::QuoteInQuoted;
                ++p;
            }
            break;
        }
        case State::QuoteInQuoted: {
            const char c = *p++;
            if (c == '"') {
                m_state = State::Quoted;
                if (!append(c))
                    return false;
            } else {
                // The field's closing quote. Text between it and the next comma (which
                // RFC 4180 does not allow) is kept rather than refused.
                m_state = State::Unquoted;
                if (!unquoted(c))
                    return false;
            }
            break;
        }
        }
    }
    return true;
}

bool CsvReader::finish()
{
    if (!m_error.isEmpty() || m_stopped)
        return false;
    switch (m_state) {
    case State::Quoted:
        return fail(QStringLiteral("%1 行目: 引用符（\"）が閉じていません").arg(m_quoteLine));
    case State::AfterCr:
        return true;
    case State::FieldStart:
        if (m_ends.empty())
            return true; // the input ended with a line break
        [[fallthrough]];
    case State::Unquoted:
    case State::QuoteInQuoted:
        return endRecord();
    }
    return true;
}

bool CsvReader::parse(std::string_view bytes, const RecordFn& onRecord, QString* error,
                      Limits limits)
{
    CsvReader reader(onRecord, limits);
    const bool ok = reader.feed(bytes) && reader.finish();
    if (error)
        *error = reader.error();
    return ok;
}
