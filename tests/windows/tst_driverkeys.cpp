// The driver's keyboard: the key map itself, each key pressing its button from either
// window and whichever widget has the focus, disabled buttons (or groups) refusing their
// keys, a held key pressing once, and the keys shown in the buttons' tool tips.

#include "WindowsFixture.h"
#include "base/Cp932.h"
#include "windows/DriverKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

#include "windows/HScrollBar.h"

#include <map>
#include <memory>

namespace {

// Turns a press into plain text, so that a failing row of keyMap prints readable words instead of
// enumerators. The index is written only for keypad keys and the backlight, the two targets that
// are told apart by it: index 10 of KeypadKey gives "key 10".
QString describe(const std::optional<DriverKeys::Press>& press)
{
    // An empty optional means that the key maps to no press. It has to be handled before the
    // switch, which reads through the optional.
    if (!press)
        return QStringLiteral("none");
    switch (press->target) {
    case DriverKeys::Target::KeypadKey:
        return QStringLiteral("key %1").arg(press->index);
    case DriverKeys::Target::Reset:
        return QStringLiteral("reset");
    case DriverKeys::Target::StepBack:
        return QStringLiteral("back");
    case DriverKeys::Target::StepForward:
        return QStringLiteral("forward");
    case DriverKeys::Target::DisplayErase:
        return QStringLiteral("erase");
    case DriverKeys::Target::TapeNext:
        return QStringLiteral("tape next");
    case DriverKeys::Target::TapeBack:
        return QStringLiteral("tape back");
    case DriverKeys::Target::TapeStop:
        return QStringLiteral("tape stop");
    case DriverKeys::Target::TapeAdjust:
        return QStringLiteral("tape adjust");
    case DriverKeys::Target::Backlight:
        return QStringLiteral("backlight %1").arg(press->index);
    case DriverKeys::Target::RouteList:
        return QStringLiteral("route list");
    case DriverKeys::Target::StopRequest:
        return QStringLiteral("stop request");
    }
    // Reached only by a target that no case above names. No row of keyMap_data expects "?", so
    // such a target fails its row instead of passing for another.
    return QStringLiteral("?");
}

// Every button a driver's key can press, by a short name, each with a spy on its clicks:
// the handlers run from clicked(), so the log of clicks is the log of handlers run.
struct ClickLog
{
    // The names are those the data rows use for buttons, so renaming one here means renaming it
    // there. The pointers are borrowed from the panel, which must outlive the log.
    std::map<QString, QAbstractButton*> buttons;
    // Held by pointer because a QSignalSpy is a QObject and cannot be copied or moved.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;

    explicit ClickLog(frmCtl& ctl)
    {
        frmCtlUi& ui = WindowsFixture::panel(ctl);
        // Indexes 0 to 9 of the array are the digits themselves. The two after them are the route
        // and section keys, the same 10 and 11 that keyMap expects for the slash and the asterisk.
        for (int i = 0; i <= 9; ++i)
            buttons[QStringLiteral("key%1").arg(i)] = ui.CommandButton1[i];
        buttons[QStringLiteral("route")] = ui.CommandButton1[10];
        buttons[QStringLiteral("section")] = ui.CommandButton1[11];
        // There is one reset button for each entry face, with the number of its face: reset0 goes
        // with the digit lists and reset1 with the keypad.
        buttons[QStringLiteral("reset0")] = ui.Command1[0];
        buttons[QStringLiteral("reset1")] = ui.Command1[1];
        buttons[QStringLiteral("back")] = ui.Command2[0];
        buttons[QStringLiteral("forward")] = ui.Command2[1];
        buttons[QStringLiteral("erase")] = ui.Check1;
        buttons[QStringLiteral("tapeNext")] = ui.cmdTapeNext;
        buttons[QStringLiteral("tapeBack")] = ui.cmdTapeBack;
        buttons[QStringLiteral("tapeStop")] = ui.cmdTapeStop;
        // A spy counts from its construction on, so clicks made while a test sets up its state
        // stay out of the log as long as the log is created afterwards.
        for (const auto& [name, button] : buttons)
            spies[name] = std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
    }

    // The buttons clicked since the start, each as often as it was clicked.
    QStringList clicked() const
    {
        // The names come out in the map's alphabetical order, not in the order of the clicks:
        // "forward" clicked twice and then "back" gives back, forward, forward. A test of the
        // order of clicks cannot use this list.
        QStringList names;
        for (const auto& [name, spy] : spies) {
            for (int i = 0; i < spy->count(); ++i)
                names << name;
        }
        return names;
    }
};

// Delivers a press and its release straight to the receiver, without the window system, so neither
// an active window nor real focus is needed. sendEvent returns only when the event has been
// handled, so a caller can check the result on the next line, and the events can live on the
// stack.
void press(QWidget* receiver, Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(receiver, &event);
    // The release carries the same auto-repeat flag as the press, as the pairs do that a held key
    // produces.
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(receiver, &release);
}

} // namespace

class tst_DriverKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyMap_data();
    // Qt Test calls this once for each row added by the function of the same name ending in _data,
    // which is why the two are declared together. The other pairs below work the same way.
    void keyMap();
    void keyPressesItsButton_data();
    void keyPressesItsButton();
    void routeSetAndStepsFromTheKeyboard();
    void voiceKeysStepTheAnnouncements();
    void heldKeyPressesOnce();
    void otherWindowsKeepTheirKeys();
    void toolTipsShowTheKeys_data();
    void toolTipsShowTheKeys();
};

void tst_DriverKeys::keyMap_data()
{
    // The type of each streamed value must be exactly that of its column, or Qt Test stops with an
    // assertion. Hence the int() around the keys and the Qt::KeyboardModifiers() around single
    // modifiers in the rows.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("expected");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    QTest::newRow("main row 0") << int(Qt::Key_0) << none << "key 0";
    QTest::newRow("main row 7") << int(Qt::Key_7) << none << "key 7";
    QTest::newRow("keypad 9") << int(Qt::Key_9) << pad << "key 9";
    // The slash and the asterisk give the same press with and without the keypad modifier, so a
    // keyboard without a numeric pad can enter a route too.
    QTest::newRow("keypad /") << int(Qt::Key_Slash) << pad << "key 10";
    QTest::newRow("main row /") << int(Qt::Key_Slash) << none << "key 10";
    QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << pad << "key 11";
    // On many layouts the main row's asterisk needs Shift, so Shift must not turn the key away as
    // Ctrl and Alt do below.
    QTest::newRow("shifted *") << int(Qt::Key_Asterisk) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << "key 11";
    QTest::newRow("Return") << int(Qt::Key_Return) << none << "reset";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << pad << "reset";
    QTest::newRow("right arrow") << int(Qt::Key_Right) << none << "forward";
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << pad << "forward";
    QTest::newRow("left arrow") << int(Qt::Key_Left) << none << "back";
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << pad << "back";
    QTest::newRow("keypad .") << int(Qt::Key_Period) << pad << "erase";
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << "tape next";
    QTest::newRow("keypad Page Up") << int(Qt::Key_PageUp) << pad << "tape back";
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << "tape stop";
    QTest::newRow("F2") << int(Qt::Key_F2) << none << "route list";
    // With Ctrl or Alt held a key is no driver's key, even one that has a press of its own: the
    // right arrow alone is "forward", and with Alt it is "none".
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << "none";
    QTest::newRow("Alt+right") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::AltModifier)
                               << "none";
    QTest::newRow("up arrow") << int(Qt::Key_Up) << none << "none";
    QTest::newRow("letter") << int(Qt::Key_A) << none << "none";
    // A rider's stop button; the panel takes these only while it shows the button.
    QTest::newRow("space") << int(Qt::Key_Space) << none << "stop request";
    QTest::newRow("B") << int(Qt::Key_B) << none << "stop request";
    QTest::newRow("shifted B") << int(Qt::Key_B) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << "stop request";
}

// Tests the map alone: pressFor gets a key and its modifiers and no window, so whether a button is
// enabled plays no part here. That is left to keyPressesItsButton.
void tst_DriverKeys::keyMap()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, expected);
    QCOMPARE(describe(DriverKeys::pressFor(key, modifiers)), expected);
}

// Each row gives a state of the panel, one key and its receiver, then the buttons that must have
// been clicked and the face that must be in front. Refusals are rows with an empty list.
void tst_DriverKeys::keyPressesItsButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Who gets the key: "panel", "face", "list" (a focused digit list), "bar" (a scroll bar).
    QTest::addColumn<QString>("receiver");
    // Faces are numbered as frontFace() reports them: 0 is the digit lists, 1 the keypad.
    QTest::addColumn<int>("faceBefore");
    // A route was set: the steps and display erase are enabled.
    QTest::addColumn<bool>("stepping");
    // The entry faces are disabled (as display erase leaves them).
    QTest::addColumn<bool>("entryDisabled");
    // The voice group is usable (a broadcast file was read).
    QTest::addColumn<bool>("voice");
    QTest::addColumn<QStringList>("clicked");
    QTest::addColumn<int>("faceAfter");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // Two effects of one key: key5 is clicked and the front face goes from 0 to 1, so the driver
    // sees the entry being typed.
    QTest::newRow("digit with the lists in front brings the keypad first")
        << int(Qt::Key_5) << pad << "panel" << 0 << false << false << false << QStringList{"key5"}
        << 1;
    QTest::newRow("digit on the keypad face") << int(Qt::Key_0) << none << "face" << 1 << false
                                              << false << false << QStringList{"key0"} << 1;
    QTest::newRow("digit at a focused list goes to the keypad")
        << int(Qt::Key_3) << none << "list" << 0 << false << false << false << QStringList{"key3"}
        << 1;
    QTest::newRow("slash presses the route key")
        << int(Qt::Key_Slash) << pad << "face" << 1 << false << false << false
        << QStringList{"route"} << 1;
    QTest::newRow("asterisk presses the section key")
        << int(Qt::Key_Asterisk) << pad << "panel" << 0 << false << false << false
        << QStringList{"section"} << 1;
    // The face stays at 0: a refused digit must not bring the keypad to the front either.
    QTest::newRow("digit refused while the entry is disabled")
        << int(Qt::Key_5) << none << "panel" << 0 << true << true << false << QStringList{} << 0;
    // Enter has two buttons to choose from, and the face in front decides: reset0 here with face
    // 0, reset1 in the next row with face 1.
    QTest::newRow("Enter resets the list face in front")
        << int(Qt::Key_Return) << none << "panel" << 0 << false << false << false
        << QStringList{"reset0"} << 0;
    QTest::newRow("keypad Enter resets the keypad face in front")
        << int(Qt::Key_Enter) << pad << "face" << 1 << false << false << false
        << QStringList{"reset1"} << 1;
    QTest::newRow("Enter refused while the entry is disabled")
        << int(Qt::Key_Return) << none << "face" << 1 << true << true << false << QStringList{}
        << 1;
    QTest::newRow("right arrow steps forward from the face")
        << int(Qt::Key_Right) << none << "face" << 0 << true << false << false
        << QStringList{"forward"} << 0;
    QTest::newRow("plus steps forward at a focused scroll bar")
        << int(Qt::Key_Plus) << pad << "bar" << 0 << true << false << false
        << QStringList{"forward"} << 0;
    QTest::newRow("left arrow steps back at a focused list")
        << int(Qt::Key_Left) << none << "list" << 0 << true << false << false << QStringList{"back"}
        << 0;
    QTest::newRow("minus steps back") << int(Qt::Key_Minus) << pad << "panel" << 1 << true << false
                                      << false << QStringList{"back"} << 1;
    QTest::newRow("step refused before a route is set")
        << int(Qt::Key_Right) << none << "panel" << 0 << false << false << false << QStringList{}
        << 0;
    QTest::newRow("period toggles display erase")
        << int(Qt::Key_Period) << pad << "face" << 0 << true << false << false
        << QStringList{"erase"} << 0;
    QTest::newRow("period refused before a route is set")
        << int(Qt::Key_Period) << none << "panel" << 0 << false << false << false << QStringList{}
        << 0;
    QTest::newRow("Page Down presses the voice group's next")
        << int(Qt::Key_PageDown) << none << "face" << 0 << true << false << true
        << QStringList{"tapeNext"} << 0;
    // A list widget left to itself moves its current row on Page Up, so this row also gives the
    // check of the list's row something to catch.
    QTest::newRow("Page Up presses the voice group's back")
        << int(Qt::Key_PageUp) << pad << "list" << 0 << true << false << true
        << QStringList{"tapeBack"} << 0;
    QTest::newRow("Esc presses the voice group's stop")
        << int(Qt::Key_Escape) << none << "panel" << 0 << true << false << true
        << QStringList{"tapeStop"} << 0;
    QTest::newRow("voice keys refused while the voice group is disabled")
        << int(Qt::Key_PageDown) << none << "panel" << 0 << true << false << false << QStringList{}
        << 0;
    QTest::newRow("a key of no button does nothing")
        << int(Qt::Key_Up) << none << "panel" << 0 << true << false << false << QStringList{} << 0;
}

// Puts the panel into the row's state by hand, without setting a route or reading a broadcast
// file, so that each condition can be switched separately. Then it sends one key and compares
// clicks, front face, list row and the erase toggle.
void tst_DriverKeys::keyPressesItsButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, receiver);
    QFETCH(int, faceBefore);
    QFETCH(bool, stepping);
    QFETCH(bool, entryDisabled);
    QFETCH(bool, voice);
    QFETCH(QStringList, clicked);
    QFETCH(int, faceAfter);

    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    // The panel starts with the digit lists in front, and a double-click on that face brings the
    // keypad forward. The comparison after it confirms the starting state before anything is
    // concluded from it.
    if (faceBefore == 1)
        ctl.Frame1_DblClick(0);
    QCOMPARE(ctl.frontFace(), faceBefore);
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(ui.Command2[0]),
          static_cast<QAbstractButton*>(ui.Command2[1]), static_cast<QAbstractButton*>(ui.Check1)})
        b->setEnabled(stepping);
    // Disabling a frame disables the buttons inside it too, while each keeps its own setting. The
    // keys must therefore follow a button's effective state.
    for (QFrame* face : ui.Frame1)
        face->setEnabled(!entryDisabled);
    // The group disabled leaves its buttons disabled whatever their own state.
    ui.grpLum_Tape->setEnabled(voice);
    // Switched on one by one so that the group alone decides: with voice false they are still
    // disabled, through their parent.
    for (QPushButton* b : {ui.cmdTapeNext, ui.cmdTapeBack, ui.cmdTapeStop})
        b->setEnabled(true);
    // Both values are read before the key is sent, because the checks at the end compare against
    // them.
    const bool erasedBefore = ui.Check1->isChecked();
    const int listRow = ui.List2[0]->currentRow();

    // Created after the set-up, so only what the key itself causes is counted.
    ClickLog log(ctl);
    // "bar" is the last branch, which also takes any name not listed above it: a misspelt receiver
    // in a row would silently go to the scroll bar.
    QWidget* to = receiver == "panel"  ? static_cast<QWidget*>(&ctl)
                  : receiver == "face" ? static_cast<QWidget*>(f.form.get())
                  : receiver == "list" ? static_cast<QWidget*>(ui.List2[0])
                                       : static_cast<QWidget*>(ui.HScroll1[0]);
    press(to, Qt::Key(key), modifiers, false);

    QCOMPARE(log.clicked(), clicked);
    QCOMPARE(ctl.frontFace(), faceAfter);
    // The key never reached the focused list.
    QCOMPARE(ui.List2[0]->currentRow(), listRow);
    // Display erase is a toggle: its key changes its state as a click does.
    QCOMPARE(ui.Check1->isChecked(), erasedBefore != clicked.contains(QStringLiteral("erase")));
}

// Follows one entry from the first key to the fares, checking at each stage what the panel shows
// and what the data holds. The keys go to a focused list first and to the unit's face later, so
// both windows take part in the same run.
void tst_DriverKeys::routeSetAndStepsFromTheKeyboard()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"),
                 WindowsFixture::rows({"駅前", "市役所前", "図書館前", "終点"}));
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    QListWidget* focused = ui.List2[2];
    focused->setFocus();

    // Typed on a numeric keypad at the panel: route 12 from section 2.
    for (Qt::Key key : {Qt::Key_Slash, Qt::Key_1, Qt::Key_2, Qt::Key_Asterisk, Qt::Key_2})
        press(focused, key, Qt::KeypadModifier, false);
    QCOMPARE(ui.Label2[0]->text(), QStringLiteral("12"));
    QCOMPARE(ui.Label2[2]->text(), QStringLiteral("2"));
    // The first key brought the keypad to the front, so Enter presses the keypad's reset, which
    // takes over the entry shown in the labels.
    press(focused, Qt::Key_Enter, Qt::KeypadModifier, false);
    QVERIFY(f.host.messages.isEmpty());
    QCOMPARE(ctl.data().StartSection(), qint16(2));
    // Sections are counted from 1 and CurIndex from 0, so starting at section 2 gives index 1.
    QCOMPARE(ctl.data().CurIndex(), qint16(1));
    // The expected fares follow the index as (CurIndex + 1) * 100 + 2: 202 at index 1, 402 at
    // index 3 and 302 at index 2.
    QCOMPARE(f.cell(2).Value().toInt(), 202);

    // Steps from the unit's face.
    press(f.form.get(), Qt::Key_Right, Qt::NoModifier, false);
    // The second of two steps, each with a different key, takes the index from 1 to 3, the last of
    // the four stops.
    press(f.form.get(), Qt::Key_Plus, Qt::KeypadModifier, false);
    QCOMPARE(ctl.data().CurIndex(), qint16(3));
    QCOMPARE(f.cell(2).Value().toInt(), 402);
    press(f.form.get(), Qt::Key_Minus, Qt::KeypadModifier, false);
    QCOMPARE(ctl.data().CurIndex(), qint16(2));
    QCOMPARE(f.cell(2).Value().toInt(), 302);
}

// Checks that the voice keys move through the announcements, and that the fares move along only
// where an announcement asks for it.
void tst_DriverKeys::voiceKeysStepTheAnnouncements()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows({"駅前", "市役所前", "終点"}));
    QFile broadcast(f.dir.filePath(QStringLiteral("12tp.csv")));
    QVERIFY(broadcast.open(QIODevice::WriteOnly));
    // The second announcement steps the fares too (its data flag is 1).
    broadcast.write(*Cp932::encode(QStringLiteral("ご乗車ありがとうございます,0,0\r\n"
                                                  "次は市役所前です,1,0\r\n")));
    broadcast.close();
    // The broadcast folder has to be set and confirmed before the route is entered, since the file
    // is looked for when the route is set.
    f.optionUi().Text2[1]->setText(f.dir.path());
    f.confirmOptions();
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    // Shows that the broadcast file was found and read. Without this the keys below would be
    // refused and the failure would point at the keyboard.
    QVERIFY(ui.cmdTapeNext->isEnabled());

    press(f.form.get(), Qt::Key_PageDown, Qt::NoModifier, false);
    QCOMPARE(ctl.voice().tape().TapeIndex(), 1);
    // The greeting's data flag is 0, so the announcement index goes to 1 while the fares stay at
    // the first stop.
    QCOMPARE(ctl.data().CurIndex(), qint16(0));
    press(&ctl, Qt::Key_PageDown, Qt::KeypadModifier, false);
    QCOMPARE(ctl.voice().tape().TapeIndex(), 2);
    QCOMPARE(ctl.data().CurIndex(), qint16(1));
    press(&ctl, Qt::Key_Escape, Qt::NoModifier, false);
    press(f.form.get(), Qt::Key_PageUp, Qt::NoModifier, false);
    QCOMPARE(ctl.voice().tape().TapeIndex(), 1);
    // Going back to the greeting moves the announcement index from 2 to 1 but leaves the fares at
    // index 1, again because the greeting's flag is 0.
    QCOMPARE(ctl.data().CurIndex(), qint16(1));
    press(&ctl, Qt::Key_Escape, Qt::NoModifier, false);
}

void tst_DriverKeys::heldKeyPressesOnce()
{
    WindowsFixture f;
    // No route is set here, so the button is enabled by hand. Otherwise the key would be refused
    // and the log would be empty.
    f.panel().Command2[1]->setEnabled(true);
    ClickLog log(f.ctl());
    press(f.form.get(), Qt::Key_Right, Qt::NoModifier, false);
    // Five repeats follow the real press. If they counted as presses, the log would hold "forward"
    // six times.
    for (int i = 0; i < 5; ++i)
        press(f.form.get(), Qt::Key_Right, Qt::NoModifier, true);
    QCOMPARE(log.clicked(), QStringList{"forward"});
}

// The driver's keys belong to the panel and the unit's face only. In the options window the same
// digits and slash must arrive as text, and no button may be clicked on the side.
void tst_DriverKeys::otherWindowsKeepTheirKeys()
{
    WindowsFixture f;
    ClickLog log(f.ctl());
    QLineEdit* folder = f.optionUi().Text2[0];
    // Emptied first, so that the comparison sees only the typed characters and not a folder
    // already filled in.
    folder->clear();
    QTest::keyClicks(folder, QStringLiteral("12/3"));
    QCOMPARE(folder->text(), QStringLiteral("12/3"));
    QCOMPARE(log.clicked(), QStringList{});
}

void tst_DriverKeys::toolTipsShowTheKeys_data()
{
    // A name from ClickLog's map. The lookup uses at(), which throws for an unknown name instead
    // of adding an empty entry.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("keys");

    QTest::newRow("digit") << "key7"
                           << "キー: 7";
    QTest::newRow("route") << "route"
                           << "キー: /";
    QTest::newRow("section") << "section"
                             << "キー: *";
    QTest::newRow("list face reset") << "reset0"
                                     << "キー: Enter";
    QTest::newRow("keypad face reset") << "reset1"
                                       << "キー: Enter";
    // Where a button has two keys, both stand on one line, arrow first, and the whole line is
    // compared.
    QTest::newRow("step forward") << "forward"
                                  << "キー: →、+";
    QTest::newRow("step back") << "back"
                               << "キー: ←、-";
    QTest::newRow("display erase") << "erase"
                                   << "キー: .";
}

void tst_DriverKeys::toolTipsShowTheKeys()
{
    QFETCH(QString, button);
    QFETCH(QString, keys);
    WindowsFixture f;
    // Used only to find the button by its name; its spies play no part.
    ClickLog log(f.ctl());
    // The tool tip may hold other lines too, but one line must equal the expected text completely.
    // A longer line that merely contains "キー: 7" does not pass.
    const QStringList lines = log.buttons.at(button)->toolTip().split(u'\n');
    QVERIFY2(lines.contains(keys), qPrintable(log.buttons.at(button)->toolTip()));
}

// Creates the QApplication the widgets need and runs the slots. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_DriverKeys)
#include "tst_driverkeys.moc"
