#pragma once

#include "preview/TicketPlugin.h"
#include "route/FarePanel.h"

class QImage;

// Draws a ticket plug-in's drawing with the data of one stop. Everything is placed on
// whole device pixels of the image (its devicePixelRatio), so the ticket is as sharp on a
// scaled screen as at 96 dpi: fonts are sized in device pixels, lines and frames cover
// whole pixels, barcode modules are whole pixels wide.
namespace TicketPainter {

// Paints over image from its top left; what lies beyond the image is cut off. The
// company printed is data.companyIndex into the plug-in's companies (none when -1 or
// beyond the list). A barcode whose data cannot be coded is left out.
void draw(const TicketPlugin& plugin, QImage& image, const FarePanel::TicketPreviewData& data);

} // namespace TicketPainter
