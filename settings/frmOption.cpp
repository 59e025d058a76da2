/*
 * Edits the program's options in a modal window and passes the confirmed ones on to the other
 * windows. m_options holds the confirmed values, m_ui the controls, which may not exist yet.
 * showOptions copies m_options into the controls, and Command4_Click ("OK") stores the controls'
 * values back and runs SetProp, which hands them to m_targets. A settings load enters through
 * SetOptionInfo and changes m_options directly, whether or not controls exist. Code that can run
 * before the first showing therefore tests m_ui, because calling ui() would build every page on
 * the spot.
 */
#include "settings/frmOption.h"

#include "base/BgrColor.h"
#include "base/Clock.h"
#include "base/Units.h"
#include "companion/Companion.h"
#include "display/JapaneseFaces.h"
#include "display/Lum_Degit.h"
#include "preview/Fd4.h"
#include "settings/ColorButton.h"
#include "settings/GtfsImportDialog.h"
#include "settings/OptionBinding.h"
#include "settings/OptionTargets.h"
#include "settings/frmOptionUi.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// A 0x00BBGGRR value like the stored colours; its three bytes are equal, so red and blue cannot be
// mixed up here.
constexpr qint32 kGrey = 0xC0C0C0;

void showAndEnable(QWidget* w, bool on)
{
    w->setVisible(on);
    w->setEnabled(on);
}

// Appends the numbers 1 to last and selects the first. The stored value is the 0-based index, so
// the entry "5" is saved as 4.
void fillNumbers(QComboBox* list, int last)
{
    QStringList items;
    items.reserve(last);
    for (int n = 1; n <= last; ++n)
        items << QString::number(n);
    list->addItems(items);
    list->setCurrentIndex(0);
}

// Pads month and day to two digits but leaves the year as it is: 2024, 3, 7 gives "2024/03/07".
// Command7_Click parses Label10 as yyyy/MM/dd, so the padding must stay or the date dialog would
// no longer start from the shown date.
QString dateText(int year, int month, int day)
{
    return QStringLiteral("%1/%2/%3")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// The file filters come in pairs, a caption followed by its pattern; an entry added or removed
// alone would shift every pair after it.
const QStringList kSoundFilter = {QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"),
                                  QStringLiteral("MIDIサウンド(*.mid)"), QStringLiteral("*.mid")};
const QStringList kPanelFilter = {QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"),
                                  QStringLiteral("GIF画像(*.gif)"),      QStringLiteral("*.gif"),
                                  QStringLiteral("JPEG画像(*.jpg)"),     QStringLiteral("*.jpg")};
const QStringList kPluginFilter = {QStringLiteral("整理券プラグイン(*.4SP)"),
                                   QStringLiteral("*.4SP")};

} // namespace

// Sets up the empty window and its options, without building controls. CustomizeWindowHint limits
// the frame to the hints listed here, so the title bar gets no close button.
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

    // The fixed date is one field of the whole record, so the record is copied, given today's date
    // and restored as a unit. The date is padded to yyyy/mm/dd, the form that Command7_Click reads
    // back from Label10.
    OptionInfo loaded = m_options.info();
    const QDate today = Clock::current().now().date();
    loaded.preview.FixedDate = QStringLiteral("%1/%2/%3")
                                   .arg(today.year(), 4, 10, QLatin1Char('0'))
                                   .arg(today.month(), 2, 10, QLatin1Char('0'))
                                   .arg(today.day(), 2, 10, QLatin1Char('0'));
    m_options.restore(loaded);
}

frmOption::~frmOption() = default;

// Builds the controls on first use. buildControls sets m_ui before it does anything else, so the
// handlers and AddComboItem, which call ui() while the build is still running, get the new object
// and do not start a second build.
frmOptionUi& frmOption::ui()
{
    if (!m_ui)
        buildControls();
    return *m_ui;
}

void frmOption::setVisible(bool visible)
{
    // Only a change from hidden to shown refreshes the controls. A further show of a window
    // already open would otherwise overwrite edits not yet confirmed with the stored options.
    // buildControls ends with showOptions itself, so both branches leave the controls filled.
    if (visible && !isVisible()) {
        if (m_ui)
            showOptions();
        else
            buildControls();
    }
    QDialog::setVisible(visible);
}

void frmOption::buildControls()
{
    // The controls exist from here on: handlers that the restore below sets off find them.
    m_ui = std::make_unique<frmOptionUi>();
    m_ui->setupUi(this);
    // Connected before the first values are set, so the checks and restores below already run the
    // handlers.
    connectHandlers();

    // The load: the first page and sound sub-page in front, the lists filled.
    m_ui->Option1[0]->setChecked(true);
    m_ui->Option5[1]->setChecked(true);
    m_ui->Lum_Degit1->setDegitSize(0);
    // The lists must be filled before showOptions restores their indices, since a combo box cannot
    // select an entry it does not have. Combo4[0] to Combo4[3] choose a cell, Combo4[4] a column.
    for (int i = 0; i < 4; ++i)
        fillNumbers(m_ui->Combo4[i], frmOptionUi::CellCount);
    fillNumbers(m_ui->Combo4[4], frmOptionUi::ColumnCount);
    fillNumbers(m_ui->Combo1, frmOptionUi::ColumnCount);
    AddComboItem();

    // Called directly as well, because toggled is emitted only on a change: a button that was
    // already checked would leave its page unselected.
    Option1_Click(0);
    Option5_Click(1);
    showOptions();
}

// Brings the controls in line with m_options, dropping whatever unconfirmed values they showed.
// The controls must exist. The dependent rules run after the values, because they read the check
// boxes just restored.
void frmOption::showOptions()
{
    // The options are ones the controls take: nothing is refused here.
    OptionInfo unused;
    OptionBinding::restore(m_ui.get(), unused, m_options.info());
    showExtraOptions(m_options.extra());
    runDependentRules();
    if (!m_plugin.properties.isEmpty() || !m_plugin.remarks.isEmpty())
        showPlugin(m_plugin);
    if (m_previewColours)
        applyPreviewColors(*m_previewColours);
}

void frmOption::connectHandlers()
{
    // Moving from one page button to another emits toggled twice, off for the old and on for the
    // new; only the "on" signal may switch the page.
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
    connect(m_ui->cmdGtfsImport, &QPushButton::clicked, this, [this] { cmdGtfsImport_Click(); });
    // Option3 reacts to both signals of a change. That does no harm, since the handler ignores
    // which button fired and reads Option3[0] afresh.
    for (int i = 0; i < 8; ++i)
        connect(m_ui->Option3[i], &QRadioButton::toggled, this, [this, i] { Option3_Click(i); });
    connect(m_ui->Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    for (int i = 0; i < 5; ++i)
        connect(m_ui->Check3[i], &QCheckBox::toggled, this, [this, i] { Check3_Click(i); });
    connect(m_ui->chkUseSeiriPrev, &QCheckBox::toggled, this, [this] { chkUseSeiriPrev_Click(); });
    // The button array has gaps, so null entries are skipped; the sound records, for example, use
    // no txtSelectSound(2).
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
    connect(m_ui->cmdStopRequestSound, &QPushButton::clicked, this,
            [this] { cmdStopRequestSound_Click(); });
    connect(m_ui->chkChildFares, &QCheckBox::toggled, this, [this] { extraOptionRules(); });
    connect(m_ui->cboNameForms, &QComboBox::currentIndexChanged, this,
            [this] { extraOptionRules(); });
}

// Fills the controls only. Callers run extraOptionRules afterwards, since setting a value that is
// already in place emits no signal and would leave the seconds boxes as they were.
void frmOption::showExtraOptions(const ExtraOptions& o)
{
    m_ui->chkChildFares->setChecked(o.childFares);
    m_ui->spnChildFareSeconds->setValue(o.childFareSeconds);
    // The list index is the enumerator's number, so the entries of cboNameForms must stay in the
    // order of NameForms.
    m_ui->cboNameForms->setCurrentIndex(int(o.nameForms));
    m_ui->spnNameSeconds->setValue(o.nameSeconds);
    m_ui->chkEnglishAnnouncement->setChecked(o.englishAnnouncement);
    m_ui->chkStopRequest->setChecked(o.stopRequest);
    m_ui->txtStopRequestSound->setText(o.stopRequestSound);
}

// Uses m_ui directly, so the controls must exist; Command4_Click sees to that by calling ui()
// first.
ExtraOptions frmOption::shownExtraOptions() const
{
    ExtraOptions o;
    o.childFares = m_ui->chkChildFares->isChecked();
    o.childFareSeconds = m_ui->spnChildFareSeconds->value();
    // An empty selection has index -1, which is no valid form; it is read as 0, the first entry.
    o.nameForms = ExtraOptions::NameForms(qMax(0, m_ui->cboNameForms->currentIndex()));
    o.nameSeconds = m_ui->spnNameSeconds->value();
    o.englishAnnouncement = m_ui->chkEnglishAnnouncement->isChecked();
    o.stopRequest = m_ui->chkStopRequest->isChecked();
    o.stopRequestSound = m_ui->txtStopRequestSound->text();
    return o;
}

void frmOption::extraOptionRules()
{
    // An interval counts only while its alternation is on.
    m_ui->spnChildFareSeconds->setEnabled(m_ui->chkChildFares->isChecked());
    // Index 0 means one name form without alternation, so the seconds apply from index 1 on; -1
    // (nothing selected) disables them too.
    m_ui->spnNameSeconds->setEnabled(m_ui->cboNameForms->currentIndex() > 0);
}

void frmOption::runDependentRules()
{
    // Each rule follows the value in place, also where restoring it changed nothing. (The
    // page in front stays as the user left it.)
    Check1_Click();
    // The argument is not used; one call settles all the panel groups.
    Option3_Click(0);
    for (int i = 0; i < 5; ++i)
        Check3_Click(i);
    chkUseSeiriPrev_Click();
    extraOptionRules();
}

// Builds the captions of the ticket-number schemes. addItems appends, so a second run would list
// every scheme twice; the call belongs to the one-time build of the controls.
void frmOption::AddComboItem()
{
    // One scheme: how its numbering begins and the last number it reaches.
    struct Scheme
    {
        const char16_t* base;
        int last;
    };
    // The position in this table is what the settings store as SeiriNumMode, so reordering it
    // would change the meaning of saved files. Every scheme yields 24 labels: 0 to 23, or one
    // unnumbered label followed by 1 to 23 or by 2 to 24.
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
    // Joins start and end with a space: the second entry becomes "0,1,2... 23".
    for (const Scheme& s : schemes)
        items << QString::fromUtf16(s.base) + QLatin1Char(' ') + QString::number(s.last);
    static_assert(schemes.size() == frmOptionUi::SchemeCount);
    items[0] += QStringLiteral(" （既定の表示）");
    ui().Combo2->addItems(items);
    ui().Combo2->setCurrentIndex(0);
}

// --- dependent controls ---------------------------------------------------------------

void frmOption::Option1_Click(int Index)
{
    // Hides every page but the chosen one. Index must be 0 to 5; it is used unchecked below.
    for (int i = 0; i < 6; ++i)
        ui().Frame1[i]->setVisible(i == Index);
    ui().Frame1[Index]->raise();
}

// Works like Option1_Click for the two sound sub-pages, Index 0 or 1.
void frmOption::Option5_Click(int Index)
{
    for (int i = 0; i < 2; ++i)
        ui().Frame2[i]->setVisible(i == Index);
    ui().Frame2[Index]->raise();
}

// The groups for choosing single panels matter only while the automatic choice, Option3[0], is
// off. They are hidden as a whole and their buttons keep their state, so switching to automatic
// and back loses no choice.
void frmOption::Option3_Click(int)
{
    const bool individual = !ui().Option3[0]->isChecked();
    for (QGroupBox* g : ui().Frame6)
        showAndEnable(g, individual);
}

// Disabling the frame disables every control inside it, so none has to be handled singly.
void frmOption::Check1_Click()
{
    ui().Frame3->setEnabled(ui().Check1->isChecked());
}

// Enables the controls that depend on one information digit. A disabled control keeps its value,
// which "OK" still stores, so the cell choice is there again when the digit is switched back on.
void frmOption::Check3_Click(int Index)
{
    const bool on = ui().Check3[Index]->isChecked();
    switch (Index) {
    case 0:
        ui().Combo4[0]->setEnabled(on);
        ui().Check3[4]->setEnabled(on);
        break;
    case 1:
        ui().Combo4[1]->setEnabled(on);
        break;
    case 2:
        ui().Combo4[2]->setEnabled(on);
        break;
    case 3:
        // This digit needs two lists, the cell that shows it and the column it follows.
        ui().Combo4[3]->setEnabled(on);
        ui().Combo4[4]->setEnabled(on);
        break;
    default:
        break; // Check3(4) has no dependants
    }
}

void frmOption::chkUseSeiriPrev_Click()
{
    const bool on = ui().chkUseSeiriPrev->isChecked();
    showAndEnable(ui().Frame10, on);
    showAndEnable(ui().Frame7, on);
}

// --- choices ---------------------------------------------------------------------------

QString frmOption::GetPathString()
{
    return Fd3FolderDlg(this, QStringLiteral("フォルダーを選択してください"));
}

// An empty path means the choice was cancelled and leaves the folder as it was. The new text
// reaches the options only with "OK".
void frmOption::Command3_Click(int Index)
{
    const QString folder = GetPathString();
    if (!folder.isEmpty())
        ui().Text2[Index]->setText(folder);
}

void frmOption::Command10_Click(int Index)
{
    // The file manager is asked directly; the folder text is never run as a command.
    Host::current().openFolder(ui().Text2[Index]->text());
}

void frmOption::cmdGtfsImport_Click()
{
    // Into the folders as this page shows them now.
    GtfsImportDialog dialog(ui().Text2[0]->text(), ui().Text2[1]->text(), this);
    dialog.exec();
}

void frmOption::cmdSelectSound_Click(int Index)
{
    // The index range contains numbers without a text box; for those no dialog is opened.
    if (!ui().txtSelectSound[Index])
        return;
    const QString file =
        Fd3FileDlg(this, 0, kSoundFilter, QString(), QStringLiteral("サウンドの選択"));
    if (!file.isEmpty())
        ui().txtSelectSound[Index]->setText(file);
}

void frmOption::cmdStopRequestSound_Click()
{
    const QString file =
        Fd3FileDlg(this, 0, kSoundFilter, QString(), QStringLiteral("サウンドの選択"));
    if (!file.isEmpty())
        ui().txtStopRequestSound->setText(file);
}

void frmOption::Command6_Click(int Index)
{
    const QString file =
        Fd3FileDlg(this, 0, kPanelFilter, QString(), QStringLiteral("パネル画像の選択"));
    if (!file.isEmpty())
        ui().txtSelectPanel[Index]->setText(file);
}

// The button's colour goes in as the starting colour and comes back changed; a result of 0 leaves
// the button alone. The custom colours are passed straight from m_options rather than from a
// control, so they do not wait for "OK".
void frmOption::GetBtnColor(ColorButton* objBtn)
{
    qint32 colour = objBtn->Color();
    if (Fd3ChooseColor(this, colour, m_options.custColors()) != 0)
        objBtn->setColor(colour);
}

void frmOption::Command5_Click(int Index)
{
    GetBtnColor(ui().Command5[Index]);
}

void frmOption::Command8_Click(int Index)
{
    // All three colours are read back from the buttons, so the preview also keeps an earlier
    // choice that is not confirmed yet.
    GetBtnColor(ui().Command8[Index]);
    // The preview shows the digit colours at once; the main window only after "OK".
    const DegitInfo shown = OptionBinding::read(ui()).degit;
    applyPreviewColors({shown.DegitBackColor, shown.DegitBaseColor, shown.DegitLitColor});
}

void frmOption::Command9_Click(int Index)
{
    GetBtnColor(ui().Command9[Index]);
}

void frmOption::applyPreviewColors(const DigitColours& colours)
{
    ui().Lum_Degit1->setBackColor(colours.back);
    ui().Lum_Degit1->setBaseForeColor(colours.base);
    ui().Lum_Degit1->setDegitForeColor(colours.lit);
}

// Lets the user pick the fixed date, starting from the one in Label10. If that text is no valid
// date, the dialog gets a default DlgDate. A result of 0 leaves the label unchanged.
void frmOption::Command7_Click()
{
    DlgDate date;
    const QDate shown = QDate::fromString(ui().Label10->text(), QStringLiteral("yyyy/MM/dd"));
    if (shown.isValid()) {
        date.wYear = static_cast<qint16>(shown.year());
        date.wMonth = static_cast<qint16>(shown.month());
        date.wDay = static_cast<qint16>(shown.day());
    }
    if (Call_dlg111(this, date) != 0)
        ui().Label10->setText(dateText(date.wYear, date.wMonth, date.wDay));
}

// Tries the chosen plug-in and puts its path in the text box only if SetPlgin could read it. A
// refused file is reported in the remarks box and in a message. The three texts there are filled
// in by a single arg call, so a "%1" inside a file name or remark is not taken for a placeholder.
void frmOption::Command1_Click()
{
    const QString file =
        Fd3FileDlg(this, 0, kPluginFilter, QString(), QStringLiteral("プラグインの選択"));
    if (file.isEmpty())
        return;
    if (m_targets)
        m_targets->ClearCompanyList();
    if (SetPlgin(file) != 0) {
        ui().txtSeiriPlgDir->setText(file);
        return;
    }
    // Where the author looks: the remarks box says why, above the remarks of the plug-in
    // still in use, which stay what it holds.
    ui().txtPlginComment->setPlainText(
        QStringLiteral("選んだ %1 は使えません:\n%2\n――――\n%3")
            .arg(QFileInfo(file).fileName(), ticketPluginRefusal(file), m_plugin.remarks));
    Host::current().messageBox(
        this, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
        QStringLiteral("プラグインロードエラー"), Host::Icon::Critical, Host::Buttons::Ok);
}

void frmOption::Command11_Click()
{
    ui().txtSeiriPlgDir->clear();
    // The stored view is emptied too; otherwise the old properties and remarks would come back at
    // the next showing.
    m_plugin = {};
    showPlugin(m_plugin);
}

qint32 frmOption::SetPlgin(const QString& strFileName)
{
    if (strFileName.isEmpty())
        return 0;
    PlgInfo info;
    // The information goes into a local first, so an unusable file is turned away before m_plugin
    // or the targets are touched.
    if (FD4_GetPlgInfo(strFileName, info) == 0)
        return 0; // the list, the remarks and the preview size stay as they were
    m_plugin.properties = info.propertyLines();
    FD4_SetPlgComment(strFileName, m_plugin.remarks);
    // Tests m_ui instead of calling ui(), so reading a plug-in during the settings load does not
    // build the window. showOptions shows the stored view later.
    if (m_ui)
        showPlugin(m_plugin);
    if (m_targets) {
        m_targets->SetPreviewSize(info.Width, info.Height);
        // A plug-in that names no company leaves the company list untouched.
        if (info.CorpCount >= 1) {
            QStringList companies;
            FD4_SetCorpAddList(strFileName, companies);
            m_targets->AddCompanies(companies);
        }
    }
    return 2;
}

void frmOption::showPlugin(const PluginView& view)
{
    // addItems appends, so the properties of the previous plug-in have to go first.
    ui().List1->clear();
    ui().List1->addItems(view.properties);
    ui().txtPlginComment->setPlainText(view.remarks);
}

void frmOption::Command4_Click()
{
    // What the controls show becomes the options (values the controls hold are all taken).
    m_options.restore(OptionBinding::read(ui()));
    // Both sets of options must be stored before SetProp, which reads them from m_options and not
    // from the controls.
    m_options.setExtra(shownExtraOptions());
    SetProp();
    accept(); // hides the window; a modal show returns
}

void frmOption::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
}

void frmOption::keyPressEvent(QKeyEvent* event)
{
    // "OK" is the only way out: Escape does not close the window.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would answer Escape by rejecting the dialog, which hides it without storing
        // anything. Accepting the event also keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Refuses a close asked for by the window system, such as Alt+F4, so unconfirmed edits are not
// dropped that way.
void frmOption::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

// --- apply -------------------------------------------------------------------------------

void frmOption::SetProp()
{
    // Without targets there is nothing to apply to; the options themselves are already stored.
    if (!m_targets)
        return;
    OptionTargets& t = *m_targets;
    const OptionInfo& o = m_options.info();
    t.SetSeiriNumVisible(o.panel.SeiriNumAuto != 0);
    t.SeirikenNumSet(o.panel.SeiriNumMode, o.panel.SeiriZeroFill);
    t.SetDigitColours(m_options.digitColours());
    t.SetStopNameStyle(m_options.stopNameStyle());

    // The mode does not change: its switch is run again for the mode already selected, so that it
    // works with the panel options now in force.
    t.Option4_Click(t.SelectedBacklightMode());
    t.SetExtraOptions(m_options.extra());
}

// Takes effect without "OK". Only the extra options are touched, so the rest of m_options and any
// open edits on the other controls remain.
void frmOption::setExtraOptions(const ExtraOptions& options)
{
    m_options.setExtra(options);
    // Only these controls: the others may show what has not been confirmed yet.
    if (m_ui) {
        showExtraOptions(m_options.extra());
        extraOptionRules();
    }
    if (m_targets)
        m_targets->SetExtraOptions(m_options.extra());
}

// --- options as values --------------------------------------------------------------------

int frmOption::userPanelOption(int mode)
{
    // The numbers are Option3 indices and do not rise with the mode: mode 0 gives 6 (off), 1 gives
    // 2 (ON1), 2 gives 5 (ON2). A mode outside 0 to 2 is moved to the nearest end, so -1 gives 6
    // and 7 gives 5.
    static constexpr int options[3] = {6, 2, 5};
    return options[qBound(0, mode, 2)];
}

// --- settings records ---------------------------------------------------------------------

OptionInfo frmOption::GetOptionInfo() const
{
    return m_options.info();
}

// Restores the records into m_options, with two callbacks that act at set points of the restore,
// and then refreshes the controls if there are any. The callbacks test m_targets and m_ui because
// a load can run with neither present.
SettingsError frmOption::SetOptionInfo(const OptionInfo& info)
{
    OptionBinding::RestoreSteps steps;
    // Every panel and ticket-number setting is in place: re-apply the backlight mode.
    steps.panelsRestored = [this] {
        if (m_targets)
            m_targets->Option4_Click(m_targets->SelectedBacklightMode());
    };
    // The colours are also kept in m_previewColours, since the preview digit may not exist yet;
    // showOptions applies them once it does.
    steps.digitsRestored = [this] {
        m_previewColours = m_options.digitColours();
        if (m_ui)
            applyPreviewColors(*m_previewColours);
    };
    const bool taken = m_options.restore(info, steps);
    // Done even after a refusal, because values restored before the refused one stay in m_options
    // and the controls must match them.
    if (m_ui)
        showOptions();
    if (!taken)
        return SettingsError::invalidProperty();
    // Reached only when every value was taken, so a refused load reads no plug-in. An empty path
    // makes SetPlgin return at once.
    SetPlgin(m_options.info().preview.PluginFile); // its result is not used
    return {};
}

// Changes m_options and built controls but calls no target, so the other windows follow only when
// SetProp is run afterwards. As in SetOptionInfo, the controls are refreshed before a refusal is
// returned.
SettingsError frmOption::setOptions(const OptionInfo& info)
{
    const bool taken = m_options.restore(info);
    if (m_ui)
        showOptions();
    if (!taken)
        return SettingsError::invalidProperty();
    return {};
}
