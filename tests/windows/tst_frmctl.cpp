// The control panel: entry faces, the route set with its failures and its three-second
// sequence, stepping, display erase, scroll tuning, preview toggle, options, version text,
// the saved panel state and the confirmed close.

#include "WindowsFixture.h"
#include "sound/SoundFixtures.h"
#include "sound/SoundPlayer.h"
#include "sound/mdlSndAPI.h"
#include "support/OptionControls.h"
#include "windows/Credits.h"

#include <QRadioButton>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "base/Cp932.h"
#include "base/Units.h"
#include "windows/HScrollBar.h"
#include <QMap>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

namespace {

// Four stops make row indexes 0 to 3. The fares the tests expect from WindowsFixture::rows follow
// 100 * row + cell, with rows counted from 1, so cell 7 on the second row shows 207. The third
// name is long enough to scroll once a prefix stands before it.
const QStringList kStops = {QStringLiteral("駅前"), QStringLiteral("市役所前"),
                            QStringLiteral("県立図書館・美術館入口"), QStringLiteral("終点")};

// The cell is numbered from 1 as on the face, while the list starts at 0, so cell 24 reads entry
// 23. Cell 0 is not a valid argument here.
int shown(const WindowsFixture& f, int cell)
{
    return f.form->faresShown().at(std::size_t(cell - 1));
}

// The fixture's sound player mixes offline from here on, so that what each channel holds
// can be read without a device and without waiting.
struct OfflineSound
{
    // Shared by the mixer and by the wave files written for it, so the tones need no other rate
    // than the one mixed.
    static constexpr int Rate = 22050;
    // Keeps a reference to the fixture's player and owns nothing, so the fixture must be declared
    // first and outlive this object.
    explicit OfflineSound(WindowsFixture& f)
        : player(f.sound.player())
    {
        // Has to run before mixer() is used, because mixer() dereferences the player's pointer
        // without a check.
        player.useOfflineOutput(Rate);
    }

    SoundPlayer& player;
    Mixer& mixer() const { return *player.mixer(); }

    // Channels S1 to S4 (0 to 3) that hold a sound still playing.
    QList<int> playing() const
    {
        // Collected in ascending order, so a test can compare the result with a literal list such
        // as {0, 1, 2, 3}. Speech has a channel of its own outside these four and has to be asked
        // for separately.
        QList<int> channels;
        for (int c = 0; c < 4; ++c) {
            if (mixer().isPlaying(c))
                channels.append(c);
        }
        return channels;
    }
};

} // namespace

// Qt Test runs the private slots in the order declared and repeats a slot for each row of its
// _data partner. Every test builds its own form, so no window state passes from one to the next.
// Some tests send real mouse events, others call the click handlers directly; results are read
// from the face, the panel's controls and the scripted host, which records messages and waits
// instead of showing or sleeping.
class tst_frmCtl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionsAsLaidOut_data();
    void captionsAsLaidOut();
    void stepButtonsWrapTheirCaptions();
    void placesAsLaidOut_data();
    void placesAsLaidOut();
    void keypadEntry_data();
    void keypadEntry();
    void keypadRouteFindsTheFile();
    void listEntryFindsTheFile();
    void sampleRouteFromTheSamplesFolder();
    void digitListWheelMovesOneDigit();
    void setFailures_data();
    void setFailures();
    void routeSelectionSequence();
    void steppingStopsAtBothEnds();
    void prefixFollowsTheFirstRowRule();
    void lateNightAndStartSection();
    void informationDigits();
    void stepSound_data();
    void stepSound();
    void soundChannels_data();
    void soundChannels();
    void displayErase();
    void displayEraseRunsTheClockOnlyWhenShown();
    void voiceGroupStepsAnnouncementsAndFares();
    void voiceGroupWithoutEngine();
    void scrollBarsSendBothValues();
    void scrollBarsMoveTheWayTheyPoint_data();
    void scrollBarsMoveTheWayTheyPoint();
    void previewToggle();
    void optionsButtonRedrawsTheName();
    void entryFaceSwitch();
    void disabledControlsLookDisabled();
    void restoredPanelState_data();
    void restoredPanelState();
    void restoredEntryModeOutsideTheFaces();
    void restoredCheckValuesAndOrder();
    void versionText();
    void closeAnsweredNoKeepsEverything();
    void closeAnsweredYesSavesAndEnds();
};

// A laid-out control of the panel, named once: as the row's tag and as the accessor that
// finds it.
using Control = std::function<QWidget*(const frmCtlUi&)>;
// Lets the accessor travel as a column of test data. An accessor is stored instead of a widget
// pointer because no panel exists yet when the rows are built. The CONTROL macros expand to two
// arguments, the tag and the lambda, so row(CONTROL(Label5), ...) passes "Label5" and a function
// returning ui.Label5.
Q_DECLARE_METATYPE(Control)
#define CONTROL(name) #name, [](const frmCtlUi& ui) -> QWidget* { return ui.name; }
#define CONTROL_AT(name, i)                                                                        \
#name "(" #i ")", [](const frmCtlUi& ui) -> QWidget* { return ui.name[i]; }

namespace {

// What a label, a button or a group shows as its caption.
QString captionOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    // One test covers push buttons, check boxes and radio buttons, since all of them derive from
    // QAbstractButton.
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    // A visible text instead of an empty one, so a control of another kind fails with a telling
    // difference and cannot match an empty caption by accident.
    return QStringLiteral("(no caption)");
}

} // namespace

void tst_frmCtl::captionsAsLaidOut_data()
{
    QTest::addColumn<Control>("control");
    QTest::addColumn<QString>("caption");
    const auto row = [](const char* tag, const Control& control, const QString& caption) {
        // addRow takes a printf format, so the tag goes in through "%s" and is not itself read as
        // a format.
        QTest::addRow("%s", tag) << control << caption;
    };
    row(CONTROL(Label5), QStringLiteral("系統設定"));
    row(CONTROL(Label6), QStringLiteral("系　統"));
    row(CONTROL(Label7), QStringLiteral("区間"));
    row(CONTROL_AT(Command1, 0), QStringLiteral("リセット"));
    row(CONTROL_AT(Command1, 1), QStringLiteral("リセット"));
    row(CONTROL_AT(Label2, 1), QStringLiteral("-"));
    row(CONTROL_AT(CommandButton1, 0), QStringLiteral("0"));
    row(CONTROL_AT(CommandButton1, 7), QStringLiteral("7"));
    row(CONTROL_AT(CommandButton1, 10), QStringLiteral("系統"));
    row(CONTROL_AT(CommandButton1, 11), QStringLiteral("区間"));
    row(CONTROL(Check1), QStringLiteral("表示消去"));
    row(CONTROL_AT(Command2, 0), QStringLiteral("データ戻し"));
    row(CONTROL_AT(Command2, 1), QStringLiteral("データ送り"));
    row(CONTROL(grpLum_Tape), QStringLiteral("音合使用可"));
    row(CONTROL(cmdTapeBack), QStringLiteral("戻し"));
    row(CONTROL(cmdTapeNext), QStringLiteral("送り"));
    row(CONTROL(cmdTapeStop), QStringLiteral("■"));
    row(CONTROL(cmdTapeSet), QStringLiteral("調整"));
    row(CONTROL(Frame2), QStringLiteral("バックライト"));
    row(CONTROL_AT(Option4, 0), QStringLiteral("OFF"));
    row(CONTROL_AT(Option4, 1), QStringLiteral("ON1"));
    row(CONTROL_AT(Option4, 2), QStringLiteral("ON2"));
    row(CONTROL_AT(Label3, 0), QStringLiteral("ｽｸﾛｰﾙ速度"));
    row(CONTROL_AT(Label3, 1), QStringLiteral("ｽｸﾛｰﾙ間隔"));
    row(CONTROL_AT(Label1, 0), QStringLiteral("1"));
    row(CONTROL_AT(Label1, 1), QStringLiteral("0"));
    row(CONTROL(Check2), QStringLiteral("深夜料金"));
    row(CONTROL(Command4), QStringLiteral("設定..."));
    row(CONTROL(Command8), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"));
    row(CONTROL(Check4), QStringLiteral(">>"));
    row(CONTROL(Label4), QStringLiteral("整理券プレビュー"));
}

void tst_frmCtl::captionsAsLaidOut()
{
    QFETCH(Control, control);
    QFETCH(QString, caption);
    WindowsFixture f;
    // The accessor from the data row runs here, against the panel this fixture has just built.
    QCOMPARE(captionOf(control(f.panel())), caption);
}

void tst_frmCtl::placesAsLaidOut_data()
{
    // Places and sizes in 1/1440 inch, relative to the window or the group holding the
    // control. The controls inside the two entry faces are checked by a picture of each
    // face (tst_entryfaces); the faces' own place on the panel, which no picture of a face
    // shows, and the digit lists' size stay here.
    QTest::addColumn<Control>("control");
    // The rectangle is just a carrier for four numbers in twips; the test converts them before
    // comparing.
    QTest::addColumn<QRect>("twips");
    const auto row = [](const char* tag, const Control& control, int x, int y, int w, int h) {
        QTest::addRow("%s", tag) << control << QRect(x, y, w, h);
    };
    // Both entry faces have the same place, one on top of the other. At 15 twips to the pixel this
    // is (2, -4) with a size of 133 by 175, so the group's top edge lies above the panel's own.
    row(CONTROL_AT(Frame1, 0), 30, -60, 1995, 2625);
    row(CONTROL_AT(Frame1, 1), 30, -60, 1995, 2625);
    row(CONTROL_AT(List2, 0), 90, 915, 465, 315);
    row(CONTROL(Check1), 2130, 75, 1275, 375);
    row(CONTROL_AT(Command2, 0), 2070, 495, 645, 750);
    row(CONTROL_AT(Command2, 1), 2730, 495, 690, 750);
    row(CONTROL(grpLum_Tape), 2085, 1260, 1290, 1275);
    row(CONTROL(cmdTapeSet), 660, 930, 570, 300);
    row(CONTROL(Frame2), 3465, 60, 1695, 720);
    row(CONTROL_AT(Option4, 2), 1140, 330, 510, 330);
    row(CONTROL(Frame6), 3450, 780, 1725, 1410);
    row(CONTROL_AT(Label1, 1), 1050, 615, 570, 240);
    // These sizes give bars 96 and 94 pixels wide and 12 high. The click positions in
    // scrollBarsMoveTheWayTheyPoint_data depend on them and have to be adjusted if they change.
    row(CONTROL_AT(HScroll1, 0), 120, 405, 1440, 180);
    row(CONTROL_AT(HScroll1, 1), 135, 900, 1410, 180);
    row(CONTROL(Check2), 105, 1125, 1515, 270);
    row(CONTROL(Command4), 3450, 2250, 840, 300);
    row(CONTROL(Command8), 4290, 2250, 870, 300);
    row(CONTROL(Check4), 4935, 45, 330, 300);
    row(CONTROL(picSeirikenPrev), 5415, 390, 3300, 1395);
    row(CONTROL(Combo1), 5430, 2160, 3000, 300);
}

void tst_frmCtl::placesAsLaidOut()
{
    QFETCH(Control, control);
    QFETCH(QRect, twips);
    WindowsFixture f;
    using Units::twipsToPixels;
    // Position and size are converted number by number, so the expected width comes from the
    // stored width and not from the difference of two converted edges.
    QCOMPARE(control(f.panel())->geometry(),
             QRect(twipsToPixels(twips.x()), twipsToPixels(twips.y()), twipsToPixels(twips.width()),
                   twipsToPixels(twips.height())));
}

void tst_frmCtl::stepButtonsWrapTheirCaptions()
{
    // The buttons are too narrow for their caption on one line: it is drawn on two, so
    // text shows well above and well below the button's middle.
    WindowsFixture f;
    for (QPushButton* button : f.panel().Command2) {
        // The buttons are off until a route is set, and a disabled caption is drawn differently,
        // so it might not be dark enough for the ink test below.
        button->setEnabled(true);
        const QImage face = button->grab().toImage();
        const int middle = face.height() / 2;
        // Tells whether a dark pixel lies in rows fromY up to, but not including, toY.
        const auto inkIn = [&](int fromY, int toY) {
            for (int y = fromY; y < toY; ++y) {
                // Two columns at either side are left out so that the button's border does not
                // count as text.
                for (int x = 2; x < face.width() - 2; ++x) {
                    // Grey runs from 0 for black to 255 for white, so below 100 is clearly text
                    // and not the button's surface.
                    if (qGray(face.pixel(x, y)) < 100)
                        return true;
                }
            }
            return false;
        };
        // At 750 twips the button is 50 pixels high and its middle is 25, so the two checks look
        // at rows 2 to 16 and 33 to 47. A single centred line would have to miss these zones for
        // the test to mean anything, hence the gap of 8 on both sides of the middle.
        QVERIFY(inkIn(2, middle - 8));
        QVERIFY(inkIn(middle + 8, face.height() - 2));
    }
}

void tst_frmCtl::keypadEntry_data()
{
    // The numbers are indexes into CommandButton1: 0 to 9 are the digits, 10 is the route key and
    // 11 the section key.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    // Key 10 starts the route, then 0, 0, 0, 1, 2 fill its five places and the final 3 is dropped.
    QTest::addRow("route of five, sixth ignored") << QList<int>{10, 0, 0, 0, 1, 2, 3} << "00012"
                                                  << "";
    QTest::addRow("section of three, fourth ignored") << QList<int>{11, 1, 5, 0, 7} << ""
                                                      << "150";
    // Neither the route nor the section key is pressed first, so this fixes where digits go on a
    // fresh panel.
    QTest::addRow("digits first fill the section") << QList<int>{4, 2} << ""
                                                   << "42";
    // The keys give route 9, then section 15. Pressing the route key again clears the 9 but leaves
    // the 15, and the last 3 starts a new route.
    QTest::addRow("route key empties only the route") << QList<int>{10, 9, 11, 1, 5, 10, 3} << "3"
                                                      << "15";
}

void tst_frmCtl::keypadEntry()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, route);
    QFETCH(QString, section);
    WindowsFixture f;
    // The clicks land near the middle of a key, well inside the shape cut out for it.
    for (int key : keys)
        QTest::mouseClick(f.panel().CommandButton1[key], Qt::LeftButton, {}, QPoint(15, 13));
    // Label2[0] holds the typed route and Label2[2] the section; Label2[1] between them is the
    // fixed dash.
    QCOMPARE(f.panel().Label2[0]->text(), route);
    QCOMPARE(f.panel().Label2[2]->text(), section);
}

void tst_frmCtl::keypadRouteFindsTheFile()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    // The file was written under 12 and the route is typed as 00012, so the lookup has to ignore
    // leading zeros.
    f.setOnKeypad(QStringLiteral("00012"), QStringLiteral("2"));
    QVERIFY(f.host.messages.isEmpty());
    // The text stays as typed, zeros included, although the file was found without them.
    // informationDigits relies on this to show 00012 in a cell.
    QCOMPARE(f.ctl().data().RouteText(), QStringLiteral("00012"));
    // Sections count from 1 and CurIndex from 0, so section 2 starts on index 1, and cell 5 of
    // that second row holds 205.
    QCOMPARE(f.ctl().data().CurIndex(), qint16(1));
    QCOMPARE(shown(f, 5), 205);
    QVERIFY(f.panel().Command2[1]->isEnabled());
    QVERIFY(f.panel().Check1->isEnabled());
}

void tst_frmCtl::listEntryFindsTheFile()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    // List2 holds one list for each place of the route number. Choosing row 1 in list 3 and row 2
    // in list 4 spells 12 in the last two places.
    f.panel().List2[3]->setCurrentRow(1);
    f.panel().List2[4]->setCurrentRow(2);
    QTest::mouseClick(f.panel().Command1[0], Qt::LeftButton);
    QVERIFY(f.host.messages.isEmpty());
    // Places without a chosen digit add nothing, so the text is 12 here and not 00012 as from the
    // keypad.
    QCOMPARE(f.ctl().data().RouteText(), QStringLiteral("12"));
    // No section digit chosen: the set starts at section 1.
    QCOMPARE(f.ctl().data().StartSection(), qint16(1));
    QCOMPARE(shown(f, 1), 101);
}

void tst_frmCtl::sampleRouteFromTheSamplesFolder()
{
    // As a new user starts it: the samples folder as working folder, no fare folder set.
    const QString samples = qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples");
    // A checkout without the sample data skips the test instead of failing it. The route file for
    // 12 is named 12.hy3.
    if (!QFile::exists(samples + QStringLiteral("/12.hy3")))
        QSKIP("no sample route in this checkout");
    // The working folder belongs to the whole process, so the old one is kept to put back for the
    // tests that follow.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(samples));
    WindowsFixture f;
    // With no fare folder given, the route file is looked for in the working folder, which is what
    // this test is about.
    QVERIFY(f.optionUi().Text2[0]->text().isEmpty());
    f.setOnKeypad(QStringLiteral("12"), QString());
    // Put back before the checks on the result, because a failing QVERIFY or QCOMPARE leaves the
    // function at once.
    QDir::setCurrent(previous);

    QVERIFY(f.host.messages.isEmpty());
    QVERIFY(f.ctl().data().RowCount() > 1);
    QCOMPARE(f.host.waits, QList<int>{3000});
    f.panel().Command2[1]->click();
    // row() counts from 1 while CurIndex counts from 0, so the row shown after one step is row 2.
    const RouteRow& second = f.ctl().data().row(2);
    // Without a fare other than 0 in the first column, the loop below could pass by comparing
    // empty cells with an empty row.
    QVERIFY(second.Value(1) != 0);
    for (int i = 1; i <= 24; ++i)
        QCOMPARE(shown(f, i), int(second.Value(i)));
}

void tst_frmCtl::digitListWheelMovesOneDigit()
{
    WindowsFixture f;
    QListWidget* list = f.panel().List2[2];
    // Builds the event by hand with an angle delta and no pixel delta, as a plain mouse wheel
    // sends it. It goes to the viewport because item views take their mouse input there.
    const auto wheel = [&](int delta) {
        const QPointF at(5, 5);
        QWheelEvent event(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &event);
    };
    // Reads the digit drawn at the top of the list, which is the one the user sees, independent of
    // any selection.
    const auto topDigit = [&] { return list->itemAt(QPoint(5, 5))->text(); };
    QCOMPARE(topDigit(), QStringLiteral("0"));
    // One notch of a usual wheel is 120, and a negative delta scrolls down. The notches here run 0
    // to 1, then two more to 3, then one back to 2.
    wheel(-120);
    QCOMPARE(topDigit(), QStringLiteral("1"));
    wheel(-120);
    wheel(-120);
    QCOMPARE(topDigit(), QStringLiteral("3"));
    wheel(120);
    QCOMPARE(topDigit(), QStringLiteral("2"));
    // Scrolling shows a digit; only a click chooses it.
    QVERIFY(list->selectedItems().isEmpty());
}

void tst_frmCtl::setFailures_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file at all
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("message");
    // A well-formed file with three of the four stops, so the failures below come from the section
    // and not from the file.
    const QByteArray threeRows = FareFile::encode(WindowsFixture::rows(kStops.mid(0, 3))).bytes;
    QTest::addRow("missing file") << QByteArray() << "1"
                                  << QStringLiteral("指定した系統のデータがありません...");
    // Two zero bytes give a file that exists but declares no rows, which has to be told apart from
    // a file that is missing.
    QTest::addRow("count zero") << QByteArray(2, '\0') << "1"
                                << QStringLiteral(
                                       "指定した系統はデータの数が0(未登録)の可能性があります...");
    const QString tooLarge = QStringLiteral(
        "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
    QTest::addRow("section beyond the rows") << threeRows << "5" << tooLarge;
    // Even when held at 300 the section is beyond the three rows, so it ends in the same message
    // as section 5.
    QTest::addRow("section 999 held at 300") << threeRows << "999" << tooLarge;
}

void tst_frmCtl::setFailures()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, message);
    WindowsFixture f;
    // The fare folder is set for the missing-file row too, so its search goes to the empty
    // temporary folder and not to wherever the test was started.
    f.optionUi().Text2[0]->setText(f.dir.path());
    f.confirmOptions();
    if (!file.isEmpty()) {
        QFile out(f.dir.filePath(QStringLiteral("7.hy3")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    // Taken before the set, so the check below can show that a failed set leaves the stop-name
    // display as it was.
    const QImage before = f.chimei().windowImage();

    f.setOnKeypad(QStringLiteral("7"), section);

    QCOMPARE(f.host.messages.size(), 1);
    QCOMPARE(f.host.messages.at(0).text, message);
    QCOMPARE(f.host.messages.at(0).buttons, Host::Buttons::Ok);
    QCOMPARE(f.host.messages.at(0).icon, Host::Icon::None);
    QCOMPARE(f.host.messages.at(0).title, QString()); // the program's own title
    // The sequence never ran: no wait, nothing lit, nothing to step.
    QVERIFY(f.host.waits.isEmpty());
    QCOMPARE(f.chimei().windowImage(), before);
    QCOMPARE(shown(f, 1), 0);
    QVERIFY(!f.panel().Command2[0]->isEnabled());
    QVERIFY(!f.panel().Check1->isEnabled());
}

void tst_frmCtl::routeSelectionSequence()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    f.optionUi().Combo6->setCurrentIndex(1); // the prefix mode is on, yet not for this text
    f.confirmOptions();
    const QImage selecting = f.chimeiReference(QStringLiteral("系統選別中"), 0);
    // Counts the calls of the callback. If the program made no wait at all, none of the checks
    // inside would run and the test would otherwise pass unnoticed.
    int checked = 0;
    // The scripted host calls this in place of the wait, which makes the state in the middle of
    // the sequence visible: all cells at 8888, the selecting text on the display and stepping
    // still off. A QCOMPARE failing in here leaves just the lambda, though Qt Test still records
    // the failure.
    f.host.onWait = [&](int) {
        ++checked;
        for (int i = 1; i <= 24; ++i)
            QCOMPARE(f.cell(i).Value().toString(), QStringLiteral("8888"));
        QCOMPARE(f.chimei().windowImage(), selecting);
        QVERIFY(!f.panel().Command2[1]->isEnabled());
    };

    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));

    QCOMPARE(checked, 1);
    QCOMPARE(f.host.waits, QList<int>{3000});
    // The clock is scripted as well, so the exact time after the wait can be checked without three
    // seconds really passing.
    QCOMPARE(f.host.clock, QDateTime(QDate(2008, 1, 11), QTime(9, 5, 10)));
    for (int i = 1; i <= 24; ++i)
        QCOMPARE(shown(f, i), 100 + i);
    // The prefix mode is already set on the display, yet the first row is drawn without a prefix,
    // as the reference with mode 0 on the next line shows.
    QCOMPARE(f.chimei().TsugiwaMode(), qint16(1));
    QCOMPARE(f.chimei().windowImage(), f.chimeiReference(kStops[0], 0));
    QVERIFY(f.panel().Command2[0]->isEnabled());
    QVERIFY(f.panel().Command2[1]->isEnabled());
}

void tst_frmCtl::steppingStopsAtBothEnds()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    const QImage first = f.chimei().windowImage();

    // Going back on the first row has to change neither the index nor the picture.
    f.panel().Command2[0]->click();
    QCOMPARE(f.ctl().data().CurIndex(), qint16(0));
    QCOMPARE(f.chimei().windowImage(), first);

    // With four stops the steps are 1, 2 and 3, and cell 7 shows 207, 307 and 407 in turn.
    for (int step = 1; step < kStops.size(); ++step) {
        f.panel().Command2[1]->click();
        QCOMPARE(f.ctl().data().CurIndex(), qint16(step));
        QCOMPARE(shown(f, 7), 100 * (step + 1) + 7);
    }
    const QImage last = f.chimei().windowImage();
    f.cell(7).setValue(1); // a redraw would put the fare back
    f.panel().Command2[1]->click();
    QCOMPARE(f.ctl().data().CurIndex(), qint16(kStops.size() - 1));
    QCOMPARE(shown(f, 7), 1);
    QCOMPARE(f.chimei().windowImage(), last);

    f.panel().Command2[0]->click();
    // One step back from the last row gives 100 * 3 + 7 = 307. It also shows that the refused step
    // forward left the index where it was.
    QCOMPARE(shown(f, 7), 100 * (kStops.size() - 1) + 7);
}

void tst_frmCtl::prefixFollowsTheFirstRowRule()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    // Index 2 of this box is prefix mode 2, the number the references below are drawn with.
    f.optionUi().Combo6->setCurrentIndex(2);
    f.confirmOptions();
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    QCOMPARE(f.chimei().windowImage(), f.chimeiReference(kStops[0], 0));
    f.panel().Command2[1]->click();
    // The prefix appears from the second row on and goes away again when stepping back to the
    // first.
    QCOMPARE(f.chimei().windowImage(), f.chimeiReference(kStops[1], 2));
    f.panel().Command2[0]->click();
    QCOMPARE(f.chimei().windowImage(), f.chimeiReference(kStops[0], 0));
    // The display keeps mode 2 even while the first row shows no prefix, so the mode alone does
    // not tell what is drawn.
    QCOMPARE(f.chimei().TsugiwaMode(), qint16(2));
    // A long name with the prefix takes more than eight cells and scrolls.
    f.panel().Command2[1]->click();
    f.panel().Command2[1]->click();
    // 432 pixels is the full width of the display, eight cells of 54. A wider strip is what makes
    // the name scroll.
    QVERIFY(f.chimei().stripWidth() > 432);
}

void tst_frmCtl::lateNightAndStartSection()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    // Checked before the route is set, so the set itself already has to draw the doubled fares.
    f.panel().Check2->setChecked(true);
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("3"));
    // Cells before the section keep the 0 of the set; the others show doubled fares.
    QCOMPARE(shown(f, 1), 0);
    QCOMPARE(shown(f, 2), 0);
    // Section 3 starts on the third row, where cell 3 holds 303 and shows 606, and cell 24 holds
    // 324 and shows 648.
    QCOMPARE(shown(f, 3), 2 * 303);
    QCOMPARE(shown(f, 24), 2 * 324);
}

void tst_frmCtl::informationDigits()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    frmOption& o = f.option();
    optionControls(o).Check3[0]->setChecked(true); // stop order, counted from 0, in cell 1
    optionControls(o).Check3[4]->setChecked(true);
    // The combo boxes count from 0 and the cells from 1, so index 0 means cell 1, 2 means cell 3,
    // 4 means cell 5 and 23 means cell 24.
    optionControls(o).Combo4[0]->setCurrentIndex(0);
    optionControls(o).Check3[1]->setChecked(true); // ticket number in cell 3
    optionControls(o).Combo4[1]->setCurrentIndex(2);
    optionControls(o).Check3[2]->setChecked(true); // route number as typed, in cell 5
    optionControls(o).Combo4[2]->setCurrentIndex(4);
    optionControls(o).Check3[3]->setChecked(true); // data column 150 in cell 24, never doubled
    // The order of the boxes is easy to mix up: Combo4[4] picks the data column, where index 149
    // is column 150, while Combo4[3] picks the cell it is shown in.
    optionControls(o).Combo4[4]->setCurrentIndex(149);
    optionControls(o).Combo4[3]->setCurrentIndex(23);
    f.confirmOptions();
    // With doubling on, a digit wrongly treated as a fare shows up at once: column 150 would read
    // 700 instead of 350.
    f.panel().Check2->setChecked(true);

    f.setOnKeypad(QStringLiteral("00012"), QStringLiteral("1"));
    // One step leads to the second row, so the stop order counted from 0 is 1 and the ticket
    // number is 2.
    f.panel().Command2[1]->click();

    QCOMPARE(shown(f, 1), 1);
    QCOMPARE(shown(f, 3), 2);
    // Compared as text, because as a number the leading zeros would be lost.
    QCOMPARE(f.cell(5).Value().toString(), QStringLiteral("00012"));
    QCOMPARE(shown(f, 24), 350);
    // Cell 2 carries no information digit and stays an ordinary fare, 202 doubled to 404.
    QCOMPARE(shown(f, 2), 2 * 202);
}

void tst_frmCtl::stepSound_data()
{
    QTest::addColumn<bool>("byColumn");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("synchronous");
    QTest::addColumn<bool>("waited");
    QTest::addRow("fixed sound, synchronous") << false << 1 << true << true;
    QTest::addRow("fixed sound, asynchronous") << false << 1 << false << false;
    QTest::addRow("column value 2, synchronous") << true << 150 << true << true;
    // The option asks for a synchronous sound, but the value 0 chooses none, so there is nothing
    // to wait for.
    QTest::addRow("column value 0 is silent") << true << 149 << true << false;
}

void tst_frmCtl::stepSound()
{
    QFETCH(bool, byColumn);
    QFETCH(int, column);
    QFETCH(bool, synchronous);
    QFETCH(bool, waited);
    WindowsFixture f;
    std::vector<RouteRow> rows = WindowsFixture::rows(kStops);
    // Columns are counted from 1 and Value() gives write access. rows[1] is the second row, the
    // one the test steps to, and it has to be changed before writeRoute stores the rows.
    rows[1].Value(150) = 2;
    rows[1].Value(149) = 0;
    f.writeRoute(QStringLiteral("12"), rows);
    const QString wav = f.dir.filePath(QStringLiteral("step.wav"));
    QVERIFY(SoundFixtures::writeWav(wav, SoundFixtures::tone(440, 200, 22050, 0.2), 22050));
    frmOption& o = f.option();
    // The fixed step sound is number 7. Number 9 gets the same file, so the result depends on the
    // options and the column value and not on which file is played.
    optionControls(o).txtSelectSound[7]->setText(wav);
    optionControls(o).txtSelectSound[9]->setText(wav);
    optionControls(o).Option2[byColumn ? 1 : 0]->setChecked(true);
    optionControls(o).Option6[synchronous ? 0 : 1]->setChecked(true);
    // The box counts from 0, so column 150 is index 149. In the fixed-sound rows the column is
    // given but does not decide anything.
    optionControls(o).Combo1->setCurrentIndex(column - 1);
    f.confirmOptions();
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    // Clock and wait count are read after the route is set, because the set makes its own wait of
    // three seconds, which must not be taken for the sound's.
    const QDateTime before = f.host.clock;
    const qsizetype waits = f.host.waits.size();

    f.panel().Command2[1]->click();

    // A waited sound holds the step until it has played; the fares change after it.
    QCOMPARE(f.host.waits.size() > waits, waited);
    // The tone is 200 milliseconds long, so a synchronous step has to move the scripted clock by
    // at least that much, while the other rows stay below it.
    QCOMPARE(before.msecsTo(f.host.clock) >= 200, waited);
    QCOMPARE(shown(f, 2), 202);
}

void tst_frmCtl::soundChannels_data()
{
    // soundChannels picks its setup and action by the wording of this text: a name starting with
    // "step" or containing "row" gets a route first, "list again" has its digit chosen beforehand,
    // and "route" at the start selects the route list over the section list. A new event has to
    // follow these words or be added there.
    QTest::addColumn<QString>("event");
    // Just one sound is given a file per row, so a playing channel shows which sound was asked
    // for. Index 0 is the set sound, 1 the key sound and 7 the step forward; the rows with -1
    // prove that a neighbouring sound is not used by mistake.
    QTest::addColumn<int>("sound");   // the one txtSelectSound given a file
    QTest::addColumn<int>("channel"); // 0 to 3 for S1 to S4, -1 for silence
    QTest::addRow("keypad key, key sound on S1") << "key" << 1 << 0;
    QTest::addRow("keypad key ignores the set sound") << "key" << 0 << -1;
    QTest::addRow("route list, key sound on S1") << "route list" << 1 << 0;
    QTest::addRow("route list ignores the set sound") << "route list" << 0 << -1;
    QTest::addRow("route list, the digit already chosen") << "route list again" << 1 << 0;
    QTest::addRow("section list, set sound on S1") << "section list" << 0 << 0;
    QTest::addRow("section list ignores the key sound") << "section list" << 1 << -1;
    QTest::addRow("section list, the digit already chosen") << "section list again" << 0 << 0;
    QTest::addRow("failing set still plays the set sound on S1") << "set" << 0 << 0;
    QTest::addRow("set ignores the key sound") << "set" << 1 << -1;
    QTest::addRow("step forward, fixed step sound on S2") << "step" << 7 << 1;
    QTest::addRow("step ignores the set sound") << "step" << 0 << -1;
    QTest::addRow("back on the first row is silent") << "back at the first row" << 7 << -1;
    QTest::addRow("forward on the last row is silent") << "forward at the last row" << 7 << -1;
}

void tst_frmCtl::soundChannels()
{
    QFETCH(QString, event);
    QFETCH(int, sound);
    QFETCH(int, channel);
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    // Stepping needs a route. It is set before any sound has a file, so the set itself stays
    // silent.
    if (event.startsWith(QLatin1String("step")) || event.contains(QLatin1String("row")))
        f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    // The list's first digit is chosen before the sound is given, so the click below
    // changes nothing in the list.
    if (event.endsWith(QLatin1String("list again"))) {
        QListWidget* list =
            event.startsWith(QLatin1String("route")) ? f.panel().List2[2] : f.panel().List3[0];
        list->setCurrentRow(0);
        QVERIFY(list->item(0)->isSelected());
    }
    if (event == QLatin1String("forward at the last row")) {
        // Walks to index 3 while no sound has a file yet, so these steps leave nothing playing.
        while (f.ctl().data().CurIndex() < kStops.size() - 1)
            f.panel().Command2[1]->click();
    }
    OfflineSound offline(f);
    const QString wav = f.dir.filePath(QStringLiteral("chime.wav"));
    QVERIFY(SoundFixtures::writeWav(wav, SoundFixtures::tone(660, 300, OfflineSound::Rate, 0.2),
                                    OfflineSound::Rate));
    f.optionUi().txtSelectSound[sound]->setText(wav);
    f.confirmOptions();
    // Nothing may be playing before the event, or the final check could count a sound that
    // something else started.
    QVERIFY(offline.playing().isEmpty());

    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    if (event == QLatin1String("key")) {
        QTest::mouseClick(ui.CommandButton1[4], Qt::LeftButton, {}, QPoint(15, 13));
    } else if (event.contains(QLatin1String(" list"))) {
        QListWidget* list = event.startsWith(QLatin1String("route")) ? ui.List2[2] : ui.List3[0];
        // Near the list's left edge: a route list shows only its left part, the next list
        // covers the rest.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(6, list->visualItemRect(list->item(0)).center().y()));
        // Confirms that the click really landed on a digit; otherwise a silent row could pass
        // because nothing was hit.
        QCOMPARE(list->selectedItems().size(), 1);
    } else if (event == QLatin1String("set")) {
        // A folder that does not exist makes the set fail with one message, which shows that the
        // sound does not depend on the route being found.
        f.optionUi().Text2[0]->setText(f.dir.filePath(QStringLiteral("nowhere")));
        f.confirmOptions();
        ctl.Command1_Click(1);
        QCOMPARE(f.host.messages.size(), 1);
    } else if (event == QLatin1String("back at the first row")) {
        ui.Command2[0]->click();
        QCOMPARE(ctl.data().CurIndex(), qint16(0));
    } else if (event == QLatin1String("forward at the last row")) {
        ui.Command2[1]->click();
        QCOMPARE(ctl.data().CurIndex(), qint16(kStops.size() - 1));
    } else {
        ui.Command2[1]->click();
        QCOMPARE(ctl.data().CurIndex(), qint16(1));
    }

    // The whole list is compared, so a sound on the wrong channel or on a second one fails as well
    // as a missing one.
    QCOMPARE(offline.playing(), channel < 0 ? QList<int>{} : QList<int>{channel});
}

void tst_frmCtl::displayErase()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    f.panel().Command2[1]->click();
    const QImage name = f.chimei().windowImage();
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);

    ui.Check1->click();
    QVERIFY(ui.Check1->isChecked());
    for (int i = 1; i <= 24; ++i)
        QCOMPARE(f.cell(i).Value().toString(), QString());
    // An erased display has to match one drawn from an empty name, while the erased cells above
    // hold an empty text and not 0.
    QCOMPARE(f.chimei().windowImage(), f.chimeiReference(QString(), 0));
    for (QWidget* w : {static_cast<QWidget*>(ui.Frame1[0]), static_cast<QWidget*>(ui.Frame1[1]),
                       static_cast<QWidget*>(ui.Command2[0]), static_cast<QWidget*>(ui.Command2[1]),
                       static_cast<QWidget*>(ui.Frame6), static_cast<QWidget*>(ui.grpLum_Tape)})
        QVERIFY(!w->isEnabled());
    // The clock digits are hidden here, so erasing has no clock to stop or start;
    // displayEraseRunsTheClockOnlyWhenShown covers the other case.
    QVERIFY(!f.clockTimer().isActive());

    ui.Check1->click();
    for (QWidget* w : {static_cast<QWidget*>(ui.Frame1[0]), static_cast<QWidget*>(ui.Frame1[1]),
                       static_cast<QWidget*>(ui.Command2[0]), static_cast<QWidget*>(ui.Command2[1]),
                       static_cast<QWidget*>(ui.Frame6)})
        QVERIFY(w->isEnabled());
    // Speech is usable, so the voice group is on again.
    QVERIFY(ui.grpLum_Tape->isEnabled());
    // The fares come back from the current row and not from the first one: the route was one step
    // on, so cell 4 shows 204.
    QCOMPARE(shown(f, 4), 204);
    QCOMPARE(f.chimei().windowImage(), name);
    QVERIFY(!f.clockTimer().isActive());
}

void tst_frmCtl::voiceGroupStepsAnnouncementsAndFares()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    // The broadcast file is named after the route, with tp.csv added to the 12.
    QFile broadcast(f.dir.filePath(QStringLiteral("12tp.csv")));
    QVERIFY(broadcast.open(QIODevice::WriteOnly));
    // The text is stored in code page 932. The second field tells whether the fares step with the
    // announcement, 0 on row 1 and 1 on rows 2 and 3. The third is the sound flag, 1 on row 2
    // alone.
    broadcast.write(*Cp932::encode(QStringLiteral("ご乗車ありがとうございます,0,0\r\n"
                                                  "次は市役所前です,1,1\r\n"
                                                  "\"次は、県立図書館・美術館入口です\",1,0\r\n")));
    // Closed before the route is set, so that the whole text is on disk when the file is read.
    broadcast.close();
    frmOption& o = f.option();
    optionControls(o).Text2[1]->setText(f.dir.path());
    const QString chime = f.dir.filePath(QStringLiteral("chime.wav"));
    QVERIFY(SoundFixtures::writeWav(chime, SoundFixtures::tone(660, 300, OfflineSound::Rate, 0.2),
                                    OfflineSound::Rate));
    optionControls(o).txtSelectSound[4]->setText(chime);
    optionControls(o).Option2[3]->setChecked(true); // the sound by the file's flag
    optionControls(o).Option7[1]->setChecked(true); // speech starts while the sound plays
    f.confirmOptions();
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    // Setting the route also brings in its broadcast file, which is what turns the four voice
    // buttons on.
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    for (QPushButton* b : {ui.cmdTapeNext, ui.cmdTapeBack, ui.cmdTapeStop, ui.cmdTapeSet})
        QVERIFY(b->isEnabled());
    OfflineSound offline(f);
    // Looks at the speech channel, which playing() leaves out because it lists S1 to S4.
    const auto speaking = [&] { return offline.mixer().isPlaying(SoundPlayer::SpeechChannel); };

    // Row 1 does not step the fares; its speech comes from the speech thread.
    ui.cmdTapeNext->click();
    QCOMPARE(ctl.data().CurIndex(), qint16(0));
    // Speech is made on another thread and reaches the mixer a little later, so the check is
    // repeated with events running instead of being made once.
    QTRY_VERIFY(speaking());
    QCOMPARE(offline.playing(), QList<int>{});

    // Row 2: the flag-1 chime on S3, speech, and the fares one stop on.
    ui.cmdTapeNext->click();
    // Going forward plays the chime on S3, which is channel 2 here; going back, further down, uses
    // S2.
    QCOMPARE(offline.playing(), QList<int>{2});
    QCOMPARE(ctl.data().CurIndex(), qint16(1));
    QCOMPARE(shown(f, 2), 202);
    QTRY_VERIFY(speaking());

    ui.cmdTapeNext->click();
    QCOMPARE(ctl.data().CurIndex(), qint16(2));
    // Past the last announcement: no speech, but row 3's flag steps the fares again.
    ui.cmdTapeStop->click();
    // Speech has to be silent before the next press, or what is left of row 3's announcement would
    // hide whether that press starts a new one.
    QVERIFY(!speaking());
    ui.cmdTapeNext->click();
    // The index counts rows from 1 and stays at 3 on the last announcement, while the fares go on
    // alone to index 3, the fourth stop.
    QCOMPARE(ctl.voice().tape().TapeIndex(), 3);
    QCOMPARE(ctl.data().CurIndex(), qint16(3));
    QVERIFY(!speaking());

    // Back to row 2: its chime on S2, and the fares back one stop.
    ui.cmdTapeBack->click();
    QCOMPARE(ctl.voice().tape().TapeIndex(), 2);
    // Asked with contains because the chime started earlier on S3 is not the subject here and may
    // still be listed.
    QVERIFY(offline.playing().contains(1));
    // Row 3, the one being left, carries the step flag, and the fares go from index 3 back to 2.
    QCOMPARE(ctl.data().CurIndex(), qint16(2));
    QTRY_VERIFY(speaking());
    ui.cmdTapeStop->click();
    QVERIFY(!speaking());
}

void tst_frmCtl::voiceGroupWithoutEngine()
{
    // The parts are built by hand because the missing engine has to be in place before the form is
    // made. Locals are destroyed in reverse order, so the form goes first and the player, host and
    // folder it uses outlive it.
    const ScopedSoundPlayer sound;
    ScriptedHost host;
    QTemporaryDir dir;
    // An empty factory stands for a machine without a speech engine for as long as this object
    // lives.
    const VoiceGroup::ScopedEngineFactory noEngine{{}};
    Form1 form;
    // Given before Load(), so the start works with a path in the temporary folder, where no
    // settings file exists yet.
    form.settingsPath = dir.filePath(QStringLiteral("karimoa.in4"));
    form.Load();
    frmCtl& ctl = form.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    QCOMPARE(ui.grpLum_Tape->title(), QStringLiteral("音合使用不可"));
    QVERIFY(!ui.grpLum_Tape->isEnabled());
    QVERIFY(!ctl.VoiceAvailable());
}

void tst_frmCtl::displayEraseRunsTheClockOnlyWhenShown()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    // The clock digit is hidden on a normal start, so the test shows it and starts the timer by
    // hand to get a running clock.
    f.clockDigit(0).show();
    f.clockTimer().start();
    f.panel().Check1->click();
    QVERIFY(!f.clockTimer().isActive());
    QCOMPARE(f.clockDigit(0).Value().toString(), QString());
    f.panel().Check1->click();
    QVERIFY(f.clockTimer().isActive());
    // Called directly instead of waiting for the timer to fire. The scripted time is five past
    // nine, so digit 0 gets the hour and digit 1 the minutes.
    f.form->Timer1_Timer();
    QCOMPARE(f.clockDigit(0).Value().toInt(), 9);
    QCOMPARE(f.clockDigit(1).Value().toInt(), 5);
}

void tst_frmCtl::scrollBarsSendBothValues()
{
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    // The larger value is at the left end, so both bars count down towards the right: 2000 to 1
    // for the speed and 3000 to 0 for the interval.
    QCOMPARE(ui.HScroll1[0]->LeftEnd(), 2000);
    QCOMPARE(ui.HScroll1[0]->RightEnd(), 1);
    QCOMPARE(ui.HScroll1[1]->LeftEnd(), 3000);
    QCOMPARE(ui.HScroll1[1]->RightEnd(), 0);

    QVERIFY(ui.HScroll1[1]->SetValue(700));
    QCOMPARE(ui.Label1[1]->text(), QStringLiteral("700"));
    QCOMPARE(f.chimei().ScrollStartWait(), 700);
    // Moving one bar sends the pair, so the speed has to arrive as 1, its start value, and not be
    // lost when just the interval changes.
    QCOMPARE(f.chimei().Speed(), qint16(1));

    QVERIFY(ui.HScroll1[0]->SetValue(2000));
    QCOMPARE(ui.Label1[0]->text(), QStringLiteral("2000"));
    QCOMPARE(f.chimei().Speed(), qint16(2000));
    QCOMPARE(f.chimei().ScrollStartWait(), 700);
    // 0 lies below the speed bar's smallest value of 1. The call is refused with false and the bar
    // keeps 2000 instead of moving to the nearest allowed value.
    QVERIFY(!ui.HScroll1[0]->SetValue(0));
    QCOMPARE(ui.HScroll1[0]->Value(), 2000);
}

void tst_frmCtl::scrollBarsMoveTheWayTheyPoint_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("x"); // where the click lands on the bar
    QTest::addColumn<int>("expected");
    // The bars are 96 and 94 pixels wide, 12 high; arrows at both ends.
    QTest::addRow("speed, left arrow grows") << 0 << 1 << 3 << 2;
    // Pointing right means towards RightEnd, which is the smaller value, so 500 becomes 499.
    QTest::addRow("speed, right arrow shrinks") << 0 << 500 << 92 << 499;
    // At value 1 the thumb is at the far right, so x = 30 falls on the track left of it. A click
    // on the track moves by one, the same as an arrow.
    QTest::addRow("speed, track left of the thumb grows") << 0 << 1 << 30 << 2;
    QTest::addRow("interval, left arrow grows") << 1 << 0 << 3 << 1;
    // The value is already 0 at the right end, so the arrow has nowhere to go and must not wrap
    // round to 3000.
    QTest::addRow("interval, right arrow at the end stays") << 1 << 0 << 90 << 0;
    // At 3000 the thumb is at the far left, which puts x = 60 on the track to its right.
    QTest::addRow("interval, track right of the thumb shrinks") << 1 << 3000 << 60 << 2999;
}

void tst_frmCtl::scrollBarsMoveTheWayTheyPoint()
{
    QFETCH(int, bar);
    QFETCH(int, start);
    QFETCH(int, x);
    QFETCH(int, expected);
    WindowsFixture f;
    HScrollBar* scroll = f.panel().HScroll1[bar];
    QVERIFY(scroll->SetValue(start));
    // The bar is 12 pixels high, so 6 is its middle and x alone decides which part is hit.
    QTest::mouseClick(scroll, Qt::LeftButton, {}, QPoint(x, 6));
    QCOMPARE(scroll->Value(), expected);
    QCOMPARE(f.panel().Label1[bar]->text(), QString::number(expected));
}

void tst_frmCtl::previewToggle()
{
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    QCOMPARE(ui.picSeirikenPrev->size(), QSize(220, 93));
    const QImage preview = ui.picSeirikenPrev->pixmap().toImage();
    // Two opposite corners are enough to show that the empty preview is white over its full 220 by
    // 93 pixels.
    QCOMPARE(preview.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(preview.pixelColor(219, 92), QColor(Qt::white));
    QCOMPARE(ui.Combo1->count(), 0);

    const QRect screen = ctl.screen()->geometry();
    ui.Check4->click();
    // Opening adds 241 pixels to the closed width of 353. From the bottom right corner of the
    // screen this fits only if the window also moves to the left.
    QCOMPARE(ctl.width(), 594);
    // Opened at the start corner, the preview stays on the screen.
    QCOMPARE(ctl.frameGeometry().right(), screen.right());
    QCOMPARE(ctl.frameGeometry().bottom(), screen.bottom());
    QCOMPARE(ui.Check4->text(), QStringLiteral("<<"));
    QCOMPARE(ui.Check4->toolTip(), QStringLiteral("整理券プレビューを隠します"));
    ui.Check4->click();
    QCOMPARE(ctl.width(), 353);
    QCOMPARE(ctl.height(), 173);
    QCOMPARE(ui.Check4->text(), QStringLiteral(">>"));
    QCOMPARE(ui.Check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));
}

void tst_frmCtl::optionsButtonRedrawsTheName()
{
    WindowsFixture f;
    const QImage blank = f.chimei().windowImage();
    // Command4_Click keeps hold of the call until the options are closed, so the answer has to be
    // queued first. The timer fires inside the dialog's own event loop, checks that both windows
    // are disabled meanwhile and presses OK. Capturing by reference works because this happens
    // before the lambda returns.
    const auto pressOk = [&] {
        QTimer::singleShot(0, f.form.get(), [&] {
            QVERIFY(!f.form->isEnabled());
            QVERIFY(!f.ctl().isEnabled());
            f.option().Command4_Click();
        });
        f.ctl().Command4_Click();
    };
    // Before any route the display stays empty.
    pressOk();
    QCOMPARE(f.chimei().windowImage(), blank);

    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    // Puts another text on the display by hand, so the check at the end can tell a real redraw
    // from a picture that was just left alone.
    f.chimei().SetChimei(QStringLiteral("別"));
    pressOk();
    QVERIFY(f.form->isEnabled());
    QVERIFY(f.ctl().isEnabled());
    QVERIFY(!f.option().isVisible());
    QCOMPARE(f.chimei().windowImage(), f.chimeiReference(kStops[0], 0));
}

void tst_frmCtl::entryFaceSwitch()
{
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    const QPoint inFace(60, 150);
    // childAt gives the topmost child at a point, which can be the face itself or something lying
    // on it, so both are tested. The result is 1 for the keypad face and 0 for the list face.
    const auto front = [&] {
        QWidget* hit = ctl.childAt(inFace);
        return ui.Frame1[1] == hit || ui.Frame1[1]->isAncestorOf(hit) ? 1 : 0;
    };
    QCOMPARE(front(), 0);
    QTest::mouseDClick(ui.Frame1[0], Qt::LeftButton, {}, QPoint(5, 150));
    // The mode records the face that was double-clicked, not the one that comes to the front: the
    // list face is number 0, so the mode stays 0 while face 1 is now in front.
    QCOMPARE(ctl.EntryMode(), qint16(0));
    QCOMPARE(front(), 1);
    // A digit typed on the keypad face, to show further down that it is still there after that
    // face has gone behind.
    ctl.CommandButton1_Click(4);
    QTest::mouseDClick(ui.Frame1[1], Qt::LeftButton, {}, QPoint(5, 165));
    QCOMPARE(ctl.EntryMode(), qint16(1));
    QCOMPARE(front(), 0);
    QCOMPARE(ui.Label2[2]->text(), QStringLiteral("4"));
    // 5 names no face, so neither the mode nor the order of the faces may change.
    ctl.Frame1_DblClick(5);
    QCOMPARE(ctl.EntryMode(), qint16(1));
    QCOMPARE(front(), 0);

    // Only the face's own background switches: a double-click on a caption, a picture or
    // a digit list of the face in front does not.
    for (QWidget* inside :
         {static_cast<QWidget*>(ui.Label5), static_cast<QWidget*>(ui.Label6),
          static_cast<QWidget*>(ui.Picture1), static_cast<QWidget*>(ui.List3[1]->viewport())}) {
        QTest::mouseDClick(inside, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY2(front() == 0,
                 qPrintable(inside->objectName() + inside->metaObject()->className()));
    }
    QCOMPARE(ctl.EntryMode(), qint16(1));
    // Brings the keypad face to the front, so that the same check can be made on its own caption
    // and number fields.
    QTest::mouseDClick(ui.Frame1[0], Qt::LeftButton, {}, QPoint(5, 150));
    QCOMPARE(front(), 1);
    for (QWidget* inside : {static_cast<QWidget*>(ui.Label9), static_cast<QWidget*>(ui.Label2[0]),
                            static_cast<QWidget*>(ui.Label2[1])}) {
        QTest::mouseDClick(inside, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY2(front() == 1, inside->metaObject()->className());
    }
    QCOMPARE(ctl.EntryMode(), qint16(0));
}

void tst_frmCtl::disabledControlsLookDisabled()
{
    // Every control of the panel that can be turned off shows it: disabled, it is drawn
    // differently from the same control enabled.
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    // Opened so that the controls of the preview area are visible and can be compared as well.
    ui.Check4->click(); // the preview area too
    int looked = 0;
    for (QWidget* w : ctl.findChildren<QWidget*>()) {
        // Labels, plain groups and helper widgets are left out; buttons, item views, scroll bars
        // and combo boxes are what a user operates.
        const bool control = qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QAbstractItemView*>(w) ||
                             qobject_cast<QAbstractSlider*>(w) || qobject_cast<QComboBox*>(w);
        if (!control)
            continue;
        // The control and the groups holding it enabled, then the control alone disabled.
        QList<QPair<QWidget*, bool>> chain;
        // Collects the control and its parents up to the panel, outermost first. In Qt a widget
        // inside a disabled group stays disabled whatever its own setting, so the whole chain has
        // to be on before the enabled picture is taken.
        for (QWidget* up = w; up && up != &ctl; up = up->parentWidget())
            chain.prepend({up, up->isEnabled()});
        for (const auto& [widget, on] : chain)
            widget->setEnabled(true);
        const QImage enabled = w->grab().toImage();
        w->setEnabled(false);
        const QImage disabled = w->grab().toImage();
        // Puts the earlier states back from the outside in, so the next control starts from the
        // same panel.
        for (const auto& [widget, on] : chain)
            widget->setEnabled(on);
        QString name = QString::fromLatin1(w->metaObject()->className());
        if (const auto* b = qobject_cast<QAbstractButton*>(w))
            name += u' ' + b->text();
        QVERIFY2(enabled != disabled, qPrintable(name));
        ++looked;
    }
    // Buttons, keys, lists, scroll bars, check boxes and the company list.
    QVERIFY(looked >= 35);
}

void tst_frmCtl::restoredPanelState_data()
{
    QTest::addColumn<qint32>("speed");
    QTest::addColumn<qint32>("wait");
    QTest::addColumn<qint32>("error"); // 0 when restored
    QTest::addColumn<QPoint>("place"); // the stored place of the panel's inside, in pixels
    QTest::addColumn<bool>("onScreen");
    const QPoint near(30, 40);
    QTest::addRow("in range") << 40 << 1200 << 0 << near << true;
    // Error 380 is for a value outside the bar's range, such as a speed of 0 or a wait of 3001.
    // Error 6 is for a value that does not fit 16 bits at all, where the largest is 32767. The
    // place is restored in these rows too, so it has to be applied before the bars are checked.
    QTest::addRow("speed 0 refused") << 0 << 1200 << 380 << near << true;
    QTest::addRow("wait beyond the bar") << 40 << 3001 << 380 << near << true;
    QTest::addRow("speed beyond 16 bits") << 70000 << 0 << 6 << near << true;
    // A place on no screen (a monitor since removed) falls back to the start corner.
    QTest::addRow("place far right") << 40 << 1200 << 0 << QPoint(20000, 40) << false;
    QTest::addRow("place far above") << 40 << 1200 << 0 << QPoint(30, -5000) << false;
}

void tst_frmCtl::restoredPanelState()
{
    QFETCH(qint32, speed);
    QFETCH(qint32, wait);
    QFETCH(qint32, error);
    QFETCH(QPoint, place);
    QFETCH(bool, onScreen);
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    CtrlDataInfo info;
    info.EntryMode = 1;
    info.ScrollSpeed = speed;
    info.ScrollWait = wait;
    info.NightFare = 1;
    info.PreviewOpen = 1;
    // Places are stored in twips, 15 to the pixel, so 30 pixels become 450.
    info.CtlLeft = 15 * place.x();
    info.CtlTop = 15 * place.y();

    const SettingsError result = ctl.SetCtrlDataInfo(info);

    QCOMPARE(result.number, error);
    const QRect screen = ctl.screen()->geometry();
    // A stored place refers to the inside of the window, so it is compared without the frame. The
    // start corner lines up the outer frame with the screen, so there the frame is compared.
    if (onScreen)
        QCOMPARE(ctl.geometry().topLeft(), place);
    else
        QCOMPARE(ctl.frameGeometry().bottomRight(), screen.bottomRight());
    // An error ends the restore at the bars: the late-night box stays off and the preview closed,
    // although both were stored as on.
    if (error != 0) {
        QVERIFY(!ui.Check2->isChecked());
        QCOMPARE(ctl.width(), 353);
        return;
    }
    QCOMPARE(f.chimei().Speed(), qint16(40));
    QCOMPARE(f.chimei().ScrollStartWait(), 1200);
    QVERIFY(ui.Check2->isChecked());
    QCOMPARE(ctl.width(), 594);
    QCOMPARE(ctl.EntryMode(), qint16(1));
    const CtrlDataInfo back = ctl.GetCtrlDataInfo();
    QCOMPARE(back.ScrollSpeed, 40);
    QCOMPARE(back.ScrollWait, 1200);
    // Compared with where the window is now and not with the stored place, because opening the
    // preview at the screen's corner moves the window.
    QCOMPARE(back.CtlLeft, 15 * ctl.geometry().x());
    QCOMPARE(back.CtlTop, 15 * ctl.geometry().y());
    if (onScreen)
        QCOMPARE(back.CtlLeft, 450);
    QCOMPARE(back.PreviewOpen, qint16(1));
    QCOMPARE(back.NightFare, qint16(1));
    QCOMPARE(back.EntryMode, qint16(1));
}

void tst_frmCtl::restoredEntryModeOutsideTheFaces()
{
    // A stored mode that names no face switches nothing, but is kept as stored, so the
    // next save writes back what was read.
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    const QPoint inFace(60, 150);
    const auto keypadInFront = [&] {
        QWidget* hit = ctl.childAt(inFace);
        return ui.Frame1[1] == hit || ui.Frame1[1]->isAncestorOf(hit);
    };
    // Starts from the panel's present state, so the mode is the one unusual value in the set.
    CtrlDataInfo info = ctl.GetCtrlDataInfo();
    info.EntryMode = 7;
    QCOMPARE(ctl.SetCtrlDataInfo(info).number, 0);
    // The list face is still in front, as on a fresh start.
    QVERIFY(!keypadInFront());
    QCOMPARE(ctl.GetCtrlDataInfo().EntryMode, qint16(7));
}

void tst_frmCtl::restoredCheckValuesAndOrder()
{
    // Any stored value but 0 checks the late-night fare and opens the preview, and the
    // restore goes on; the entry mode is in place before either check box is set, and the
    // face switches last.
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    QStringList seen;
    // The boxes are watched from outside and the mode is read at the moment of the signal, which
    // reveals the order of the steps inside SetCtrlDataInfo.
    connect(ui.Check4, &QPushButton::toggled, this,
            [&] { seen << QStringLiteral("Check4 mode %1").arg(ctl.EntryMode()); });
    connect(ui.Check2, &QCheckBox::toggled, this,
            [&] { seen << QStringLiteral("Check2 mode %1").arg(ctl.EntryMode()); });
    CtrlDataInfo info = ctl.GetCtrlDataInfo();
    QCOMPARE(ctl.EntryMode(), qint16(0));
    info.EntryMode = 1;
    info.NightFare = 2;
    info.PreviewOpen = -1;
    QCOMPARE(ctl.SetCtrlDataInfo(info).number, 0);
    // The preview opens before the late-night box is set, and the mode is already 1 at both
    // moments.
    QCOMPARE(seen, (QStringList{QStringLiteral("Check4 mode 1"), QStringLiteral("Check2 mode 1")}));
    QVERIFY(ui.Check2->isChecked());
    QVERIFY(ui.Check4->isChecked());
    QCOMPARE(ctl.width(), 594);
    // The switch ran with the stored mode: the keypad face went behind the list face.
    QWidget* hit = ctl.childAt(QPoint(60, 150));
    QVERIFY(ui.Frame1[0] == hit || ui.Frame1[0]->isAncestorOf(hit));
    const CtrlDataInfo back = ctl.GetCtrlDataInfo();
    // The next save writes a plain 1 for a checked box, so the stored 2 and -1 are not carried
    // over, unlike an odd entry mode.
    QCOMPARE(back.NightFare, qint16(1));
    QCOMPARE(back.PreviewOpen, qint16(1));
}

void tst_frmCtl::versionText()
{
    WindowsFixture f;
    // Both windows are watched from before the click, since the change to disabled and back is
    // over by the time click() returns.
    EnabledTrace face(f.form.get());
    EnabledTrace panel(&f.ctl());
    f.panel().Command8->click();
    // The face is disabled while the version dialog is open; the panel stays enabled.
    QCOMPARE(face.changes, (QList<bool>{false, true}));
    QVERIFY(panel.changes.isEmpty());
    const QString model = frmCtl::modelName();
    QCOMPARE(f.host.textDialogs,
             QStringList{QStringLiteral("機種：") + model +
                         QStringLiteral("\r\nバージョン：4.0.0  ServiceRelease 1\r\n\r\n"
                                        "配布：カリモア配布窓口\r\n"
                                        "開発：カリモア開発チーム -2008\r\n\r\n") +
                         Credits::text()});
    QVERIFY(f.form->isEnabled());
    // The year is a parameter, so another one can be tried without moving the clock. The text ends
    // after the year; the blank line and the credits in the dialog are added after it.
    QVERIFY(frmCtl::versionText(QStringLiteral("X"), 2031).endsWith(QStringLiteral("-2031\r\n")));
}

void tst_frmCtl::closeAnsweredNoKeepsEverything()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    const QImage name = f.chimei().windowImage();
    OfflineSound offline(f);
    const QString wav = f.dir.filePath(QStringLiteral("long.wav"));
    QVERIFY(SoundFixtures::writeWav(wav, SoundFixtures::tone(440, 500, OfflineSound::Rate, 0.2),
                                    OfflineSound::Rate));
    // A sound on S3, channel 2 in the list below, that has to go on playing when the close is
    // turned down.
    SndPlay(wav, QStringLiteral("S3"), 0, 0);
    f.host.answers.enqueue(Host::Answer::No);

    // close() returns false when the window refuses the request, and that is how a No shows to the
    // caller.
    QVERIFY(!f.ctl().close());

    QCOMPARE(f.host.messages.size(), 1);
    QCOMPARE(f.host.messages.at(0).text, QStringLiteral("カリモアを終了しますか？"));
    QCOMPARE(f.host.messages.at(0).title, QStringLiteral("カリモアの終了確認"));
    QCOMPARE(f.host.messages.at(0).icon, Host::Icon::Question);
    QCOMPARE(f.host.messages.at(0).buttons, Host::Buttons::YesNo);
    QVERIFY(f.ctl().isVisible());
    QVERIFY(f.form->isVisible());
    QVERIFY(!f.form->ending());
    QCOMPARE(f.chimei().windowImage(), name);
    QCOMPARE(offline.playing(), QList<int>{2});
    // Saving belongs to the confirmed close, so a No must not leave a settings file behind.
    QVERIFY(!QFile::exists(f.form->settingsPath));
    // A close request on the face asks the same question.
    f.form->close();
    // No answer is queued for this second question, so the face staying open rests on what the
    // scripted host replies by default.
    QCOMPARE(f.host.messages.size(), 2);
    QVERIFY(f.form->isVisible());
}

void tst_frmCtl::closeAnsweredYesSavesAndEnds()
{
    WindowsFixture f;
    OfflineSound offline(f);
    const QString wav = f.dir.filePath(QStringLiteral("long.wav"));
    QVERIFY(SoundFixtures::writeWav(wav, SoundFixtures::tone(440, 500, OfflineSound::Rate, 0.2),
                                    OfflineSound::Rate));
    // All four channels are filled, so a channel left out when closing would be seen.
    for (const char* channel : {"S1", "S2", "S3", "S4"})
        SndPlay(wav, QString::fromLatin1(channel), 0, 0);
    QCOMPARE(offline.playing(), (QList<int>{0, 1, 2, 3}));
    f.host.answers.enqueue(Host::Answer::Yes);
    QVERIFY(f.ctl().close());
    // Every channel is closed on the way out.
    QVERIFY(offline.playing().isEmpty());
    QVERIFY(f.form->ending());
    QVERIFY(!f.ctl().isVisible());
    QVERIFY(!f.form->isVisible());
    // The stop-name display is blanked as part of ending and not just hidden with the window.
    QCOMPARE(f.chimei().windowImage(), f.chimeiReference(QString(), 0));
    QVERIFY(QFile::exists(f.form->settingsPath));
    // Pins the size of the saved file, so a change to the stored fields shows up here.
    QCOMPARE(QFileInfo(f.form->settingsPath).size(), 402);
    // The question is the one message, so the save raised no error of its own.
    QCOMPARE(f.host.messages.size(), 1);
}

// Supplies main() with an application object for the widgets. The moc file has to be included
// below it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_frmCtl)
#include "tst_frmctl.moc"
