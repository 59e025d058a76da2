#include "settings/frmOption.h"

#include "companion/BgrColor.h"
#include "companion/Clock.h"
#include "companion/Companion.h"
#include "companion/Units.h"
#include "display/JapaneseFaces.h"
#include "display/Lum_Degit.h"
#include "preview/Fd4.h"
#include "settings/ColorButton.h"
#include "settings/OptionBinding.h"
#include "settings/OptionTargets.h"
#include "settings/frmOptionUi.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace {

constexpr qint32 kGrey = 0xC0C0C0;

void showAndEnable(QWidget* w, bool on)
{
    w->setVisible(on);
    w->setEnabled(on);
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

    m_ui = std::make_unique<frmOptionUi>();
    m_ui->setupUi(this);
    connectHandlers();
    Form_Load();
}

frmOption::~frmOption() = default;

frmOptionUi& frmOption::ui()
{
    return *m_ui;
}

void frmOption::connectHandlers()
{
    for (int i = 0; i < 6; ++i)
        connect(m_ui->Option1[i], &QPushButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
    for (int i = 0; i < 2; ++i) {
        connect(m_ui->Option5[i], &QPushButton::toggled, this, [this, i](bool on) {
            if (on)
                Option5_Click(i);
        });
        connect(m_ui->Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        connect(m_ui->Command10[i], &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
    }
    for (int i = 0; i < 8; ++i)
        connect(m_ui->Option3[i], &QRadioButton::toggled, this, [this, i] { Option3_Click(i); });
    connect(m_ui->Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    for (int i = 0; i < 5; ++i)
        connect(m_ui->Check3[i], &QCheckBox::toggled, this, [this, i] { Check3_Click(i); });
    connect(m_ui->chkUseSeiriPrev, &QCheckBox::toggled, this, [this] { chkUseSeiriPrev_Click(); });
    for (int i = 0; i < 11; ++i)
        if (m_ui->cmdSelectSound[i])
            connect(m_ui->cmdSelectSound[i], &QPushButton::clicked, this,
                    [this, i] { cmdSelectSound_Click(i); });
    for (int i = 0; i < 3; ++i) {
        connect(m_ui->Command6[i], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
        connect(m_ui->Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
        connect(m_ui->Command8[i], &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
        connect(m_ui->Command9[i], &QPushButton::clicked, this, [this, i] { Command9_Click(i); });
    }
    connect(m_ui->Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(m_ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(m_ui->Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(m_ui->Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frmOption::Form_Load()
{
    // Design values.
    m_ui->Option1[0]->setChecked(true);
    m_ui->Option5[1]->setChecked(true);
    m_ui->Check1->setChecked(true);
    m_ui->Option3[0]->setChecked(true);
    m_ui->Option3[7]->setChecked(true);
    m_ui->Option3[3]->setChecked(true);
    m_ui->Option3[4]->setChecked(true);
    m_ui->Option6[1]->setChecked(true);
    m_ui->Option2[0]->setChecked(true);
    m_ui->Option7[0]->setChecked(true);
    m_ui->Option2[2]->setChecked(true);
    m_ui->Option4[0]->setChecked(true);
    // The dependent controls follow the design values.
    Option1_Click(0);
    Option5_Click(1);
    Check1_Click();
    Option3_Click(0);
    for (int i = 0; i < 5; ++i)
        Check3_Click(i);
    chkUseSeiriPrev_Click();

    // The load.
    m_ui->Lum_Degit1->setDegitSize(0);
    for (int i = 0; i < 4; ++i)
        fillNumbers(m_ui->Combo4[i], frmOptionUi::CellCount);
    fillNumbers(m_ui->Combo4[4], frmOptionUi::ColumnCount);
    fillNumbers(m_ui->Combo1, frmOptionUi::ColumnCount);
    AddComboItem();
    const QDate today = Clock::current().now().date();
    m_ui->Label10->setText(QStringLiteral("%1/%2/%3")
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
    static_assert(schemes.size() == frmOptionUi::SchemeCount);
    items[0] += QStringLiteral(" （既定の表示）");
    m_ui->Combo2->addItems(items);
    m_ui->Combo2->setCurrentIndex(0);
}

// --- dependent controls ---------------------------------------------------------------

void frmOption::Option1_Click(int Index)
{
    for (int i = 0; i < 6; ++i)
        m_ui->Frame1[i]->setVisible(i == Index);
    m_ui->Frame1[Index]->raise();
}

void frmOption::Option5_Click(int Index)
{
    for (int i = 0; i < 2; ++i)
        m_ui->Frame2[i]->setVisible(i == Index);
    m_ui->Frame2[Index]->raise();
}

void frmOption::Option3_Click(int)
{
    const bool individual = !m_ui->Option3[0]->isChecked();
    for (QGroupBox* g : m_ui->Frame6)
        showAndEnable(g, individual);
}

void frmOption::Check1_Click()
{
    m_ui->Frame3->setEnabled(m_ui->Check1->isChecked());
}

void frmOption::Check3_Click(int Index)
{
    const bool on = m_ui->Check3[Index]->isChecked();
    switch (Index) {
    case 0:
        m_ui->Combo4[0]->setEnabled(on);
        m_ui->Check3[4]->setEnabled(on);
        break;
    case 1:
        m_ui->Combo4[1]->setEnabled(on);
        break;
    case 2:
        m_ui->Combo4[2]->setEnabled(on);
        break;
    case 3:
        m_ui->Combo4[3]->setEnabled(on);
        m_ui->Combo4[4]->setEnabled(on);
        break;
    default:
        break; // Check3(4) has no dependants
    }
}

void frmOption::chkUseSeiriPrev_Click()
{
    const bool on = m_ui->chkUseSeiriPrev->isChecked();
    showAndEnable(m_ui->Frame10, on);
    showAndEnable(m_ui->Frame7, on);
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
        m_ui->Text2[Index]->setText(folder);
}

void frmOption::Command10_Click(int Index)
{
    // The file manager is asked directly; the folder text is never run as a command.
    Host::current().openFolder(m_ui->Text2[Index]->text());
}

void frmOption::cmdSelectSound_Click(int Index)
{
    if (!m_ui->txtSelectSound[Index])
        return;
    const QString file =
        Fd3FileDlg(this, 0, kSoundFilter, QString(), QStringLiteral("サウンドの選択"));
    if (!file.isEmpty())
        m_ui->txtSelectSound[Index]->setText(file);
}

void frmOption::Command6_Click(int Index)
{
    const QString file =
        Fd3FileDlg(this, 0, kPanelFilter, QString(), QStringLiteral("パネル画像の選択"));
    if (!file.isEmpty())
        m_ui->txtSelectPanel[Index]->setText(file);
}

void frmOption::GetBtnColor(ColorButton* objBtn)
{
    qint32 colour = objBtn->Color();
    if (Fd3ChooseColor(this, colour, m_custColors) != 0)
        objBtn->setColor(colour);
}

void frmOption::Command5_Click(int Index)
{
    GetBtnColor(m_ui->Command5[Index]);
}

void frmOption::Command8_Click(int Index)
{
    GetBtnColor(m_ui->Command8[Index]);
    // The preview shows the digit colours at once; the main window only after "OK".
    applyPreviewColors();
}

void frmOption::Command9_Click(int Index)
{
    GetBtnColor(m_ui->Command9[Index]);
}

void frmOption::applyPreviewColors()
{
    m_ui->Lum_Degit1->setBackColor(m_ui->Command8[0]->Color());
    m_ui->Lum_Degit1->setBaseForeColor(m_ui->Command8[1]->Color());
    m_ui->Lum_Degit1->setDegitForeColor(m_ui->Command8[2]->Color());
}

void frmOption::Command7_Click()
{
    DlgDate date;
    const QDate shown = QDate::fromString(m_ui->Label10->text(), QStringLiteral("yyyy/MM/dd"));
    if (shown.isValid()) {
        date.wYear = static_cast<qint16>(shown.year());
        date.wMonth = static_cast<qint16>(shown.month());
        date.wDay = static_cast<qint16>(shown.day());
    }
    if (Call_dlg111(this, date) != 0)
        m_ui->Label10->setText(dateText(date.wYear, date.wMonth, date.wDay));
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
        m_ui->txtSeiriPlgDir->setText(file);
        return;
    }
    Host::current().messageBox(
        this, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
        QStringLiteral("プラグインロードエラー"), Host::Icon::Critical, Host::Buttons::Ok);
}

void frmOption::Command11_Click()
{
    m_ui->txtSeiriPlgDir->clear();
    m_ui->List1->clear();
    m_ui->txtPlginComment->clear();
}

qint32 frmOption::SetPlgin(const QString& strFileName)
{
    if (strFileName.isEmpty())
        return 0;
    PlgInfo info;
    if (FD4_GetPlgInfo(strFileName, info) == 0)
        return 0; // the list, the remarks and the preview size stay as they were
    FD4_SetPlgComment(strFileName, m_ui->txtPlginComment);
    m_ui->List1->clear();
    m_ui->List1->addItems(info.propertyLines());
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
    m_ui->wrapCaptions();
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
    t.SetSeiriNumVisible(m_ui->Check1->isChecked());
    t.SeirikenNumSet(static_cast<qint16>(m_ui->Combo2->currentIndex()), CheckValue(m_ui->Check2));

    t.SetDigitColours(
        {m_ui->Command8[0]->Color(), m_ui->Command8[1]->Color(), m_ui->Command8[2]->Color()});

    StopNameStyle name;
    name.backColour = m_ui->Command9[0]->Color();
    name.foreColour = m_ui->Command9[1]->Color();
    name.face = StopNameStyle::Face{static_cast<qint16>(m_ui->Combo3->currentIndex()),
                                    CheckValue(m_ui->Check4) == 1};
    name.prefixMode = static_cast<qint16>(m_ui->Combo6->currentIndex());
    name.prefixColour = m_ui->Command9[2]->Color();
    name.prefixFontMode = static_cast<qint16>(m_ui->Combo5->currentIndex());
    name.prefixBold = CheckValue(m_ui->Check5) == 1;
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
    o.fareFolder = m_ui->Text2[0]->text();
    o.broadcastFolder = m_ui->Text2[1]->text();
    for (std::size_t i = 0; i < o.txtSelectSound.size(); ++i) {
        if (m_ui->txtSelectSound[i])
            o.txtSelectSound[i] = m_ui->txtSelectSound[i]->text();
    }
    o.stepSoundByColumn = !m_ui->Option2[0]->isChecked();
    o.stepSoundWait = m_ui->Option6[0]->isChecked();
    o.stepSoundColumn = m_ui->Combo1->currentIndex() + 1;
    o.dateChoice = dateChoiceOf(m_ui->Option4);
    o.fixedDate = m_ui->Label10->text();
    return o;
}

FarePanel::Inputs frmOption::farePanelInputs() const
{
    FarePanel::Inputs in;
    for (std::size_t k = 0; k < in.Check3.size(); ++k)
        in.Check3[k] = m_ui->Check3[k]->isChecked();
    in.countFromZero = m_ui->Check3[4]->isChecked();
    for (std::size_t k = 0; k < in.Combo4.size(); ++k)
        in.Combo4[k] = m_ui->Combo4[k]->currentIndex() + 1;
    in.Combo6 = m_ui->Combo6->currentIndex();
    return in;
}

BacklightChoice frmOption::backlightChoice(int mode) const
{
    const auto m = static_cast<std::size_t>(qBound(0, mode, 2));
    BacklightChoice choice;
    choice.labelColor = m_ui->Command5[m]->Color();
    if (m_ui->Option3[1]->isChecked() &&
        m_ui->Option3[std::size_t(userPanelOption(mode))]->isChecked())
        choice.userPanel = m_ui->txtSelectPanel[m]->text();
    return choice;
}

TapeActions::Options frmOption::tapeOptions() const
{
    TapeActions::Options o;
    o.always = m_ui->Option2[2]->isChecked();
    o.wait = m_ui->Option7[0]->isChecked();
    o.alwaysSound = m_ui->txtSelectSound[3]->text();
    for (std::size_t k = 0; k < o.flagSounds.size(); ++k)
        o.flagSounds[k] = m_ui->txtSelectSound[4 + k]->text();
    return o;
}

QStringList frmOption::soundFiles() const
{
    QStringList files;
    for (const QLineEdit* text : m_ui->txtSelectSound) {
        if (text)
            files << text->text();
    }
    return files;
}

TicketPreviewOptions frmOption::ticketPreviewOptions() const
{
    TicketPreviewOptions o;
    o.enabled = m_ui->chkUseSeiriPrev->isChecked();
    o.pluginPath = m_ui->txtSeiriPlgDir->text();
    o.dateChoice = dateChoiceOf(m_ui->Option4);
    o.fixedDate = m_ui->Label10->text();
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
    return OptionBinding::read(*m_ui);
}

SettingsError frmOption::SetOptionInfo(const OptionInfo& info)
{
    // Each restored value runs its dependent-control rule through the controls' signals.
    OptionBinding::RestoreSteps steps;
    // Every panel and ticket-number setting is in place: re-apply the backlight mode.
    steps.panelsRestored = [this] {
        if (m_targets)
            m_targets->Option4_Click(m_targets->SelectedBacklightMode());
    };
    steps.digitsRestored = [this] { applyPreviewColors(); };
    if (!OptionBinding::restore(*m_ui, info, steps))
        return SettingsError::invalidProperty();
    SetPlgin(m_ui->txtSeiriPlgDir->text()); // its result is not used
    return {};
}
