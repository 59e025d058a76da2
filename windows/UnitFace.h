#pragma once

#include "display/DisplayStyle.h"
#include "route/FarePanel.h"
#include "settings/ExtraOptions.h"
#include "settings/SettingsRecords.h"

#include <QtGlobal>

#include <array>

class QColor;
class QImage;
class QString;
class QWidget;

// The unit's face as the control panel, the remote control, the options and the settings
// reach it: what its fare cells, ticket-number labels, clock, stop-name display and panel
// picture show, never the elements themselves. The main window (Form1) implements it.
class UnitFace
{
public:
    using Fares = std::array<qint32, RouteRow::FareCells>;
    using DigitFormats = std::array<DegitSetInfo, RouteRow::FareCells>;

    virtual ~UnitFace() = default;

    // The face's window, for what every window undergoes: its caption, being disabled
    // while another window's dialog is open, the driver's keys.
    virtual QWidget& window() = 0;

    // --- the fare cells ---------------------------------------------------------------

    // One stop: each fare cell its content (a cell given nothing keeps what it shows), the
    // face painted at once, then the stop name in the view's prefix mode for it, after
    // which the display keeps the view's mode to restore.
    virtual void showFarePanel(const FarePanel::View& view) = 0;
    // The route selection: text without the prefix (the prefix mode is kept), every
    // segment of every fare cell lit, the face painted at once.
    virtual void showSelection(const QString& text) = 0;
    // Value 0 on every fare cell, cell 1 first.
    virtual void clearFares() = 0;
    // The face's part of the display erase, in this order: the stop name, the fare cells,
    // the clock.
    virtual void erase(const FarePanel::DisplayErase& erase) = 0;
    // The clock digits are shown.
    virtual bool clockShown() const = 0;
    // The number each fare cell shows, cell 1 first: 0 for a dark or blanked cell, a text
    // of digits (the lit selection, an information digit) its value.
    virtual Fares faresShown() const = 0;

    // The zero mode, shift and zero fill of each fare cell, cell 1 first.
    virtual DigitFormats digitFormats() const = 0;
    // Gives each fare cell its format and blanks it until the cells are next filled.
    virtual void restoreDigitFormats(const DigitFormats& formats) = 0;
    // The colours of the fare cells and the clock digits.
    virtual void setDigitColours(const DigitColours& colours) = 0;

    // --- the stop-name display --------------------------------------------------------

    // A stop name in the current prefix mode; the empty text clears the display.
    virtual void showStopName(const QString& name) = 0;
    virtual qint16 tsugiwaMode() const = 0;
    virtual void setTsugiwaMode(qint16 mode) = 0;
    // Scroll speed and the wait before each pass, as the control panel's bars set them.
    virtual void setScrolling(qint16 speed, qint32 startWait) = 0;
    virtual void setStopNameStyle(const StopNameStyle& style) = 0;

    // --- the ticket-number labels and the panel picture -------------------------------

    virtual void setTicketLabelsVisible(bool visible) = 0;
    // The label texts of a numbering scheme; a failure is reported in the labels' own
    // error box and leaves what was written before.
    virtual void SeirikenNumSet(qint16 nScheme, qint16 nZeroFill) = 0;
    virtual void setTicketLabelColor(const QColor& color) = 0;
    // The picture behind the cells: a user's own, or the built-in one of backlight mode
    // 0, 1 or 2.
    virtual void setPanelPicture(const QImage& picture) = 0;
    virtual void showBuiltInPanel(int mode) = 0;

    // --- what riders see beyond the unit's own features --------------------------------

    // The options that decide it: the "次とまります" lamp shown at all; the fare cells
    // alternating with the child fares (the label column then says 小児), and the stop name
    // with its kana and English forms, each at its interval. Every alternation starts again
    // from the adult fares and the written name at every stop shown, and stops while the
    // face shows no stop (the route selection, the display erase).
    virtual void setRiderDisplay(const ExtraOptions& options) = 0;
    // The "次とまります" lamp lit or dark (it is drawn while shown only).
    virtual void setStopRequestLit(bool lit) = 0;
    virtual bool stopRequestLit() const = 0;
    // faresShown() with each fare cell's child fare (ChildFares), whichever phase is shown.
    virtual Fares childFaresShown() const = 0;

    // The rounded shape belongs to the window for its whole life; nothing is released.
    virtual void DeleteRgn() = 0;
};
