#include "FakeWindows.h"
#include "settings/SettingsCodec.h"
#include "settings/frmOption.h"
#include "support/ScriptedHost.h"

#include <QTest>

// The pairing of the option records with the options window's controls: every field goes
// into its control and comes back out unchanged, so saving and restoring agree.
class TestOptionBinding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordsCoverEveryField();
    void everyFieldComesBackAsRestored_data();
    void everyFieldComesBackAsRestored();
};

namespace {

// Every field of the option records in file order, as the settings file walks them.
QVariantList fieldsOf(const OptionInfo& info)
{
    struct Collect
    {
        QVariantList& out;
        void operator()(const qint16& v) { out << QVariant::fromValue(v); }
        void operator()(const qint32& v) { out << QVariant::fromValue(v); }
        void operator()(const QString& v) { out << v; }
    };
    QVariantList out;
    Collect collect{out};
    SettingsCodec::optionFields(collect, info);
    return out;
}

// The first start, written out from the window's design values and its load (the date is
// the scripted host's today).
OptionInfo firstStart()
{
    OptionInfo o;
    o.panel.SeiriNumAuto = 1;
    o.panel.SeiriColor = {0xFFFFFF, 0xC0FFC0, 0xC0FFC0};
    o.panel.PanelAuto = -1;
    o.panel.PanelOffBuiltIn = -1;
    o.panel.PanelOn1BuiltIn = -1;
    o.panel.PanelOn2BuiltIn = -1;
    o.degit.DegitBackColor = 0x808080;
    o.degit.DegitBaseColor = 0x969696;
    o.degit.DegitLitColor = 0x72D2F8;
    o.chimei.NameBackColor = 0x808080;
    o.chimei.NameForeColor = 0x00FFFF;
    o.chimei.NameFontMode = -1;
    o.chimei.PrefixMode = -1;
    o.chimei.PrefixColor = 0x00FFFF;
    o.chimei.PrefixFontMode = -1;
    o.sound.StepAlways = -1;
    o.sound.StepAsync = -1;
    o.sound.TapeAlways = -1;
    o.sound.TapeSync = -1;
    o.preview.DateNow = -1;
    o.preview.FixedDate = QStringLiteral("2008/01/11");
    return o;
}

// Every field away from its first-start value: each text its own, each check box turned,
// each list on another entry, each group of option buttons on another button.
OptionInfo everythingElse()
{
    OptionInfo o;
    o.dataDir = {QStringLiteral("/データ/運賃"), QStringLiteral("/データ/放送")};
    PanelInfo& p = o.panel;
    p.SeiriNumAuto = 0;
    p.SeiriColor = {0x010101, 0x020202, 0x030303};
    p.SeiriNumMode = 11;
    p.SeiriZeroFill = 1;
    p.PanelEach = -1;
    p.PanelOffUser = -1;
    p.PanelOn1User = -1;
    p.PanelOn2User = -1;
    p.PanelFile = {QStringLiteral("off.bmp"), QStringLiteral("on1.gif"), QStringLiteral("on2.jpg")};
    DegitInfo& d = o.degit;
    d.DegitBackColor = 0x040404;
    d.DegitBaseColor = 0x050505;
    d.DegitLitColor = 0x060606;
    d.InfoStopShow = 1;
    d.InfoStopCell = 1;
    d.InfoStopFromZero = 1;
    d.InfoSeiriShow = 1;
    d.InfoSeiriCell = 2;
    d.InfoRouteShow = 1;
    d.InfoRouteCell = 3;
    d.InfoColumnShow = 1;
    d.InfoColumnNo = 149;
    d.InfoColumnCell = 23;
    ChimeiInfo& c = o.chimei;
    c.NameBackColor = 0x070707;
    c.NameForeColor = 0x080808;
    c.NameFontMode = 4;
    c.NameBold = 1;
    c.PrefixMode = 2;
    c.PrefixColor = 0x090909;
    c.PrefixFontMode = 3;
    c.PrefixBold = 1;
    SoundInfo& s = o.sound;
    s.SetSound = QStringLiteral("set.wav");
    s.ResetSound = QStringLiteral("reset.wav");
    s.StepByColumn = -1;
    s.StepSync = -1;
    s.StepSound = QStringLiteral("step.wav");
    s.StepColumn = 42;
    s.StepSound1 = QStringLiteral("一.wav");
    s.StepSound2 = QStringLiteral("二.mid");
    s.StepSound3 = QStringLiteral("三.wav");
    s.TapeByFlag = -1;
    s.TapeAsync = -1;
    s.TapeSound = QStringLiteral("tape.wav");
    s.TapeSound1 = QStringLiteral("tape1.wav");
    s.TapeSound2 = QStringLiteral("tape2.wav");
    s.TapeSound3 = QStringLiteral("tape3.wav");
    PreviewInfo& v = o.preview;
    v.UsePreview = 1;
    v.PluginFile = QStringLiteral("/nowhere/bus.4SP");
    v.DateAtSet = -1;
    v.FixedDate = QStringLiteral("2010/12/31");
    return o;
}

// The third date choice, which everythingElse leaves unselected.
OptionInfo fixedDate()
{
    OptionInfo o = everythingElse();
    o.preview.DateAtSet = 0;
    o.preview.DateFixed = -1;
    return o;
}

QString describe(const QVariantList& got, const QVariantList& want)
{
    QStringList out;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (got.value(i) != want[i])
            out << QStringLiteral("field %1: %2 instead of %3")
                       .arg(i)
                       .arg(got.value(i).toString(), want[i].toString());
    }
    return out.join(QStringLiteral("; "));
}

} // namespace

// Between them the records below move every field away from the first start (so a field
// the restore leaves out shows) and away from zero (so a field the reading leaves out
// shows).
void TestOptionBinding::recordsCoverEveryField()
{
    const QVariantList zero = fieldsOf(OptionInfo{});
    const QVariantList first = fieldsOf(firstStart());
    const QList<QVariantList> others = {fieldsOf(everythingElse()), fieldsOf(fixedDate())};
    QCOMPARE(first.size(), 65);
    for (qsizetype i = 0; i < first.size(); ++i) {
        bool changed = false;
        bool nonZero = first[i] != zero[i];
        for (const QVariantList& other : others) {
            changed = changed || other[i] != first[i];
            nonZero = nonZero || other[i] != zero[i];
        }
        QVERIFY2(changed && nonZero, qPrintable(QString::number(i)));
    }
}

void TestOptionBinding::everyFieldComesBackAsRestored_data()
{
    QTest::addColumn<OptionInfo>("info");
    QTest::newRow("first start") << firstStart();
    QTest::newRow("everything else") << everythingElse();
    QTest::newRow("fixed date") << fixedDate();
}

void TestOptionBinding::everyFieldComesBackAsRestored()
{
    QFETCH(OptionInfo, info);
    ScriptedHost host;
    FakeWindows windows;
    frmOption o(&windows);
    const QVariantList atStart = fieldsOf(o.GetOptionInfo());
    QVERIFY2(atStart == fieldsOf(firstStart()),
             qPrintable(describe(atStart, fieldsOf(firstStart()))));

    QVERIFY(!o.SetOptionInfo(info).failed());
    const QVariantList back = fieldsOf(o.GetOptionInfo());
    QVERIFY2(back == fieldsOf(info), qPrintable(describe(back, fieldsOf(info))));
    // What comes back is what a second restore keeps.
    QVERIFY(!o.SetOptionInfo(o.GetOptionInfo()).failed());
    QCOMPARE(fieldsOf(o.GetOptionInfo()), fieldsOf(info));
}

QTEST_MAIN(TestOptionBinding)
#include "tst_optionbinding.moc"
