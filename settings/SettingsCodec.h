#pragma once

#include "settings/SettingsRecords.h"

#include <QByteArray>

// The settings file's bytes: the records in their fixed order, field by field, with
// nothing between fields and nothing between records. Integers are little-endian and
// signed; a text is a 16-bit byte count followed by its CP932 bytes. Pure functions:
// no file, no widget.
namespace SettingsCodec {

// The whole sequence. The digit count is always written as 24.
QByteArray Serialize(const SettingsData& data);

// Reads the sequence. A file shorter than the full sequence is no failure: fields beyond
// its end read as 0 and texts as empty; a text whose count runs past the end reads the
// bytes that are there. The digit count is read and ignored: 24 per-digit records follow.
SettingsData Deserialize(const QByteArray& bytes);

// Every field of the option records (records 1 to 6), in file order: io(field) for each;
// the field's type chooses Int16, Int32 or Text.
template <typename Io, typename Info>
void optionFields(Io& io, Info& o)
{
    auto& d = o.dataDir;
    io(d.FareDataDir);
    io(d.TapeDataDir);

    auto& p = o.panel;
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

    auto& v = o.preview;
    io(v.UsePreview);
    io(v.PluginFile);
    io(v.DateNow);
    io(v.DateAtSet);
    io(v.DateFixed);
    io(v.FixedDate);
}

// Size in bytes of a file whose texts are all empty.
constexpr int EmptyTextsSize = 392;

} // namespace SettingsCodec
