#pragma once

#include "route/FarePanel.h"

#include <QString>

// A ticket plug-in that asks for as much drawing at every stop as the plug-in format's
// limits allow (TicketPlugin::Limits): the largest ticket; its glyph budget spent at about
// the given font size on the stop name ({stop}, whose glyphs are new at every stop) in as
// many fonts as may write it, and on distinct literal kanji spread over 16 fonts of
// distinct faces and sizes, all bold and condensed into their boxes; 4 QR codes of the
// longest data at the highest error correction, new at every stop; 4 pictures with
// transparency, scaled, in boxes as large as the pictures may cover; and slanting dashed
// wide lines (the dearest pixels) until the drawn area is spent. Written with its pictures
// into folder; returns the plug-in's path. For the budget test and the benchmarks.
QString writeWorstTicketPlugin(const QString& folder, int fontPixels);

// The stop name of the stop-th stop of a run: 64 common kanji (the longest name a ticket
// prints), none of which the stops just before and after it use, so that every stop's
// glyphs are drawn anew.
QString worstTicketStopName(int stop = 0);

// The data of the stop-th stop of such a run, each field as long as it can be: that stop
// name, the last day and second a date and time can show, the highest route number, the
// ticket numbers in turn, the last company.
FarePanel::TicketPreviewData worstTicketStop(int stop);
