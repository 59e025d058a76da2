#include "sound/MidiFile.h"

#include "base/RegularFile.h"

#include <algorithm>
#include <map>

namespace {

// Reads big-endian numbers and variable-length quantities, never past the end.
class ByteReader
{
public:
    ByteReader(const unsigned char* data, qsizetype size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool atEnd() const { return m_pos >= m_size; }
    qsizetype remaining() const { return m_size - m_pos; }

    bool byte(quint32& value)
    {
        if (m_pos >= m_size)
            return false;
        value = m_data[m_pos++];
        return true;
    }

    bool bigEndian(int bytes, quint32& value)
    {
        if (remaining() < bytes)
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | m_data[m_pos++];
        return true;
    }

    // A variable-length quantity has at most four bytes.
    bool varLength(quint32& value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            quint32 b = 0;
            if (!byte(b))
                return false;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }

    bool skip(quint32 count)
    {
        if (count > static_cast<quint64>(remaining()))
            return false;
        m_pos += count;
        return true;
    }

    const unsigned char* here() const { return m_data + m_pos; }

private:
    const unsigned char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// Walks one track's events; collects tempo changes and the tick of the last event.
bool readTrack(ByteReader track, std::map<quint64, quint32>& tempos, quint64& endTick)
{
    quint64 tick = 0;
    quint32 status = 0;
    while (!track.atEnd()) {
        quint32 delta = 0;
        if (!track.varLength(delta))
            return false;
        tick += delta;
        quint32 first = 0;
        if (!track.byte(first))
            return false;
        if (first == 0xFF) {
            quint32 type = 0;
            quint32 length = 0;
            if (!track.byte(type) || !track.varLength(length))
                return false;
            const unsigned char* data = track.here();
            if (!track.skip(length))
                return false;
            if (type == 0x51 && length == 3) {
                const quint32 tempo = (quint32(data[0]) << 16) | (quint32(data[1]) << 8) | data[2];
                if (tempo > 0)
                    tempos[tick] = tempo;
            }
            endTick = std::max(endTick, tick);
            if (type == 0x2F)
                return true;
            continue;
        }
        if (first == 0xF0 || first == 0xF7) {
            quint32 length = 0;
            if (!track.varLength(length) || !track.skip(length))
                return false;
            endTick = std::max(endTick, tick);
            continue;
        }
        quint32 data1 = 0;
        if (first & 0x80) {
            if (first >= 0xF0) // no other system message belongs in a file
                return false;
            status = first;
            if (!track.byte(data1))
                return false;
        } else {
            if (status == 0) // running status without a status
                return false;
            data1 = first;
        }
        if (data1 & 0x80)
            return false;
        const quint32 kind = status & 0xF0;
        if (kind != 0xC0 && kind != 0xD0) {
            quint32 data2 = 0;
            if (!track.byte(data2) || (data2 & 0x80))
                return false;
        }
        endTick = std::max(endTick, tick);
    }
    return true; // a track may end without its end-of-track event
}

} // namespace

std::optional<MidiFile> MidiFile::parse(const QByteArray& bytes)
{
    if (bytes.size() > MaxBytes)
        return std::nullopt;
    ByteReader reader(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    quint32 id = 0;
    quint32 headerLength = 0;
    quint32 format = 0;
    quint32 tracks = 0;
    quint32 division = 0;
    if (!reader.bigEndian(4, id) || id != 0x4D546864 /* MThd */ ||
        !reader.bigEndian(4, headerLength) || headerLength < 6 || !reader.bigEndian(2, format) ||
        !reader.bigEndian(2, tracks) || !reader.bigEndian(2, division) ||
        !reader.skip(headerLength - 6))
        return std::nullopt;
    if (format > 2 || tracks == 0 || division == 0)
        return std::nullopt;

    // Ticks per second for time-code division, else ticks per quarter note.
    double ticksPerSecond = 0.0;
    if (division & 0x8000) {
        const int framesPerSecond = -static_cast<qint8>(division >> 8);
        const int ticksPerFrame = division & 0xFF;
        if (framesPerSecond <= 0 || ticksPerFrame == 0)
            return std::nullopt;
        ticksPerSecond = double(framesPerSecond) * ticksPerFrame;
    }

    std::map<quint64, quint32> tempos;
    quint64 endTick = 0;
    quint64 formatTwoTicks = 0; // format 2 plays its tracks one after another
    quint32 found = 0;
    while (found < tracks) {
        quint32 chunkId = 0;
        quint32 length = 0;
        if (!reader.bigEndian(4, chunkId) || !reader.bigEndian(4, length) ||
            length > static_cast<quint64>(reader.remaining()))
            return std::nullopt;
        const unsigned char* data = reader.here();
        reader.skip(length);
        if (chunkId != 0x4D54726B /* MTrk */)
            continue; // unknown chunks are allowed and skipped
        quint64 trackEnd = 0;
        if (!readTrack(ByteReader(data, length), tempos, trackEnd))
            return std::nullopt;
        if (format == 2)
            formatTwoTicks += trackEnd;
        else
            endTick = std::max(endTick, trackEnd);
        ++found;
    }
    if (format == 2)
        endTick = formatTwoTicks;

    // The length is worked out in floating point, where no tempo, delta or division can
    // overflow, and checked against the bound before it becomes an integer.
    double us = 0.0;
    if (ticksPerSecond > 0.0) {
        us = double(endTick) * 1e6 / ticksPerSecond;
    } else {
        // Sum the time of each tempo segment up to the last event; 120 bpm until told else.
        quint64 tick = 0;
        quint32 tempo = 500000;
        for (const auto& [at, value] : tempos) {
            if (at >= endTick)
                break;
            us += double(at - tick) * tempo / division;
            tick = at;
            tempo = value;
        }
        us += double(endTick - tick) * tempo / division;
    }
    if (!(us <= MaxSeconds * 1e6))
        return std::nullopt;

    MidiFile file;
    file.m_bytes = bytes;
    file.m_format = static_cast<int>(format);
    file.m_tracks = static_cast<int>(found);
    file.m_durationUs = static_cast<qint64>(us);
    return file;
}

std::optional<MidiFile> MidiFile::load(const QString& path)
{
    // One byte more than allowed tells a file that is too large from one that fits.
    const RegularFile::Read read = RegularFile::read(path, MaxBytes + 1);
    if (!read.ok() || read.truncated())
        return std::nullopt;
    return parse(read.bytes);
}
