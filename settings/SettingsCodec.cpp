/*
 * Converts the settings records to and from the bytes of the settings file. Writing and reading
 * walk the same field list, allFields, with a different visitor, so the order of the two
 * directions cannot drift apart; the per-digit records at the end are the exception, looped over
 * separately in Serialize and Deserialize, and must be changed in both. Writer appends to a byte
 * array, while Reader moves a position forward and turns missing bytes into zeros and empty texts.
 */
#include "settings/SettingsCodec.h"

#include "base/Cp932.h"

#include <QtEndian>

namespace {

class Writer
{
public:
    explicit Writer(QByteArray& out)
        : m_out(out)
    {
    }

    void i16(qint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_out.append(b, 2);
    }
    void i32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_out.append(b, 4);
    }
    void text(const QString& s)
    {
        QByteArray bytes = Cp932::encodeLossy(s);
        // The count is 16 bits: a longer text is cut at the last whole character.
        if (bytes.size() > 0xFFFF) {
            // Walks from the start because a cut in mid-character would leave a stray lead byte.
            // With 40000 two-byte characters (80000 bytes) the walk stops at 65534, keeping 32767
            // characters.
            qsizetype keep = 0;
            for (qsizetype i = 0; i < bytes.size();) {
                const int n = Cp932::charBytes(static_cast<unsigned char>(bytes[i]));
                if (i + n > 0xFFFF)
                    break;
                i += n;
                keep = i;
            }
            bytes.truncate(keep);
        }
        // Counts above 32767 go out as negative Int16 values and are recovered by the quint16 cast
        // in Reader::text: 40000 is written as -25536 and read as 40000.
        i16(static_cast<qint16>(static_cast<quint16>(bytes.size())));
        m_out.append(bytes);
    }

private:
    QByteArray& m_out;
};

// Reads fields from the front; everything past the end reads as 0 or the empty text.
class Reader
{
public:
    explicit Reader(const QByteArray& in)
        : m_in(in)
    {
    }

    qint16 i16()
    {
        if (m_pos + 2 > m_in.size()) {
            // Jumps to the end so that leftover bytes of a cut field are not taken for a later,
            // shorter one: with 2 bytes left, a failed i32 must not leave them to the next i16.
            m_pos = m_in.size();
            return 0;
        }
        const qint16 v = qFromLittleEndian<qint16>(m_in.constData() + m_pos);
        m_pos += 2;
        return v;
    }
    qint32 i32()
    {
        if (m_pos + 4 > m_in.size()) {
            m_pos = m_in.size();
            return 0;
        }
        const qint32 v = qFromLittleEndian<qint32>(m_in.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    QString text()
    {
        const auto count = static_cast<quint16>(i16());
        // Never trust the count beyond the bytes that are there.
        const qsizetype n = std::min<qsizetype>(count, m_in.size() - m_pos);
        if (n <= 0)
            return {};
        const QString s = Cp932::decode(m_in.mid(m_pos, n));
        m_pos += n;
        return s;
    }

private:
    // Held by reference, so the byte array must outlive the reader.
    const QByteArray& m_in;
    qsizetype m_pos = 0;
};

// The whole sequence, field by field, in file order. io(field) reads or writes one field;
// the field's type chooses Int16, Int32 or Text.
template <typename Io, typename Data>
void allFields(Io& io, Data& d)
{
    // The order of these calls is the file format; moving or inserting a field shifts everything
    // after it in existing files.
    SettingsCodec::optionFields(io, d.option);

    auto& t = d.ctrl;
    io(t.EntryMode);
    io(t.ScrollSpeed);
    io(t.ScrollWait);
    io(t.NightFare);
    io(t.PreviewOpen);
    io(t.CtlLeft);
    io(t.CtlTop);

    io(d.form.FormLeft);
    io(d.form.FormTop);

    for (auto& colour : d.custColors)
        io(colour);
}

struct WriteField
{
    Writer& w;
    void operator()(const qint16& v) { w.i16(v); }
    void operator()(const qint32& v) { w.i32(v); }
    void operator()(const QString& v) { w.text(v); }
};

// The parameters are non-const references, so a field binds only to the overload of its exact
// type.
struct ReadField
{
    Reader& r;
    void operator()(qint16& v) { v = r.i16(); }
    void operator()(qint32& v) { v = r.i32(); }
    void operator()(QString& v) { v = r.text(); }
};

} // namespace

namespace SettingsCodec {

QByteArray Serialize(const SettingsData& data)
{
    QByteArray out;
    out.reserve(EmptyTextsSize + 256);
    Writer w(out);
    WriteField io{w};
    allFields(io, data);
    // The count and its records take 2 + 24 * 6 = 146 bytes.
    w.i16(RouteRow::FareCells);
    for (const DegitSetInfo& d : data.degits) {
        w.i16(d.Shift);
        w.i16(d.ZeroMode);
        w.i16(d.FillZero);
    }
    return out;
}

SettingsData Deserialize(const QByteArray& bytes)
{
    SettingsData data;
    Reader r(bytes);
    ReadField io{r};
    allFields(io, data);
    // Stored for the caller but not used as the loop's limit, so a wrong count in the file cannot
    // overrun the array.
    data.degitCount = r.i16();
    for (DegitSetInfo& d : data.degits) {
        d.Shift = r.i16();
        d.ZeroMode = r.i16();
        d.FillZero = r.i16();
    }
    return data;
}

} // namespace SettingsCodec
