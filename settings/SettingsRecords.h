#pragma once

#include "companion/Host.h"
#include "route/RouteRow.h"

#include <QString>

#include <array>

// The settings model: one plain record per group of settings, mirroring controls and
// element properties one to one. The settings file is these records written one after the
// other, field by field (SettingsCodec). Option values keep the form of their controls: a
// check box 0 or 1, each option button -1 when selected else 0, a list the 0-based index
// of its selected entry (-1 for none), a colour button its 0x00BBGGRR colour, a path its
// text.

// Folders of the fare data and the broadcast data (frmOption.Text2(0), Text2(1)).
struct DataDirInfo
{
    QString FareDataDir;
    QString TapeDataDir;
};

// Ticket-number labels and panel pictures (frmOption page 2).
struct PanelInfo
{
    qint16 SeiriNumAuto = 0;            // Check1
    std::array<qint32, 3> SeiriColor{}; // Command5(0..2): OFF, ON1, ON2
    qint16 SeiriNumMode = 0;            // Combo2 index
    qint16 SeiriZeroFill = 0;           // Check2
    qint16 PanelAuto = 0;               // Option3(0)
    qint16 PanelEach = 0;               // Option3(1)
    qint16 PanelOffBuiltIn = 0;         // Option3(7)
    qint16 PanelOffUser = 0;            // Option3(6)
    qint16 PanelOn1BuiltIn = 0;         // Option3(3)
    qint16 PanelOn1User = 0;            // Option3(2)
    qint16 PanelOn2BuiltIn = 0;         // Option3(4)
    qint16 PanelOn2User = 0;            // Option3(5)
    std::array<QString, 3> PanelFile;   // txtSelectPanel(0..2)
};

// Digit element colours and the information digits (frmOption page 3).
struct DegitInfo
{
    qint32 DegitBackColor = 0;   // Command8(0)
    qint32 DegitBaseColor = 0;   // Command8(1)
    qint32 DegitLitColor = 0;    // Command8(2)
    qint16 InfoStopShow = 0;     // Check3(0)
    qint16 InfoStopCell = 0;     // Combo4(0) index
    qint16 InfoStopFromZero = 0; // Check3(4)
    qint16 InfoSeiriShow = 0;    // Check3(1)
    qint16 InfoSeiriCell = 0;    // Combo4(1) index
    qint16 InfoRouteShow = 0;    // Check3(2)
    qint16 InfoRouteCell = 0;    // Combo4(2) index
    qint16 InfoColumnShow = 0;   // Check3(3)
    qint16 InfoColumnNo = 0;     // Combo4(4) index
    qint16 InfoColumnCell = 0;   // Combo4(3) index
};

// The stop-name display and its "次は" prefix (frmOption page 4).
struct ChimeiInfo
{
    qint32 NameBackColor = 0;  // Command9(0)
    qint32 NameForeColor = 0;  // Command9(1)
    qint16 NameFontMode = 0;   // Combo3 index
    qint16 NameBold = 0;       // Check4
    qint16 PrefixMode = 0;     // Combo6 index
    qint32 PrefixColor = 0;    // Command9(2)
    qint16 PrefixFontMode = 0; // Combo5 index
    qint16 PrefixBold = 0;     // Check5
};

// Sound files and how they are played (frmOption page 5). Fields in file order.
struct SoundInfo
{
    QString SetSound;        // txtSelectSound(0)
    QString ResetSound;      // txtSelectSound(1)
    qint16 StepAlways = 0;   // Option2(0)
    qint16 StepByColumn = 0; // Option2(1)
    qint16 StepSync = 0;     // Option6(0)
    qint16 StepAsync = 0;    // Option6(1)
    QString StepSound;       // txtSelectSound(7)
    qint16 StepColumn = 0;   // Combo1 index
    QString StepSound1;      // txtSelectSound(8)
    QString StepSound2;      // txtSelectSound(9)
    QString StepSound3;      // txtSelectSound(10)
    qint16 TapeAlways = 0;   // Option2(2)
    qint16 TapeByFlag = 0;   // Option2(3)
    qint16 TapeSync = 0;     // Option7(0)
    qint16 TapeAsync = 0;    // Option7(1)
    QString TapeSound;       // txtSelectSound(3)
    QString TapeSound1;      // txtSelectSound(4)
    QString TapeSound2;      // txtSelectSound(5)
    QString TapeSound3;      // txtSelectSound(6)
};

// The ticket preview (frmOption page 6).
struct PreviewInfo
{
    qint16 UsePreview = 0; // chkUseSeiriPrev
    QString PluginFile;    // txtSeiriPlgDir
    qint16 DateNow = 0;    // Option4(0)
    qint16 DateAtSet = 0;  // Option4(1)
    qint16 DateFixed = 0;  // Option4(2)
    QString FixedDate;     // Label10, yyyy/mm/dd
};

// Everything the options window holds: records 1 to 6 of the file.
struct OptionInfo
{
    DataDirInfo dataDir;
    PanelInfo panel;
    DegitInfo degit;
    ChimeiInfo chimei;
    SoundInfo sound;
    PreviewInfo preview;
};

// The control panel's state. Window places are in 1/1440 inch.
struct CtrlDataInfo
{
    qint16 EntryMode = 0;
    qint32 ScrollSpeed = 0; // frmCtl.HScroll1(0), 1 to 2000
    qint32 ScrollWait = 0;  // frmCtl.HScroll1(1), 0 to 3000
    qint16 NightFare = 0;   // frmCtl.Check2
    qint16 PreviewOpen = 0; // frmCtl.Check4
    qint32 CtlLeft = 0;
    qint32 CtlTop = 0;
};

// The main window's place in 1/1440 inch.
struct FormInfo
{
    qint32 FormLeft = 0;
    qint32 FormTop = 0;
};

// The custom colours every colour choice of the options window shares.
using CustColors = Host::CustomColors;

// The per-digit settings of one fare cell Degit(i), in file order.
struct DegitSetInfo
{
    qint16 Shift = 0;
    qint16 ZeroMode = 0;
    qint16 FillZero = 0;
};

// The whole settings file.
struct SettingsData
{
    OptionInfo option;
    CtrlDataInfo ctrl;
    FormInfo form;
    CustColors custColors{};
    qint16 degitCount = RouteRow::FareCells; // read and ignored; always written as 24
    std::array<DegitSetInfo, RouteRow::FareCells> degits{}; // degits[0] is Degit(1)
};

// A failure of the settings load or save: an error number and its description. A
// number 0 means success.
struct SettingsError
{
    qint32 number = 0;
    QString description;

    bool failed() const { return number != 0; }

    // A stored value that a control refuses (a list index beyond its list, a scroll
    // position outside its range).
    static SettingsError invalidProperty()
    {
        return {380, QStringLiteral("プロパティの値が不正です。")};
    }
    // A stored value that does not fit the 16-bit control it goes to.
    static SettingsError overflow() { return {6, QStringLiteral("オーバーフローしました。")}; }
};
