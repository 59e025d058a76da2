#pragma once

#include "preview/TicketPlugin.h"
#include "route/FarePanel.h"

#include <QString>

#include <vector>

class QImage;
class TicketDrawCache;

// Draws a ticket plug-in's drawing with the data of one stop. Everything is placed on
// whole device pixels of the image (its devicePixelRatio), so the ticket is as sharp on a
// scaled screen as at 96 dpi: text is drawn glyph by glyph at the device size (TicketText),
// lines and frames cover whole pixels, barcode modules are whole pixels wide, and a
// barcode takes the same share of its box at every scale. An image of a ratio below 1 is
// a reduced picture of the ticket, still drawn from the plug-in, not shrunk from pixels.
namespace TicketPainter {

struct Options
{
    bool outlines = false; // every item's box outlined, for laying a ticket out
    // What one draw makes for the next to use again (the preview's, at every stop); none:
    // everything is made for this draw alone.
    TicketDrawCache* cache = nullptr;
};

// Something in the drawing that will not come out as its author meant, and where.
struct Finding
{
    enum class Kind
    {
        MissingGlyphs, // characters the face cannot draw, or no face at all
        TextCut,       // text beyond its box across its writing
        Condensed,     // text narrowed below a third
        BarcodeData,   // data the symbology cannot code
        BarcodeThin,   // modules of one pixel at 96 dpi
        BarcodeTooWide // not even one pixel per module fits the box
    };
    int line = 0;
    Kind kind = Kind::MissingGlyphs;
    QString text;
};

// Paints over image from its top left; what lies beyond the image is cut off. The
// company printed is data.companyIndex into the plug-in's companies (none when -1 or
// beyond the list). A barcode whose data cannot be coded is left out. Findings, when
// asked for, are told in the image's pixels.
void draw(const TicketPlugin& plugin, QImage& image, const FarePanel::TicketPreviewData& data,
          const Options& options = {}, std::vector<Finding>* findings = nullptr);

// A white ticket with the reason a plug-in cannot be drawn written on it.
void drawRefusal(QImage& image, const QString& reason);

} // namespace TicketPainter
