/*
 * Turns a table row and the panel's settings into plain data: cell contents, ticket preview texts
 * and the steps of a display erase. The functions keep no state between calls. DispData writes the
 * fares first and the information digits over them, and also lists the digits separately, so that
 * fares can still be told from digits afterwards.
 */
#include "route/FarePanel.h"

#include "route/DataIo.h"

#include <algorithm>

namespace FarePanel {

qint32 lateNightFare(qint16 value)
{
    return value == -1 ? -1 : 2 * qint32(value);
}

View DispData(const RouteRow& row, const Inputs& in)
{
    View view;
    // Cells before the start section stay monostate: with StartSection 3, cells 1 and 2 are left
    // alone. A value below 1 is raised to 1 because cell 0 is unused.
    for (int i = std::max<int>(in.StartSection, 1); i <= RouteRow::FareCells; ++i) {
        const qint16 v = row.Value(i);
        view.cells[std::size_t(i)] = in.lateNight ? lateNightFare(v) : qint32(v);
    }

    const auto info = [&view](int cell, CellContent content) {
        if (cell < 1 || cell > RouteRow::FareCells)
            return; // no such fare cell: nothing visible to write
        // The cell takes a copy first, because the next line moves the content away.
        view.cells[std::size_t(cell)] = content;
        view.infoDigits.push_back({cell, std::move(content)});
    };
    if (in.Check3[0])
        info(in.Combo4[0], qint32(in.countFromZero ? in.nIndex - 1 : in.nIndex));
    if (in.Check3[1])
        info(in.Combo4[1], qint32(row.TicketNo));
    if (in.Check3[2])
        info(in.Combo4[2], in.RouteText);
    // The column is checked here because info checks only the cell, after the value has been read.
    if (in.Check3[3] && RouteRow::hasColumn(in.Combo4[4]))
        info(in.Combo4[3], qint32(row.Value(in.Combo4[4])));

    view.stopName = row.StopName;
    view.tsugiwaModeAfter = in.Combo6;
    // The route's first row is never announced as "次は".
    view.tsugiwaModeForName = in.nIndex < 2 ? 0 : in.Combo6;
    return view;
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

TicketPreviewData ticketPreview(const RouteRow& row, qint16 nIndex, const QString& routeText,
                                int dateChoice, const QString& routeSetDate,
                                const QString& fixedDate, const QDateTime& now, int companyIndex)
{
    TicketPreviewData data;
    data.stopName = row.StopName;
    if (dateChoice == 0)
        data.dateText = dateText(now.date());
    else if (dateChoice == 1)
        data.dateText = routeSetDate;
    else
        data.dateText = fixedDate;
    data.timeText = now.time().toString(QStringLiteral("HH:mm:ss"));
    data.routeNumber = DataIo::routeNumber(routeText);
    data.ticketNo = row.TicketNo;
    data.nIndex = nIndex;
    data.companyIndex = companyIndex;
    return data;
}

DisplayErase displayErase(bool checked, bool clockVisible, bool voiceAvailable)
{
    DisplayErase plan;
    if (checked) {
        plan.clearStopName = true;
        plan.unlightFares = true;
        plan.stopClock = true;
        plan.controlsEnabled = false;
        plan.voiceGroupEnabled = false;
    } else {
        // The clear, unlight and stop flags keep their default of false here.
        plan.controlsEnabled = true;
        plan.startClock = clockVisible;
        plan.voiceGroupEnabled = voiceAvailable;
        plan.redisplay = true;
    }
    return plan;
}

} // namespace FarePanel
