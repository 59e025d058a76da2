#include "settings/SettingsCodec.h"

#include <QRandomGenerator>
#include <QTest>

// The settings file's byte layout, read and written without any window.
class TestSettingsCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyFieldSurvivesARoundTrip();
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
