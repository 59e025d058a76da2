#pragma once

#include "route/RouteRow.h"

#include <QString>

#include <array>

class ColorButton;
class Lum_Degit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The controls of the options window "オプション", laid out on its six pages as the window
// is designed: positions, captions and the entries of the fixed lists. It holds no option
// values and runs no handler; frmOption connects the handlers and puts the values in.
// Controls are indexed as the window's documentation numbers them.
struct frmOptionUi
{
    // Builds every control as a child of window (which owns them).
    void setupUi(QDialog* window);

    // Fixed client size; with the dialog frame the window is 638 × 374.
    static constexpr int ClientWidth = 632;
    static constexpr int ClientHeight = 348;

    // Entries of the lists: cells "1" to "24", data columns "1" to "150", the ticket-number
    // schemes, the stop-name faces, the "次は" modes and the "次は" faces.
    static constexpr int CellCount = RouteRow::FareCells;
    static constexpr int ColumnCount = RouteRow::ValueCount;
    static constexpr int SchemeCount = 12;
    static const std::array<QString, 5> NameFaces;
    static const std::array<QString, 3> PrefixModes;
    static const std::array<QString, 4> PrefixFaces;
    // "停留所名の交互表示": in the order of ExtraOptions::NameForms.
    static const std::array<QString, 4> NameForms;

    // Page buttons and pages.
    std::array<QPushButton*, 6> Option1{};
    std::array<QGroupBox*, 6> Frame1{};
    QButtonGroup* pageGroup = nullptr;

    // Page 1: fare and broadcast data folders.
    std::array<QLineEdit*, 2> Text2{};
    std::array<QPushButton*, 2> Command3{};
    std::array<QPushButton*, 2> Command10{};
    QPushButton* cmdGtfsImport = nullptr; // "GTFSから取込...": routes of open data into both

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
    QButtonGroup* soundPageGroup = nullptr;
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

    // What riders see beyond the unit's own features (ExtraOptions, kept in a file of their
    // own): child fares on page 3, the stop names' other forms, the English announcement
    // and the stop request on page 4, the stop request's chime on page 5.
    QGroupBox* frameChildFares = nullptr;
    QCheckBox* chkChildFares = nullptr;
    QSpinBox* spnChildFareSeconds = nullptr;
    QGroupBox* frameRiders = nullptr;
    QComboBox* cboNameForms = nullptr;
    QSpinBox* spnNameSeconds = nullptr;
    QCheckBox* chkEnglishAnnouncement = nullptr;
    QCheckBox* chkStopRequest = nullptr;
    QLineEdit* txtStopRequestSound = nullptr;
    QPushButton* cmdStopRequestSound = nullptr;

private:
    void buildDataPage(QGroupBox* page);
    void buildPanelPage(QDialog* window, QGroupBox* page);
    void buildDegitPage(QGroupBox* page);
    void buildChimeiPage(QGroupBox* page);
    void buildSoundPage(QDialog* window, QGroupBox* page);
    void buildPreviewPage(QDialog* window, QGroupBox* page);
};
