#pragma once

#include "route/FarePanel.h"
#include "route/RouteSetOptions.h"
#include "settings/SettingsRecords.h"
#include "speech/TapeActions.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class ColorButton;
class Lum_Degit;
class OptionTargets;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// What the control panel's backlight switch takes for one of the three modes.
struct BacklightChoice
{
    qint32 labelColor = 0;            // Command5(mode): the ticket-number labels, 0x00BBGGRR
    std::optional<QString> userPanel; // txtSelectPanel(mode) when the mode shows a user's picture
};

// What the ticket preview takes.
struct TicketPreviewOptions
{
    bool enabled = false; // chkUseSeiriPrev
    QString pluginPath;   // txtSeiriPlgDir
    int dateChoice = 0;   // Option4: 0 and 1 the system date, 2 the fixed date
    QString fixedDate;    // caption of Label10
};

// The options window "オプション". Its controls are where the options live while the
// program runs: the other windows read the control they need at the moment they need it
// (a fare folder at route set, a sound at each step, the information digits at each
// stop). Display options reach the main window through SetProp, run by "OK", by the
// start-up defaults and after the settings load.
//
// Created once at start, hidden; shown modally by the control panel's "設定..."; "OK" is
// the only way out and hides it (it is never destroyed, so the controls keep their values).
// Controls are public and indexed as the window's documentation numbers them.
class frmOption final : public QDialog
{
    Q_OBJECT
public:
    // Builds the window with its design values and runs its load (lists filled, today's
    // date in Label10 from Clock::current().now()). targets may be set later.
    explicit frmOption(OptionTargets* targets = nullptr, QWidget* parent = nullptr);
    ~frmOption() override;

    void setTargets(OptionTargets* targets) { m_targets = targets; }
    OptionTargets* targets() const { return m_targets; }

    // Applies the display options to the windows: labels shown or hidden, label texts,
    // digit colours, the stop-name display's settings, then the selected backlight mode.
    void SetProp();

    // Asks for a folder ("フォルダーを選択してください"); the empty text when cancelled.
    QString GetPathString();

    // Lets the user change objBtn's colour through the colour dialog and CustColors.
    void GetBtnColor(ColorButton* objBtn);

    // Fills Combo2 with the twelve ticket-number schemes and selects scheme 0.
    void AddComboItem();

    // Exchange with the settings records. SetOptionInfo restores the controls in the
    // order of the records (each restored value runs its dependent-control rule), calls
    // the control panel's backlight switch after the panel files, gives the preview digit
    // its colours after the digit record, and reads the plug-in last. A value a control
    // refuses (a list index beyond its list) stops it and is returned.
    OptionInfo GetOptionInfo() const;
    SettingsError SetOptionInfo(const OptionInfo& info);

    // Reads a ticket plug-in's information: its property list into List1, its remarks
    // into txtPlginComment, its size to the control panel's preview and its companies to
    // the control panel's company list. Returns 0 (nothing changed) when the path is
    // empty or names no usable plug-in, 2 after success.
    qint32 SetPlgin(const QString& strFileName);

    // The options as plain values, read from the controls at the moment of the call, so
    // that the numbering of the controls stays in this window.
    RouteSetOptions routeSetOptions() const;
    // The options part of a data step: the information digits and the prefix mode. The
    // caller adds the row, the route and the late-night fare.
    FarePanel::Inputs farePanelInputs() const;
    // mode 0 off, 1 and 2 the two lit modes.
    BacklightChoice backlightChoice(int mode) const;
    TapeActions::Options tapeOptions() const;
    // Every sound file named on the sound pages, in control order.
    QStringList soundFiles() const;
    TicketPreviewOptions ticketPreviewOptions() const;

    // The custom colours every colour button shares (kept in the settings file).
    CustColors& custColors() { return m_custColors; }
    const CustColors& custColors() const { return m_custColors; }

    // Handlers, public so the settings load and the tests can run them.
    void Option1_Click(int Index); // page in front
    void Option5_Click(int Index); // sound sub-page in front
    void Option3_Click(int Index); // panel choice groups
    void Check1_Click();
    void Check3_Click(int Index);
    void chkUseSeiriPrev_Click();
    void Command3_Click(int Index);  // folder choice
    void Command10_Click(int Index); // open folder in the file manager
    void cmdSelectSound_Click(int Index);
    void Command6_Click(int Index); // panel picture choice
    void Command5_Click(int Index); // ticket-number colours
    void Command8_Click(int Index); // digit colours
    void Command9_Click(int Index); // stop-name colours
    void Command7_Click();          // fixed date
    void Command1_Click();          // plug-in choice
    void Command11_Click();         // plug-in clear
    void Command4_Click();          // OK

    // The Option3 button that chooses "ユーザーパネル" for a backlight mode: 6, 2, 5.
    static int userPanelOption(int mode);

    // Option button value as the settings keep it: -1 selected, 0 not.
    static qint16 OptionValue(const QRadioButton* button);
    // Check box value: 1 checked, 0 not.
    static qint16 CheckValue(const QCheckBox* box);

    // Fixed client size; with the dialog frame the window is 638 × 374.
    static constexpr int ClientWidth = 632;
    static constexpr int ClientHeight = 348;

    // Page buttons and pages.
    std::array<QPushButton*, 6> Option1{};
    std::array<QGroupBox*, 6> Frame1{};

    // Page 1: fare and broadcast data folders.
    std::array<QLineEdit*, 2> Text2{};
    std::array<QPushButton*, 2> Command3{};
    std::array<QPushButton*, 2> Command10{};

    // Page 2: ticket-number labels and panel pictures.
    QCheckBox* Check1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    std::array<ColorButton*, 3> Command5{};
    QComboBox* Combo2 = nullptr;
    QCheckBox* Check2 = nullptr;
    QGroupBox* Frame4 = nullptr;
    std::array<QRadioButton*, 8> Option3{};
    std::array<QGroupBox*, 3> Frame6{};
    std::array<QLineEdit*, 3> txtSelectPanel{};
    std::array<QPushButton*, 3> Command6{};

    // Page 3: digit colours and information digits.
    std::array<QGroupBox*, 2> Frame5{};
    std::array<ColorButton*, 3> Command8{};
    Lum_Degit* Lum_Degit1 = nullptr;
    std::array<QCheckBox*, 5> Check3{};
    std::array<QComboBox*, 5> Combo4{};

    // Page 4: stop name and prefix.
    QGroupBox* Frame11 = nullptr;
    QGroupBox* Frame12 = nullptr;
    std::array<ColorButton*, 3> Command9{};
    QComboBox* Combo3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QComboBox* Combo6 = nullptr;
    QComboBox* Combo5 = nullptr;
    QCheckBox* Check5 = nullptr;

    // Page 5: sounds. There is no txtSelectSound(2) / cmdSelectSound(2): null there.
    std::array<QLineEdit*, 11> txtSelectSound{};
    std::array<QPushButton*, 11> cmdSelectSound{};
    std::array<QPushButton*, 2> Option5{};
    std::array<QGroupBox*, 2> Frame2{};
    QGroupBox* Frame8 = nullptr;
    QGroupBox* Frame9 = nullptr;
    std::array<QRadioButton*, 2> Option6{};
    std::array<QRadioButton*, 4> Option2{};
    QComboBox* Combo1 = nullptr;
    std::array<QRadioButton*, 2> Option7{};

    // Page 6: ticket preview.
    QCheckBox* chkUseSeiriPrev = nullptr;
    QGroupBox* Frame10 = nullptr;
    QGroupBox* Frame7 = nullptr;
    QLineEdit* txtSeiriPlgDir = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command11 = nullptr;
    QListWidget* List1 = nullptr;
    QPlainTextEdit* txtPlginComment = nullptr;
    std::array<QRadioButton*, 3> Option4{};
    QLabel* Label10 = nullptr;
    QPushButton* Command7 = nullptr;

    // "OK".
    QPushButton* Command4 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPages();
    void buildDataPage(QGroupBox* page);
    void buildPanelPage(QGroupBox* page);
    void buildDegitPage(QGroupBox* page);
    void buildChimeiPage(QGroupBox* page);
    void buildSoundPage(QGroupBox* page);
    void buildPreviewPage(QGroupBox* page);
    void connectHandlers();
    void Form_Load();
    void applyPreviewColors();

    // A caption longer than its button is wide, kept on one line until the window is first
    // shown and then broken into lines of at most width pixels.
    struct LongCaption
    {
        QAbstractButton* button;
        int width;
    };
    std::vector<LongCaption> m_longCaptions;

    OptionTargets* m_targets = nullptr;
    CustColors m_custColors{};
    QButtonGroup* m_pageGroup = nullptr;
    QButtonGroup* m_soundPageGroup = nullptr;
};
