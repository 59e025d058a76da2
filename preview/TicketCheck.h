#pragma once

#include "preview/TicketPlugin.h"
#include "route/FarePanel.h"

#include <QSize>
#include <QStringList>

// What the control panel shows of a ticket, and a plug-in author's check of a ticket
// drawn with the longest data it can be given.
namespace TicketCheck {

// The part of the opened control panel where the ticket is shown at full size: from the
// preview's top left corner to the panel's right edge and down to the company list, with
// a two-pixel margin. A larger ticket is shown reduced to fit it.
inline constexpr QSize PanelArea{231, 116};

// The scale at which a ticket of this size is shown in the panel: 1 when it fits, else
// the largest that fits, made 1/2, 1/3, ... when that loses less than a tenth of it, so
// that the reduced picture keeps whole pixels where it can.
qreal panelScale(QSize ticket);

// The longest data a stop can give the plug-in: the highest route and stop its coding
// allows (without one, route 99999 and ticket 300, the most sections a route has), a
// stop name of 20 characters, a date and time of the widest digits, and the company.
FarePanel::TicketPreviewData worstCase(const TicketPlugin& plugin, int company);

// The plug-in drawn with the worst case for every company (or none when it names none),
// at 96 dpi: what will not come out as meant, as "12 行目: ..." lines in the order of the
// file, each once.
QStringList warnings(const TicketPlugin& plugin);

} // namespace TicketCheck
