/*
 * Builds the control panel's widgets: their places, captions, fonts, looks and starting states.
 * setupUi prepares the panel, has entryFace make the two entry faces, then adds the controls
 * beside them and the preview area, and last brings the digit lists to the front. Every widget
 * gets the panel or one of its children as parent, so Qt deletes them with the panel and the
 * member pointers own nothing. Overlapping siblings are stacked in the order they are created, so
 * moving a creation can hide a control. No signals are connected here, so setting a value or a
 * check has no effect beyond the widget.
 */
#include "windows/frmCtlUi.h"

#include "base/Units.h"
#include "companion/WrappingPushButton.h"
#include "display/JapaneseFaces.h"
#include "windows/HScrollBar.h"
#include "windows/PanelLooks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

using Units::pointsToPixels;
using Units::twipsToPixels;

// Takes a place in twips, relative to the widget's parent. The four numbers are converted one by
// one, so a right edge is the converted x plus the converted width, not the conversion of their
// sum.
QRect tw(int x, int y, int w, int h)
{
    return {twipsToPixels(x), twipsToPixels(y), twipsToPixels(w), twipsToPixels(h)};
}

QFont face(const QString& family, double points, bool bold = false)
{
    QFont font(family);
    // The size is set in pixels because the geometry is in pixels too: text keeps its proportion
    // to the boxes around it, whatever DPI the font system assumes.
    font.setPixelSize(pointsToPixels(points));
    font.setBold(bold);
    return font;
}

// An entry face: both lie at the same place, the one in front covering the other, and
// each ends with its own "リセット" below what contents puts on it.
//
// The controls of the face that starts behind get their sheets when the face is first
// drawn (PanelLooks::applyWhenPainted), which it is not until it comes to the front: its
// sheets are no part of the start. The digit lists' face, in front at start, gets its
// sheets at once: a list's sheet sets its frame, so its viewport's size, which scrolling
// to the chosen digit before the first paint goes by.
template <typename Contents>
QFrame* entryFace(QWidget* panel, bool startsBehind, QPushButton*& reset, QRect resetPlace,
                  Contents contents)
{
    // Both faces get this same place, so only the stacking order decides which one is seen and
    // clicked.
    auto* frame = new QFrame(panel);
    frame->setGeometry(tw(30, -60, 1995, 2625));
    // A plain frame paints no background of its own; without the fill the face behind would show
    // through between the controls.
    frame->setAutoFillBackground(true);
    // contents runs at once and fills the caller's members. The reset button is made after it and
    // so lies above anything it overlaps.
    contents(frame);
    reset = new QPushButton(QStringLiteral("リセット"), frame);
    reset->setGeometry(resetPlace);
    if (startsBehind)
        PanelLooks::applyWhenPainted(frame, reset, "plain");
    else
        PanelLooks::apply(reset, "plain");
    return frame;
}

} // namespace

void frmCtlUi::setupUi(QWidget* panel)
{
    panel->setWindowTitle(QStringLiteral("集中操作盤"));
    panel->setFont(face(JapaneseFaces::pGothic(), 9));
    panel->setAutoFillBackground(true);
    // Children inherit this palette, so the entry faces, which fill their own background, are
    // black as well.
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::black);
    panel->setPalette(palette);
    // The fixed size clips whatever is placed further right or below. Those controls exist from
    // the start and appear only when the panel is resized.
    panel->setFixedSize(ClosedWidth, ClientHeight);

    // The startsBehind flags here must agree with the raise at the end: the face raised there is
    // the one that gets its sheets at once.
    Frame1[0] = entryFace(panel, false, Command1[0], tw(105, 1455, 1845, 315),
                          [this](QFrame* frame) { setupListFace(frame); });
    Frame1[1] = entryFace(panel, true, Command1[1], tw(330, 2250, 1380, 315),
                          [this](QFrame* frame) { setupKeypadFace(frame); });
    setupPanel(panel);
    setupPreview(panel);
    // The keypad face was created later and would otherwise cover the lists.
    Frame1[0]->raise();
}

void frmCtlUi::setupListFace(QFrame* frame)
{
    Label5 = new QLabel(QStringLiteral("系統設定"), frame);
    Label5->setGeometry(tw(225, 255, 1530, 375));
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setFont(face(JapaneseFaces::pGothic(), 14.25));
    PanelLooks::apply(Label5, "caption");

    Label6 = new QLabel(QStringLiteral("系　統"), frame);
    Label6->setGeometry(tw(240, 705, 705, 240));
    Label6->setAlignment(Qt::AlignCenter);
    PanelLooks::apply(Label6, "heading");

    Label7 = new QLabel(QStringLiteral("区間"), frame);
    Label7->setGeometry(tw(1425, 705, 360, 240));
    PanelLooks::apply(Label7, "heading");

    // The digits are added in order, so an item's row number is its digit. With both scroll bars
    // off and scrolling by whole items, a list moved to a row rests on a full digit, never between
    // two.
    const auto makeList = [&](QRect place) {
        auto* list = new QListWidget(frame);
        for (int d = 0; d <= 9; ++d)
            list->addItem(QString::number(d));
        list->setGeometry(place);
        list->setFont(face(JapaneseFaces::gothic(), 12.75));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        PanelLooks::apply(list, "digits");
        return list;
    };
    // The route lists stand 195 apart but are 465 wide: each list covers the right part of
    // the one before it (a later sibling lies on top), so each shows one digit column, and
    // Picture1 covers the right part of the last.
    constexpr int routeX[5] = {90, 285, 480, 675, 870};
    for (int j = 0; j < 5; ++j)
        List2[j] = makeList(tw(routeX[j], 915, 465, 315));
    // The last route list spans 870 to 1335. This cover hides 1065 to 1230, which leaves a column
    // of 195 like the others, and the first section list, created after it, hides the rest from
    // 1230 on. The order lists, cover, section lists must therefore stay.
    Picture1 = new QFrame(frame);
    Picture1->setGeometry(tw(1065, 825, 165, 465));
    PanelLooks::apply(Picture1, "cover");
    constexpr int sectionX[3] = {1230, 1470, 1710};
    for (int j = 0; j < 3; ++j)
        List3[j] = makeList(tw(sectionX[j], 915, 225, 315));
}

void frmCtlUi::setupKeypadFace(QFrame* frame)
{
    // The box comes first so that the three labels made after it, which show the route, the dash
    // and the section, lie on top of it.
    Label9 = new QLabel(frame);
    Label9->setGeometry(tw(255, 165, 1545, 330));
    PanelLooks::applyWhenPainted(frame, Label9, "entry-box");

    Label2[0] = new QLabel(frame);
    Label2[0]->setGeometry(tw(225, 180, 810, 315));
    Label2[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2[0]->setFont(face(JapaneseFaces::gothic(), 14.25));
    PanelLooks::applyWhenPainted(frame, Label2[0], "entry");
    Label2[1] = new QLabel(QStringLiteral("-"), frame);
    Label2[1]->setGeometry(tw(1125, 180, 150, 150));
    Label2[1]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    PanelLooks::applyWhenPainted(frame, Label2[1], "entry-dash");
    Label2[2] = new QLabel(frame);
    Label2[2]->setGeometry(tw(1290, 180, 465, 270));
    Label2[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2[2]->setFont(face(JapaneseFaces::gothic(), 14.25));
    PanelLooks::applyWhenPainted(frame, Label2[2], "entry");

    constexpr int keyX[3] = {330, 810, 1290};
    // index is the key's slot in CommandButton1: a digit's own value for 0 to 9, then 10 for the
    // route and 11 for the section. Handlers that go by the index depend on this numbering.
    const auto placeKey = [&](int index, const QString& caption, QRect place, bool yellow) {
        auto* key = new QPushButton(caption, frame);
        key->setGeometry(place);
        key->setFlat(true);
        // A click on a key leaves the keyboard focus where it was.
        key->setFocusPolicy(Qt::NoFocus);
        key->setFont(yellow ? face(JapaneseFaces::pGothic(), 8.25)
                            : face(JapaneseFaces::pGothic(), 15.75, true));
        PanelLooks::applyWhenPainted(frame, key, "key", yellow ? "yellow" : nullptr);
        CommandButton1[index] = key;
    };
    for (int d = 1; d <= 9; ++d) {
        // For 5, (5 - 1) / 3 is 1, so row 1 at y 975, and (5 - 1) % 3 is 1, so x 810: the middle
        // key. For 7 the row is 0, the top one at y 570.
        const int row = 2 - (d - 1) / 3; // 7 8 9 on top
        constexpr int keyY[3] = {570, 975, 1395};
        placeKey(d, QString::number(d), tw(keyX[(d - 1) % 3], keyY[row], 450, 390), false);
    }
    placeKey(0, QStringLiteral("0"), tw(330, 1815, 450, 405), false);
    placeKey(10, QStringLiteral("系統"), tw(810, 1815, 450, 390), true);
    placeKey(11, QStringLiteral("区間"), tw(1290, 1815, 450, 390), true);
}

void frmCtlUi::setupPanel(QWidget* panel)
{
    Check1 = new QPushButton(QStringLiteral("表示消去"), panel);
    Check1->setGeometry(tw(2130, 75, 1275, 375));
    Check1->setCheckable(true);
    Check1->setEnabled(false);
    PanelLooks::apply(Check1, "toggle");

    Command2[0] = new WrappingPushButton(QStringLiteral("データ戻し"), panel);
    Command2[0]->setGeometry(tw(2070, 495, 645, 750));
    Command2[1] = new WrappingPushButton(QStringLiteral("データ送り"), panel);
    Command2[1]->setGeometry(tw(2730, 495, 690, 750));
    for (QPushButton* step : Command2) {
        PanelLooks::apply(step, "step");
        step->setEnabled(false);
    }

    grpLum_Tape = new QGroupBox(QStringLiteral("音合使用不可"), panel);
    grpLum_Tape->setGeometry(tw(2085, 1260, 1290, 1275));
    PanelLooks::apply(grpLum_Tape, "voice");
    cmdTapeBack = new QPushButton(QStringLiteral("戻し"), grpLum_Tape);
    cmdTapeBack->setGeometry(tw(75, 225, 585, 690));
    cmdTapeNext = new QPushButton(QStringLiteral("送り"), grpLum_Tape);
    cmdTapeNext->setGeometry(tw(660, 225, 570, 690));
    cmdTapeStop = new QPushButton(QStringLiteral("■"), grpLum_Tape);
    cmdTapeStop->setGeometry(tw(75, 930, 585, 300));
    cmdTapeSet = new QPushButton(QStringLiteral("調整"), grpLum_Tape);
    cmdTapeSet->setGeometry(tw(660, 930, 570, 300));
    for (QPushButton* b : {cmdTapeBack, cmdTapeNext})
        PanelLooks::apply(b, "tape", "green");
    for (QPushButton* b : {cmdTapeStop, cmdTapeSet})
        PanelLooks::apply(b, "tape");
    // Each button is disabled by itself as well as through the group. Enabling the group alone
    // therefore leaves them disabled; a button works only once both it and the group are enabled.
    for (QPushButton* b : {cmdTapeBack, cmdTapeNext, cmdTapeStop, cmdTapeSet})
        b->setEnabled(false);
    grpLum_Tape->setEnabled(false);

    Frame2 = new QGroupBox(QStringLiteral("バックライト"), panel);
    Frame2->setGeometry(tw(3465, 60, 1695, 720));
    PanelLooks::apply(Frame2, "framed");
    backlightGroup = new QButtonGroup(panel);
    backlightGroup->setExclusive(true);
    const char* captions[3] = {"OFF", "ON1", "ON2"};
    const char* tints[3] = {nullptr, "red", "blue"};
    constexpr int backlightX[3] = {75, 615, 1140};
    for (int i = 0; i < 3; ++i) {
        Option4[i] = new QPushButton(QString::fromLatin1(captions[i]), Frame2);
        Option4[i]->setGeometry(tw(backlightX[i], 330, 510, 330));
        Option4[i]->setCheckable(true);
        PanelLooks::apply(Option4[i], "toggle", tints[i]);
        // The id given to the group equals the array index, so the checked id is the backlight
        // mode itself: 0, 1 or 2.
        backlightGroup->addButton(Option4[i], i);
    }
    // An exclusive group does not let a click uncheck its checked button, so with one checked here
    // there is a selected mode from the start.
    Option4[0]->setChecked(true);

    Frame6 = new QFrame(panel);
    Frame6->setGeometry(tw(3450, 780, 1725, 1410));
    const char* scrollCaptions[2] = {"ｽｸﾛｰﾙ速度", "ｽｸﾛｰﾙ間隔"};
    const QRect captionPlace[2] = {tw(60, 150, 975, 210), tw(60, 645, 960, 210)};
    const QRect valuePlace[2] = {tw(1050, 135, 570, 240), tw(1050, 615, 570, 240)};
    const QRect barPlace[2] = {tw(120, 405, 1440, 180), tw(135, 900, 1410, 180)};
    // Speed runs from 1 to 2000 and interval from 0 to 3000; only the interval may be zero.
    const int barMin[2] = {1, 0};
    const int barMax[2] = {2000, 3000};
    for (int i = 0; i < 2; ++i) {
        // These captions hold half-width kana, so they are decoded as UTF-8; fromLatin1, enough
        // for the ASCII backlight captions, would garble them.
        Label3[i] = new QLabel(QString::fromUtf8(scrollCaptions[i]), Frame6);
        Label3[i]->setGeometry(captionPlace[i]);
        Label3[i]->setAlignment(Qt::AlignCenter);
        PanelLooks::apply(Label3[i], "caption");
        Label1[i] = new QLabel(QString::number(barMin[i]), Frame6);
        Label1[i]->setGeometry(valuePlace[i]);
        Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        PanelLooks::apply(Label1[i], "value");
        // The larger number stands at the left end of both bars.
        HScroll1[i] = new HScrollBar(barMax[i], barMin[i], Frame6);
        HScroll1[i]->setGeometry(barPlace[i]);
        // The bar starts at its minimum, the same number its label was given above, so the two
        // agree before anything is moved.
        HScroll1[i]->SetValue(barMin[i]);
    }
    Check2 = new QCheckBox(QStringLiteral("深夜料金"), Frame6);
    Check2->setGeometry(tw(105, 1125, 1515, 270));
    PanelLooks::apply(Check2, "night");

    Command4 = new QPushButton(QStringLiteral("設定..."), panel);
    Command4->setGeometry(tw(3450, 2250, 840, 300));
    Command8 = new QPushButton(QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), panel);
    Command8->setGeometry(tw(4290, 2250, 870, 300));
    for (QPushButton* b : {Command4, Command8})
        PanelLooks::apply(b, "plain");

    // This button overlaps the top right corner of the backlight group and is created after it to
    // stay on top. It ends at y 345, above the mode buttons, which begin at 390.
    Check4 = new QPushButton(QStringLiteral(">>"), panel);
    Check4->setGeometry(tw(4935, 45, 330, 300));
    Check4->setCheckable(true);
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    PanelLooks::apply(Check4, "toggle");

    // Below everything the panel is laid out with, under the entry face: it lies outside
    // the panel until its option makes the panel taller.
    cmdStopRequest = new QPushButton(QStringLiteral("降車ボタン"), panel);
    // These numbers are pixels, not twips, because they build on ClientHeight. The button ends 25
    // pixels below that height, so the panel must grow by at least as much to show it whole.
    cmdStopRequest->setGeometry(4, ClientHeight + 3, 131, 22);
    cmdStopRequest->setProperty("lit", false);
    cmdStopRequest->setEnabled(false);
    // An explicitly hidden child stays hidden when its parent is shown, so this button needs a
    // show of its own besides the taller panel.
    cmdStopRequest->hide();
    PanelLooks::apply(cmdStopRequest, "stop");
}

void frmCtlUi::setupPreview(QWidget* panel)
{
    Label4 = new QLabel(QStringLiteral("整理券プレビュー"), panel);
    Label4->setGeometry(tw(5370, 135, 1350, 225));
    // The preview stands right of the closed panel's edge: its caption is first drawn when
    // the preview is opened.
    PanelLooks::applyWhenPainted(Label4, Label4, "caption");
    picSeirikenPrev = new QLabel(panel);
    picSeirikenPrev->setGeometry(tw(5415, 390, 3300, 1395));
    // A picture smaller than the label sits in its top left corner instead of being centred
    // vertically, the label's default.
    picSeirikenPrev->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Combo1 = new QComboBox(panel);
    Combo1->setGeometry(tw(5430, 2160, 3000, 300));

    // A menu is a popup window, so it takes no place on the panel and stays unseen until it is
    // popped up. It owns the copy action added to it.
    MnuHide = new QMenu(QStringLiteral("MnuHide"), panel);
    MnuHideCopy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
}
