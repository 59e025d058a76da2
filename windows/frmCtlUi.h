#pragma once

#include <QtGlobal>

#include <array>

class HScrollBar;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;

// The controls of the control panel "集中操作盤" as the panel is designed: places, captions,
// fonts, looks (frmCtl.qss) and the state each control starts in. It holds no state of the
// panel's and runs no handler; frmCtl connects the handlers. Controls are named and indexed
// as the unit's documentation names them.
struct frmCtlUi
{
    // Builds every control as a child of panel (which owns them), and the panel's own
    // caption, font, black background and size.
    void setupUi(QWidget* panel);

    // Client sizes: the preview area closed and open.
    static constexpr int ClientHeight = 173;
    // The strip below the documented controls that holds the stop-request button while
    // "降車ボタン表示" is on; the panel is this much taller then.
    static constexpr int StripHeight = 28;
    static constexpr int ClosedWidth = 353;
    static constexpr int OpenWidth = 594;

    // Entry faces: 0 the digit lists, 1 the keypad; the list face is in front.
    std::array<QFrame*, 2> Frame1{};
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    std::array<QListWidget*, 5> List2{};
    QFrame* Picture1 = nullptr;
    std::array<QListWidget*, 3> List3{};
    std::array<QPushButton*, 2> Command1{};
    QLabel* Label9 = nullptr;
    std::array<QLabel*, 3> Label2{};
    std::array<QPushButton*, 12> CommandButton1{};
    // Display erase, steps.
    QPushButton* Check1 = nullptr;
    std::array<QPushButton*, 2> Command2{};
    // Voice group.
    QGroupBox* grpLum_Tape = nullptr;
    QPushButton* cmdTapeBack = nullptr;
    QPushButton* cmdTapeNext = nullptr;
    QPushButton* cmdTapeStop = nullptr;
    QPushButton* cmdTapeSet = nullptr;
    // Backlight: one of the three buttons is selected.
    QGroupBox* Frame2 = nullptr;
    std::array<QPushButton*, 3> Option4{};
    QButtonGroup* backlightGroup = nullptr;
    // Scroll tuning and late-night fare.
    QFrame* Frame6 = nullptr;
    std::array<QLabel*, 2> Label3{};
    std::array<QLabel*, 2> Label1{};
    std::array<HScrollBar*, 2> HScroll1{};
    QCheckBox* Check2 = nullptr;
    // Options, version.
    QPushButton* Command4 = nullptr;
    QPushButton* Command8 = nullptr;
    // Ticket preview.
    QPushButton* Check4 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* picSeirikenPrev = nullptr;
    QComboBox* Combo1 = nullptr;
    QMenu* MnuHide = nullptr;
    QAction* MnuHideCopy = nullptr;
    // The riders' stop request "降車ボタン", in the strip; hidden, and disabled, unless its
    // option is on. Its "lit" property is true while the request is lit.
    QPushButton* cmdStopRequest = nullptr;

private:
    void setupListFace(QFrame* face);
    void setupKeypadFace(QFrame* face);
    void setupPanel(QWidget* panel);
    void setupPreview(QWidget* panel);
};
