#include "settings/frmOption.h"

#include "companion/BgrColor.h"
#include "companion/Clock.h"
#include "companion/Companion.h"
#include "companion/Units.h"
#include "display/JapaneseFaces.h"
#include "display/Lum_Degit.h"
#include "preview/Fd4.h"
#include "settings/ColorButton.h"
#include "settings/OptionTargets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <utility>

namespace {

constexpr qint32 kGrey = 0xC0C0C0;

// A gap of blanks in a caption that a drop-down list covers.
const QString kGap = QStringLiteral("　　　　　");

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
    l->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    return l;
}

QPushButton* button(QWidget* parent, const QString& text, int x, int y, int w, int h)
{
    auto* b = place(new QPushButton(text, parent), x, y, w, h);
    b->setAutoDefault(false);
    return b;
}

QPushButton* pageButton(QWidget* parent, const QString& text, int x, int y, int w, int h)
{
    auto* b = button(parent, text, x, y, w, h);
    b->setCheckable(true);
    return b;
}

ColorButton* colorButton(QWidget* parent, qint32 colour, int x, int y)
{
    auto* b = place(new ColorButton(parent), x, y, 36, 22);
    b->setAutoDefault(false);
    b->setColor(colour);
    return b;
}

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
    const QStyle* s = box->style();
    return s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
           s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
}

// A check box whose caption is a sentence with gaps, and drop-down lists standing in the
// gaps so the sentence reads around them. pieces.size() == lists.size() + 1.
QCheckBox* sentence(QWidget* parent, int x, int y, const QStringList& pieces,
                    const QList<QComboBox*>& lists)
{
    QString caption = pieces.front();
    for (qsizetype i = 1; i < pieces.size(); ++i)
        caption += kGap + pieces[i];
    auto* box = new QCheckBox(caption, parent);
    const QFontMetrics fm(box->font());
    const int left = captionLeft(box);
    box->setGeometry(x, y, left + fm.horizontalAdvance(caption) + 8, 22);
    QString before = pieces.front();
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const int gapX = x + left + fm.horizontalAdvance(before);
        lists[i]->setGeometry(gapX + 2, y + 1, fm.horizontalAdvance(kGap) - 4, 20);
        lists[i]->raise();
        before += kGap + pieces[i + 1];
    }
    return box;
}

void fillNumbers(QComboBox* list, int last)
{
    QStringList items;
    items.reserve(last);
    for (int n = 1; n <= last; ++n)
        items << QString::number(n);
    list->addItems(items);
    list->setCurrentIndex(0);
}

// Breaks a caption into lines that fit width pixels, for buttons whose captions are
// longer than the button is wide (Qt draws a button's text on one line per "\n"). A
// full-width blank ends a word: lines break after it where they can, and blanks at the end
// of a line may stand out beyond the width since they show nothing.
QString wrapped(const QString& text, const QFontMetrics& fm, int width)
{
    const QChar blank(0x3000);
    QStringList words;
    QString word;
    for (const QChar ch : text) {
        if (ch != blank && !word.isEmpty() && word.back() == blank) {
            words << word;
            word.clear();
        }
        word += ch;
    }
    words << word;

    auto visibleWidth = [&](const QString& s) {
        QString trimmed = s;
        while (!trimmed.isEmpty() && trimmed.back() == blank)
            trimmed.chop(1);
        return fm.horizontalAdvance(trimmed);
    };
    QStringList lines;
    QString line;
    for (const QString& w : words) {
        if (visibleWidth(line + w) <= width) {
            line += w;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line.clear();
        // A word wider than the line is cut between characters.
        for (const QChar ch : w) {
            if (!line.isEmpty() && visibleWidth(line + ch) > width) {
                lines << line;
                line.clear();
            }
            line += ch;
        }
    }
    lines << line;
    return lines.join(QLatin1Char('\n'));
}

void showAndEnable(QWidget* w, bool on)
{
    w->setVisible(on);
    w->setEnabled(on);
}

// Restoring values: each returns false when the control refuses the value.
// A check box takes any stored value: 0 unchecks it, anything else checks it. (Refusing
// a value here would end the load and lose every later field at the next save.)
void restoreCheck(QCheckBox* box, qint16 value)
{
    box->setChecked(value != 0);
}

bool restoreIndex(QComboBox* list, qint16 value)
{
    if (value < -1 || value >= list->count())
        return false;
    list->setCurrentIndex(value);
    return true;
}

// Setting an option button to "selected" selects it and clears the others of its
// group; setting it to 0 changes nothing else.
void restoreOption(QRadioButton* button, qint16 value)
{
    if (value != 0)
        button->setChecked(true);
}

QString dateText(int year, int month, int day)
{
    return QStringLiteral("%1/%2/%3")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

const QStringList kSoundFilter = {QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"),
                                  QStringLiteral("MIDIサウンド(*.mid)"), QStringLiteral("*.mid")};
const QStringList kPanelFilter = {QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"),
                                  QStringLiteral("GIF画像(*.gif)"),      QStringLiteral("*.gif"),
                                  QStringLiteral("JPEG画像(*.jpg)"),     QStringLiteral("*.jpg")};
const QStringList kPluginFilter = {QStringLiteral("整理券プラグイン(*.4SP)"),
                                   QStringLiteral("*.4SP")};

} // namespace

frmOption::frmOption(OptionTargets* targets, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint)
    , m_targets(targets)
{
    JapaneseFaces::install();
    setWindowTitle(QStringLiteral("オプション"));
    setModal(true);
    QFont face(JapaneseFaces::pGothic());
    face.setPixelSize(Units::pointsToPixels(9));
    setFont(face);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, BgrColor::toColor(kGrey));
    grey.setColor(QPalette::Button, BgrColor::toColor(kGrey));
    // Disabled captions in a darker grey, so they stay readable on the grey window.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        grey.setColor(QPalette::Disabled, role, BgrColor::toColor(0x808080));
    grey.setColor(QPalette::Disabled, QPalette::Light, BgrColor::toColor(0xFFFFFF));
    setPalette(grey);
    setAutoFillBackground(true);
    setFixedSize(ClientWidth, ClientHeight);

    buildPages();
    connectHandlers();
    Form_Load();
}

frmOption::~frmOption() = default;

void frmOption::buildPages()
{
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

    m_pageGroup = new QButtonGroup(this);
    m_pageGroup->setExclusive(true);
    for (int i = 0; i < 6; ++i) {
        Option1[i] = pageButton(this, pageButtons[i], 4, 4 + i * 56, 83, 55);
        m_longCaptions.push_back({Option1[i], 78});
        m_pageGroup->addButton(Option1[i], i);
        Frame1[i] = group(this, pageTitles[i], 92, 2, 536, 312);
    }

    buildDataPage(Frame1[0]);
    buildPanelPage(Frame1[1]);
    buildDegitPage(Frame1[2]);
    buildChimeiPage(Frame1[3]);
    buildSoundPage(Frame1[4]);
    buildPreviewPage(Frame1[5]);

    Command4 = button(this, QStringLiteral("OK"), ClientWidth - 4 - 92, 318, 92, 25);
    Command4->setDefault(true);
}

void frmOption::buildDataPage(QGroupBox* page)
{
    const std::array<QString, 2> heads = {
        QStringLiteral("運賃データ(*.hy3)のあるフォルダー："),
        QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー：")};
    const std::array<QString, 2> opens = {
        QStringLiteral("上記運賃データの場所をエクスプローラで開く"),
        QStringLiteral("上記放送用データの場所をエクスプローラで開く")};
    for (int i = 0; i < 2; ++i) {
        const int y = 24 + i * 100;
        label(page, heads[i], 16, y, 480, 16);
        Text2[i] = textBox(page, 16, y + 18, 460);
        Command3[i] = button(page, QStringLiteral("..."), 480, y + 18, 32, 20);
        Command10[i] = button(page, opens[i], 16, y + 44, 300, 24);
    }
}

void frmOption::buildPanelPage(QGroupBox* page)
{
    // Ticket-number group; its check box sits on the group's top edge as its head, beside
    // it rather than inside, so that disabling the group never disables the check box.
    Frame3 = group(page, QString(), 8, 24, 252, 226);
    Check1 = check(page, QStringLiteral("整理券番号自動表示機能を使用"), 16, 16, 220, 18);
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
    const std::array<qint32, 3> colours = {0xFFFFFF, 0xC0FFC0, 0xC0FFC0};
    for (int i = 0; i < 3; ++i) {
        label(Frame3, modes[i], 8 + i * 80, 84, 36, 22);
        Command5[i] = colorButton(Frame3, colours[i], 44 + i * 80, 84);
    }
    label(Frame3, QStringLiteral("整理券番号表示設定"), 8, 118, 236, 16);
    Combo2 = dropDown(Frame3, 8, 136, 236);
    Check2 = check(Frame3, QStringLiteral("数字が1桁の番号は頭に0を付け足す"), 8, 166, 236, 20);

    Frame4 = group(page, QStringLiteral("本体パネル"), 268, 18, 260, 232);
    Option3[0] = radio(Frame4, QStringLiteral("内蔵しているパネルを自動で割り当てる"), 8, 16, 244);
    Option3[1] = radio(Frame4, QStringLiteral("個別に設定する"), 8, 34, 244);
    exclusive(this, {Option3[0], Option3[1]});
    const std::array<QString, 3> titles = {QStringLiteral("バックライトOFF時の画像："),
                                           QStringLiteral("ON1の画像："),
                                           QStringLiteral("ON2の画像：")};
    // Built-in / user option buttons of OFF, ON1, ON2.
    const std::array<std::pair<int, int>, 3> pairs = {{{7, 6}, {3, 2}, {4, 5}}};
    for (int k = 0; k < 3; ++k) {
        Frame6[k] = group(Frame4, titles[k], 6, 54 + k * 58, 248, 56);
        Option3[pairs[k].first] = radio(Frame6[k], QStringLiteral("内蔵"), 8, 15, 56);
        Option3[pairs[k].second] = radio(Frame6[k], QStringLiteral("ユーザーパネル"), 66, 15, 120);
        exclusive(this, {Option3[pairs[k].first], Option3[pairs[k].second]});
        txtSelectPanel[k] = textBox(Frame6[k], 8, 33, 196);
        Command6[k] = button(Frame6[k], QStringLiteral("..."), 208, 33, 32, 20);
    }

    auto* bar = place(new QLabel(page), 8, 256, 520, 14);
    bar->setAutoFillBackground(true);
    QPalette yellow = bar->palette();
    yellow.setColor(QPalette::Window, BgrColor::toColor(0x00FFFF));
    bar->setPalette(yellow);
    auto* note =
        label(page,
              QStringLiteral(
                  "※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場"
                  "合、はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表"
                  "示され、余白部分はグレーになりますのでご注意ください。"),
              8, 256, 520, 48, true);
    note->setAttribute(Qt::WA_TranslucentBackground);
}

void frmOption::buildDegitPage(QGroupBox* page)
{
    Frame5[0] = group(
        page,
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"),
        8, 18, 520, 108);
    const std::array<QString, 3> heads = {QStringLiteral("背景色："),
                                          QStringLiteral("未発光時の文字色："),
                                          QStringLiteral("発光時の文字色：")};
    const std::array<qint32, 3> colours = {0x808080, 0x969696, 0x72D2F8};
    const std::array<int, 3> xs = {8, 120, 280};
    const std::array<int, 3> widths = {56, 112, 100};
    for (int i = 0; i < 3; ++i) {
        label(Frame5[0], heads[i], xs[i], 20, widths[i], 22);
        Command8[i] = colorButton(Frame5[0], colours[i], xs[i] + widths[i], 20);
    }
    label(Frame5[0], QStringLiteral("プレビュー"), 8, 52, 100, 16);
    Lum_Degit1 = new Lum_Degit(Frame5[0]);
    Lum_Degit1->move(8, 72);
    Lum_Degit1->setValue(QStringLiteral("123"));
    Lum_Degit1->setUserSet(false);

    Frame5[1] = group(page, QStringLiteral("情報用数字の設定"), 8, 130, 520, 176);
    for (int i = 0; i < 5; ++i)
        Combo4[i] = dropDown(Frame5[1], 0, 0, 56);
    const QString tail = QStringLiteral("コマ目に表示する。");
    Check3[0] = sentence(Frame5[1], 8, 18, {QStringLiteral("停留所の順番（区間・個数）を、"), tail},
                         {Combo4[0]});
    Check3[4] =
        check(Frame5[1], QStringLiteral("0から数える"), Check3[0]->geometry().right() + 8, 20, 110);
    Check3[1] = sentence(Frame5[1], 8, 44, {QStringLiteral("整理券番号を、"), tail}, {Combo4[1]});
    Check3[2] = sentence(Frame5[1], 8, 70, {QStringLiteral("系統番号を、"), tail}, {Combo4[2]});
    Check3[3] = sentence(Frame5[1], 8, 96,
                         {QStringLiteral("データの"), QStringLiteral("列目の値を、"), tail},
                         {Combo4[4], Combo4[3]});
    for (QComboBox* c : Combo4)
        c->raise();
    label(Frame5[1],
          QStringLiteral(
              "デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。"
              "また、これら情報用数字は運賃の表示よりも優先されます。"),
          8, 126, 504, 44, true);
}

void frmOption::buildChimeiPage(QGroupBox* page)
{
    Frame11 = group(page, QStringLiteral("停名部分の設定"), 8, 18, 520, 118);
    label(Frame11, QStringLiteral("背景色："), 8, 20, 60, 22);
    Command9[0] = colorButton(Frame11, 0x808080, 68, 20);
    label(Frame11, QStringLiteral("文字色："), 120, 20, 60, 22);
    Command9[1] = colorButton(Frame11, 0x00FFFF, 180, 20);
    label(Frame11, QStringLiteral("フォントオプション："), 8, 52, 120, 20);
    Combo3 = dropDown(Frame11, 128, 52, 260);
    Combo3->addItems({QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                      QStringLiteral("漢字はゴシック、それ以外は明朝"),
                      QStringLiteral("漢字は明朝、それ以外はゴシック"),
                      QStringLiteral("英数字はゴシック、それ以外は明朝")});
    Check4 = check(Frame11, QStringLiteral("太字（表示の不具合はサポート対象外）"), 8, 84, 300, 20);

    Frame12 =
        group(page, QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)"), 8,
              142, 520, 150);
    label(Frame12, QStringLiteral("「次は」表示オプション："), 8, 20, 140, 20);
    Combo6 = dropDown(Frame12, 148, 20, 260);
    Combo6->addItems({QStringLiteral("「次は」表示なし"),
                      QStringLiteral("「次は」を表示（「は」が小さい）"),
                      QStringLiteral("「次は」を表示（同じ大きさ）")});
    label(Frame12, QStringLiteral("「次は」の文字色："), 8, 50, 140, 22);
    Command9[2] = colorButton(Frame12, 0x00FFFF, 148, 50);
    label(Frame12, QStringLiteral("フォントオプション："), 8, 82, 140, 20);
    Combo5 = dropDown(Frame12, 148, 82, 260);
    Combo5->addItems({QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                      QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")});
    Check5 =
        check(Frame12, QStringLiteral("太字（表示の不具合はサポート対象外）"), 8, 114, 300, 20);
    // No entry is selected until the user or the settings choose one.
    for (QComboBox* c : {Combo3, Combo5, Combo6})
        c->setCurrentIndex(-1);
}

void frmOption::buildSoundPage(QGroupBox* page)
{
    auto soundRow = [this](QWidget* parent, int index, int x, int y, int width) {
        txtSelectSound[index] = textBox(parent, x, y, width);
        cmdSelectSound[index] = button(parent, QStringLiteral("..."), x + width + 2, y, 28, 20);
    };
    label(page, QStringLiteral("系統設定時のサウンド："), 8, 20, 130, 20);
    soundRow(page, 0, 140, 20, 354);
    label(page, QStringLiteral("リセット時のサウンド："), 8, 44, 130, 20);
    soundRow(page, 1, 140, 44, 354);

    Option5[1] = pageButton(page, QStringLiteral("送り・戻し時のサウンド..."), 8, 70, 200, 22);
    Option5[0] = pageButton(page, QStringLiteral("放送前のサウンド..."), 212, 70, 200, 22);
    m_soundPageGroup = new QButtonGroup(this);
    m_soundPageGroup->setExclusive(true);
    m_soundPageGroup->addButton(Option5[0], 0);
    m_soundPageGroup->addButton(Option5[1], 1);

    Frame2[1] = group(page, QStringLiteral("送り・戻し時のサウンド"), 8, 94, 520, 184);
    Frame2[0] = group(
        page,
        QStringLiteral(
            "放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"),
        8, 94, 520, 184);

    // Both sub-pages share one arrangement: play mode, "always", "by data", three sounds.
    struct SubPage
    {
        QGroupBox* frame;
        QGroupBox** playGroup;
        std::array<QRadioButton*, 2>* play;
        QString syncText, asyncText;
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
    for (const SubPage& s : subPages) {
        QGroupBox* play = group(s.frame, QStringLiteral("再生方法"), 8, 14, 504, 50);
        *s.playGroup = play;
        (*s.play)[0] = radio(play, s.syncText, 8, 14, 488);
        (*s.play)[1] = radio(play, s.asyncText, 8, 30, 488);
        exclusive(this, {(*s.play)[0], (*s.play)[1]});

        Option2[s.always] =
            radio(s.frame, QStringLiteral("常に右記のサウンドを鳴らす"), 8, 68, 180, 20);
        soundRow(s.frame, s.alwaysSound, 190, 68, 290);
        Option2[s.byData] = radio(s.frame, s.byDataText, 8, 90, 504, 36);
        exclusive(this, {Option2[s.always], Option2[s.byData]});
        m_longCaptions.push_back({Option2[s.byData], 470});

        int y = 130;
        if (s.frame == Frame2[1]) {
            Combo1 = dropDown(s.frame, 0, 0, 56);
            auto* line = new QLabel(QStringLiteral("運賃データの") + kGap +
                                        QStringLiteral("列目のデータが、"),
                                    s.frame);
            const QFontMetrics fm(line->font());
            line->setGeometry(28, y, 300, 20);
            Combo1->setGeometry(28 + fm.horizontalAdvance(QStringLiteral("運賃データの")) + 2, y,
                                fm.horizontalAdvance(kGap) - 4, 20);
            Combo1->raise();
            y += 26;
        }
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
          8, 280, 520, 30, true);
}

void frmOption::buildPreviewPage(QGroupBox* page)
{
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
    label(Frame7,
          QStringLiteral(
              "系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで整理券の日"
              "付変更を行いません。"),
          26, 52, 486, 28, true);
    Option4[2] = radio(Frame7, QStringLiteral("右記の日付に固定"), 8, 84, 180);
    exclusive(this, {Option4[0], Option4[1], Option4[2]});
    Label10 = place(new QLabel(Frame7), 196, 83, 96, 20);
    Label10->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Command7 = button(Frame7, QStringLiteral("日付選択..."), 298, 82, 88, 22);
}

void frmOption::connectHandlers()
{
    for (int i = 0; i < 6; ++i)
        connect(Option1[i], &QPushButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
    for (int i = 0; i < 2; ++i) {
        connect(Option5[i], &QPushButton::toggled, this, [this, i](bool on) {
            if (on)
                Option5_Click(i);
        });
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        connect(Command10[i], &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
    }
    for (int i = 0; i < 8; ++i)
        connect(Option3[i], &QRadioButton::toggled, this, [this, i] { Option3_Click(i); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    for (int i = 0; i < 5; ++i)
        connect(Check3[i], &QCheckBox::toggled, this, [this, i] { Check3_Click(i); });
    connect(chkUseSeiriPrev, &QCheckBox::toggled, this, [this] { chkUseSeiriPrev_Click(); });
    for (int i = 0; i < 11; ++i)
        if (cmdSelectSound[i])
            connect(cmdSelectSound[i], &QPushButton::clicked, this,
                    [this, i] { cmdSelectSound_Click(i); });
    for (int i = 0; i < 3; ++i) {
        connect(Command6[i], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
        connect(Command8[i], &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
        connect(Command9[i], &QPushButton::clicked, this, [this, i] { Command9_Click(i); });
    }
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frmOption::Form_Load()
{
    // Design values.
    Option1[0]->setChecked(true);
    Option5[1]->setChecked(true);
    Check1->setChecked(true);
    Option3[0]->setChecked(true);
    Option3[7]->setChecked(true);
    Option3[3]->setChecked(true);
    Option3[4]->setChecked(true);
    Option6[1]->setChecked(true);
    Option2[0]->setChecked(true);
    Option7[0]->setChecked(true);
    Option2[2]->setChecked(true);
    Option4[0]->setChecked(true);
    // The dependent controls follow the design values.
    Option1_Click(0);
    Option5_Click(1);
    Check1_Click();
    Option3_Click(0);
    for (int i = 0; i < 5; ++i)
        Check3_Click(i);
    chkUseSeiriPrev_Click();

    // The load.
    Lum_Degit1->setDegitSize(0);
    for (int i = 0; i < 4; ++i)
        fillNumbers(Combo4[i], 24);
    fillNumbers(Combo4[4], 150);
    fillNumbers(Combo1, 150);
    AddComboItem();
    const QDate today = Clock::current().now().date();
    Label10->setText(QStringLiteral("%1/%2/%3")
                         .arg(today.year(), 4, 10, QLatin1Char('0'))
                         .arg(today.month(), 2, 10, QLatin1Char('0'))
                         .arg(today.day(), 2, 10, QLatin1Char('0')));
}

void frmOption::AddComboItem()
{
    struct Scheme
    {
        const char16_t* base;
        int last;
    };
    static constexpr std::array<Scheme, 12> schemes = {{{u"1,2,3...", 24},
                                                        {u"0,1,2...", 23},
                                                        {u"「なし」、1,2...", 23},
                                                        {u"「なし」、2,3...", 24},
                                                        {u"「無券」、1,2...", 23},
                                                        {u"「無券」、2,3...", 24},
                                                        {u"「券なし」、1,2...", 23},
                                                        {u"「券なし」、2,3...", 24},
                                                        {u"「券無し」、1,2...", 23},
                                                        {u"「券無し」、2,3...", 24},
                                                        {u"(無地)、1,2...", 23},
                                                        {u"(無地)、2,3...", 24}}};
    QStringList items;
    for (const Scheme& s : schemes)
        items << QString::fromUtf16(s.base) + QLatin1Char(' ') + QString::number(s.last);
    items[0] += QStringLiteral(" （既定の表示）");
    Combo2->addItems(items);
    Combo2->setCurrentIndex(0);
}

// --- dependent controls ---------------------------------------------------------------

void frmOption::Option1_Click(int Index)
{
    for (int i = 0; i < 6; ++i)
        Frame1[i]->setVisible(i == Index);
    Frame1[Index]->raise();
}

void frmOption::Option5_Click(int Index)
{
    for (int i = 0; i < 2; ++i)
        Frame2[i]->setVisible(i == Index);
    Frame2[Index]->raise();
}

void frmOption::Option3_Click(int)
{
    const bool individual = !Option3[0]->isChecked();
    for (QGroupBox* g : Frame6)
        showAndEnable(g, individual);
}

void frmOption::Check1_Click()
{
    Frame3->setEnabled(Check1->isChecked());
}

void frmOption::Check3_Click(int Index)
{
    const bool on = Check3[Index]->isChecked();
    switch (Index) {
    case 0:
        Combo4[0]->setEnabled(on);
        Check3[4]->setEnabled(on);
        break;
    case 1:
        Combo4[1]->setEnabled(on);
        break;
    case 2:
        Combo4[2]->setEnabled(on);
        break;
    case 3:
        Combo4[3]->setEnabled(on);
        Combo4[4]->setEnabled(on);
        break;
    default:
        break; // Check3(4) has no dependants
    }
}

void frmOption::chkUseSeiriPrev_Click()
{
    const bool on = chkUseSeiriPrev->isChecked();
    showAndEnable(Frame10, on);
    showAndEnable(Frame7, on);
}

// --- choices ---------------------------------------------------------------------------

QString frmOption::GetPathString()
{
    return Fd3FolderDlg(this, QStringLiteral("フォルダーを選択してください"));
}

void frmOption::Command3_Click(int Index)
{
    const QString folder = GetPathString();
    if (!folder.isEmpty())
        Text2[Index]->setText(folder);
}

void frmOption::Command10_Click(int Index)
{
    // The file manager is asked directly; the folder text is never run as a command.
    Host::current().openFolder(Text2[Index]->text());
}

void frmOption::cmdSelectSound_Click(int Index)
{
    if (!txtSelectSound[Index])
        return;
    const QString file =
        Fd3FileDlg(this, 0, kSoundFilter, QString(), QStringLiteral("サウンドの選択"));
    if (!file.isEmpty())
        txtSelectSound[Index]->setText(file);
}

void frmOption::Command6_Click(int Index)
{
    const QString file =
        Fd3FileDlg(this, 0, kPanelFilter, QString(), QStringLiteral("パネル画像の選択"));
    if (!file.isEmpty())
        txtSelectPanel[Index]->setText(file);
}

void frmOption::GetBtnColor(ColorButton* objBtn)
{
    qint32 colour = objBtn->Color();
    if (Fd3ChooseColor(this, colour, m_custColors) != 0)
        objBtn->setColor(colour);
}

void frmOption::Command5_Click(int Index)
{
    GetBtnColor(Command5[Index]);
}

void frmOption::Command8_Click(int Index)
{
    GetBtnColor(Command8[Index]);
    // The preview shows the digit colours at once; the main window only after "OK".
    applyPreviewColors();
}

void frmOption::Command9_Click(int Index)
{
    GetBtnColor(Command9[Index]);
}

void frmOption::applyPreviewColors()
{
    Lum_Degit1->setBackColor(Command8[0]->Color());
    Lum_Degit1->setBaseForeColor(Command8[1]->Color());
    Lum_Degit1->setDegitForeColor(Command8[2]->Color());
}

void frmOption::Command7_Click()
{
    DlgDate date;
    const QDate shown = QDate::fromString(Label10->text(), QStringLiteral("yyyy/MM/dd"));
    if (shown.isValid()) {
        date.wYear = static_cast<qint16>(shown.year());
        date.wMonth = static_cast<qint16>(shown.month());
        date.wDay = static_cast<qint16>(shown.day());
    }
    if (Call_dlg111(this, date) != 0)
        Label10->setText(dateText(date.wYear, date.wMonth, date.wDay));
}

void frmOption::Command1_Click()
{
    const QString file =
        Fd3FileDlg(this, 0, kPluginFilter, QString(), QStringLiteral("プラグインの選択"));
    if (file.isEmpty())
        return;
    if (m_targets)
        m_targets->ClearCompanyList();
    if (SetPlgin(file) != 0) {
        txtSeiriPlgDir->setText(file);
        return;
    }
    Host::current().messageBox(
        this, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
        QStringLiteral("プラグインロードエラー"), Host::Icon::Critical, Host::Buttons::Ok);
}

void frmOption::Command11_Click()
{
    txtSeiriPlgDir->clear();
    List1->clear();
    txtPlginComment->clear();
}

qint32 frmOption::SetPlgin(const QString& strFileName)
{
    if (strFileName.isEmpty())
        return 0;
    PlgInfo info;
    if (FD4_GetPlgInfo(strFileName, info) == 0)
        return 0; // the list, the remarks and the preview size stay as they were
    FD4_SetPlgComment(strFileName, txtPlginComment);
    List1->clear();
    List1->addItems(info.propertyLines());
    if (m_targets) {
        m_targets->SetPreviewSize(info.Width, info.Height);
        if (info.CorpCount >= 1)
            FD4_SetCorpAddList(strFileName, m_targets->CompanyList());
    }
    return 2;
}

void frmOption::Command4_Click()
{
    SetProp();
    accept(); // hides the window; a modal show returns
}

void frmOption::showEvent(QShowEvent* event)
{
    // Breaking the long captions shapes their text many times over; that is half the cost
    // of building this window, which the program does at start while nobody sees it. The
    // captions are broken once, before the window is first painted.
    for (const LongCaption& c : std::exchange(m_longCaptions, {}))
        c.button->setText(wrapped(c.button->text(), c.button->fontMetrics(), c.width));
    QDialog::showEvent(event);
}

void frmOption::keyPressEvent(QKeyEvent* event)
{
    // "OK" is the only way out: Escape does not close the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmOption::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

// --- apply -------------------------------------------------------------------------------

void frmOption::SetProp()
{
    if (!m_targets)
        return;
    OptionTargets& t = *m_targets;
    t.SetSeiriNumVisible(Check1->isChecked());
    t.SeirikenNumSet(static_cast<qint16>(Combo2->currentIndex()), CheckValue(Check2));

    t.SetDigitColours({Command8[0]->Color(), Command8[1]->Color(), Command8[2]->Color()});

    StopNameStyle name;
    name.backColour = Command9[0]->Color();
    name.foreColour = Command9[1]->Color();
    name.face =
        StopNameStyle::Face{static_cast<qint16>(Combo3->currentIndex()), CheckValue(Check4) == 1};
    name.prefixMode = static_cast<qint16>(Combo6->currentIndex());
    name.prefixColour = Command9[2]->Color();
    name.prefixFontMode = static_cast<qint16>(Combo5->currentIndex());
    name.prefixBold = CheckValue(Check5) == 1;
    t.SetStopNameStyle(name);

    t.Option4_Click(t.SelectedBacklightMode());
}

// --- settings records ---------------------------------------------------------------------

int frmOption::userPanelOption(int mode)
{
    static constexpr int options[3] = {6, 2, 5};
    return options[qBound(0, mode, 2)];
}

namespace {

int dateChoiceOf(const std::array<QRadioButton*, 3>& buttons)
{
    if (buttons[0]->isChecked())
        return 0;
    return buttons[1]->isChecked() ? 1 : 2;
}

} // namespace

RouteSetOptions frmOption::routeSetOptions() const
{
    RouteSetOptions o;
    o.fareFolder = Text2[0]->text();
    o.broadcastFolder = Text2[1]->text();
    for (std::size_t i = 0; i < o.txtSelectSound.size(); ++i) {
        if (txtSelectSound[i])
            o.txtSelectSound[i] = txtSelectSound[i]->text();
    }
    o.stepSoundByColumn = !Option2[0]->isChecked();
    o.stepSoundWait = Option6[0]->isChecked();
    o.stepSoundColumn = Combo1->currentIndex() + 1;
    o.dateChoice = dateChoiceOf(Option4);
    o.fixedDate = Label10->text();
    return o;
}

FarePanel::Inputs frmOption::farePanelInputs() const
{
    FarePanel::Inputs in;
    for (std::size_t k = 0; k < in.Check3.size(); ++k)
        in.Check3[k] = Check3[k]->isChecked();
    in.countFromZero = Check3[4]->isChecked();
    for (std::size_t k = 0; k < in.Combo4.size(); ++k)
        in.Combo4[k] = Combo4[k]->currentIndex() + 1;
    in.Combo6 = Combo6->currentIndex();
    return in;
}

BacklightChoice frmOption::backlightChoice(int mode) const
{
    const auto m = static_cast<std::size_t>(qBound(0, mode, 2));
    BacklightChoice choice;
    choice.labelColor = Command5[m]->Color();
    if (Option3[1]->isChecked() && Option3[std::size_t(userPanelOption(mode))]->isChecked())
        choice.userPanel = txtSelectPanel[m]->text();
    return choice;
}

TapeActions::Options frmOption::tapeOptions() const
{
    TapeActions::Options o;
    o.always = Option2[2]->isChecked();
    o.wait = Option7[0]->isChecked();
    o.alwaysSound = txtSelectSound[3]->text();
    for (std::size_t k = 0; k < o.flagSounds.size(); ++k)
        o.flagSounds[k] = txtSelectSound[4 + k]->text();
    return o;
}

QStringList frmOption::soundFiles() const
{
    QStringList files;
    for (const QLineEdit* text : txtSelectSound) {
        if (text)
            files << text->text();
    }
    return files;
}

TicketPreviewOptions frmOption::ticketPreviewOptions() const
{
    TicketPreviewOptions o;
    o.enabled = chkUseSeiriPrev->isChecked();
    o.pluginPath = txtSeiriPlgDir->text();
    o.dateChoice = dateChoiceOf(Option4);
    o.fixedDate = Label10->text();
    return o;
}

qint16 frmOption::OptionValue(const QRadioButton* button)
{
    return button->isChecked() ? -1 : 0;
}

qint16 frmOption::CheckValue(const QCheckBox* box)
{
    return box->isChecked() ? 1 : 0;
}

OptionInfo frmOption::GetOptionInfo() const
{
    auto index = [](const QComboBox* c) { return static_cast<qint16>(c->currentIndex()); };
    OptionInfo o;
    o.dataDir.FareDataDir = Text2[0]->text();
    o.dataDir.TapeDataDir = Text2[1]->text();

    PanelInfo& p = o.panel;
    p.SeiriNumAuto = CheckValue(Check1);
    for (int i = 0; i < 3; ++i)
        p.SeiriColor[i] = Command5[i]->Color();
    p.SeiriNumMode = index(Combo2);
    p.SeiriZeroFill = CheckValue(Check2);
    p.PanelAuto = OptionValue(Option3[0]);
    p.PanelEach = OptionValue(Option3[1]);
    p.PanelOffBuiltIn = OptionValue(Option3[7]);
    p.PanelOffUser = OptionValue(Option3[6]);
    p.PanelOn1BuiltIn = OptionValue(Option3[3]);
    p.PanelOn1User = OptionValue(Option3[2]);
    p.PanelOn2BuiltIn = OptionValue(Option3[4]);
    p.PanelOn2User = OptionValue(Option3[5]);
    for (int i = 0; i < 3; ++i)
        p.PanelFile[i] = txtSelectPanel[i]->text();

    DegitInfo& d = o.degit;
    d.DegitBackColor = Command8[0]->Color();
    d.DegitBaseColor = Command8[1]->Color();
    d.DegitLitColor = Command8[2]->Color();
    d.InfoStopShow = CheckValue(Check3[0]);
    d.InfoStopCell = index(Combo4[0]);
    d.InfoStopFromZero = CheckValue(Check3[4]);
    d.InfoSeiriShow = CheckValue(Check3[1]);
    d.InfoSeiriCell = index(Combo4[1]);
    d.InfoRouteShow = CheckValue(Check3[2]);
    d.InfoRouteCell = index(Combo4[2]);
    d.InfoColumnShow = CheckValue(Check3[3]);
    d.InfoColumnNo = index(Combo4[4]);
    d.InfoColumnCell = index(Combo4[3]);

    ChimeiInfo& c = o.chimei;
    c.NameBackColor = Command9[0]->Color();
    c.NameForeColor = Command9[1]->Color();
    c.NameFontMode = index(Combo3);
    c.NameBold = CheckValue(Check4);
    c.PrefixMode = index(Combo6);
    c.PrefixColor = Command9[2]->Color();
    c.PrefixFontMode = index(Combo5);
    c.PrefixBold = CheckValue(Check5);

    SoundInfo& s = o.sound;
    s.SetSound = txtSelectSound[0]->text();
    s.ResetSound = txtSelectSound[1]->text();
    s.StepAlways = OptionValue(Option2[0]);
    s.StepByColumn = OptionValue(Option2[1]);
    s.StepSync = OptionValue(Option6[0]);
    s.StepAsync = OptionValue(Option6[1]);
    s.StepSound = txtSelectSound[7]->text();
    s.StepColumn = index(Combo1);
    s.StepSound1 = txtSelectSound[8]->text();
    s.StepSound2 = txtSelectSound[9]->text();
    s.StepSound3 = txtSelectSound[10]->text();
    s.TapeAlways = OptionValue(Option2[2]);
    s.TapeByFlag = OptionValue(Option2[3]);
    s.TapeSync = OptionValue(Option7[0]);
    s.TapeAsync = OptionValue(Option7[1]);
    s.TapeSound = txtSelectSound[3]->text();
    s.TapeSound1 = txtSelectSound[4]->text();
    s.TapeSound2 = txtSelectSound[5]->text();
    s.TapeSound3 = txtSelectSound[6]->text();

    PreviewInfo& v = o.preview;
    v.UsePreview = CheckValue(chkUseSeiriPrev);
    v.PluginFile = txtSeiriPlgDir->text();
    v.DateNow = OptionValue(Option4[0]);
    v.DateAtSet = OptionValue(Option4[1]);
    v.DateFixed = OptionValue(Option4[2]);
    v.FixedDate = Label10->text();
    return o;
}

SettingsError frmOption::SetOptionInfo(const OptionInfo& o)
{
    const SettingsError refused = SettingsError::invalidProperty();
    // Each restored value runs its dependent-control rule through the controls' signals.
    Text2[0]->setText(o.dataDir.FareDataDir);
    Text2[1]->setText(o.dataDir.TapeDataDir);

    const PanelInfo& p = o.panel;
    restoreCheck(Check1, p.SeiriNumAuto);
    for (int i = 0; i < 3; ++i)
        Command5[i]->setColor(p.SeiriColor[i]);
    if (!restoreIndex(Combo2, p.SeiriNumMode))
        return refused;
    restoreCheck(Check2, p.SeiriZeroFill);
    restoreOption(Option3[0], p.PanelAuto);
    restoreOption(Option3[1], p.PanelEach);
    restoreOption(Option3[7], p.PanelOffBuiltIn);
    restoreOption(Option3[6], p.PanelOffUser);
    restoreOption(Option3[3], p.PanelOn1BuiltIn);
    restoreOption(Option3[2], p.PanelOn1User);
    restoreOption(Option3[4], p.PanelOn2BuiltIn);
    restoreOption(Option3[5], p.PanelOn2User);
    for (int i = 0; i < 3; ++i)
        txtSelectPanel[i]->setText(p.PanelFile[i]);
    // Every panel and ticket-number setting is in place: re-apply the backlight mode.
    if (m_targets)
        m_targets->Option4_Click(m_targets->SelectedBacklightMode());

    const DegitInfo& d = o.degit;
    Command8[0]->setColor(d.DegitBackColor);
    Command8[1]->setColor(d.DegitBaseColor);
    Command8[2]->setColor(d.DegitLitColor);
    restoreCheck(Check3[0], d.InfoStopShow);
    if (!restoreIndex(Combo4[0], d.InfoStopCell))
        return refused;
    restoreCheck(Check3[4], d.InfoStopFromZero);
    restoreCheck(Check3[1], d.InfoSeiriShow);
    if (!restoreIndex(Combo4[1], d.InfoSeiriCell))
        return refused;
    restoreCheck(Check3[2], d.InfoRouteShow);
    if (!restoreIndex(Combo4[2], d.InfoRouteCell))
        return refused;
    restoreCheck(Check3[3], d.InfoColumnShow);
    if (!restoreIndex(Combo4[4], d.InfoColumnNo) || !restoreIndex(Combo4[3], d.InfoColumnCell))
        return refused;
    applyPreviewColors();

    const ChimeiInfo& c = o.chimei;
    Command9[0]->setColor(c.NameBackColor);
    Command9[1]->setColor(c.NameForeColor);
    if (!restoreIndex(Combo3, c.NameFontMode))
        return refused;
    restoreCheck(Check4, c.NameBold);
    if (!restoreIndex(Combo6, c.PrefixMode))
        return refused;
    Command9[2]->setColor(c.PrefixColor);
    if (!restoreIndex(Combo5, c.PrefixFontMode))
        return refused;
    restoreCheck(Check5, c.PrefixBold);

    const SoundInfo& s = o.sound;
    txtSelectSound[0]->setText(s.SetSound);
    txtSelectSound[1]->setText(s.ResetSound);
    restoreOption(Option6[0], s.StepSync);
    restoreOption(Option6[1], s.StepAsync);
    restoreOption(Option2[0], s.StepAlways);
    restoreOption(Option2[1], s.StepByColumn);
    txtSelectSound[7]->setText(s.StepSound);
    if (!restoreIndex(Combo1, s.StepColumn))
        return refused;
    txtSelectSound[8]->setText(s.StepSound1);
    txtSelectSound[9]->setText(s.StepSound2);
    txtSelectSound[10]->setText(s.StepSound3);
    restoreOption(Option7[0], s.TapeSync);
    restoreOption(Option7[1], s.TapeAsync);
    restoreOption(Option2[2], s.TapeAlways);
    restoreOption(Option2[3], s.TapeByFlag);
    txtSelectSound[3]->setText(s.TapeSound);
    txtSelectSound[4]->setText(s.TapeSound1);
    txtSelectSound[5]->setText(s.TapeSound2);
    txtSelectSound[6]->setText(s.TapeSound3);

    const PreviewInfo& v = o.preview;
    restoreCheck(chkUseSeiriPrev, v.UsePreview);
    txtSeiriPlgDir->setText(v.PluginFile);
    restoreOption(Option4[0], v.DateNow);
    restoreOption(Option4[1], v.DateAtSet);
    restoreOption(Option4[2], v.DateFixed);
    Label10->setText(v.FixedDate);

    SetPlgin(txtSeiriPlgDir->text()); // its result is not used
    return {};
}
