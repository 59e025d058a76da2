#include "FakeWindows.h"
#include "settings/SettingsCodec.h"
#include "settings/frmOption.h"
#include "support/OptionControls.h"
#include "support/ScriptedHost.h"

#include <QImage>
#include <QPushButton>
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
    void heldOptionsActAsControlsWould_data();
    void heldOptionsActAsControlsWould();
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

// The first start: a window's options before anything is restored (the date is the
// scripted host's today).
OptionInfo firstStart()
{
    ScriptedHost host;
    return frmOption().GetOptionInfo();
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

// Every answer the options give, in one text to compare.
QString answers(const Options& o)
{
    QStringList out;
    const RouteSetOptions r = o.routeSetOptions();
    out << r.fareFolder << r.broadcastFolder
        << QStringList(r.txtSelectSound.begin(), r.txtSelectSound.end())
        << QString::number(r.stepSoundByColumn) << QString::number(r.stepSoundWait)
        << QString::number(r.stepSoundColumn) << QString::number(r.dateChoice) << r.fixedDate;
    const FarePanel::Inputs in = o.farePanelInputs();
    for (bool b : in.Check3)
        out << QString::number(b);
    for (int c : in.Combo4)
        out << QString::number(c);
    out << QString::number(in.countFromZero) << QString::number(in.Combo6);
    for (int mode = 0; mode < 3; ++mode) {
        const BacklightChoice b = o.backlightChoice(mode);
        out << QString::number(b.labelColor, 16) << b.userPanel.value_or(QStringLiteral("-"));
    }
    const TapeActions::Options t = o.tapeOptions();
    out << QString::number(t.always) << QString::number(t.wait) << t.alwaysSound
        << QStringList(t.flagSounds.begin(), t.flagSounds.end()) << o.soundFiles();
    const TicketPreviewOptions p = o.ticketPreviewOptions();
    out << QString::number(p.enabled) << p.pluginPath << QString::number(p.dateChoice)
        << p.fixedDate;
    return out.join(QLatin1Char('|'));
}

// The window as it looks on each page and on the other sound sub-page.
QList<QImage> pictures(frmOption& o)
{
    QList<QImage> out;
    for (QPushButton* page : optionControls(o).Option1) {
        page->click();
        out << o.grab().toImage();
    }
    optionControls(o).Option5[0]->click();
    out << o.grab().toImage();
    return out;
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
    // Built, the controls show the options held until then.
    optionControls(o);
    const QVariantList atStart = fieldsOf(o.GetOptionInfo());
    QVERIFY2(atStart == fieldsOf(firstStart()),
             qPrintable(describe(atStart, fieldsOf(firstStart()))));

    QVERIFY(!o.SetOptionInfo(info).failed());
    const QVariantList back = fieldsOf(o.GetOptionInfo());
    QVERIFY2(back == fieldsOf(info), qPrintable(describe(back, fieldsOf(info))));
    // The controls show every field as restored.
    const QVariantList shown = fieldsOf(OptionBinding::read(optionControls(o)));
    QVERIFY2(shown == fieldsOf(info), qPrintable(describe(shown, fieldsOf(info))));
    // What comes back is what a second restore keeps.
    QVERIFY(!o.SetOptionInfo(o.GetOptionInfo()).failed());
    QCOMPARE(fieldsOf(o.GetOptionInfo()), fieldsOf(info));
}

void TestOptionBinding::heldOptionsActAsControlsWould_data()
{
    QTest::addColumn<OptionInfo>("info");
    QTest::addColumn<bool>("taken");
    const QString plugin =
        qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/plugins/plain.4SP");
    QTest::newRow("first start") << firstStart() << true;
    OptionInfo changed = everythingElse();
    changed.preview.PluginFile = plugin;
    QTest::newRow("everything else, a plug-in") << changed << true;
    QTest::newRow("fixed date") << fixedDate() << true;

    // Values a control treats in its own way.
    OptionInfo odd = firstStart();
    odd.panel.SeiriZeroFill = 2;
    odd.degit.InfoStopShow = -1;
    odd.chimei.PrefixBold = -32768;
    odd.panel.PanelOffBuiltIn = -1; // both of a pair selected: the later one wins
    odd.panel.PanelOffUser = -1;
    odd.sound.StepAlways = 0; // neither: the group keeps its button
    odd.sound.StepByColumn = 0;
    odd.preview.DateNow = 5;
    odd.preview.DateFixed = 1;
    odd.dataDir.FareDataDir = QStringLiteral("/two\nlines");
    odd.sound.SetSound = QString(40000, QLatin1Char('x')); // longer than a text box takes
    odd.preview.FixedDate = QString(40000, QLatin1Char('d'));
    odd.panel.SeiriNumMode = -1;
    QTest::newRow("odd values") << odd << true;

    // One index beyond each list: the restore stops there.
    const auto beyond = [&](const char* name, auto set) {
        OptionInfo info = everythingElse();
        set(info);
        QTest::newRow(name) << info << false;
    };
    beyond("Combo2 12", [](OptionInfo& i) { i.panel.SeiriNumMode = 12; });
    beyond("Combo4(0) 24", [](OptionInfo& i) { i.degit.InfoStopCell = 24; });
    beyond("Combo4(1) 24", [](OptionInfo& i) { i.degit.InfoSeiriCell = 24; });
    beyond("Combo4(2) 24", [](OptionInfo& i) { i.degit.InfoRouteCell = 24; });
    beyond("Combo4(3) 24", [](OptionInfo& i) { i.degit.InfoColumnCell = 24; });
    beyond("Combo4(4) 150", [](OptionInfo& i) { i.degit.InfoColumnNo = 150; });
    beyond("Combo3 5", [](OptionInfo& i) { i.chimei.NameFontMode = 5; });
    beyond("Combo6 3", [](OptionInfo& i) { i.chimei.PrefixMode = 3; });
    beyond("Combo5 4", [](OptionInfo& i) { i.chimei.PrefixFontMode = 4; });
    beyond("Combo1 150", [](OptionInfo& i) { i.sound.StepColumn = 150; });
    beyond("Combo1 -2", [](OptionInfo& i) { i.sound.StepColumn = -2; });
}

// Restored without the controls, the options take each value as the controls take it: they
// answer, apply and (once the controls are built from them) look exactly as when the same
// records go into the controls and "OK" stores what the controls made of them.
void TestOptionBinding::heldOptionsActAsControlsWould()
{
    QFETCH(OptionInfo, info);
    QFETCH(bool, taken);
    ScriptedHost host;
    FakeWindows withWindows;
    frmOption withControls(&withWindows);
    OptionInfo unused;
    QCOMPARE(OptionBinding::restore(&optionControls(withControls), unused, info), taken);
    optionControls(withControls)
        .Command4->click(); // "OK": what the controls show becomes the options
    FakeWindows heldWindows;
    frmOption held(&heldWindows);

    QCOMPARE(held.setOptions(info).failed(), !taken);
    held.SetProp();
    QVERIFY(!held.hasControls());
    QCOMPARE(heldWindows.calls, withWindows.calls);
    QCOMPARE(heldWindows.digitColours, withWindows.digitColours);
    QCOMPARE(heldWindows.stopName.face, withWindows.stopName.face);
    QCOMPARE(heldWindows.stopName.prefixMode, withWindows.stopName.prefixMode);
    QCOMPARE(answers(held.options()), answers(withControls.options()));
    const QVariantList expected = fieldsOf(OptionBinding::read(optionControls(withControls)));
    QCOMPARE(fieldsOf(withControls.GetOptionInfo()), expected);
    QVERIFY2(fieldsOf(held.GetOptionInfo()) == expected,
             qPrintable(describe(fieldsOf(held.GetOptionInfo()), expected)));
    QVERIFY(!held.hasControls());

    // Built now, the controls hold the same and show the same, page by page.
    const QVariantList shown = fieldsOf(OptionBinding::read(optionControls(held)));
    QVERIFY2(shown == expected, qPrintable(describe(shown, expected)));
    const QList<QImage> want = pictures(withControls);
    const QList<QImage> got = pictures(held);
    for (qsizetype i = 0; i < want.size(); ++i)
        QVERIFY2(got[i] == want[i], qPrintable(QStringLiteral("picture %1").arg(i)));
}

QTEST_MAIN(TestOptionBinding)
#include "tst_optionbinding.moc"
