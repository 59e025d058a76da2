#pragma once

#include <QString>

// A ticket plug-in that asks for as much drawing as the plug-in format's limits allow
// (TicketPlugin::Limits): the largest ticket, 8 text statements that use up the glyph
// budget at the given font size (bold, each face, several lines), 8 QR codes of the
// longest data at the highest error correction, 4 pictures of the largest size, and
// slanting dashed wide lines until the drawn area is spent. Written with its pictures
// into folder; returns the plug-in's path. For the budget test and the benchmark.
QString writeWorstTicketPlugin(const QString& folder, int fontPixels);

// The stop name that makes the worst plug-in's names the longest.
QString worstTicketStopName();
