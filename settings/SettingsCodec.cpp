#include "settings/SettingsCodec.h"

#include "companion/Cp932.h"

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
    const QByteArray& m_in;
    qsizetype m_pos = 0;
};

template <typename Io, typename Panel>
void panelFields(Io& io, Panel& p)
{
    io(p.SeiriNumAuto);
    for (auto& c : p.SeiriColor)
        io(c);
    io(p.SeiriNumMode);
    io(p.SeiriZeroFill);
    io(p.PanelAuto);
    io(p.PanelEach);
    io(p.PanelOffBuiltIn);
    io(p.PanelOffUser);
    io(p.PanelOn1BuiltIn);
    io(p.PanelOn1User);
    io(p.PanelOn2BuiltIn);
    io(p.PanelOn2User);
    for (auto& f : p.PanelFile)
        io(f);
}

// The whole sequence, field by field, in file order. io(field) reads or writes one field;
// the field's type chooses Int16, Int32 or Text.
template <typename Io, typename Data>
void allFields(Io& io, Data& d)
{
    auto& o = d.option;
    io(o.dataDir.FareDataDir);
    io(o.dataDir.TapeDataDir);

    panelFields(io, o.panel);

    auto& g = o.degit;
    io(g.DegitBackColor);
    io(g.DegitBaseColor);
    io(g.DegitLitColor);
    io(g.InfoStopShow);
    io(g.InfoStopCell);
    io(g.InfoStopFromZero);
    io(g.InfoSeiriShow);
    io(g.InfoSeiriCell);
    io(g.InfoRouteShow);
    io(g.InfoRouteCell);
    io(g.InfoColumnShow);
    io(g.InfoColumnNo);
    io(g.InfoColumnCell);

    auto& c = o.chimei;
    io(c.NameBackColor);
    io(c.NameForeColor);
    io(c.NameFontMode);
    io(c.NameBold);
    io(c.PrefixMode);
    io(c.PrefixColor);
    io(c.PrefixFontMode);
    io(c.PrefixBold);

    auto& s = o.sound;
    io(s.SetSound);
    io(s.ResetSound);
    io(s.StepAlways);
    io(s.StepByColumn);
    io(s.StepSync);
    io(s.StepAsync);
    io(s.StepSound);
    io(s.StepColumn);
    io(s.StepSound1);
    io(s.StepSound2);
    io(s.StepSound3);
    io(s.TapeAlways);
    io(s.TapeByFlag);
    io(s.TapeSync);
    io(s.TapeAsync);
    io(s.TapeSound);
    io(s.TapeSound1);
    io(s.TapeSound2);
    io(s.TapeSound3);

    auto& p = o.preview;
    io(p.UsePreview);
    io(p.PluginFile);
    io(p.DateNow);
    io(p.DateAtSet);
    io(p.DateFixed);
    io(p.FixedDate);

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
    w.i16(SettingsData::DegitCount);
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
    data.degitCount = r.i16();
    for (DegitSetInfo& d : data.degits) {
        d.Shift = r.i16();
        d.ZeroMode = r.i16();
        d.FillZero = r.i16();
    }
    return data;
}

} // namespace SettingsCodec
