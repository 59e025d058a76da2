#include "settings/SettingsCodec.h"

#include <QRandomGenerator>
#include <QTest>

// The settings file's byte layout, read and written without any window.
class TestSettingsCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyFieldSurvivesARoundTrip();
    void wholeRecordSetAtItsOffsets();
    void digitCountIsWrittenAs24AndIgnoredOnLoad();
    void layoutOfTheFirstBytes();
    void shortFileReadsZerosAndEmptyTexts_data();
    void shortFileReadsZerosAndEmptyTexts();
    void textCountBeyondTheEndReadsWhatIsThere();
    void textsAreCp932WithAByteCount();
    void overLongTextIsCutAtAWholeCharacter();
    void arbitraryBytesReadAsAStableRecordSet();
};

namespace {

// A record set in which every field differs from its neighbours, so that a swapped or
// skipped field shows.
SettingsData distinctData()
{
    SettingsData d;
    qint32 next = 1;
    auto n16 = [&] { return static_cast<qint16>(next++); };
    auto n32 = [&] { return 0x10000 * (next++) + 7; };
    auto text = [&] { return QStringLiteral("停留所%1").arg(next++); };
    OptionInfo& o = d.option;
    o.dataDir = {text(), text()};
    PanelInfo& p = o.panel;
    p.SeiriNumAuto = n16();
    for (auto& c : p.SeiriColor)
        c = n32();
    p.SeiriNumMode = n16();
    p.SeiriZeroFill = n16();
    p.PanelAuto = n16();
    p.PanelEach = n16();
    p.PanelOffBuiltIn = n16();
    p.PanelOffUser = n16();
    p.PanelOn1BuiltIn = n16();
    p.PanelOn1User = n16();
    p.PanelOn2BuiltIn = n16();
    p.PanelOn2User = n16();
    for (auto& f : p.PanelFile)
        f = text();
    DegitInfo& g = o.degit;
    g = {n32(), n32(), n32(), n16(), n16(), n16(), n16(), n16(), n16(), n16(), n16(), n16(), n16()};
    ChimeiInfo& c = o.chimei;
    c.NameBackColor = n32();
    c.NameForeColor = n32();
    c.NameFontMode = n16();
    c.NameBold = n16();
    c.PrefixMode = n16();
    c.PrefixColor = n32();
    c.PrefixFontMode = n16();
    c.PrefixBold = n16();
    SoundInfo& s = o.sound;
    s.SetSound = text();
    s.ResetSound = text();
    s.StepAlways = n16();
    s.StepByColumn = n16();
    s.StepSync = n16();
    s.StepAsync = n16();
    s.StepSound = text();
    s.StepColumn = n16();
    s.StepSound1 = text();
    s.StepSound2 = text();
    s.StepSound3 = text();
    s.TapeAlways = n16();
    s.TapeByFlag = n16();
    s.TapeSync = n16();
    s.TapeAsync = n16();
    s.TapeSound = text();
    s.TapeSound1 = text();
    s.TapeSound2 = text();
    s.TapeSound3 = text();
    PreviewInfo& v = o.preview;
    v.UsePreview = n16();
    v.PluginFile = text();
    v.DateNow = n16();
    v.DateAtSet = n16();
    v.DateFixed = n16();
    v.FixedDate = QStringLiteral("2008/01/11");
    d.ctrl = {n16(), n32(), n32(), n16(), n16(), -n32(), n32()};
    d.form = {-n32(), n32()};
    for (auto& colour : d.custColors)
        colour = n32();
    for (auto& digit : d.degits)
        digit = {n16(), n16(), n16()};
    return d;
}

QByteArray le16(qint16 v)
{
    return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF));
}

} // namespace

void TestSettingsCodec::everyFieldSurvivesARoundTrip()
{
    const SettingsData in = distinctData();
    const QByteArray bytes = SettingsCodec::Serialize(in);
    const SettingsData out = SettingsCodec::Deserialize(bytes);
    // Serialising what was read gives the same bytes: every field came back in place.
    QCOMPARE(SettingsCodec::Serialize(out), bytes);
    // Spot checks at the start, the middle and the end of the sequence.
    QCOMPARE(out.option.dataDir.FareDataDir, in.option.dataDir.FareDataDir);
    QCOMPARE(out.option.panel.PanelFile[2], in.option.panel.PanelFile[2]);
    QCOMPARE(out.option.sound.TapeSound3, in.option.sound.TapeSound3);
    QCOMPARE(out.ctrl.CtlLeft, in.ctrl.CtlLeft);
    QCOMPARE(out.form.FormLeft, in.form.FormLeft);
    QCOMPARE(out.custColors[16], in.custColors[16]);
    QCOMPARE(out.degits[23].FillZero, in.degits[23].FillZero);
    QCOMPARE(out.degits[0].Shift, in.degits[0].Shift);
}

namespace {

// The whole record set with every field set to its own value: 16-bit fields count up
// from 0x0100, 32-bit fields from 0x01020300 and texts from "A", in file order.
SettingsData goldenData()
{
    SettingsData d;
    OptionInfo& o = d.option;
    o.dataDir.FareDataDir = QStringLiteral("A");
    o.dataDir.TapeDataDir = QStringLiteral("B");
    o.panel.SeiriNumAuto = qint16(0x0100);
    o.panel.SeiriColor[0] = 0x01020300;
    o.panel.SeiriColor[1] = 0x01020301;
    o.panel.SeiriColor[2] = 0x01020302;
    o.panel.SeiriNumMode = qint16(0x0101);
    o.panel.SeiriZeroFill = qint16(0x0102);
    o.panel.PanelAuto = qint16(0x0103);
    o.panel.PanelEach = qint16(0x0104);
    o.panel.PanelOffBuiltIn = qint16(0x0105);
    o.panel.PanelOffUser = qint16(0x0106);
    o.panel.PanelOn1BuiltIn = qint16(0x0107);
    o.panel.PanelOn1User = qint16(0x0108);
    o.panel.PanelOn2BuiltIn = qint16(0x0109);
    o.panel.PanelOn2User = qint16(0x010A);
    o.panel.PanelFile[0] = QStringLiteral("C");
    o.panel.PanelFile[1] = QStringLiteral("D");
    o.panel.PanelFile[2] = QStringLiteral("E");
    o.degit.DegitBackColor = 0x01020303;
    o.degit.DegitBaseColor = 0x01020304;
    o.degit.DegitLitColor = 0x01020305;
    o.degit.InfoStopShow = qint16(0x010B);
    o.degit.InfoStopCell = qint16(0x010C);
    o.degit.InfoStopFromZero = qint16(0x010D);
    o.degit.InfoSeiriShow = qint16(0x010E);
    o.degit.InfoSeiriCell = qint16(0x010F);
    o.degit.InfoRouteShow = qint16(0x0110);
    o.degit.InfoRouteCell = qint16(0x0111);
    o.degit.InfoColumnShow = qint16(0x0112);
    o.degit.InfoColumnNo = qint16(0x0113);
    o.degit.InfoColumnCell = qint16(0x0114);
    o.chimei.NameBackColor = 0x01020306;
    o.chimei.NameForeColor = 0x01020307;
    o.chimei.NameFontMode = qint16(0x0115);
    o.chimei.NameBold = qint16(0x0116);
    o.chimei.PrefixMode = qint16(0x0117);
    o.chimei.PrefixColor = 0x01020308;
    o.chimei.PrefixFontMode = qint16(0x0118);
    o.chimei.PrefixBold = qint16(0x0119);
    o.sound.SetSound = QStringLiteral("F");
    o.sound.ResetSound = QStringLiteral("G");
    o.sound.StepAlways = qint16(0x011A);
    o.sound.StepByColumn = qint16(0x011B);
    o.sound.StepSync = qint16(0x011C);
    o.sound.StepAsync = qint16(0x011D);
    o.sound.StepSound = QStringLiteral("H");
    o.sound.StepColumn = qint16(0x011E);
    o.sound.StepSound1 = QStringLiteral("I");
    o.sound.StepSound2 = QStringLiteral("J");
    o.sound.StepSound3 = QStringLiteral("K");
    o.sound.TapeAlways = qint16(0x011F);
    o.sound.TapeByFlag = qint16(0x0120);
    o.sound.TapeSync = qint16(0x0121);
    o.sound.TapeAsync = qint16(0x0122);
    o.sound.TapeSound = QStringLiteral("L");
    o.sound.TapeSound1 = QStringLiteral("M");
    o.sound.TapeSound2 = QStringLiteral("N");
    o.sound.TapeSound3 = QStringLiteral("O");
    o.preview.UsePreview = qint16(0x0123);
    o.preview.PluginFile = QStringLiteral("P");
    o.preview.DateNow = qint16(0x0124);
    o.preview.DateAtSet = qint16(0x0125);
    o.preview.DateFixed = qint16(0x0126);
    o.preview.FixedDate = QStringLiteral("Q");
    d.ctrl.EntryMode = qint16(0x0127);
    d.ctrl.ScrollSpeed = 0x01020309;
    d.ctrl.ScrollWait = 0x0102030A;
    d.ctrl.NightFare = qint16(0x0128);
    d.ctrl.PreviewOpen = qint16(0x0129);
    d.ctrl.CtlLeft = 0x0102030B;
    d.ctrl.CtlTop = 0x0102030C;
    d.form.FormLeft = 0x0102030D;
    d.form.FormTop = 0x0102030E;
    d.custColors[0] = 0x0102030F;
    d.custColors[1] = 0x01020310;
    d.custColors[2] = 0x01020311;
    d.custColors[3] = 0x01020312;
    d.custColors[4] = 0x01020313;
    d.custColors[5] = 0x01020314;
    d.custColors[6] = 0x01020315;
    d.custColors[7] = 0x01020316;
    d.custColors[8] = 0x01020317;
    d.custColors[9] = 0x01020318;
    d.custColors[10] = 0x01020319;
    d.custColors[11] = 0x0102031A;
    d.custColors[12] = 0x0102031B;
    d.custColors[13] = 0x0102031C;
    d.custColors[14] = 0x0102031D;
    d.custColors[15] = 0x0102031E;
    d.custColors[16] = 0x0102031F;
    d.degits[0].Shift = qint16(0x012A);
    d.degits[0].ZeroMode = qint16(0x012B);
    d.degits[0].FillZero = qint16(0x012C);
    d.degits[1].Shift = qint16(0x012D);
    d.degits[1].ZeroMode = qint16(0x012E);
    d.degits[1].FillZero = qint16(0x012F);
    d.degits[2].Shift = qint16(0x0130);
    d.degits[2].ZeroMode = qint16(0x0131);
    d.degits[2].FillZero = qint16(0x0132);
    d.degits[3].Shift = qint16(0x0133);
    d.degits[3].ZeroMode = qint16(0x0134);
    d.degits[3].FillZero = qint16(0x0135);
    d.degits[4].Shift = qint16(0x0136);
    d.degits[4].ZeroMode = qint16(0x0137);
    d.degits[4].FillZero = qint16(0x0138);
    d.degits[5].Shift = qint16(0x0139);
    d.degits[5].ZeroMode = qint16(0x013A);
    d.degits[5].FillZero = qint16(0x013B);
    d.degits[6].Shift = qint16(0x013C);
    d.degits[6].ZeroMode = qint16(0x013D);
    d.degits[6].FillZero = qint16(0x013E);
    d.degits[7].Shift = qint16(0x013F);
    d.degits[7].ZeroMode = qint16(0x0140);
    d.degits[7].FillZero = qint16(0x0141);
    d.degits[8].Shift = qint16(0x0142);
    d.degits[8].ZeroMode = qint16(0x0143);
    d.degits[8].FillZero = qint16(0x0144);
    d.degits[9].Shift = qint16(0x0145);
    d.degits[9].ZeroMode = qint16(0x0146);
    d.degits[9].FillZero = qint16(0x0147);
    d.degits[10].Shift = qint16(0x0148);
    d.degits[10].ZeroMode = qint16(0x0149);
    d.degits[10].FillZero = qint16(0x014A);
    d.degits[11].Shift = qint16(0x014B);
    d.degits[11].ZeroMode = qint16(0x014C);
    d.degits[11].FillZero = qint16(0x014D);
    d.degits[12].Shift = qint16(0x014E);
    d.degits[12].ZeroMode = qint16(0x014F);
    d.degits[12].FillZero = qint16(0x0150);
    d.degits[13].Shift = qint16(0x0151);
    d.degits[13].ZeroMode = qint16(0x0152);
    d.degits[13].FillZero = qint16(0x0153);
    d.degits[14].Shift = qint16(0x0154);
    d.degits[14].ZeroMode = qint16(0x0155);
    d.degits[14].FillZero = qint16(0x0156);
    d.degits[15].Shift = qint16(0x0157);
    d.degits[15].ZeroMode = qint16(0x0158);
    d.degits[15].FillZero = qint16(0x0159);
    d.degits[16].Shift = qint16(0x015A);
    d.degits[16].ZeroMode = qint16(0x015B);
    d.degits[16].FillZero = qint16(0x015C);
    d.degits[17].Shift = qint16(0x015D);
    d.degits[17].ZeroMode = qint16(0x015E);
    d.degits[17].FillZero = qint16(0x015F);
    d.degits[18].Shift = qint16(0x0160);
    d.degits[18].ZeroMode = qint16(0x0161);
    d.degits[18].FillZero = qint16(0x0162);
    d.degits[19].Shift = qint16(0x0163);
    d.degits[19].ZeroMode = qint16(0x0164);
    d.degits[19].FillZero = qint16(0x0165);
    d.degits[20].Shift = qint16(0x0166);
    d.degits[20].ZeroMode = qint16(0x0167);
    d.degits[20].FillZero = qint16(0x0168);
    d.degits[21].Shift = qint16(0x0169);
    d.degits[21].ZeroMode = qint16(0x016A);
    d.degits[21].FillZero = qint16(0x016B);
    d.degits[22].Shift = qint16(0x016C);
    d.degits[22].ZeroMode = qint16(0x016D);
    d.degits[22].FillZero = qint16(0x016E);
    d.degits[23].Shift = qint16(0x016F);
    d.degits[23].ZeroMode = qint16(0x0170);
    d.degits[23].FillZero = qint16(0x0171);
    return d;
}

// goldenData() as the file holds it: every field at its offset (texts: a 16-bit byte
// count, then the bytes), as the settings file's layout lists them.
// clang-format off
const char kGolden[] =
    "\x01\x00" "A" //    0 dataDir.FareDataDir
    "\x01\x00" "B" //    3 dataDir.TapeDataDir
    "\x00\x01" //    6 panel.SeiriNumAuto
    "\x00\x03\x02\x01" //    8 panel.SeiriColor[0]
    "\x01\x03\x02\x01" //   12 panel.SeiriColor[1]
    "\x02\x03\x02\x01" //   16 panel.SeiriColor[2]
    "\x01\x01" //   20 panel.SeiriNumMode
    "\x02\x01" //   22 panel.SeiriZeroFill
    "\x03\x01" //   24 panel.PanelAuto
    "\x04\x01" //   26 panel.PanelEach
    "\x05\x01" //   28 panel.PanelOffBuiltIn
    "\x06\x01" //   30 panel.PanelOffUser
    "\x07\x01" //   32 panel.PanelOn1BuiltIn
    "\x08\x01" //   34 panel.PanelOn1User
    "\x09\x01" //   36 panel.PanelOn2BuiltIn
    "\x0A\x01" //   38 panel.PanelOn2User
    "\x01\x00" "C" //   40 panel.PanelFile[0]
    "\x01\x00" "D" //   43 panel.PanelFile[1]
    "\x01\x00" "E" //   46 panel.PanelFile[2]
    "\x03\x03\x02\x01" //   49 degit.DegitBackColor
    "\x04\x03\x02\x01" //   53 degit.DegitBaseColor
    "\x05\x03\x02\x01" //   57 degit.DegitLitColor
    "\x0B\x01" //   61 degit.InfoStopShow
    "\x0C\x01" //   63 degit.InfoStopCell
    "\x0D\x01" //   65 degit.InfoStopFromZero
    "\x0E\x01" //   67 degit.InfoSeiriShow
    "\x0F\x01" //   69 degit.InfoSeiriCell
    "\x10\x01" //   71 degit.InfoRouteShow
    "\x11\x01" //   73 degit.InfoRouteCell
    "\x12\x01" //   75 degit.InfoColumnShow
    "\x13\x01" //   77 degit.InfoColumnNo
    "\x14\x01" //   79 degit.InfoColumnCell
    "\x06\x03\x02\x01" //   81 chimei.NameBackColor
    "\x07\x03\x02\x01" //   85 chimei.NameForeColor
    "\x15\x01" //   89 chimei.NameFontMode
    "\x16\x01" //   91 chimei.NameBold
    "\x17\x01" //   93 chimei.PrefixMode
    "\x08\x03\x02\x01" //   95 chimei.PrefixColor
    "\x18\x01" //   99 chimei.PrefixFontMode
    "\x19\x01" //  101 chimei.PrefixBold
    "\x01\x00" "F" //  103 sound.SetSound
    "\x01\x00" "G" //  106 sound.ResetSound
    "\x1A\x01" //  109 sound.StepAlways
    "\x1B\x01" //  111 sound.StepByColumn
    "\x1C\x01" //  113 sound.StepSync
    "\x1D\x01" //  115 sound.StepAsync
    "\x01\x00" "H" //  117 sound.StepSound
    "\x1E\x01" //  120 sound.StepColumn
    "\x01\x00" "I" //  122 sound.StepSound1
    "\x01\x00" "J" //  125 sound.StepSound2
    "\x01\x00" "K" //  128 sound.StepSound3
    "\x1F\x01" //  131 sound.TapeAlways
    "\x20\x01" //  133 sound.TapeByFlag
    "\x21\x01" //  135 sound.TapeSync
    "\x22\x01" //  137 sound.TapeAsync
    "\x01\x00" "L" //  139 sound.TapeSound
    "\x01\x00" "M" //  142 sound.TapeSound1
    "\x01\x00" "N" //  145 sound.TapeSound2
    "\x01\x00" "O" //  148 sound.TapeSound3
    "\x23\x01" //  151 preview.UsePreview
    "\x01\x00" "P" //  153 preview.PluginFile
    "\x24\x01" //  156 preview.DateNow
    "\x25\x01" //  158 preview.DateAtSet
    "\x26\x01" //  160 preview.DateFixed
    "\x01\x00" "Q" //  162 preview.FixedDate
    "\x27\x01" //  165 ctrl.EntryMode
    "\x09\x03\x02\x01" //  167 ctrl.ScrollSpeed
    "\x0A\x03\x02\x01" //  171 ctrl.ScrollWait
    "\x28\x01" //  175 ctrl.NightFare
    "\x29\x01" //  177 ctrl.PreviewOpen
    "\x0B\x03\x02\x01" //  179 ctrl.CtlLeft
    "\x0C\x03\x02\x01" //  183 ctrl.CtlTop
    "\x0D\x03\x02\x01" //  187 form.FormLeft
    "\x0E\x03\x02\x01" //  191 form.FormTop
    "\x0F\x03\x02\x01" //  195 custColors[0]
    "\x10\x03\x02\x01" //  199 custColors[1]
    "\x11\x03\x02\x01" //  203 custColors[2]
    "\x12\x03\x02\x01" //  207 custColors[3]
    "\x13\x03\x02\x01" //  211 custColors[4]
    "\x14\x03\x02\x01" //  215 custColors[5]
    "\x15\x03\x02\x01" //  219 custColors[6]
    "\x16\x03\x02\x01" //  223 custColors[7]
    "\x17\x03\x02\x01" //  227 custColors[8]
    "\x18\x03\x02\x01" //  231 custColors[9]
    "\x19\x03\x02\x01" //  235 custColors[10]
    "\x1A\x03\x02\x01" //  239 custColors[11]
    "\x1B\x03\x02\x01" //  243 custColors[12]
    "\x1C\x03\x02\x01" //  247 custColors[13]
    "\x1D\x03\x02\x01" //  251 custColors[14]
    "\x1E\x03\x02\x01" //  255 custColors[15]
    "\x1F\x03\x02\x01" //  259 custColors[16]
    "\x18\x00" //  263 digit count, 24
    "\x2A\x01" //  265 degits[0].Shift
    "\x2B\x01" //  267 degits[0].ZeroMode
    "\x2C\x01" //  269 degits[0].FillZero
    "\x2D\x01" //  271 degits[1].Shift
    "\x2E\x01" //  273 degits[1].ZeroMode
    "\x2F\x01" //  275 degits[1].FillZero
    "\x30\x01" //  277 degits[2].Shift
    "\x31\x01" //  279 degits[2].ZeroMode
    "\x32\x01" //  281 degits[2].FillZero
    "\x33\x01" //  283 degits[3].Shift
    "\x34\x01" //  285 degits[3].ZeroMode
    "\x35\x01" //  287 degits[3].FillZero
    "\x36\x01" //  289 degits[4].Shift
    "\x37\x01" //  291 degits[4].ZeroMode
    "\x38\x01" //  293 degits[4].FillZero
    "\x39\x01" //  295 degits[5].Shift
    "\x3A\x01" //  297 degits[5].ZeroMode
    "\x3B\x01" //  299 degits[5].FillZero
    "\x3C\x01" //  301 degits[6].Shift
    "\x3D\x01" //  303 degits[6].ZeroMode
    "\x3E\x01" //  305 degits[6].FillZero
    "\x3F\x01" //  307 degits[7].Shift
    "\x40\x01" //  309 degits[7].ZeroMode
    "\x41\x01" //  311 degits[7].FillZero
    "\x42\x01" //  313 degits[8].Shift
    "\x43\x01" //  315 degits[8].ZeroMode
    "\x44\x01" //  317 degits[8].FillZero
    "\x45\x01" //  319 degits[9].Shift
    "\x46\x01" //  321 degits[9].ZeroMode
    "\x47\x01" //  323 degits[9].FillZero
    "\x48\x01" //  325 degits[10].Shift
    "\x49\x01" //  327 degits[10].ZeroMode
    "\x4A\x01" //  329 degits[10].FillZero
    "\x4B\x01" //  331 degits[11].Shift
    "\x4C\x01" //  333 degits[11].ZeroMode
    "\x4D\x01" //  335 degits[11].FillZero
    "\x4E\x01" //  337 degits[12].Shift
    "\x4F\x01" //  339 degits[12].ZeroMode
    "\x50\x01" //  341 degits[12].FillZero
    "\x51\x01" //  343 degits[13].Shift
    "\x52\x01" //  345 degits[13].ZeroMode
    "\x53\x01" //  347 degits[13].FillZero
    "\x54\x01" //  349 degits[14].Shift
    "\x55\x01" //  351 degits[14].ZeroMode
    "\x56\x01" //  353 degits[14].FillZero
    "\x57\x01" //  355 degits[15].Shift
    "\x58\x01" //  357 degits[15].ZeroMode
    "\x59\x01" //  359 degits[15].FillZero
    "\x5A\x01" //  361 degits[16].Shift
    "\x5B\x01" //  363 degits[16].ZeroMode
    "\x5C\x01" //  365 degits[16].FillZero
    "\x5D\x01" //  367 degits[17].Shift
    "\x5E\x01" //  369 degits[17].ZeroMode
    "\x5F\x01" //  371 degits[17].FillZero
    "\x60\x01" //  373 degits[18].Shift
    "\x61\x01" //  375 degits[18].ZeroMode
    "\x62\x01" //  377 degits[18].FillZero
    "\x63\x01" //  379 degits[19].Shift
    "\x64\x01" //  381 degits[19].ZeroMode
    "\x65\x01" //  383 degits[19].FillZero
    "\x66\x01" //  385 degits[20].Shift
    "\x67\x01" //  387 degits[20].ZeroMode
    "\x68\x01" //  389 degits[20].FillZero
    "\x69\x01" //  391 degits[21].Shift
    "\x6A\x01" //  393 degits[21].ZeroMode
    "\x6B\x01" //  395 degits[21].FillZero
    "\x6C\x01" //  397 degits[22].Shift
    "\x6D\x01" //  399 degits[22].ZeroMode
    "\x6E\x01" //  401 degits[22].FillZero
    "\x6F\x01" //  403 degits[23].Shift
    "\x70\x01" //  405 degits[23].ZeroMode
    "\x71\x01"; // 407 degits[23].FillZero
// clang-format on

} // namespace

void TestSettingsCodec::wholeRecordSetAtItsOffsets()
{
    // A reader and a writer that agree with each other on a wrong field order pass a round
    // trip; they do not pass this.
    const QByteArray golden(kGolden, sizeof(kGolden) - 1);
    QCOMPARE(golden.size(), SettingsCodec::EmptyTextsSize + 17);
    QCOMPARE(SettingsCodec::Serialize(goldenData()), golden);
    const SettingsData read = SettingsCodec::Deserialize(golden);
    QCOMPARE(SettingsCodec::Serialize(read), golden);
    QCOMPARE(read.option.dataDir.FareDataDir, QStringLiteral("A"));
    QCOMPARE(read.option.preview.FixedDate, QStringLiteral("Q"));
    QCOMPARE(read.ctrl.CtlTop, 0x0102030C);
    QCOMPARE(read.degits[23].FillZero, qint16(0x0171));
}

void TestSettingsCodec::digitCountIsWrittenAs24AndIgnoredOnLoad()
{
    SettingsData d; // all texts empty
    d.degitCount = 7;
    d.degits[23] = {3, 2, 1};
    QByteArray bytes = SettingsCodec::Serialize(d);
    QCOMPARE(bytes.size(), SettingsCodec::EmptyTextsSize);
    const int countAt = SettingsCodec::EmptyTextsSize - 144 - 2;
    QCOMPARE(bytes.mid(countAt, 2), le16(24));
    // A file that says 7 still carries 24 records, and all 24 are read.
    bytes.replace(countAt, 2, le16(7));
    const SettingsData out = SettingsCodec::Deserialize(bytes);
    QCOMPARE(out.degits[23].Shift, qint16(3));
    QCOMPARE(out.degits[23].ZeroMode, qint16(2));
    QCOMPARE(out.degits[23].FillZero, qint16(1));
}

void TestSettingsCodec::layoutOfTheFirstBytes()
{
    SettingsData d;
    d.option.dataDir.FareDataDir = QStringLiteral("AB");
    d.option.panel.SeiriNumAuto = 1;
    d.option.panel.SeiriColor = {0xFFFFFF, 0xC0FFC0, -1};
    d.option.panel.PanelAuto = -1;
    const QByteArray expected = QByteArray("\x02\x00"
                                           "AB",
                                           4)                       // FareDataDir
                                + le16(0)                           // TapeDataDir, empty
                                + le16(1)                           // SeiriNumAuto
                                + QByteArray("\xFF\xFF\xFF\x00", 4) // SeiriColor OFF
                                + QByteArray("\xC0\xFF\xC0\x00", 4) // ON1
                                + QByteArray("\xFF\xFF\xFF\xFF", 4) // ON2 = -1
                                + le16(0) + le16(0)                 // mode, zero fill
                                + QByteArray("\xFF\xFF", 2);        // PanelAuto -1
    QCOMPARE(SettingsCodec::Serialize(d).left(expected.size()), expected);
}

void TestSettingsCodec::shortFileReadsZerosAndEmptyTexts_data()
{
    QTest::addColumn<int>("keep");
    QTest::newRow("empty file") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("inside the options") << 101;
    QTest::newRow("after the control panel") << -1; // computed below
    QTest::newRow("inside a 32-bit field") << -2;
}

void TestSettingsCodec::shortFileReadsZerosAndEmptyTexts()
{
    QFETCH(int, keep);
    const SettingsData full = distinctData();
    const QByteArray bytes = SettingsCodec::Serialize(full);
    // Offset of the main window's record: the full length minus everything after it.
    const int formAt = bytes.size() - (8 + 68 + 2 + 144);
    if (keep == -1)
        keep = formAt;
    if (keep == -2)
        keep = formAt + 2; // half of FormLeft
    const SettingsData cut = SettingsCodec::Deserialize(bytes.left(keep));
    if (keep >= formAt) {
        QCOMPARE(cut.option.preview.FixedDate, full.option.preview.FixedDate);
        QCOMPARE(cut.ctrl.CtlTop, full.ctrl.CtlTop);
    }
    QCOMPARE(cut.form.FormLeft, 0);
    QCOMPARE(cut.form.FormTop, 0);
    for (qint32 c : cut.custColors)
        QCOMPARE(c, 0);
    for (const DegitSetInfo& d : cut.degits) {
        QCOMPARE(d.Shift, qint16(0));
        QCOMPARE(d.ZeroMode, qint16(0));
        QCOMPARE(d.FillZero, qint16(0));
    }
    if (keep < formAt) {
        QCOMPARE(cut.ctrl.CtlTop, 0);
        QVERIFY(cut.option.preview.FixedDate.isEmpty());
    }
}

void TestSettingsCodec::textCountBeyondTheEndReadsWhatIsThere()
{
    // A count of 0xFFFF with only three bytes behind it: the three bytes are read and no
    // allocation follows the count.
    const QByteArray bytes = QByteArray("\xFF\xFF"
                                        "abc",
                                        5);
    const SettingsData d = SettingsCodec::Deserialize(bytes);
    QCOMPARE(d.option.dataDir.FareDataDir, QStringLiteral("abc"));
    QVERIFY(d.option.dataDir.TapeDataDir.isEmpty());
    QCOMPARE(d.option.panel.SeiriNumAuto, qint16(0));
}

void TestSettingsCodec::textsAreCp932WithAByteCount()
{
    SettingsData d;
    d.option.dataDir.FareDataDir = QStringLiteral("運賃ｱ～"); // 2 + 2 + 1 + 2 bytes
    const QByteArray bytes = SettingsCodec::Serialize(d);
    QCOMPARE(bytes.left(2), le16(7));
    QCOMPARE(bytes.mid(2, 7), QByteArray("\x89\x5E\x92\xC0\xB1\x81\x60", 7));
    QCOMPARE(bytes.size(), SettingsCodec::EmptyTextsSize + 7);
    QCOMPARE(SettingsCodec::Deserialize(bytes).option.dataDir.FareDataDir,
             QStringLiteral("運賃ｱ～"));
}

void TestSettingsCodec::overLongTextIsCutAtAWholeCharacter()
{
    // 40000 two-byte characters are 80000 bytes, more than a 16-bit count holds: the text
    // is cut after the last character that fits, and the fields behind it stay in place.
    SettingsData d;
    d.option.dataDir.FareDataDir = QString(40000, QChar(0x904B)); // 運
    d.option.dataDir.TapeDataDir = QStringLiteral("next");
    d.option.panel.SeiriNumAuto = 1;
    const QByteArray bytes = SettingsCodec::Serialize(d);
    QCOMPARE(bytes.left(2), le16(qint16(static_cast<quint16>(65534))));
    QCOMPARE(bytes.size(), SettingsCodec::EmptyTextsSize + 65534 + 4);
    const SettingsData out = SettingsCodec::Deserialize(bytes);
    QCOMPARE(out.option.dataDir.FareDataDir, QString(32767, QChar(0x904B)));
    QCOMPARE(out.option.dataDir.TapeDataDir, QStringLiteral("next"));
    QCOMPARE(out.option.panel.SeiriNumAuto, qint16(1));
}

void TestSettingsCodec::arbitraryBytesReadAsAStableRecordSet()
{
    // Whatever a damaged file holds, reading stays inside its bytes, and what was read
    // writes and reads back unchanged: no field is lost or shifted on the way.
    QRandomGenerator random(20081231);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes(random.bounded(700), Qt::Uninitialized);
        for (char& b : bytes)
            b = static_cast<char>(random.bounded(256));
        // Short text counts now and then, so that later fields are reached as well.
        for (qsizetype at = 0; at + 1 < bytes.size(); at += random.bounded(40, 120))
            bytes[at + 1] = 0;
        const QByteArray once = SettingsCodec::Serialize(SettingsCodec::Deserialize(bytes));
        QCOMPARE(SettingsCodec::Serialize(SettingsCodec::Deserialize(once)), once);
    }
}

QTEST_GUILESS_MAIN(TestSettingsCodec)
#include "tst_settingscodec.moc"
