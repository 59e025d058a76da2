#pragma once

#include "route/FarePanel.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <optional>

class QAction;
class QLabel;
class QMenu;
class QWidget;
class TicketImageView;

// The control panel's ticket preview: the picture beside the panel that shows the ticket of
// the stop last shown, its persistent bitmap, the right-button menu with its copy to the
// clipboard and its full-size window, and the drawing again at the resolution of a screen
// of another scale. The panel lays the controls out (frmCtlUi) and says what to draw; this
// class owns the rest.
//
// A ticket larger than the panel's area for it (TicketCheck::PanelArea) is shown reduced,
// drawn anew from the plug-in at the reduced size so it stays sharp; the persistent bitmap
// (what is copied and shown in the full-size window) is the ticket at full size, drawn when
// it is first wanted after a stop is shown.
class TicketPreviewPane final : public QObject
{
public:
    TicketPreviewPane(QLabel* picture, QMenu* menu, QAction* copy, QObject* parent);
    ~TicketPreviewPane() override;

    // The ticket's size in pixels at 96 dpi, as the plug-in gives it; the picture is white
    // until the next stop is drawn.
    void setTicketSize(QSize size);
    // A white picture; nothing is drawn again on a change of screen.
    void clear();
    // A white picture, then the plug-in's ticket for data.
    void draw(const QString& pluginPath, const FarePanel::TicketPreviewData& data);
    // Empties the clipboard, then puts the persistent bitmap on it.
    void copy() const;
    // Opens (or brings to the front) the window of the ticket at full size.
    void showFullSize();

    // The persistent bitmap: the ticket at full size, at the screen's device pixel ratio.
    const QImage& image() const;
    // The scale at which the panel shows the ticket: 1, or less for a larger ticket.
    qreal shownScale() const { return m_scale; }
    // The full-size window, once it has been opened.
    QWidget* fullSizeWindow() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What was drawn last, so that a move to a screen of another scale draws it again at
    // that scale instead of stretching it, and the full size can be drawn when wanted.
    struct Drawing
    {
        QString pluginPath;
        FarePanel::TicketPreviewData data;
    };

    // Draws the ticket at full size times scale, at the picture's device pixel ratio, into
    // image (its bitmap used again where it can be).
    void render(QImage& image, qreal scale) const;
    void redraw();
    void showFullSizeImage() const;

    QLabel* m_picture;
    QMenu* m_menu;
    QSize m_ticketSize;
    qreal m_scale = 1.0;
    std::optional<Drawing> m_drawn;
    qreal m_ratio = 1.0;              // the device pixel ratio drawn at
    QImage m_shown;                   // what the panel shows, at m_scale
    mutable QImage m_full;            // at full size when m_scale < 1, drawn when wanted
    mutable bool m_fullDrawn = false; // m_full shows the last stop
    QPointer<QWidget> m_window;       // the full-size window, a window of its own
    TicketImageView* m_fullView = nullptr;
};
