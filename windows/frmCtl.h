#pragma once

#include <QString>
#include <QWidget>

#include <array>

class Form1;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;

// The driver's control panel: route and section entry (digit lists or keypad), the set and
// step buttons, display erase, the voice group, backlight, scroll tuning, late-night fare,
// options, version and the ticket preview area. Closing it ends the program after a
// confirmation. Controls carry the names the unit's documentation uses.
class frmCtl final : public QWidget
{
    Q_OBJECT
public:
    explicit frmCtl(Form1& main);
    ~frmCtl() override;

    // Caption of the main window, keypad shapes, the voice group's first state.
    void Load();

    // The fare panel for row nIndex of the route table (1-based).
    void DispData(qint16 nIndex);
    // Backlight mode 0 (OFF), 1 (ON1), 2 (ON2): panel picture and ticket-number colour.
    void Option4_Click(qint16 Index);
    // The mode whose button is selected: 0, else 1, else 2.
    qint16 selectedBacklight() const;

    // Handlers, public so that the settings load and the tests can run them.
    void Command1_Click(int Index);       // the set: 0 lists, 1 keypad
    void Command2_Click(int Index);       // data step: 0 back, 1 forward
    void CommandButton1_Click(int Index); // keypad keys 0..9, 10 route, 11 section
    void Frame1_DblClick(int Index);      // switch the entry face
    void Check1_Click();                  // display erase
    void Check4_Click();                  // preview area open / closed
    void Command4_Click();                // options window
    void Command8_Click();                // version text
    void HScroll1_Change(int Index);

    // The version text shown by "ﾊﾞｰｼﾞｮﾝ", every line ended by CR LF.
    static QString versionText(const QString& modelName, int year);
    // The executable's file name without extension, the unit's model name.
    static QString modelName();

    qint16 EntryMode = 0;
    enum class Field { Route, Section };
    Field KeypadField = Field::Section;
    qint16 SavedTsugiwaMode = 0;
    QString RouteSetDate;

    // Entry faces.
    std::array<QFrame*, 2> Frame1{};
    std::array<QListWidget*, 5> List2{};
    std::array<QListWidget*, 3> List3{};
    std::array<QPushButton*, 2> Command1{};
    std::array<QPushButton*, 12> CommandButton1{};
    std::array<QLabel*, 3> Label2{};
    // Display erase, steps.
    QPushButton* Check1 = nullptr;
    std::array<QPushButton*, 2> Command2{};
    // Voice group.
    QGroupBox* grpLum_Tape = nullptr;
    QPushButton* cmdTapeBack = nullptr;
    QPushButton* cmdTapeNext = nullptr;
    QPushButton* cmdTapeStop = nullptr;
    QPushButton* cmdTapeSet = nullptr;
    // Backlight.
    QGroupBox* Frame2 = nullptr;
    std::array<QPushButton*, 3> Option4{};
    // Scroll tuning and late-night fare.
    QFrame* Frame6 = nullptr;
    std::array<QLabel*, 2> Label3{};
    std::array<QLabel*, 2> Label1{};
    std::array<QScrollBar*, 2> HScroll1{};
    QPushButton* Check2 = nullptr;
    // Options, version.
    QPushButton* Command4 = nullptr;
    QPushButton* Command8 = nullptr;
    // Ticket preview.
    QPushButton* Check4 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* picSeirikenPrev = nullptr;
    QComboBox* Combo1 = nullptr;

    static constexpr int ClientHeight = 173;
    static constexpr int ClosedWidth = 353;
    static constexpr int OpenWidth = 594;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1& m_main;
};
