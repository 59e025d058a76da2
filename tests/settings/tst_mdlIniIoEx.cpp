/*
 * Saves and loads the settings file with a real options window and a FakeWindows object that
 * stands in for the other windows and records the calls made on it. Each Start object plays one
 * start of the program. Some tests save what changeEverything() set and load it into a second
 * Start; others collect the default settings, put odd values into them, serialize them and load
 * the result. The rest give the save or load a name that is missing, a folder, a pipe or a link.
 * Errors are checked twice, in the returned SettingsError and in the message box recorded by
 * ScriptedHost.
 */
#include "FakeWindows.h"
#include "display/Lum_Degit.h"
#include "settings/ColorButton.h"
#include "settings/SettingsCodec.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "support/OptionControls.h"
#include "support/ScriptedHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

// The settings file through the options window and stand-ins for the other windows:
// the first start, save and load, short and bad files, and failed saves.
class TestMdlIniIoEx : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstStartWritesTheFirstStartValues();
    void saveThenLoadThenSaveGivesTheSameBytes();
    void perDigitRecordsReachAll24Digits();
    void refusedValueStopsTheLoad_data();
    void refusedValueStopsTheLoad();
    void checkBoxValuesBeyondOneAreChecked();
    void fileCutAfterTheControlPanelLeavesTheRestAtZero();
    void nameThatIsNoReadableFile_data();
    void nameThatIsNoReadableFile();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void saveReplacesOnlyARegularFile_data();
    void saveReplacesOnlyARegularFile();
    void settingsFileLiesBesideTheExecutable();
    void loadRemovesStaleTemporaries_data();
    void loadRemovesStaleTemporaries();

private:
    // One folder for the whole run, unlike the local QTemporaryDir objects in some tests. Qt Test
    // runs the slots in the order declared, so firstStartWritesTheFirstStartValues() comes first
    // and finds no karimoa.in4; the later tests that load path() write it themselves beforehand.
    QTemporaryDir m_dir;
    QString path(const QString& name = QStringLiteral("karimoa.in4")) const
    {
        return m_dir.filePath(name);
    }
};

namespace {

// A file that can't be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates first, so no tail of a longer earlier file stays behind. A failed check here returns
// from this helper alone: the test is marked as failed, but its caller runs on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The start as the main window runs it: the fare digits at 0 (not yet blanked), the options
// window loaded, SetProp, then the load.
struct Start
{
    // Must stay ahead of option: members are built in the order declared, and option is given the
    // address of windows. They are destroyed in reverse, so the window goes before the object it
    // points to.
    FakeWindows windows;
    frmOption option{&windows};
    // SetProp() already leaves entries in windows.calls, so tests that check the calls of a load
    // clear the list first.
    Start() { option.SetProp(); }
};

// One field of the file as a reader that knows nothing of the program's records sees it.
struct Field
{
    // Used as the failure message, so that a mismatch names the field and not just a position in
    // the file.
    const char* name;
    char type; // 'h' Int16, 'i' Int32, 't' Text
    // Compared for the types 'h' and 'i'; a 't' entry is compared by text, and its 0 here is a
    // filler.
    qint64 value;
    const char* text = "";
};

// A non-default value in every control and element the file keeps.
void changeEverything(frmOption& o, FakeWindows& w)
{
    optionControls(o).Text2[0]->setText(QStringLiteral("/データ/運賃"));
    optionControls(o).Text2[1]->setText(QStringLiteral("/データ/放送"));
    optionControls(o).Check1->setChecked(false);
    optionControls(o).Command5[1]->setColor(0x123456);
    optionControls(o).Combo2->setCurrentIndex(7);
    optionControls(o).Check2->setChecked(true);
    optionControls(o).Option3[1]->setChecked(true);
    optionControls(o).Option3[6]->setChecked(true);
    optionControls(o).Option3[5]->setChecked(true);
    optionControls(o).txtSelectPanel[2]->setText(QStringLiteral("/パネル/on2.bmp"));
    optionControls(o).Command8[2]->setColor(0x0000FF);
    optionControls(o).Check3[0]->setChecked(true);
    optionControls(o).Combo4[0]->setCurrentIndex(23);
    optionControls(o).Check3[4]->setChecked(true);
    optionControls(o).Check3[3]->setChecked(true);
    optionControls(o).Combo4[4]->setCurrentIndex(149);
    optionControls(o).Combo4[3]->setCurrentIndex(5);
    optionControls(o).Command9[0]->setColor(0x010203);
    optionControls(o).Combo3->setCurrentIndex(4);
    optionControls(o).Check4->setChecked(true);
    optionControls(o).Combo6->setCurrentIndex(1);
    optionControls(o).Combo5->setCurrentIndex(3);
    optionControls(o).Check5->setChecked(true);
    optionControls(o).txtSelectSound[0]->setText(QStringLiteral("set.wav"));
    optionControls(o).txtSelectSound[10]->setText(QStringLiteral("三.mid"));
    optionControls(o).Option6[0]->setChecked(true);
    optionControls(o).Option2[1]->setChecked(true);
    optionControls(o).Combo1->setCurrentIndex(42);
    optionControls(o).Option7[1]->setChecked(true);
    optionControls(o).Option2[3]->setChecked(true);
    optionControls(o).txtSelectSound[6]->setText(QStringLiteral("tape3.wav"));
    optionControls(o).chkUseSeiriPrev->setChecked(true);
    optionControls(o).txtSeiriPlgDir->setText(QStringLiteral("/plugins/bus.4SP"));
    optionControls(o).Option4[2]->setChecked(true);
    optionControls(o).Label10->setText(QStringLiteral("2010/12/31"));
    // SaveSettings() is handed options() and not the controls, so OK is clicked after the last
    // control is changed and before any save.
    optionControls(o).Command4->click(); // "OK"
    o.custColors()[3] = 0xABCDEF;
    // The file keeps 17 of these colours, so index 16 is the last one; a loop that ended at 16
    // entries would lose it.
    o.custColors()[16] = 0x00FF00;
    // Digits count from 1 and the array from 0. The remainders by 3, 4 and 5 repeat together only
    // after 60 digits, so no two of the 24 get the same three values and a swapped record shows
    // up. Digit 5 gets Shift 2, ZeroMode 1 and FillZero 0.
    for (int i = 1; i <= 24; ++i)
        w.formats[static_cast<size_t>(i - 1)] = {.Shift = static_cast<qint16>(i % 3),
                                                 .ZeroMode = static_cast<qint16>(i % 4),
                                                 .FillZero = static_cast<qint16>(i % 5)};
    // In file order: entry mode, scroll speed, scroll wait, night fare, preview open, left, top.
    // The wait of 3000 lies one below the 3001 that refusedValueStopsTheLoad() expects to be
    // refused, and the left edge of -300 shows that a negative place survives.
    w.ctrl = {1, 1999, 3000, 1, 1, -15 * 20, 15 * 700};
    w.form = {15 * 33, 15 * 44};
}

} // namespace

void TestMdlIniIoEx::firstStartWritesTheFirstStartValues()
{
    ScriptedHost host;
    Start start;
    // There is no file yet. The load treats that as a first start: it reports no error and shows
    // no box.
    const SettingsError loaded = mdlIniIoEx::LoadSettings(start.option, start.windows, path());
    QVERIFY(!loaded.failed());
    QVERIFY(host.messages.isEmpty());
    // The fare digits keep the value 0 the start gave them (shown blank by ZeroMode 0).
    QVERIFY(!start.windows.digitsBlanked);

    QVERIFY(!mdlIniIoEx::SaveSettings(start.option.options(), start.windows, path()).failed());
    const QByteArray bytes = readAll(path());
    // The sum of the fields below: 42 Int16 (84 bytes), 15 Int32 (60), 17 texts with a 2-byte
    // length each (34) plus the 10 characters of the date, 17 colours (68), the digit count (2)
    // and 24 records of three Int16 (144).
    QCOMPARE(bytes.size(), 402);

    // clang-format off
    const QList<Field> expected = {
        {"FareDataDir", 't', 0}, {"TapeDataDir", 't', 0},
        {"SeiriNumAuto", 'h', 1},
        {"SeiriColor0", 'i', 0xFFFFFF}, {"SeiriColor1", 'i', 0xC0FFC0}, {"SeiriColor2", 'i', 0xC0FFC0},
        {"SeiriNumMode", 'h', 0}, {"SeiriZeroFill", 'h', 0},
        {"PanelAuto", 'h', -1}, {"PanelEach", 'h', 0},
        {"PanelOffBuiltIn", 'h', -1}, {"PanelOffUser", 'h', 0},
        {"PanelOn1BuiltIn", 'h', -1}, {"PanelOn1User", 'h', 0},
        {"PanelOn2BuiltIn", 'h', -1}, {"PanelOn2User", 'h', 0},
        {"PanelFile0", 't', 0}, {"PanelFile1", 't', 0}, {"PanelFile2", 't', 0},
        {"DegitBackColor", 'i', 0x808080}, {"DegitBaseColor", 'i', 0x969696},
        {"DegitLitColor", 'i', 0x72D2F8},
        {"InfoStopShow", 'h', 0}, {"InfoStopCell", 'h', 0}, {"InfoStopFromZero", 'h', 0},
        {"InfoSeiriShow", 'h', 0}, {"InfoSeiriCell", 'h', 0},
        {"InfoRouteShow", 'h', 0}, {"InfoRouteCell", 'h', 0},
        {"InfoColumnShow", 'h', 0}, {"InfoColumnNo", 'h', 0}, {"InfoColumnCell", 'h', 0},
        {"NameBackColor", 'i', 0x808080}, {"NameForeColor", 'i', 0x00FFFF},
        {"NameFontMode", 'h', -1}, {"NameBold", 'h', 0},
        {"PrefixMode", 'h', -1}, {"PrefixColor", 'i', 0x00FFFF},
        {"PrefixFontMode", 'h', -1}, {"PrefixBold", 'h', 0},
        {"SetSound", 't', 0}, {"ResetSound", 't', 0},
        {"StepAlways", 'h', -1}, {"StepByColumn", 'h', 0},
        {"StepSync", 'h', 0}, {"StepAsync", 'h', -1},
        {"StepSound", 't', 0}, {"StepColumn", 'h', 0},
        {"StepSound1", 't', 0}, {"StepSound2", 't', 0}, {"StepSound3", 't', 0},
        {"TapeAlways", 'h', -1}, {"TapeByFlag", 'h', 0},
        {"TapeSync", 'h', -1}, {"TapeAsync", 'h', 0},
        {"TapeSound", 't', 0}, {"TapeSound1", 't', 0}, {"TapeSound2", 't', 0},
        {"TapeSound3", 't', 0},
        {"UsePreview", 'h', 0}, {"PluginFile", 't', 0},
        {"DateNow", 'h', -1}, {"DateAtSet", 'h', 0}, {"DateFixed", 'h', 0},
        {"FixedDate", 't', 0, "2008/01/11"},
        {"EntryMode", 'h', 0}, {"ScrollSpeed", 'i', 1}, {"ScrollWait", 'i', 0},
        {"NightFare", 'h', 0}, {"PreviewOpen", 'h', 0},
        {"CtlLeft", 'i', 15000}, {"CtlTop", 'i', 9000},
        {"FormLeft", 'i', 0}, {"FormTop", 'i', 0},
    };
    // clang-format on
    QDataStream in(bytes);
    // QDataStream reads big-endian unless told otherwise, while the file stores the low byte
    // first.
    in.setByteOrder(QDataStream::LittleEndian);
    for (const Field& f : expected) {
        if (f.type == 'h') {
            qint16 v = 0;
            in >> v;
            QVERIFY2(v == f.value, f.name);
        } else if (f.type == 'i') {
            qint32 v = 0;
            in >> v;
            QVERIFY2(v == f.value, f.name);
        } else {
            // A text is a 16-bit byte count and then that many bytes, with no terminator. An empty
            // one takes 2 bytes; the date 2008/01/11 takes 2 + 10 = 12.
            quint16 n = 0;
            in >> n;
            QByteArray text(n, '\0');
            in.readRawData(text.data(), n);
            QVERIFY2(text == QByteArray(f.text), f.name);
        }
    }
    for (int i = 0; i < 17; ++i) {
        qint32 colour = -1;
        in >> colour;
        QCOMPARE(colour, 0);
    }
    qint16 count = 0;
    in >> count;
    QCOMPARE(count, qint16(24));
    for (int i = 0; i < 24 * 3; ++i) {
        qint16 v = -1;
        in >> v;
        QCOMPARE(v, qint16(0));
    }
    QVERIFY(in.atEnd());
    // Past the end QDataStream hands out zeros, which would pass for the many fields expected to
    // be 0. The status rules out a file that is too short, and atEnd() one that is too long.
    QCOMPARE(in.status(), QDataStream::Ok);
}

void TestMdlIniIoEx::saveThenLoadThenSaveGivesTheSameBytes()
{
    ScriptedHost host;
    {
        // The block ends the first start before the second begins, so the values can reach the
        // second one through the file alone.
        Start first;
        changeEverything(first.option, first.windows);
        QVERIFY(!mdlIniIoEx::SaveSettings(first.option.options(), first.windows, path()).failed());
    }
    const QByteArray saved = readAll(path());

    Start second;
    // Drops the calls made by the constructor's SetProp(), so that the list below holds those of
    // the load alone.
    second.windows.calls.clear();
    // The backlight is re-applied once the panel settings are restored and before the
    // digit colours are.
    QStringList seenAtBacklight;
    second.windows.onOption4Click = [&] {
        seenAtBacklight << optionControls(second.option).txtSelectPanel[2]->text()
                        << QString::number(optionControls(second.option).Command8[2]->Color(), 16);
    };
    QVERIFY(!mdlIniIoEx::LoadSettings(second.option, second.windows, path()).failed());
    QVERIFY(host.messages.isEmpty());

    // The dependent-control rules ran for the restored values.
    frmOption& o = second.option;
    QVERIFY(!optionControls(o).Frame3->isEnabled());
    QVERIFY(!optionControls(o).Frame6[0]->isHidden() && optionControls(o).Frame6[2]->isEnabled());
    // changeEverything() checked boxes 0 and 3 of Check3 and left box 1 unchecked; the combo boxes
    // here are enabled or disabled to match.
    QVERIFY(optionControls(o).Combo4[0]->isEnabled() && optionControls(o).Check3[4]->isEnabled());
    QVERIFY(optionControls(o).Combo4[3]->isEnabled() && optionControls(o).Combo4[4]->isEnabled());
    QVERIFY(!optionControls(o).Combo4[1]->isEnabled());
    QVERIFY(!optionControls(o).Frame10->isHidden() && optionControls(o).Frame7->isEnabled());
    // The options window's own order: backlight re-applied after the panel settings,
    // then the control panel, the main window, and SetProp last.
    const QStringList expected = {
        QStringLiteral("Option4_Click 0"),    QStringLiteral("SetCtrlDataInfo"),
        QStringLiteral("SetFormInfo"),        QStringLiteral("labels 0"),
        QStringLiteral("SeirikenNumSet 7 1"), QStringLiteral("Option4_Click 0")};
    // The 7 and 1 of SeirikenNumSet come from changeEverything(): Combo2 at index 7 and Check2
    // checked. The second Option4_Click belongs to the closing SetProp.
    QCOMPARE(second.windows.calls, expected);
    // The backlight hook runs twice and adds two strings each time, so the first two belong to the
    // first run. The panel path is already the restored one, while the lit colour is still the
    // first-start 0x72D2F8 and not the saved 0x0000FF.
    QCOMPARE(seenAtBacklight.mid(0, 2),
             (QStringList{QStringLiteral("/パネル/on2.bmp"), QStringLiteral("72d2f8")}));
    // The elements were given the restored settings.
    QCOMPARE(second.windows.formats[4].ZeroMode, qint16(1));
    QVERIFY(second.windows.digitsBlanked);
    QCOMPARE(second.windows.digitColours.lit, qint32(0x0000FF));
    QCOMPARE(second.windows.stopName.prefixMode, qint16(1));
    QCOMPARE(second.windows.stopName.face->mode, qint16(4));
    QCOMPARE(optionControls(o).Lum_Degit1->DegitForeColor(), qint32(0x0000FF));

    // Comparing whole files covers every stored field at once. It works because changeEverything()
    // moved the fields off their first-start values: a field that the load skipped would be saved
    // again with its default and differ.
    QVERIFY(!mdlIniIoEx::SaveSettings(second.option.options(), second.windows, path("again.in4"))
                 .failed());
    QCOMPARE(readAll(path("again.in4")), saved);
}

void TestMdlIniIoEx::perDigitRecordsReachAll24Digits()
{
    ScriptedHost host;
    SettingsData data;
    {
        Start s;
        // CollectSettings() gathers the values of a fresh start without touching the disk, which
        // gives a valid record to alter one field at a time.
        data = mdlIniIoEx::CollectSettings(s.option.options(), s.windows);
    }
    for (int i = 0; i < 24; ++i)
        data.degits[i] = {.Shift = 3, .ZeroMode = qint16(i % 4), .FillZero = qint16(i % 5)};
    data.degits[23].ZeroMode = 5; // handed on as read (the element corrects it to 0)
    QByteArray bytes = SettingsCodec::Serialize(data);
    // Counted from the end, since texts of varying length come earlier: 24 records x 3 values x 2
    // bytes = 144, with the 2-byte count just before them. In a file of 402 bytes that is offset
    // 256. The low byte comes first, so changing this one byte turns 24 into 7.
    const int countAt = bytes.size() - 144 - 2;
    bytes[countAt] = 7; // a digit count of 7
    writeAll(path(), bytes);

    Start s;
    QVERIFY(!mdlIniIoEx::LoadSettings(s.option, s.windows, path()).failed());
    // The count of 7 must not shorten the reading: digits 8 to 24 get their stored values too.
    // Digit 24 is checked apart because its ZeroMode was set to 5.
    for (int i = 1; i <= 23; ++i) {
        const DegitSetInfo& d = s.windows.formats[static_cast<size_t>(i - 1)];
        QCOMPARE(d.Shift, qint16(3));
        QCOMPARE(d.FillZero, qint16((i - 1) % 5));
        QCOMPARE(d.ZeroMode, qint16((i - 1) % 4));
    }
    QCOMPARE(s.windows.formats[23].ZeroMode, qint16(5));
    // The last record has index 23, and 23 % 5 = 3.
    QCOMPARE(s.windows.formats[23].FillZero, qint16(3));
}

void TestMdlIniIoEx::refusedValueStopsTheLoad_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("optionsRestored"); // SetOptionInfo got to its end
    QTest::newRow("scroll speed 0") << 0 << true;
    QTest::newRow("scroll wait 3001") << 1 << true;
    QTest::newRow("scheme 12 of 12") << 2 << false;
    QTest::newRow("data column 151") << 3 << false;
    QTest::newRow("step column -2") << 4 << false;
}

void TestMdlIniIoEx::refusedValueStopsTheLoad()
{
    QFETCH(int, which);
    QFETCH(bool, optionsRestored);
    ScriptedHost host;
    SettingsData data;
    {
        Start s;
        data = mdlIniIoEx::CollectSettings(s.option.options(), s.windows);
    }
    // Markers around the refused value: the fare folder is restored before any of the five refused
    // fields, and the fixed date at the end of the option settings. Whether each one arrived tells
    // how far the load got.
    data.option.dataDir.FareDataDir = QStringLiteral("/fares");
    data.option.preview.FixedDate = QStringLiteral("2011/02/03");
    data.ctrl = {1, 50, 100, 1, 1, 15 * 7, 15 * 8};
    data.form = {15 * 9, 15 * 10};
    switch (which) {
    case 0:
        data.ctrl.ScrollSpeed = 0;
        break;
    case 1:
        data.ctrl.ScrollWait = 3001;
        break;
    case 2:
        // The schemes count from 0, so 11 is the last of twelve and 12 is one too many.
        data.option.panel.SeiriNumMode = 12;
        break;
    case 3:
        // Stored counting from 0, so 150 stands for column 151, the name of this data row.
        data.option.degit.InfoColumnNo = 150;
        break;
    case 4:
        data.option.sound.StepColumn = -2;
        break;
    }
    writeAll(path(), SettingsCodec::Serialize(data));

    Start s;
    s.windows.calls.clear();
    const SettingsError e = mdlIniIoEx::LoadSettings(s.option, s.windows, path());
    // The load shows the box itself and also returns the error, so both have to carry the same
    // number.
    QCOMPARE(e.number, 380);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].text,
             QStringLiteral("エラー Code:380\r\n内容:プロパティの値が不正です。"));
    QVERIFY(host.messages[0].title.isEmpty()); // the program's own title
    QCOMPARE(host.messages[0].icon, Host::Icon::None);
    QCOMPARE(host.messages[0].buttons, Host::Buttons::Ok);

    // What came before the refused value stays set; nothing after it is applied.
    QCOMPARE(optionControls(s.option).Text2[0]->text(), QStringLiteral("/fares"));
    // The date must be there exactly when the option settings were restored to their end, and
    // absent in the rows that stop inside them.
    QCOMPARE(optionControls(s.option).Label10->text() == QStringLiteral("2011/02/03"),
             optionsRestored);
    QCOMPARE(s.windows.calls.contains(QStringLiteral("SetCtrlDataInfo")), optionsRestored);
    QVERIFY(!s.windows.calls.contains(QStringLiteral("SetFormInfo")));
    QVERIFY(!s.windows.calls.contains(QStringLiteral("labels 1")));
    QCOMPARE(s.windows.form.FormLeft, 0);
    // The file held 1 for both. The entry mode comes before the scroll speed and wait, so its 0
    // shows that the control panel takes none of its fields when one of them is refused.
    QCOMPARE(s.windows.ctrl.EntryMode, qint16(0));
    QCOMPARE(s.windows.ctrl.NightFare, qint16(0));
}

void TestMdlIniIoEx::checkBoxValuesBeyondOneAreChecked()
{
    // A check box refuses no stored value: anything but 0 checks it, and the load goes on
    // to the fields after it (sound paths, colours, the fixed date, both window places).
    ScriptedHost host;
    SettingsData data;
    {
        Start s;
        data = mdlIniIoEx::CollectSettings(s.option.options(), s.windows);
    }
    OptionInfo& o = data.option;
    // The values set from here on go beyond 0 and 1: 2, -1, 255 and both ends of the Int16 range,
    // so a test for exactly 1 or for a positive number would be caught.
    o.panel.SeiriNumAuto = 2;
    o.panel.SeiriZeroFill = -1;
    o.degit.InfoStopShow = 2;
    o.degit.InfoStopFromZero = 255;
    o.degit.InfoSeiriShow = -32768;
    o.degit.InfoRouteShow = 2;
    o.degit.InfoColumnShow = 32767;
    o.chimei.NameBold = 2;
    o.chimei.PrefixBold = -1;
    o.preview.UsePreview = 2;
    o.sound.TapeSound3 = QStringLiteral("tape3.wav");
    o.preview.FixedDate = QStringLiteral("2011/02/03");
    data.ctrl = {1, 50, 100, 2, -1, 15 * 7, 15 * 8};
    data.form = {15 * 9, 15 * 10};
    data.custColors[16] = 0x00FF00;
    writeAll(path(), SettingsCodec::Serialize(data));

    Start s;
    QVERIFY(!mdlIniIoEx::LoadSettings(s.option, s.windows, path()).failed());
    QVERIFY(host.messages.isEmpty());
    frmOption& w = s.option;
    for (QCheckBox* box :
         {optionControls(w).Check1, optionControls(w).Check2, optionControls(w).Check3[0],
          optionControls(w).Check3[4], optionControls(w).Check3[1], optionControls(w).Check3[2],
          optionControls(w).Check3[3], optionControls(w).Check4, optionControls(w).Check5,
          optionControls(w).chkUseSeiriPrev})
        QVERIFY2(box->isChecked(), qPrintable(box->text()));
    // The pointer is tested first, so a missing face fails the check and doesn't crash the test.
    QVERIFY(s.windows.stopName.face && s.windows.stopName.face->bold);
    QCOMPARE(optionControls(w).txtSelectSound[6]->text(), QStringLiteral("tape3.wav"));
    QCOMPARE(optionControls(w).Label10->text(), QStringLiteral("2011/02/03"));
    QCOMPARE(w.custColors()[16], 0x00FF00);
    QCOMPARE(s.windows.ctrl.NightFare, qint16(2)); // the control panel gets what was read
    QCOMPARE(s.windows.form.FormLeft, 15 * 9);
    // Saved again, the check boxes hold 1.
    const SettingsData again = mdlIniIoEx::CollectSettings(s.option.options(), s.windows);
    QCOMPARE(again.option.panel.SeiriZeroFill, qint16(1));
    QCOMPARE(again.option.chimei.NameBold, qint16(1));
}

void TestMdlIniIoEx::fileCutAfterTheControlPanelLeavesTheRestAtZero()
{
    ScriptedHost host;
    SettingsData data;
    {
        Start s;
        changeEverything(s.option, s.windows);
        data = mdlIniIoEx::CollectSettings(s.option.options(), s.windows);
    }
    const QByteArray full = SettingsCodec::Serialize(data);
    // Cuts off the main window's place (two Int32, 8 bytes), 17 colours (68), the digit count (2)
    // and the 24 records (144), 222 bytes in all. The control panel's top edge is then the last
    // value in the file.
    writeAll(path(), full.left(full.size() - (8 + 68 + 2 + 144)));

    Start s;
    // The place, the colours and the digit shifts get values other than 0 first. The zeros checked
    // below therefore come from the load and weren't simply left from the start.
    s.windows.form = {15 * 100, 15 * 200};
    s.option.custColors().fill(0x0000FF);
    for (DegitSetInfo& d : s.windows.formats)
        d.Shift = 2;
    // A file that ends early is no error: the load succeeds and no box appears.
    QVERIFY(!mdlIniIoEx::LoadSettings(s.option, s.windows, path()).failed());
    QVERIFY(host.messages.isEmpty());
    QCOMPARE(s.windows.form.FormLeft, 0);
    QCOMPARE(s.windows.form.FormTop, 0);
    for (qint32 c : s.option.custColors())
        QCOMPARE(c, 0);
    for (const DegitSetInfo& d : s.windows.formats) {
        QCOMPARE(d.Shift, qint16(0));
        QCOMPARE(d.ZeroMode, qint16(0));
        QCOMPARE(d.FillZero, qint16(0));
    }
    // The records before the cut were all restored.
    QCOMPARE(s.windows.ctrl.ScrollSpeed, 1999);
    QCOMPARE(optionControls(s.option).Combo1->currentIndex(), 42);
}

void TestMdlIniIoEx::nameThatIsNoReadableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no such file") << QStringLiteral("missing") << false;
    QTest::newRow("empty name") << QStringLiteral("empty") << false;
    QTest::newRow("a folder of that name") << QStringLiteral("folder") << true;
    // Neither may hold the start: a pipe's open waits for a writer, a device never ends.
    QTest::newRow("a pipe") << QStringLiteral("pipe") << true;
    QTest::newRow("a link to a device") << QStringLiteral("device link") << true;
}

void TestMdlIniIoEx::nameThatIsNoReadableFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, shown);
    ScriptedHost host;
    // A folder of its own, since the shared one already holds a karimoa.in4 that would spoil the
    // missing-file row.
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("karimoa.in4"));
    if (kind == QStringLiteral("empty"))
        name.clear();
    if (kind == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(name));
    // With no writer on the other end, a plain open for reading would block here and the test
    // would hang instead of failing.
    if (kind == QStringLiteral("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    if (kind == QStringLiteral("device link"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), name));

    Start s;
    s.windows.calls.clear();
    optionControls(s.option).Text2[0]->setText(QStringLiteral("/before"));
    const SettingsError e = mdlIniIoEx::LoadSettings(s.option, s.windows, name);
    // A missing file and an empty name count as a first start and pass without a word; a folder, a
    // pipe and a device are reported.
    QCOMPARE(e.failed(), shown);
    QCOMPARE(host.messages.size(), shown ? 1 : 0);
    if (shown) {
        // The expected text is built from the returned error, so the test ties the box to the
        // result without fixing one number for the three kinds.
        QCOMPARE(host.messages[0].text,
                 QStringLiteral("エラー Code:%1\r\n内容:%2").arg(e.number).arg(e.description));
        QVERIFY(!e.description.isEmpty());
        QVERIFY(host.messages[0].title.isEmpty()); // the program's own title
        QCOMPARE(host.messages[0].icon, Host::Icon::None);
        QCOMPARE(host.messages[0].buttons, Host::Buttons::Ok);
    }
    // Nothing was applied: the windows keep what the start gave them.
    QVERIFY(s.windows.calls.isEmpty());
    QCOMPARE(optionControls(s.option).Text2[0]->text(), QStringLiteral("/before"));
    QVERIFY(!s.windows.digitsBlanked);
    QCOMPARE(s.windows.ctrl.ScrollSpeed, FakeWindows::startCtrl().ScrollSpeed);
}

void TestMdlIniIoEx::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("write fails part-way") << QStringLiteral("limit");
    QTest::newRow("path under a file") << QStringLiteral("under a file");
    QTest::newRow("folder missing") << QStringLiteral("no folder");
}

void TestMdlIniIoEx::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, kind);
    ScriptedHost host;
    Start s;
    const QByteArray old = QByteArray("old settings, not to be lost");
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("keep.in4"));
    writeAll(target, old);
    changeEverything(s.option, s.windows);

    SettingsError e;
    if (kind == QStringLiteral("limit")) {
        // Files may grow to 64 bytes only: the write of the new settings fails midway.
        std::signal(SIGXFSZ, SIG_IGN);
        // SIGXFSZ would end the process by default; with the signal ignored, the write returns an
        // error that the save can report.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again without special rights.
        rlimit small = saved;
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        e = mdlIniIoEx::SaveSettings(s.option.options(), s.windows, target);
        // The limit holds for the whole process, so it's lifted before any check of the result: a
        // failed check returns at once and would leave the later tests unable to write more than
        // 64 bytes to a file.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    } else if (kind == QStringLiteral("under a file")) {
        // Here the parent of the wanted path is a regular file, so nothing can be created below
        // it.
        e = mdlIniIoEx::SaveSettings(s.option.options(), s.windows,
                                     target + QStringLiteral("/karimoa.in4"));
    } else {
        e = mdlIniIoEx::SaveSettings(s.option.options(), s.windows,
                                     dir.filePath(QStringLiteral("missing/karimoa.in4")));
    }
    QVERIFY(e.failed());
    // The same bytes must be there in each case, also when the save was aimed at another path next
    // to or below this file.
    QCOMPARE(readAll(target), old);
    QCOMPARE(host.messages.size(), 1);
    QVERIFY(
        host.messages[0].text.startsWith(QStringLiteral("エラー Code:%1\r\n内容:").arg(e.number)));
    QVERIFY(host.messages[0].text.endsWith(e.description));
    QCOMPARE(host.messages[0].icon, Host::Icon::None);
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("keep.in4")});
}

void TestMdlIniIoEx::saveReplacesOnlyARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("saved");
    QTest::newRow("a link to a regular file") << QStringLiteral("file link") << true;
    QTest::newRow("a link to a pipe") << QStringLiteral("pipe link") << false;
    QTest::newRow("a pipe") << QStringLiteral("pipe") << false;
    QTest::newRow("a dangling link") << QStringLiteral("dangling link") << true;
}

// The rename that completes a save replaces whatever the name stands for; a link is
// followed to its target. Only a regular file (or none yet) may be replaced: a link to one
// is saved through, and a pipe or device (here a pipe, standing in for /dev/zero) is left
// as it is, with the error box.
void TestMdlIniIoEx::saveReplacesOnlyARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, saved);
    ScriptedHost host;
    Start s;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("karimoa.in4"));
    // The second name in the folder. Depending on the row it's a regular file, a pipe or left
    // missing, and the settings name links to it; in the row "a pipe" the settings name is the
    // pipe itself.
    const QString target = dir.filePath(QStringLiteral("target"));
    if (kind == QStringLiteral("file link"))
        writeAll(target, "old");
    if (kind == QStringLiteral("pipe link") || kind == QStringLiteral("pipe"))
        QCOMPARE(
            mkfifo(QFile::encodeName(kind == QStringLiteral("pipe") ? name : target).constData(),
                   0600),
            0);
    if (kind != QStringLiteral("pipe"))
        QVERIFY(QFile::link(target, name));

    // Opening a pipe for writing waits for a reader, so the save has to look at what the name
    // stands for before it opens it.
    const SettingsError e = mdlIniIoEx::SaveSettings(s.option.options(), s.windows, name);
    QCOMPARE(!e.failed(), saved);
    QCOMPARE(host.messages.size(), saved ? 0 : 1);
    if (saved) {
        // The name is still the link; the bytes went to the file behind it.
        QVERIFY(QFileInfo(name).isSymLink());
        // This start changed no setting, so the file has the size of a first-start file; the 3 old
        // bytes are gone.
        QCOMPARE(readAll(target).size(), 402);
    } else {
        QCOMPARE(e.number, 75);
        QCOMPARE(host.messages[0].text,
                 QStringLiteral("エラー Code:75\r\n内容:パス名またはファイル名が無効です。"));
        struct stat info
        {
        };
        // stat() follows links, so for "a link to a pipe" this looks at the pipe behind the link.
        // The isSymLink() check below then shows that the name itself is still the link.
        QCOMPARE(stat(QFile::encodeName(name).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        QCOMPARE(QFileInfo(name).isSymLink(), kind != QStringLiteral("pipe"));
    }
    // No temporary file is left behind.
    QStringList expected{QStringLiteral("karimoa.in4")};
    if (kind != QStringLiteral("pipe"))
        expected << QStringLiteral("target");
    // QDir::System is needed because QDir leaves pipes and broken links out of a listing
    // otherwise.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name),
             expected);
}

void TestMdlIniIoEx::settingsFileLiesBesideTheExecutable()
{
    // The file takes the name of the executable with .in4 at its end, so the expected name here is
    // that of this test program.
    const QString expected =
        QCoreApplication::applicationDirPath() + QStringLiteral("/tst_mdlIniIoEx.in4");
    QCOMPARE(mdlIniIoEx::SettingsPath(), expected);
}

// The test defined below still runs: its slots are declared in the class, and the moc code
// included at the end finds them there.
QTEST_MAIN(TestMdlIniIoEx)
void TestMdlIniIoEx::loadRemovesStaleTemporaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("removed");
    // The one row where the file goes: the settings name, a dot and six letters or digits, a
    // regular file, and older than a minute. Each row after it changes a single one of these
    // points and must keep its entry.
    QTest::newRow("left by a save two minutes ago")
        << QStringLiteral("karimoa.in4.Ab3xYz") << QStringLiteral("file") << 120 << true;
    QTest::newRow("perhaps a save running now")
        << QStringLiteral("karimoa.in4.Ab3xYz") << QStringLiteral("file") << 30 << false;
    QTest::newRow("seven characters on")
        << QStringLiteral("karimoa.in4.Ab3xYz7") << QStringLiteral("file") << 120 << false;
    QTest::newRow("not letters and digits")
        << QStringLiteral("karimoa.in4.Ab-x.z") << QStringLiteral("file") << 120 << false;
    QTest::newRow("another file's")
        << QStringLiteral("voice.conf.Ab3xYz") << QStringLiteral("file") << 120 << false;
    QTest::newRow("a link") << QStringLiteral("karimoa.in4.Ab3xYz") << QStringLiteral("link") << 120
                            << false;
    QTest::newRow("a folder") << QStringLiteral("karimoa.in4.Ab3xYz") << QStringLiteral("folder")
                              << 120 << false;
}

// The load at the start takes away what a save killed midway left, and nothing else: only
// regular files named as the save names its temporaries, older than a minute.
void TestMdlIniIoEx::loadRemovesStaleTemporaries()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, ageSeconds);
    QFETCH(bool, removed);
    ScriptedHost host;
    Start s;
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("karimoa.in4"));
    // A real settings file is written first, so the load has something to read, and the test can
    // show that the clean-up spares it.
    QVERIFY(mdlIniIoEx::SaveSettings(s.option.options(), s.windows, settings).number == 0);
    const QString leftover = dir.filePath(name);
    const QString behind = dir.filePath(QStringLiteral("behind"));
    if (kind == QStringLiteral("file"))
        writeAll(leftover, "half a save");
    else if (kind == QStringLiteral("folder"))
        QVERIFY(QDir().mkdir(leftover));
    else {
        writeAll(behind, "someone's file");
        QVERIFY(QFile::link(behind, leftover));
    }
    // Set after the files are written, because writing would make them new again. Both access and
    // modification time go back by ageSeconds.
    const timespec then{time(nullptr) - ageSeconds, 0};
    const timespec times[2] = {then, then};
    // AT_SYMLINK_NOFOLLOW ages the link itself and not the file behind it; otherwise the link row
    // could pass just because the link is new. In the other rows "behind" doesn't exist and the
    // call on it has no effect.
    for (const QString& p : {leftover, behind})
        utimensat(AT_FDCWD, QFile::encodeName(p).constData(), times, AT_SYMLINK_NOFOLLOW);

    Start next;
    QCOMPARE(mdlIniIoEx::LoadSettings(next.option, next.windows, settings).number, 0);
    QCOMPARE(host.messages.size(), 0);
    // exists() follows a link and looks at its target, so isSymLink() is asked as well to see the
    // link itself.
    QCOMPARE(QFileInfo::exists(leftover) || QFileInfo(leftover).isSymLink(), !removed);
    QVERIFY(QFileInfo::exists(settings));
    // Whatever becomes of the link, the file it points to must keep its contents.
    if (kind == QStringLiteral("link"))
        QCOMPARE(readAll(behind), QByteArray("someone's file"));
}

#include "tst_mdlIniIoEx.moc"
