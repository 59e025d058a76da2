/*
 * Operates the options window through its own controls and checks both their state and what
 * reaches the other windows. Apart from the ColorButton test, each test builds a fresh frmOption
 * and a ScriptedHost, whose queues hold the answers of the file, folder, colour and date dialogs
 * and whose lists record titles, filters and messages. Answers must be queued before the click
 * that opens the dialog; an empty queue acts as a cancelled one. Where the outcome matters beyond
 * the window, FakeWindows receives what SetProp or a click on Command4, the "OK" button, hands
 * over. The controls can be reached through optionControls without showing the window.
 */
#include "FakeWindows.h"
#include "companion/WrappingPushButton.h"
#include "companion/WrappingRadioButton.h"
#include "display/Lum_Degit.h"
#include "settings/ColorButton.h"
#include "settings/SettingsCodec.h"
#include "settings/frmOption.h"
#include "support/OptionControls.h"
#include "support/ScriptedHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The options window: its load, the dependent controls, the choices through the
// companion dialogs, and what "OK" applies to the other windows.
class TestFrmOption : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadLeavesTheFirstStartState();
    void controlsWaitForTheirFirstUse();
    // Qt Test runs a function with the suffix _data first and then the test of the same name once
    // for each row it added, so the two names must stay in step.
    void longCaptionsFitTheirButtonsOnceShown_data();
    void longCaptionsFitTheirButtonsOnceShown();
    void schemeListTexts_data();
    void schemeListTexts();
    void check1SwitchesItsGroupAndOkHidesTheLabels();
    void panelChoiceGroupsFollowTheAutomaticChoice();
    void infoCheckBoxesEnableTheirLists_data();
    void infoCheckBoxesEnableTheirLists();
    void okWithoutChangesReappliesEverything();
    void previewDigitChangesAtOnceMainWindowOnlyAfterOk();
    void colourChoiceSharesTheCustomColours();
    void firstStartListsGiveNoPrefix();
    void fileChoices_data();
    void fileChoices();
    void pluginChoice();
    void pluginClearEmptiesItsControls();
    void folderChoiceAndOpen();
    void dateChoice();
    void okIsTheOnlyWayOut();
    void colourButtonFaceShowsItsColour();
};

namespace {

// Undoes the wrapping, so that a drawn caption can be compared with the button's text: breaking
// may insert line feeds but must not lose or replace a character.
QString oneLine(const QString& caption)
{
    return QString(caption).remove(QLatin1Char('\n'));
}

} // namespace

void TestFrmOption::loadLeavesTheFirstStartState()
{
    ScriptedHost host;
    frmOption o;
    QCOMPARE(o.windowTitle(), QStringLiteral("オプション"));
    QCOMPARE(o.size(), QSize(frmOption::ClientWidth, frmOption::ClientHeight));
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    QCOMPARE(o.minimumSize(), o.maximumSize());
    QVERIFY(!(o.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(o.windowFlags() & Qt::WindowMinMaxButtonsHint));
    // Without this hint Qt adds the default title bar buttons by itself, and leaving out the two
    // hints above would have no effect.
    QVERIFY(o.windowFlags() & Qt::CustomizeWindowHint);
    QCOMPARE(o.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(o.font().pixelSize(), 12);
    QVERIFY(o.isHidden());

    // First page and first sound sub-page in front.
    QVERIFY(optionControls(o).Option1[0]->isChecked());
    // isHidden is asked rather than isVisible: the window has not been shown, so isVisible would
    // be false for every page, whereas isHidden tells which pages were hidden themselves.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(optionControls(o).Frame1[i]->isHidden(), i != 0);
    // The sound sub-page in front at the start is the one with index 1, not 0.
    QVERIFY(optionControls(o).Option5[1]->isChecked());
    QVERIFY(!optionControls(o).Frame2[1]->isHidden() && optionControls(o).Frame2[0]->isHidden());
    optionControls(o).Option1[4]->click();
    QVERIFY(!optionControls(o).Frame1[4]->isHidden() && optionControls(o).Frame1[0]->isHidden());
    optionControls(o).Option5[0]->click();
    QVERIFY(!optionControls(o).Frame2[0]->isHidden() && optionControls(o).Frame2[1]->isHidden());

    // Lists of the load; the font and prefix lists have no selection.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(optionControls(o).Combo4[i]->count(), 24);
        // Entries count from 1 and rows from 0, so row 23 reads "24". The fifth list differs from
        // these four and goes up to 150.
        QCOMPARE(optionControls(o).Combo4[i]->itemText(23), QStringLiteral("24"));
        QCOMPARE(optionControls(o).Combo4[i]->currentIndex(), 0);
        QVERIFY(!optionControls(o).Combo4[i]->isEditable());
    }
    QCOMPARE(optionControls(o).Combo4[4]->count(), 150);
    QCOMPARE(optionControls(o).Combo1->count(), 150);
    QCOMPARE(optionControls(o).Combo1->itemText(0), QStringLiteral("1"));
    QCOMPARE(optionControls(o).Combo1->itemText(149), QStringLiteral("150"));
    QCOMPARE(optionControls(o).Combo1->currentIndex(), 0);
    QCOMPARE(optionControls(o).Combo2->currentIndex(), 0);
    // -1 is QComboBox's index for no selection. It is handed on to the main window as it is, so a
    // preselected first entry would change what a first start applies.
    QCOMPARE(optionControls(o).Combo3->currentIndex(), -1);
    QCOMPARE(optionControls(o).Combo5->currentIndex(), -1);
    QCOMPARE(optionControls(o).Combo6->currentIndex(), -1);
    QCOMPARE(optionControls(o).Combo3->count(), 5);
    QCOMPARE(optionControls(o).Combo5->itemText(3), QStringLiteral("「は」だけゴシック体"));
    QCOMPARE(optionControls(o).Combo6->itemText(1),
             QStringLiteral("「次は」を表示（「は」が小さい）"));
    QCOMPARE(optionControls(o).Label10->text(), QStringLiteral("2008/01/11"));

    // The preview digit.
    QCOMPARE(optionControls(o).Lum_Degit1->DegitSize(), qint16(0));
    QCOMPARE(optionControls(o).Lum_Degit1->Value().toString(), QStringLiteral("123"));
    QVERIFY(!optionControls(o).Lum_Degit1->UserSet());

    // Design values and the dependent controls that follow them.
    QVERIFY(optionControls(o).Check1->isChecked() && optionControls(o).Frame3->isEnabled());
    QCOMPARE(optionControls(o).Command5[0]->Color(), 0xFFFFFF);
    QCOMPARE(optionControls(o).Command5[2]->Color(), 0xC0FFC0);
    // Colours are 0x00BBGGRR: 0x72D2F8 is blue 0x72, green 0xD2 and red 0xF8, an orange yellow and
    // not a light blue.
    QCOMPARE(optionControls(o).Command8[2]->Color(), 0x72D2F8);
    QCOMPARE(optionControls(o).Command9[1]->Color(), 0x00FFFF);
    QVERIFY(optionControls(o).Option3[0]->isChecked() && optionControls(o).Option3[7]->isChecked());
    QVERIFY(optionControls(o).Frame6[0]->isHidden() && !optionControls(o).Frame6[1]->isEnabled());
    QVERIFY(!optionControls(o).Combo4[0]->isEnabled() && !optionControls(o).Check3[4]->isEnabled());
    QVERIFY(optionControls(o).Frame10->isHidden() && optionControls(o).Frame7->isHidden());
    QVERIFY(optionControls(o).Option6[1]->isChecked() && optionControls(o).Option7[0]->isChecked());
    QVERIFY(optionControls(o).Option2[0]->isChecked() &&
            optionControls(o).Option2[2]->isChecked() && optionControls(o).Option4[0]->isChecked());
    // The arrays of sound controls have a gap at index 2, where the pointers are null; a loop over
    // them has to skip it.
    QVERIFY(optionControls(o).txtSelectSound[2] == nullptr &&
            optionControls(o).cmdSelectSound[2] == nullptr);
    QCOMPARE(optionControls(o).Option2[1]->text(),
             QStringLiteral(
                 "運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
                 "（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"));
    QCOMPARE(optionControls(o).Option1[5]->text(), QStringLiteral("　　整理券　　　プレビュー"));
}

// Everything the other windows and the settings ask of the window works without its
// controls; they are built when the window is first shown.
void TestFrmOption::controlsWaitForTheirFirstUse()
{
    ScriptedHost host;
    FakeWindows w;
    frmOption o(&w);
    // No child widget at all may exist yet. This is checked again after all the calls below, since
    // a single one that touches a control would build the lot.
    QVERIFY(o.findChildren<QWidget*>().isEmpty());
    o.SetProp();
    QVERIFY(!o.SetOptionInfo(o.GetOptionInfo()).failed());
    // The sample is found through the environment variable KARIMOA_SOURCE_DIR, which must be set
    // for the run. A loaded plug-in returns 2 here, an empty path 0.
    QCOMPARE(o.SetPlgin(qEnvironmentVariable("KARIMOA_SOURCE_DIR") +
                        QStringLiteral("/samples/plugins/plain.4SP")),
             2);
    QCOMPARE(o.options().routeSetOptions().stepSoundColumn, 1);
    // These values equal what the controls show after a load, such as -1 for Combo6 and 2008/01/11
    // for Label10, so the options must hold the same defaults without them.
    QCOMPARE(o.options().farePanelInputs().Combo6, -1);
    QCOMPARE(o.options().backlightChoice(1).labelColor, 0xC0FFC0);
    QVERIFY(o.options().tapeOptions().always);
    QCOMPARE(o.options().soundFiles().size(), 10);
    QCOMPARE(o.options().ticketPreviewOptions().fixedDate, QStringLiteral("2008/01/11"));
    QVERIFY(!o.hasControls());
    QVERIFY(o.findChildren<QWidget*>().isEmpty());

    o.show();
    QVERIFY(o.hasControls());
    QVERIFY(!optionControls(o).Frame1[0]->isHidden() && optionControls(o).Frame1[1]->isHidden());
    // What the plug-in read before shows: its property list and its remarks.
    QCOMPARE(optionControls(o).List1->count(), 6);
    QCOMPARE(optionControls(o).txtPlginComment->toPlainText(),
             QStringLiteral("バーコードのない、番号だけの整理券の見本です。\n"
                            "乗車した停留所、日付、時刻と系統番号を印字します。"));
    o.hide();
}

void TestFrmOption::longCaptionsFitTheirButtonsOnceShown_data()
{
    QTest::addColumn<int>("page");  // Option1 index, or -1
    QTest::addColumn<int>("sound"); // Option2 index when page is -1
    QTest::addColumn<int>("width");
    // A row uses either page or sound and sets the other to -1. The widths are the room in pixels
    // for one line: 78 on the six page buttons, 470 on the two long choices.
    for (int i = 0; i < 6; ++i)
        QTest::addRow("Option1(%d)", i) << i << -1 << 78;
    QTest::newRow("Option2(1)") << -1 << 1 << 470;
    QTest::newRow("Option2(3)") << -1 << 3 << 470;
}

// The long captions keep their text and are drawn broken into lines, each line as wide as
// the button allows (blanks at a line's end show nothing and may stand out).
void TestFrmOption::longCaptionsFitTheirButtonsOnceShown()
{
    QFETCH(int, page);
    QFETCH(int, sound);
    QFETCH(int, width);
    ScriptedHost host;
    frmOption o;
    o.show();
    // The two arrays hold different button classes, and the casts give both branches of the
    // conditional one common type.
    const QAbstractButton* b =
        page >= 0 ? static_cast<QAbstractButton*>(optionControls(o).Option1[page])
                  : static_cast<QAbstractButton*>(optionControls(o).Option2[sound]);
    QString drawn;
    // qobject_cast gives null for another class. A button that is neither of the wrapping kinds
    // leaves drawn empty, and the check below then reports its class name.
    if (const auto* pageButton = qobject_cast<const WrappingPushButton*>(b))
        drawn = pageButton->drawnCaption();
    else if (const auto* choice = qobject_cast<const WrappingRadioButton*>(b))
        drawn = choice->drawnCaption();
    QVERIFY2(!drawn.isEmpty(), b->metaObject()->className());
    const QFontMetrics fm = b->fontMetrics();
    // Measures a line without the ideographic spaces (U+3000) at its end. The line is taken by
    // value, because it is shortened here while the caller's copy is still needed.
    const auto visibleWidth = [&fm](QString line) {
        while (line.endsWith(QChar(0x3000)))
            line.chop(1);
        return fm.horizontalAdvance(line);
    };
    QVERIFY(!b->text().contains(QLatin1Char('\n')));
    QCOMPARE(oneLine(drawn), b->text());
    const QStringList lines = drawn.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        QVERIFY2(visibleWidth(line) <= width, qPrintable(line));
    // Checks both directions: a caption wider than the limit must be broken, and one that fits
    // must stay on a single line.
    QCOMPARE(lines.size() > 1, visibleWidth(b->text()) > width);
    o.hide();
}

void TestFrmOption::schemeListTexts_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("text");
    // The row number is the index in Combo2, which "OK" passes on as nScheme. Each scheme names 24
    // values. From 2 on they come in pairs with the same first text: the even one goes on with 1
    // to 23, the odd one with 2 to 24, so 4 and 5 both begin with 「無券」.
    QTest::newRow("0") << 0 << QStringLiteral("1,2,3... 24 （既定の表示）");
    QTest::newRow("1") << 1 << QStringLiteral("0,1,2... 23");
    QTest::newRow("2") << 2 << QStringLiteral("「なし」、1,2... 23");
    QTest::newRow("3") << 3 << QStringLiteral("「なし」、2,3... 24");
    QTest::newRow("4") << 4 << QStringLiteral("「無券」、1,2... 23");
    QTest::newRow("5") << 5 << QStringLiteral("「無券」、2,3... 24");
    QTest::newRow("6") << 6 << QStringLiteral("「券なし」、1,2... 23");
    QTest::newRow("7") << 7 << QStringLiteral("「券なし」、2,3... 24");
    QTest::newRow("8") << 8 << QStringLiteral("「券無し」、1,2... 23");
    QTest::newRow("9") << 9 << QStringLiteral("「券無し」、2,3... 24");
    QTest::newRow("10") << 10 << QStringLiteral("(無地)、1,2... 23");
    QTest::newRow("11") << 11 << QStringLiteral("(無地)、2,3... 24");
}

void TestFrmOption::schemeListTexts()
{
    QFETCH(int, scheme);
    QFETCH(QString, text);
    ScriptedHost host;
    frmOption o;
    // The count ties the list to the table above: an entry added to the list alone fails here.
    QCOMPARE(optionControls(o).Combo2->count(), 12);
    QCOMPARE(optionControls(o).Combo2->itemText(scheme), text);
}

void TestFrmOption::check1SwitchesItsGroupAndOkHidesTheLabels()
{
    ScriptedHost host;
    FakeWindows w;
    frmOption o(&w);
    optionControls(o).Check1->click();
    QVERIFY(!optionControls(o).Check1->isChecked());
    QVERIFY(optionControls(o).Check1->isEnabled()); // the head of the group stays usable
    // The casts are needed because a braced list takes its element type from its members, which
    // must all agree.
    for (QWidget* inside : {static_cast<QWidget*>(optionControls(o).Command5[0]),
                            static_cast<QWidget*>(optionControls(o).Command5[2]),
                            static_cast<QWidget*>(optionControls(o).Combo2),
                            static_cast<QWidget*>(optionControls(o).Check2)})
        QVERIFY(!inside->isEnabled());
    // Check1 alone changes only this window; the labels follow at "OK". The second round switches
    // the box on again and has to turn labelsVisible to true.
    optionControls(o).Command4->click();
    QVERIFY(!w.labelsVisible);
    optionControls(o).Check1->click();
    QVERIFY(optionControls(o).Combo2->isEnabled() && optionControls(o).Command5[1]->isEnabled());
    optionControls(o).Command4->click();
    QVERIFY(w.labelsVisible);
}

void TestFrmOption::panelChoiceGroupsFollowTheAutomaticChoice()
{
    ScriptedHost host;
    frmOption o;
    // Option3[1] is the individual choice, which opens both panel groups; Option3[0], the
    // automatic one, closes them again.
    optionControls(o).Option3[1]->click();
    for (QGroupBox* g : optionControls(o).Frame6)
        QVERIFY(!g->isHidden() && g->isEnabled());
    optionControls(o).Option3[6]->click();
    optionControls(o).Option3[2]->click();
    // The buttons exclude each other in pairs: choosing 6 clears 7, and the later click on 2 must
    // not touch that pair.
    QVERIFY(optionControls(o).Option3[6]->isChecked() &&
            !optionControls(o).Option3[7]->isChecked());
    optionControls(o).Option3[0]->click();
    for (QGroupBox* g : optionControls(o).Frame6)
        QVERIFY(g->isHidden() && !g->isEnabled());
    // Their choices stay as they were, and each pair stays apart from the others.
    QVERIFY(optionControls(o).Option3[6]->isChecked() &&
            optionControls(o).Option3[2]->isChecked() && optionControls(o).Option3[4]->isChecked());
}

void TestFrmOption::infoCheckBoxesEnableTheirLists_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("lists");
    QTest::addColumn<bool>("alsoFromZero");
    // lists names the Combo4 entries that the check box opens. The last row opens two, and only
    // the first row also opens Check3[4], the "count from 0" box.
    QTest::newRow("stop order") << 0 << QList<int>{0} << true;
    QTest::newRow("ticket number") << 1 << QList<int>{1} << false;
    QTest::newRow("route number") << 2 << QList<int>{2} << false;
    QTest::newRow("data column") << 3 << QList<int>{3, 4} << false;
}

void TestFrmOption::infoCheckBoxesEnableTheirLists()
{
    QFETCH(int, row);
    QFETCH(QList<int>, lists);
    QFETCH(bool, alsoFromZero);
    ScriptedHost host;
    frmOption o;
    optionControls(o).Check3[row]->click();
    // All five lists are checked, not just the expected ones, so a box that opens another row's
    // list fails too.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(optionControls(o).Combo4[i]->isEnabled(), lists.contains(i));
    QCOMPARE(optionControls(o).Check3[4]->isEnabled(), alsoFromZero);
    // Adding 5 moves every list off its first entry and gives each a different one: in the last
    // row, list 3 gets entry 8 and list 4 entry 9.
    for (int i : lists)
        optionControls(o).Combo4[i]->setCurrentIndex(i + 5);
    optionControls(o).Check3[row]->click();
    for (int i : lists) {
        QVERIFY(!optionControls(o).Combo4[i]->isEnabled());
        QCOMPARE(optionControls(o).Combo4[i]->currentIndex(), i + 5); // selections kept
    }
    QVERIFY(!optionControls(o).Check3[4]->isEnabled());
    // The "count from 0" box has no dependants.
    optionControls(o).Check3[0]->click();
    // Check3[0] has to be on before this, since click() does nothing on a disabled button.
    optionControls(o).Check3[4]->click();
    QCOMPARE(optionControls(o).Combo4[0]->isEnabled(), true);
}

void TestFrmOption::okWithoutChangesReappliesEverything()
{
    ScriptedHost host;
    FakeWindows w;
    frmOption o(&w);
    w.backlight = 1; // ON1 selected on the control panel
    // The choices from here on differ from the first-start state and mostly from each other, so a
    // value that lands in the wrong field shows up below.
    optionControls(o).Combo2->setCurrentIndex(5);
    optionControls(o).Check2->setChecked(true);
    optionControls(o).Combo3->setCurrentIndex(2);
    optionControls(o).Check4->setChecked(true);
    optionControls(o).Combo6->setCurrentIndex(2);
    optionControls(o).Combo5->setCurrentIndex(1);
    optionControls(o).Command9[0]->setColor(0x112233);
    optionControls(o).Command9[2]->setColor(0x445566);
    optionControls(o).Command8[0]->setColor(0x010101);
    optionControls(o).Command4->click(); // the changes confirmed; what follows changes nothing
    // Emptied so that the exact comparison below sees just the calls of the next "OK".
    w.calls.clear();
    o.show();
    QVERIFY(QTest::qWaitForWindowExposed(&o));
    const OptionInfo before = o.GetOptionInfo();

    optionControls(o).Command4->click();
    QVERIFY(o.isHidden());
    // The order counts as well: labels, then scheme 5 with zero fill 1, then the backlight mode
    // read back from the control panel. FakeWindows keeps no record of the colour and stop-name
    // calls, so those are checked through its fields.
    QCOMPARE(w.calls, (QStringList{QStringLiteral("labels 1"), QStringLiteral("SeirikenNumSet 5 1"),
                                   QStringLiteral("Option4_Click 1")}));
    // Only Command8[0] was changed; the other two colours are the design values and must be
    // applied again with it.
    QCOMPARE(w.digitColours, (DigitColours{0x010101, 0x969696, 0x72D2F8}));
    QCOMPARE(w.stopName.backColour, 0x112233);
    QCOMPARE(w.stopName.foreColour, 0x00FFFF);
    // The face takes its number from Combo3 and its second value from Check4. The prefix mode
    // comes from Combo6 and the prefix font mode from Combo5.
    QCOMPARE(w.stopName.face, (StopNameStyle::Face{2, true}));
    QCOMPARE(w.stopName.prefixMode, qint16(2));
    QCOMPARE(w.stopName.prefixColour, 0x445566);
    QCOMPARE(w.stopName.prefixFontMode, qint16(1));
    QVERIFY(!w.stopName.prefixBold);

    // A second "OK" applies the same again and no control moved.
    w.calls.clear();
    o.show();
    optionControls(o).Command4->click();
    QCOMPARE(w.calls.size(), 3);
    QCOMPARE(w.calls.last(), QStringLiteral("Option4_Click 1"));
    const OptionInfo after = o.GetOptionInfo();
    QCOMPARE(after.panel.SeiriNumMode, before.panel.SeiriNumMode);
    QCOMPARE(after.chimei.PrefixFontMode, before.chimei.PrefixFontMode);
    QCOMPARE(after.degit.DegitBackColor, before.degit.DegitBackColor);
    QCOMPARE(after.preview.FixedDate, before.preview.FixedDate);
    // Every option, field by field, as the settings file would keep it.
    SettingsData beforeAll;
    beforeAll.option = before;
    SettingsData afterAll;
    afterAll.option = after;
    // Comparing the serialized form covers the options that the checks above don't name. Only the
    // option part is filled in; the rest is default in both, so a difference can only come from
    // the options.
    QCOMPARE(SettingsCodec::Serialize(afterAll), SettingsCodec::Serialize(beforeAll));
}

void TestFrmOption::previewDigitChangesAtOnceMainWindowOnlyAfterOk()
{
    ScriptedHost host;
    FakeWindows w;
    frmOption o(&w);
    // Gives the main window its starting colours first, so that the old lit colour is there to
    // compare with while the new one is not confirmed.
    o.SetProp();
    host.colorAnswers.enqueue(0x0000FF);
    optionControls(o).Command8[2]->click();
    QCOMPARE(host.colorDialogs, 1);
    QCOMPARE(optionControls(o).Command8[2]->Color(), 0x0000FF);
    QCOMPARE(optionControls(o).Lum_Degit1->DegitForeColor(), 0x0000FF);
    QCOMPARE(optionControls(o).Lum_Degit1->BackColor(), 0x808080);
    // The preview digit is already red (0x0000FF), but the main window keeps the old colour until
    // "OK".
    QCOMPARE(w.digitColours.lit, 0x72D2F8);
    optionControls(o).Command4->click();
    QCOMPARE(w.digitColours, (DigitColours{0x808080, 0x969696, 0x0000FF}));
}

void TestFrmOption::colourChoiceSharesTheCustomColours()
{
    ScriptedHost host;
    frmOption o;
    host.colorAnswers.enqueue(0x00AA00);
    optionControls(o).Command5[1]->click();
    QCOMPARE(optionControls(o).Command5[1]->Color(), 0x00AA00);
    QCOMPARE(o.custColors()[0], 0x00AA00); // the dialog's table is the window's table
    // -1 can stand for a cancelled dialog because it lies outside the range of 0x00BBGGRR colours.
    // The button then keeps its colour, and the dialog still counts as opened.
    host.colorAnswers.enqueue(-1);         // cancelled
    optionControls(o).Command9[2]->click();
    QCOMPARE(optionControls(o).Command9[2]->Color(), 0x00FFFF);
    QCOMPARE(host.colorDialogs, 2);
}

void TestFrmOption::firstStartListsGiveNoPrefix()
{
    ScriptedHost host;
    FakeWindows w;
    // A value other than the expected one, so the -1 below proves that SetProp wrote the field.
    w.stopName.prefixMode = 2;
    frmOption o(&w);
    o.SetProp();
    // -1 from the empty lists is handed on as it is; -1 is outside the prefix modes, so
    // the display takes 0 (its own test), no "次は".
    QCOMPARE(w.stopName.prefixMode, qint16(-1));
    QCOMPARE(w.stopName.face, (StopNameStyle::Face{-1, false}));
    QCOMPARE(w.stopName.prefixFontMode, qint16(-1));
    QVERIFY(w.calls.contains(QStringLiteral("SeirikenNumSet 0 0")));
}

void TestFrmOption::fileChoices_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("filter");
    // The filters are a flat list in which a label and its pattern take turns, so entries must be
    // added in pairs.
    const QStringList sound = {QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"),
                               QStringLiteral("MIDIサウンド(*.mid)"), QStringLiteral("*.mid")};
    const QStringList panel = {QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"),
                               QStringLiteral("GIF画像(*.gif)"),      QStringLiteral("*.gif"),
                               QStringLiteral("JPEG画像(*.jpg)"),     QStringLiteral("*.jpg")};
    // Index 2 is missing because there is no sound control with that number.
    for (int i : {0, 1, 3, 7, 10})
        QTest::addRow("sound %d", i)
            << QStringLiteral("sound") << i << QStringLiteral("サウンドの選択") << sound;
    for (int i : {0, 2})
        QTest::addRow("panel %d", i)
            << QStringLiteral("panel") << i << QStringLiteral("パネル画像の選択") << panel;
}

void TestFrmOption::fileChoices()
{
    QFETCH(QString, kind);
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QStringList, filter);
    ScriptedHost host;
    frmOption o;
    const bool sound = kind == QStringLiteral("sound");
    QPushButton* button =
        sound ? optionControls(o).cmdSelectSound[index] : optionControls(o).Command6[index];
    QLineEdit* target =
        sound ? optionControls(o).txtSelectSound[index] : optionControls(o).txtSelectPanel[index];
    // A text to lose: with an empty field, a cancelled dialog that cleared it would go unnoticed.
    target->setText(QStringLiteral("before"));
    optionControls(o)
        .Option3[1]
        ->click(); // the panel groups are usable only with the individual choice
    QCOMPARE(button->isEnabled(), true);
    host.fileAnswers.enqueue(QString()); // cancelled
    button->click();
    QCOMPARE(target->text(), QStringLiteral("before"));
    host.fileAnswers.enqueue(QStringLiteral("/音/選んだ.wav"));
    button->click();
    // The path is taken over as the dialog returned it, whatever its ending; the panel rows
    // receive the same .wav name.
    QCOMPARE(target->text(), QStringLiteral("/音/選んだ.wav"));
    // The title appears twice because the cancelled dialog is recorded too.
    QCOMPARE(host.fileDialogTitles, (QStringList{title, title}));
    QCOMPARE(host.fileDialogFilters.at(0), filter);
}

void TestFrmOption::pluginChoice()
{
    ScriptedHost host;
    FakeWindows w;
    frmOption o(&w);
    optionControls(o).txtSeiriPlgDir->setText(QStringLiteral("/old.4SP"));
    optionControls(o).chkUseSeiriPrev->click();

    optionControls(o).Command1->click(); // cancelled: nothing at all
    QVERIFY(host.messages.isEmpty());
    QVERIFY(w.calls.isEmpty());
    QCOMPARE(host.fileDialogTitles, QStringList{QStringLiteral("プラグインの選択")});
    QCOMPARE(host.fileDialogFilters.at(0),
             (QStringList{QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")}));

    // Nothing that can be loaded lies at this path, so the click runs into the load error.
    host.fileAnswers.enqueue(QStringLiteral("/new.4SP"));
    optionControls(o).Command1->click();
    // The company list is emptied before the outcome of the load is known, and after the failure
    // AddCompanies is not called. The path in the text field, in contrast, changes only on
    // success.
    QCOMPARE(w.calls, QStringList{QStringLiteral("ClearCompanyList")});
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].text,
             QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
    QCOMPARE(host.messages[0].title, QStringLiteral("プラグインロードエラー"));
    QCOMPARE(host.messages[0].icon, Host::Icon::Critical);
    QCOMPARE(host.messages[0].buttons, Host::Buttons::Ok);
    QCOMPARE(optionControls(o).txtSeiriPlgDir->text(), QStringLiteral("/old.4SP"));
    QCOMPARE(o.SetPlgin(QString()), 0);
}

void TestFrmOption::pluginClearEmptiesItsControls()
{
    ScriptedHost host;
    FakeWindows w;
    frmOption o(&w);
    optionControls(o).txtSeiriPlgDir->setText(QStringLiteral("/a.4SP"));
    optionControls(o).chkUseSeiriPrev->click();
    // Filled by hand, since no plug-in is loaded here and empty controls would show nothing of the
    // clearing.
    optionControls(o).List1->addItem(QStringLiteral("日付の印字 ---> 可能"));
    optionControls(o).txtPlginComment->setPlainText(QStringLiteral("備考"));
    optionControls(o).Command11->click();
    QVERIFY(optionControls(o).txtSeiriPlgDir->text().isEmpty());
    QCOMPARE(optionControls(o).List1->count(), 0);
    QVERIFY(optionControls(o).txtPlginComment->toPlainText().isEmpty());
    QVERIFY(w.calls.isEmpty()); // the company list is left alone
}

void TestFrmOption::folderChoiceAndOpen()
{
    ScriptedHost host;
    frmOption o;
    host.folderAnswers.enqueue(QStringLiteral("/data/fares"));
    optionControls(o).Command3[0]->click();
    QCOMPARE(optionControls(o).Text2[0]->text(), QStringLiteral("/data/fares")); // nothing appended
    optionControls(o).Command3[1]->click();                                      // cancelled
    QVERIFY(optionControls(o).Text2[1]->text().isEmpty());
    QCOMPARE(host.folderDialogTitles,
             (QStringList{QStringLiteral("フォルダーを選択してください"),
                          QStringLiteral("フォルダーを選択してください")}));
    // The name has blanks and a semicolon and belongs to no real folder: it must reach the host as
    // one unchanged string, without a check or a message on the way.
    optionControls(o).Text2[1]->setText(QStringLiteral("/no such; rm -rf x"));
    optionControls(o).Command10[0]->click();
    optionControls(o).Command10[1]->click();
    QCOMPARE(host.openedFolders,
             (QStringList{QStringLiteral("/data/fares"), QStringLiteral("/no such; rm -rf x")}));
    QVERIFY(host.messages.isEmpty());
}

void TestFrmOption::dateChoice()
{
    ScriptedHost host;
    frmOption o;
    optionControls(o).chkUseSeiriPrev->click();
    // A year of three digits shows the format: the year is written as a plain number, while month
    // 3 and day 4 are filled up to 03 and 04.
    host.dateAnswers.enqueue(QDate(812, 3, 4));
    optionControls(o).Command7->click();
    QCOMPARE(optionControls(o).Label10->text(),
             QStringLiteral("812/03/04")); // the year is not padded
    host.dateAnswers.enqueue(QDate());     // cancelled
    optionControls(o).Command7->click();
    QCOMPARE(optionControls(o).Label10->text(), QStringLiteral("812/03/04"));
}

void TestFrmOption::okIsTheOnlyWayOut()
{
    ScriptedHost host;
    frmOption o;
    o.show();
    QVERIFY(QTest::qWaitForWindowExposed(&o));
    // Escape and close() are the usual ways to dismiss a window; both must leave it open, so the
    // options are applied whenever it goes away through the user.
    QTest::keyClick(&o, Qt::Key_Escape);
    QVERIFY(o.isVisible());
    o.close();
    QVERIFY(o.isVisible());
    optionControls(o).Command4->click();
    QVERIFY(o.isHidden());
}

void TestFrmOption::colourButtonFaceShowsItsColour()
{
    ColorButton b;
    b.resize(36, 22);
    b.setColor(0x0080FF); // 0x00BBGGRR: red 255, green 128, blue 0
    const QImage face = b.grab().toImage();
    // The point (18, 11) is the middle of the 36 by 22 button, well away from its border. grab()
    // draws the widget into an image without showing it.
    QCOMPARE(face.pixelColor(18, 11), QColor(255, 128, 0));
    // The second colour has only its blue byte set; a face that read the value as 0x00RRGGBB would
    // turn red.
    b.setColor(0xFF0000);
    QCOMPARE(b.grab().toImage().pixelColor(18, 11), QColor(0, 0, 255));
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestFrmOption)
#include "tst_frmOption.moc"
