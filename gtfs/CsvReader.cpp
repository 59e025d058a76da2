#include "gtfs/CsvReader.h"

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
        return fail(QStringLiteral("line %1: a record longer than %2 bytes")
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
        return fail(QStringLiteral("line %1: more than %2 fields")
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

bool CsvReader::feed(std::string_view chunk)
{
    if (!m_error.isEmpty() || m_stopped)
        return false;
    for (const char c : chunk) {
        switch (m_state) {
        case State::AfterCr:
            m_state = State::FieldStart;
            if (c == '\n')
                continue;
            [[fallthrough]];
        case State::FieldStart:
            if (c == '"') {
                m_state = State::Quoted;
                m_quoteLine = m_line;
                continue;
            }
            m_state = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted:
            if (!unquoted(c))
                return false;
            break;
        case State::Quoted:
            if (c == '"') {
                m_state = State::QuoteInQuoted;
            } else {
                if (c == '\n')
                    ++m_line;
                if (!append(c))
                    return false;
            }
            break;
        case State::QuoteInQuoted:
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
    return true;
}

bool CsvReader::finish()
{
    if (!m_error.isEmpty() || m_stopped)
        return false;
    switch (m_state) {
    case State::Quoted:
        return fail(QStringLiteral("line %1: a quoted field is not closed").arg(m_quoteLine));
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
