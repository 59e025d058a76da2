#pragma once

#include "route/FarePanel.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <optional>

class QAction;
class QLabel;
class QMenu;

// The control panel's ticket preview: the picture beside the panel that shows the ticket of
// the stop last shown, its persistent bitmap, the right-button menu with its copy to the
// clipboard, and the drawing again at the resolution of a screen of another scale. The
// panel lays the controls out (frmCtlUi) and says what to draw; this class owns the rest.
class TicketPreviewPane final : public QObject
{
public:
    TicketPreviewPane(QLabel* picture, QMenu* menu, QAction* copy, QObject* parent);

    // The ticket's size in pixels at 96 dpi, as the plug-in gives it; the picture is white
    // until the next stop is drawn.
    void setTicketSize(QSize size);
    // A white picture; nothing is drawn again on a change of screen.
    void clear();
    // A white picture, then the plug-in's ticket for data.
    void draw(const QString& pluginPath, const FarePanel::TicketPreviewData& data);
    // Empties the clipboard, then puts the persistent bitmap on it.
    void copy() const;

    // The persistent bitmap, at the screen's device pixel ratio.
    const QImage& image() const { return m_image; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What was drawn last, so that a move to a screen of another scale draws it again at
    // that scale instead of stretching it.
    struct Drawing
    {
        QString pluginPath;
        FarePanel::TicketPreviewData data;
    };

    void whiten();
    void paint();
    void show();

    QLabel* m_picture;
    QMenu* m_menu;
    QImage m_image;
    std::optional<Drawing> m_drawn;
};
