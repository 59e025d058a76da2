#pragma once

#include "route/RouteRow.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <variant>
#include <vector>

// What DispData(nIndex) shows, computed from plain values so that the windows only apply
// the result.
namespace FarePanel {

// What one fare cell receives: nothing (left as it is), a number or a text.
using CellContent = std::variant<std::monostate, qint32, QString>;

struct Inputs
{
    qint16 nIndex = 1;            // the route table row shown
    qint16 StartSection = 1;      // first fare cell filled
    QString RouteText;            // route digits as entered, leading zeros kept
    bool lateNight = false;       // Check2 "深夜料金"
    std::array<bool, 4> Check3{}; // stop order, ticket number, route number, data column
    bool countFromZero = false;   // Check3(4) "0から数える"
    // Combo4(0..3): the cell (1 to 24) of each information digit; Combo4(4): the value
    // column (1 to 150) of the data-column digit. Selected position counted from 1.
    std::array<int, 5> Combo4{1, 1, 1, 1, 1};
    int Combo6 = 0; // prefix mode, -1 when nothing is selected
};

struct InfoDigit
{
    int cell;
    CellContent content;
};

struct View
{
    // Index 1 to RouteRow::FareCells: what Degit(i) receives; index 0 is unused.
    std::array<CellContent, RouteRow::FareCells + 1> cells;
    // The information digits in the order they are written; a later one wins a cell.
    std::vector<InfoDigit> infoDigits;
    QString stopName;
    // The stop name's reading in kana and its English name, from the route's names file
    // (the windows add them); empty when there are none.
    QString stopKana;
    QString stopEnglish;
    // The prefix mode to use for the stop name, and the mode to restore after it (equal
    // except on the route's first row, which is shown without prefix).
    int tsugiwaModeForName = 0;
    int tsugiwaModeAfter = 0;
};

// The late-night fare of a value: -1 stays -1, anything else doubles. The double is
// computed in 32 bits, so a fare whose double leaves 16 bits shows its true value
// instead of wrapping.
qint32 lateNightFare(qint16 value);

// DispData for row, which is row nIndex of the route table. An information digit whose
// cell is outside 1 to 24, or whose value column is outside 1 to 150, is left out.
View DispData(const RouteRow& row, const Inputs& in);

// The data of the ticket preview drawing.
struct TicketPreviewData
{
    QString stopName;
    QString dateText; // mm-dd-yyyy, RouteSetDate or the fixed date
    QString timeText; // hh:mm:ss
    qint32 routeNumber = 0;
    qint16 ticketNo = 0;
    qint16 nIndex = 0;
    int companyIndex = -1; // Combo1 of the control panel, -1 for none
};

// dateChoice is Option4's selected button: 0 the system date now, 1 RouteSetDate,
// anything else the caption of Label10.
TicketPreviewData ticketPreview(const RouteRow& row, qint16 nIndex, const QString& routeText,
                                int dateChoice, const QString& routeSetDate,
                                const QString& fixedDate, const QDateTime& now, int companyIndex);

// The system date as the preview and the route set write it.
QString dateText(const QDate& date);

// What the display erase "表示消去" does, for the window to apply in this order:
// the stop name, the fare cells, the clock, then the controls, then the redisplay.
struct DisplayErase
{
    bool clearStopName = false;     // SetChimei with the empty text
    bool unlightFares = false;      // ResetDegit(False) on Degit(1) to Degit(24)
    bool stopClock = false;         // stop Timer1, TimeDegit(0) and (1) to the empty text
    bool startClock = false;        // start Timer1
    bool controlsEnabled = false;   // Frame1(0), Frame1(1), Command2(0), Command2(1), Frame6
    bool voiceGroupEnabled = false; // grpLum_Tape
    bool redisplay = false;         // DispData(CurIndex + 1)
};

// checked: the state of Check1 after the click. clockVisible: TimeDegit(0) is visible.
DisplayErase displayErase(bool checked, bool clockVisible, bool voiceAvailable);

} // namespace FarePanel
