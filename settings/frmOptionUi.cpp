/*
 * Lays out a six-page options dialog at fixed pixel coordinates and keeps pointers to its controls
 * in the struct's members. setupUi creates the page buttons and the empty page boxes first, then
 * hands each box to its own build method, and adds the OK button last. The build methods share
 * small helpers that create a widget under a given parent, set its rectangle and return it. Array
 * indices and button-group ids tie a page button to its page, so these numbers must stay in step.
 * Several lists are left without entries and no page is hidden here, so filling, selecting and
 * page switching can only follow once setupUi has returned.
 */
#include "settings/frmOptionUi.h"

#include "base/BgrColor.h"
#include "base/Units.h"
#include "companion/WrappingPushButton.h"
#include "companion/WrappingRadioButton.h"
#include "display/Lum_Degit.h"
#include "settings/ColorButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>

#include <utility>

namespace {

// The three bytes are equal, so this grey reads the same in RGB and BGR order.
constexpr qint32 kGrey = 0xC0C0C0;

// A gap of blanks in a caption that a drop-down list covers.
const QString kGap = QStringLiteral("　　　　　");

// Returns the pointer with its own type, so a widget can be created, positioned and assigned in
// one expression. The coordinates are relative to the widget's parent, not to the window.
template <typename W>
W* place(W* widget, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w, int h, bool wrap = false)
{
    auto* l = place(new QLabel(text, parent), x, y, w, h);
    l->setWordWrap(wrap);
    // Wrapped text starts at the top of its rectangle and grows downwards; a single line is
    // centred vertically so that it lines up with the control beside it.
    l->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    return l;
}

QPushButton* button(QWidget* parent, const QString& text, int x, int y, int w, int h)
{
    auto* b = place(new QPushButton(text, parent), x, y, w, h);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter would then
    // press the focused "..." button. With this off, Enter goes to the dialog's default button,
    // OK.
    b->setAutoDefault(false);
    return b;
}

// Makes a button that stays pressed. It excludes no other button by itself; that comes from the
// QButtonGroup the caller puts it in.
QPushButton* pageButton(QWidget* parent, const QString& text, int x, int y, int w, int h)
{
    auto* b = button(parent, text, x, y, w, h);
    b->setCheckable(true);
    return b;
}

ColorButton* colorButton(QWidget* parent, int x, int y)
{
    auto* b = place(new ColorButton(parent), x, y, 36, 22);
    b->setAutoDefault(false);
    return b;
}

// The list starts without entries. Callers that pass 0, 0 as the position set the real geometry
// later, once the surrounding text has been measured.
QComboBox* dropDown(QWidget* parent, int x, int y, int w)
{
    auto* c = place(new QComboBox(parent), x, y, w, 20);
    c->setEditable(false);
    return c;
}

QLineEdit* textBox(QWidget* parent, int x, int y, int w)
{
    return place(new QLineEdit(parent), x, y, w, 20);
}

QGroupBox* group(QWidget* parent, const QString& title, int x, int y, int w, int h)
{
    return place(new QGroupBox(title, parent), x, y, w, h);
}

QRadioButton* radio(QWidget* parent, const QString& text, int x, int y, int w, int h = 18)
{
    return place(new QRadioButton(text, parent), x, y, w, h);
}

QCheckBox* check(QWidget* parent, const QString& text, int x, int y, int w, int h = 18)
{
    return place(new QCheckBox(text, parent), x, y, w, h);
}

// Whole seconds from 1 to 10, as the alternations take them.
QSpinBox* seconds(QWidget* parent, int x, int y)
{
    auto* box = place(new QSpinBox(parent), x, y, 44, 20);
    // QSpinBox clamps to this range, so setting 0 gives 1 and setting 30 gives 10.
    box->setRange(1, 10);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// Appends in array order without clearing first. On a new list the entry's index therefore equals
// its position in the array; a second call would add duplicates.
template <std::size_t N>
void addItems(QComboBox* list, const std::array<QString, N>& items)
{
    for (const QString& item : items)
        list->addItem(item);
}

// Qt already makes radio buttons with the same parent exclude each other; an explicit group states
// which ones belong together. The buttons get automatic negative ids, so checkedId() of such a
// group is not an array index. The group belongs to owner and does not own the buttons.
QButtonGroup* exclusive(QObject* owner, std::initializer_list<QAbstractButton*> buttons)
{
    auto* g = new QButtonGroup(owner);
    g->setExclusive(true);
    for (QAbstractButton* b : buttons)
        g->addButton(b);
    return g;
}

// Left edge of a check box's caption text, relative to the box.
int captionLeft(const QCheckBox* box)
{
    // Both metrics come from the box's current style: an indicator of 13 pixels and a spacing of 6
    // would put the caption at 19.
    const QStyle* s = box->style();
    return s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
           s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
}

// A check box whose caption is a sentence with gaps, and drop-down lists standing in the
// gaps so the sentence reads around them. pieces.size() == lists.size() + 1.
QCheckBox* sentence(QWidget* parent, int x, int y, const QStringList& pieces,
                    const QList<QComboBox*>& lists)
{
    // The gaps are real blanks in the caption, so the text and the lists are measured with the
    // same font. pieces must not be empty, and the lists must have the same parent as the check
    // box, because their positions are computed in that parent's coordinates. Positions are worked
    // out once and do not follow a later change of font or style.
    QString caption = pieces.front();
    for (qsizetype i = 1; i < pieces.size(); ++i)
        caption += kGap + pieces[i];
    auto* box = new QCheckBox(caption, parent);
    const QFontMetrics fm(box->font());
    const int left = captionLeft(box);
    // The width comes from the measured caption, with 8 pixels to spare, so callers can read
    // geometry() to place something to the right.
    box->setGeometry(x, y, left + fm.horizontalAdvance(caption) + 8, 22);
    QString before = pieces.front();
    for (qsizetype i = 0; i < lists.size(); ++i) {
        // Measures all the text in front of this gap, including earlier gaps. With x = 8, a
        // caption left of 19 and 100 pixels of text, the gap starts at 127; if the gap is 60 wide,
        // the list goes to 129 with a width of 56, leaving 2 pixels free on each side.
        const int gapX = x + left + fm.horizontalAdvance(before);
        lists[i]->setGeometry(gapX + 2, y + 1, fm.horizontalAdvance(kGap) - 4, 20);
        // The lists were created before the check box, so it would otherwise lie on top of them
        // and take their clicks.
        lists[i]->raise();
        before += kGap + pieces[i + 1];
    }
    return box;
}

} // namespace

// In these four tables the position of a string becomes its index in the drop-down list, so
// reordering one changes what a selected index means.
const std::array<QString, 5> frmOptionUi::NameFaces = {
    QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
    QStringLiteral("漢字はゴシック、それ以外は明朝"),
    QStringLiteral("漢字は明朝、それ以外はゴシック"),
    QStringLiteral("英数字はゴシック、それ以外は明朝")};
// Index 0 shows no prefix, 1 shows it with a small "は" and 2 shows it in one size.
const std::array<QString, 3> frmOptionUi::PrefixModes = {
    QStringLiteral("「次は」表示なし"), QStringLiteral("「次は」を表示（「は」が小さい）"),
    QStringLiteral("「次は」を表示（同じ大きさ）")};
// Even indices use one face for the whole prefix; odd ones set "は" in the other face.
const std::array<QString, 4> frmOptionUi::PrefixFaces = {
    QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
    QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")};
const std::array<QString, 4> frmOptionUi::NameForms = {
    QStringLiteral("なし"), QStringLiteral("かな"), QStringLiteral("English"),
    QStringLiteral("かな・English")};

// Call this once per object: a second call would create another full set of controls and overwrite
// the pointers to the first. The size of the window itself is not set here, although the layout
// relies on ClientWidth and ClientHeight.
void frmOptionUi::setupUi(QDialog* window)
{
    // The captions cannot simply be shared with pageTitles: entries 0 and 5 contain full-width
    // blanks, and the title of entry 4 carries an extra hint.
    static const std::array<QString, 6> pageButtons = {
        QStringLiteral("運賃データと　放送用データ"),
        QStringLiteral("パネルと整理券番号表示"),
        QStringLiteral("デジタル部品と情報用数字"),
        QStringLiteral("停名の設定"),
        QStringLiteral("サウンド"),
        QStringLiteral("　　整理券　　　プレビュー")};
    static const std::array<QString, 6> pageTitles = {
        QStringLiteral("運賃データと放送用データ"),
        QStringLiteral("パネルと整理券番号表示"),
        QStringLiteral("デジタル部品と情報用数字"),
        QStringLiteral("停名の設定"),
        QStringLiteral("サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"),
        QStringLiteral("整理券プレビュー")};

    pageGroup = new QButtonGroup(window);
    pageGroup->setExclusive(true);
    for (int i = 0; i < 6; ++i) {
        // The captions break onto two lines within the button.
        auto* pageButtonAt =
            place(new WrappingPushButton(pageButtons[i], window), 4, 4 + i * 56, 83, 55);
        // Set by hand because this button is not made through button(), which would do it.
        pageButtonAt->setAutoDefault(false);
        pageButtonAt->setCheckable(true);
        pageButtonAt->setWrapWidth(78);
        Option1[i] = pageButtonAt;
        // The id is the page index, so an id reported by pageGroup can be used directly with
        // Frame1.
        pageGroup->addButton(Option1[i], i);
        // All six pages occupy the same rectangle. Later siblings lie on top, so the last page
        // covers the others until the pages are shown and hidden selectively; no page button is
        // checked here either.
        Frame1[i] = group(window, pageTitles[i], 92, 2, 536, 312);
    }

    // The builders need their page box as a parent, so they run after the loop. Those that also
    // take the window use it as the owner of their button groups.
    buildDataPage(Frame1[0]);
    buildPanelPage(window, Frame1[1]);
    buildDegitPage(Frame1[2]);
    buildChimeiPage(Frame1[3]);
    buildSoundPage(window, Frame1[4]);
    buildPreviewPage(window, Frame1[5]);

    // The left edge is 632 - 4 - 92 = 536, so the button ends at 628, level with the right edge of
    // the pages (92 + 536).
    Command4 = button(window, QStringLiteral("OK"), ClientWidth - 4 - 92, 318, 92, 25);
    Command4->setDefault(true);
}

void frmOptionUi::buildDataPage(QGroupBox* page)
{
    const std::array<QString, 2> heads = {
        QStringLiteral("運賃データ(*.hy3)のあるフォルダー："),
        QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー：")};
    const std::array<QString, 2> opens = {
        QStringLiteral("上記運賃データの場所をエクスプローラで開く"),
        QStringLiteral("上記放送用データの場所をエクスプローラで開く")};
    // Index 0 is the fare folder and 1 the broadcast folder in all three member arrays. Each block
    // is 100 pixels high: the labels are at 24 and 124, the text boxes at 42 and 142, the open
    // buttons at 68 and 168.
    for (int i = 0; i < 2; ++i) {
        const int y = 24 + i * 100;
        label(page, heads[i], 16, y, 480, 16);
        Text2[i] = textBox(page, 16, y + 18, 460);
        Command3[i] = button(page, QStringLiteral("..."), 480, y + 18, 32, 20);
        Command10[i] = button(page, opens[i], 16, y + 44, 300, 24);
    }
    cmdGtfsImport = button(page, QStringLiteral("GTFSから取込..."), 16, 232, 160, 24);
}

void frmOptionUi::buildPanelPage(QDialog* window, QGroupBox* page)
{
    // Ticket-number group; its check box sits on the group's top edge as its head, beside
    // it rather than inside, so that disabling the group never disables the check box.
    Frame3 = group(page, QString(), 8, 24, 252, 226);
    Check1 = check(page, QStringLiteral("整理券番号自動表示機能を使用"), 16, 16, 220, 18);
    // The check box crosses the top border of Frame3; filling its background keeps that line from
    // showing through the caption.
    Check1->setAutoFillBackground(true);
    Check1->raise();
    label(
        Frame3,
        QStringLiteral(
            "※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
        8, 16, 236, 44, true);
    label(Frame3, QStringLiteral("整理券番号のバックライトカラー(文字色)"), 8, 64, 236, 16);
    const std::array<QString, 3> modes = {QStringLiteral("OFF："), QStringLiteral("ON1："),
                                          QStringLiteral("ON2：")};
    for (int i = 0; i < 3; ++i) {
        label(Frame3, modes[i], 8 + i * 80, 84, 36, 22);
        Command5[i] = colorButton(Frame3, 44 + i * 80, 84);
    }
    label(Frame3, QStringLiteral("整理券番号表示設定"), 8, 118, 236, 16);
    // Gets no entries here, unlike the lists on the stop-name page that are filled from the tables
    // above.
    Combo2 = dropDown(Frame3, 8, 136, 236);
    Check2 = check(Frame3, QStringLiteral("数字が1桁の番号は頭に0を付け足す"), 8, 166, 236, 20);

    Frame4 = group(page, QStringLiteral("本体パネル"), 268, 18, 260, 232);
    Option3[0] = radio(Frame4, QStringLiteral("内蔵しているパネルを自動で割り当てる"), 8, 16, 244);
    Option3[1] = radio(Frame4, QStringLiteral("個別に設定する"), 8, 34, 244);
    exclusive(window, {Option3[0], Option3[1]});
    const std::array<QString, 3> titles = {QStringLiteral("バックライトOFF時の画像："),
                                           QStringLiteral("ON1の画像："),
                                           QStringLiteral("ON2の画像：")};
    // Built-in / user option buttons of OFF, ON1, ON2.
    const std::array<std::pair<int, int>, 3> pairs = {{{7, 6}, {3, 2}, {4, 5}}};
    // The option indices follow no formula, hence the table: the built-in choices of OFF, ON1 and
    // ON2 are Option3 7, 3 and 4, the user panels 6, 2 and 5. The text boxes, browse buttons and
    // frames use plain k.
    for (int k = 0; k < 3; ++k) {
        Frame6[k] = group(Frame4, titles[k], 6, 54 + k * 58, 248, 56);
        Option3[pairs[k].first] = radio(Frame6[k], QStringLiteral("内蔵"), 8, 15, 56);
        Option3[pairs[k].second] = radio(Frame6[k], QStringLiteral("ユーザーパネル"), 66, 15, 120);
        // Each picture has its own pair, independent of the other two and of the
        // automatic/individual choice above.
        exclusive(window, {Option3[pairs[k].first], Option3[pairs[k].second]});
        txtSelectPanel[k] = textBox(Frame6[k], 8, 33, 196);
        Command6[k] = button(Frame6[k], QStringLiteral("..."), 208, 33, 32, 20);
    }

    // A yellow strip behind the first line of the note below: both start at 8, 256, but the strip
    // is only 14 pixels high. It must be created before the note, or it would cover the text.
    auto* bar = place(new QLabel(page), 8, 256, 520, 14);
    bar->setAutoFillBackground(true);
    QPalette yellow = bar->palette();
    // The value has blue in the high byte, so 0x00FFFF is full red and green without blue, which
    // is yellow; read as RGB it would be cyan.
    yellow.setColor(QPalette::Window, BgrColor::toColor(0x00FFFF));
    bar->setPalette(yellow);
    auto* note =
        label(page,
              QStringLiteral(
                  "※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場"
                  "合、はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表"
                  "示され、余白部分はグレーになりますのでご注意ください。"),
              8, 256, 520, 48, true);
    // Keeps the note from painting a background over the yellow strip.
    note->setAttribute(Qt::WA_TranslucentBackground);
}

void frmOptionUi::buildDegitPage(QGroupBox* page)
{
    Frame5[0] = group(
        page,
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"),
        8, 18, 520, 108);
    const std::array<QString, 3> heads = {QStringLiteral("背景色："),
                                          QStringLiteral("未発光時の文字色："),
                                          QStringLiteral("発光時の文字色：")};
    const std::array<int, 3> xs = {8, 120, 280};
    const std::array<int, 3> widths = {56, 112, 100};
    // Each colour button starts where its label ends: 8 + 56 = 64, 120 + 112 = 232 and 280 + 100 =
    // 380.
    for (int i = 0; i < 3; ++i) {
        label(Frame5[0], heads[i], xs[i], 20, widths[i], 22);
        Command8[i] = colorButton(Frame5[0], xs[i] + widths[i], 20);
    }
    label(Frame5[0], QStringLiteral("プレビュー"), 8, 52, 100, 16);
    Lum_Degit1 = new Lum_Degit(Frame5[0]);
    Lum_Degit1->move(8, 72);
    // A sample number, so that the preview has digits on which the chosen colours can be seen.
    Lum_Degit1->setValue(QStringLiteral("123"));
    Lum_Degit1->setUserSet(false);

    Frame5[1] = group(page, QStringLiteral("情報用数字の設定"), 8, 130, 520, 134);
    // Position 0, 0 is provisional; sentence() moves each list into its gap. The lists have to
    // exist first because it takes them as arguments.
    for (int i = 0; i < 5; ++i)
        Combo4[i] = dropDown(Frame5[1], 0, 0, 56);
    const QString tail = QStringLiteral("コマ目に表示する。");
    Check3[0] = sentence(Frame5[1], 8, 16, {QStringLiteral("停留所の順番（区間・個数）を、"), tail},
                         {Combo4[0]});
    // Placed from the measured width of Check3[0], so that one must be laid out first. right() is
    // x + width - 1, so adding 8 leaves 7 free pixels between the two.
    Check3[4] =
        check(Frame5[1], QStringLiteral("0から数える"), Check3[0]->geometry().right() + 8, 18, 110);
    Check3[1] = sentence(Frame5[1], 8, 38, {QStringLiteral("整理券番号を、"), tail}, {Combo4[1]});
    Check3[2] = sentence(Frame5[1], 8, 60, {QStringLiteral("系統番号を、"), tail}, {Combo4[2]});
    // The order of the lists follows the gaps, not the indices: Combo4[4] is the data column in
    // the first gap, Combo4[3] the cell in the second. Swapping them would exchange the meaning of
    // the two lists.
    Check3[3] = sentence(Frame5[1], 8, 82,
                         {QStringLiteral("データの"), QStringLiteral("列目の値を、"), tail},
                         {Combo4[4], Combo4[3]});
    // Each new check box is stacked above the siblings that exist already, so the lists are
    // brought to the front once more when all the rows are there.
    for (QComboBox* c : Combo4)
        c->raise();
    label(Frame5[1],
          QStringLiteral(
              "デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。"
              "また、これら情報用数字は運賃の表示よりも優先されます。"),
          8, 104, 504, 28, true);

    frameChildFares = group(page, QStringLiteral("小児運賃"), 8, 266, 520, 42);
    chkChildFares = check(frameChildFares,
                          QStringLiteral("小児運賃を交互表示（大人の半額、10円未満は切り上げ）"), 8,
                          16, 330, 20);
    label(frameChildFares, QStringLiteral("間隔："), 344, 16, 40, 20);
    spnChildFareSeconds = seconds(frameChildFares, 384, 16);
    label(frameChildFares, QStringLiteral("秒"), 432, 16, 24, 20);
}

void frmOptionUi::buildChimeiPage(QGroupBox* page)
{
    Frame11 = group(page, QStringLiteral("停名部分の設定"), 8, 18, 520, 96);
    label(Frame11, QStringLiteral("背景色："), 8, 18, 60, 22);
    // Command9 spans both groups of this page: 0 is the background and 1 the text of the stop
    // name, 2 the text of the prefix.
    Command9[0] = colorButton(Frame11, 68, 18);
    label(Frame11, QStringLiteral("文字色："), 120, 18, 60, 22);
    Command9[1] = colorButton(Frame11, 180, 18);
    label(Frame11, QStringLiteral("フォントオプション："), 8, 46, 120, 20);
    Combo3 = dropDown(Frame11, 128, 46, 260);
    // Qt selects the first entry as soon as it goes into an empty list. The selection is therefore
    // cleared at the end of this method, after the lists have been filled; clearing it earlier
    // would have no effect.
    addItems(Combo3, NameFaces);
    Check4 = check(Frame11, QStringLiteral("太字（表示の不具合はサポート対象外）"), 8, 72, 300, 20);

    Frame12 =
        group(page, QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)"), 8,
              118, 520, 120);
    label(Frame12, QStringLiteral("「次は」表示オプション："), 8, 18, 140, 20);
    Combo6 = dropDown(Frame12, 148, 18, 260);
    addItems(Combo6, PrefixModes);
    label(Frame12, QStringLiteral("「次は」の文字色："), 8, 44, 140, 22);
    Command9[2] = colorButton(Frame12, 148, 44);
    label(Frame12, QStringLiteral("フォントオプション："), 8, 72, 140, 20);
    Combo5 = dropDown(Frame12, 148, 72, 260);
    addItems(Combo5, PrefixFaces);
    Check5 = check(Frame12, QStringLiteral("太字（表示の不具合はサポート対象外）"), 8, 96, 300, 20);

    // Stop names from the fare file's names.csv, and the stop request.
    frameRiders = group(page, QStringLiteral("乗客への案内（運賃データの *****names.csv を使用）"),
                        8, 242, 520, 66);
    label(frameRiders, QStringLiteral("停留所名の交互表示："), 8, 18, 120, 20);
    cboNameForms = dropDown(frameRiders, 128, 18, 120);
    // This list is not among those cleared below, so it starts at index 0, "なし".
    addItems(cboNameForms, NameForms);
    label(frameRiders, QStringLiteral("間隔："), 258, 18, 40, 20);
    spnNameSeconds = seconds(frameRiders, 298, 18);
    label(frameRiders, QStringLiteral("秒"), 346, 18, 24, 20);
    chkEnglishAnnouncement = check(
        frameRiders, QStringLiteral("英語放送（放送のあとに英語で停留所名）"), 8, 42, 250, 20);
    chkStopRequest =
        check(frameRiders, QStringLiteral("降車ボタン表示（次とまります）"), 262, 42, 250, 20);
    // No entry is selected until the user or the settings choose one.
    for (QComboBox* c : {Combo3, Combo5, Combo6})
        c->setCurrentIndex(-1);
}

void frmOptionUi::buildSoundPage(QDialog* window, QGroupBox* page)
{
    // Creates a file box and its "..." button under the same index, so the button's index also
    // finds the box. The row takes width + 30 pixels: the box, a gap of 2 and a button of 28.
    auto soundRow = [this](QWidget* parent, int index, int x, int y, int width) {
        txtSelectSound[index] = textBox(parent, x, y, width);
        cmdSelectSound[index] = button(parent, QStringLiteral("..."), x + width + 2, y, 28, 20);
    };
    label(page, QStringLiteral("系統設定時のサウンド："), 8, 18, 130, 20);
    soundRow(page, 0, 140, 18, 354);
    label(page, QStringLiteral("リセット時のサウンド："), 8, 40, 130, 20);
    soundRow(page, 1, 140, 40, 354);
    // Played on a channel of its own, which cuts no announcement.
    label(page, QStringLiteral("降車ボタン："), 8, 62, 130, 20);
    txtStopRequestSound = textBox(page, 140, 62, 354);
    cmdStopRequestSound = button(page, QStringLiteral("..."), 140 + 354 + 2, 62, 28, 20);

    // The left button has index 1 and the right one index 0. The ids given below match the indices
    // of Frame2, not the order on screen.
    Option5[1] = pageButton(page, QStringLiteral("送り・戻し時のサウンド..."), 8, 86, 200, 22);
    Option5[0] = pageButton(page, QStringLiteral("放送前のサウンド..."), 212, 86, 200, 22);
    soundPageGroup = new QButtonGroup(window);
    soundPageGroup->setExclusive(true);
    soundPageGroup->addButton(Option5[0], 0);
    soundPageGroup->addButton(Option5[1], 1);

    // Both sub-pages share one rectangle. Frame2[0] is created second and lies on top until one of
    // them is hidden.
    Frame2[1] = group(page, QStringLiteral("送り・戻し時のサウンド"), 8, 110, 520, 172);
    Frame2[0] = group(
        page,
        QStringLiteral(
            "放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"),
        8, 110, 520, 172);

    // Both sub-pages share one arrangement: play mode, "always", "by data", three sounds.
    struct SubPage
    {
        // Copied by value, so both Frame2 boxes must exist before the table is built.
        QGroupBox* frame;
        // Address of the member that receives the play-mode box, which is only created in the loop
        // below.
        QGroupBox** playGroup;
        std::array<QRadioButton*, 2>* play;
        QString syncText, asyncText;
        // The first two are indices into Option2, the last two into txtSelectSound and
        // cmdSelectSound. firstSound begins a run of three.
        int always, byData, alwaysSound, firstSound;
        QString byDataText;
    };
    const std::array<SubPage, 2> subPages = {{
        {Frame2[1], &Frame8, &Option6,
         QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"),
         QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"), 0, 1, 7, 8,
         QStringLiteral(
             "運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴ら"
             "す（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）")},
        {Frame2[0], &Frame9, &Option7,
         QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"),
         QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"), 2, 3, 3, 4,
         QStringLiteral(
             "放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす（フ"
             "ラグの内容が1～3以外の場合はサウンドは鳴りません）")},
    }};
    // Together the two passes fill Option2[0] to [3] and the sound rows 3 to 10: the first uses 7
    // and 8 to 10, the second 3 and 4 to 6. With rows 0 and 1 above, index 2 is left null, so code
    // that walks the sound arrays must skip it.
    for (const SubPage& s : subPages) {
        // The play-mode buttons sit in a box of their own, so their choice is separate from the
        // "always" or "by data" choice in the surrounding frame.
        QGroupBox* play = group(s.frame, QStringLiteral("再生方法"), 8, 12, 504, 48);
        *s.playGroup = play;
        (*s.play)[0] = radio(play, s.syncText, 8, 13, 488);
        (*s.play)[1] = radio(play, s.asyncText, 8, 29, 488);
        exclusive(window, {(*s.play)[0], (*s.play)[1]});

        Option2[s.always] =
            radio(s.frame, QStringLiteral("常に右記のサウンドを鳴らす"), 8, 62, 180, 20);
        soundRow(s.frame, s.alwaysSound, 190, 62, 290);
        Option2[s.byData] =
            place(new WrappingRadioButton(s.byDataText, 470, s.frame), 8, 84, 504, 36);
        // Pairs 0 with 1 and 2 with 3, so each sub-page keeps its own choice.
        exclusive(window, {Option2[s.always], Option2[s.byData]});

        int y = 122;
        // Only the sub-page that takes its flag from the fare data needs a column number. Its
        // sentence occupies y = 122 and pushes the three sounds to 148; on the other sub-page they
        // stay at 122.
        if (s.frame == Frame2[1]) {
            Combo1 = dropDown(s.frame, 0, 0, 56);
            auto* line = new QLabel(QStringLiteral("運賃データの") + kGap +
                                        QStringLiteral("列目のデータが、"),
                                    s.frame);
            const QFontMetrics fm(line->font());
            line->setGeometry(28, y, 300, 20);
            // The same gap technique as in sentence(), but a label has no indicator, so the text
            // starts at the label's own x of 28.
            Combo1->setGeometry(28 + fm.horizontalAdvance(QStringLiteral("運賃データの")) + 2, y,
                                fm.horizontalAdvance(kGap) - 4, 20);
            Combo1->raise();
            y += 26;
        }
        // Columns start at 28, 190 and 352. Each uses 62 + 66 + 2 + 28 = 158 of its 162 pixels, so
        // the last one ends at 510, inside the 520 of the frame. The data values 1 to 3 map to
        // firstSound + 0 to 2.
        for (int k = 0; k < 3; ++k) {
            const int x = 28 + k * 162;
            label(s.frame, QStringLiteral("「%1」の場合").arg(k + 1), x, y, 62, 20);
            soundRow(s.frame, s.firstSound + k, x + 62, y, 66);
        }
    }
    label(page,
          QStringLiteral(
              "「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらか"
              "じめご了承ください。"),
          8, 284, 520, 26, true);
}

void frmOptionUi::buildPreviewPage(QDialog* window, QGroupBox* page)
{
    // A child of the page rather than of Frame10, so disabling that group leaves this check box
    // usable.
    chkUseSeiriPrev = check(page, QStringLiteral("整理券プレビュー機能を使用する"), 8, 18, 300, 20);

    Frame10 = group(page, QStringLiteral("整理券プラグイン設定"), 8, 40, 520, 152);
    label(Frame10,
          QStringLiteral(
              "整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："),
          8, 16, 504, 16);
    txtSeiriPlgDir = textBox(Frame10, 8, 34, 436);
    Command1 = button(Frame10, QStringLiteral("..."), 448, 34, 32, 20);
    // The clear button's cross: the symbol font's "r" where that face exists.
    const bool haveSymbolFace = QFontDatabase::families().contains(QStringLiteral("Marlett"));
    Command11 = button(Frame10, haveSymbolFace ? QStringLiteral("r") : QStringLiteral("×"), 484, 34,
                       28, 20);
    // Tied to the same test as the caption: without the symbol face, Qt would substitute another
    // font and the "r" would appear as a letter.
    if (haveSymbolFace) {
        QFont cross(QStringLiteral("Marlett"));
        cross.setPixelSize(Units::pointsToPixels(9));
        Command11->setFont(cross);
    }
    label(Frame10, QStringLiteral("上記プラグインのプロパティ："), 8, 58, 248, 16);
    List1 = place(new QListWidget(Frame10), 8, 76, 248, 70);
    label(Frame10, QStringLiteral("上記プラグインの特記事項："), 264, 58, 248, 16);
    txtPlginComment = place(new QPlainTextEdit(Frame10), 264, 76, 248, 70);
    txtPlginComment->setReadOnly(true);
    txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = txtPlginComment->palette();
    // Base is the palette role behind the text of an edit field; changing Window would not colour
    // it. Read-only mode alone does not turn the field grey.
    grey.setColor(QPalette::Base, BgrColor::toColor(kGrey));
    txtPlginComment->setPalette(grey);

    Frame7 = group(
        page,
        QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"), 8,
        196, 520, 110);
    Option4[0] = radio(
        Frame7, QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"),
        8, 16, 504);
    Option4[1] = radio(
        Frame7, QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), 8, 34, 504);
    // Explains Option4[1]: it is indented beneath that button and fills the space before
    // Option4[2] at y = 84.
    label(Frame7,
          QStringLiteral(
              "系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで整理券の日"
              "付変更を行いません。"),
          26, 52, 486, 28, true);
    Option4[2] = radio(Frame7, QStringLiteral("右記の日付に固定"), 8, 84, 180);
    // The index tells the date mode: 0 follows the system date at each print, 1 keeps the date
    // from when the route was set, 2 uses a fixed date.
    exclusive(window, {Option4[0], Option4[1], Option4[2]});
    // Created without text; the sunken frame makes it look like a field, but a label cannot be
    // typed into, so the date has to be set by code.
    Label10 = place(new QLabel(Frame7), 196, 83, 96, 20);
    Label10->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Command7 = button(Frame7, QStringLiteral("日付選択..."), 298, 82, 88, 22);
}
