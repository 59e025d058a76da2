#include "windows/TicketPreviewPane.h"

#include "preview/Fd4.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

TicketPreviewPane::TicketPreviewPane(QLabel* picture, QMenu* menu, QAction* copy, QObject* parent)
    : QObject(parent)
    , m_picture(picture)
    , m_menu(menu)
{
    m_picture->installEventFilter(this);
    connect(copy, &QAction::triggered, this, [this] { this->copy(); });
    clear();
}

void TicketPreviewPane::setTicketSize(QSize size)
{
    m_picture->resize(size);
    clear();
}

void TicketPreviewPane::clear()
{
    m_drawn.reset();
    whiten();
    show();
}

void TicketPreviewPane::draw(const QString& pluginPath, const FarePanel::TicketPreviewData& data)
{
    m_drawn = Drawing{pluginPath, data};
    whiten();
    paint();
    show();
}

void TicketPreviewPane::whiten()
{
    // The bitmap has the picture's size in device pixels, so what is drawn into it is
    // shown pixel for pixel.
    const qreal ratio = m_picture->devicePixelRatioF();
    const QSize size = m_picture->size() * ratio;
    if (m_image.size() != size || m_image.devicePixelRatio() != ratio) {
        m_image = QImage(size, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(ratio);
    }
    m_image.fill(Qt::white);
}

void TicketPreviewPane::paint()
{
    const FarePanel::TicketPreviewData& data = m_drawn->data;
    FD4_DrawSeiriken(m_drawn->pluginPath, m_image, data.stopName, data.dateText, data.timeText,
                     data.routeNumber, data.ticketNo, data.nIndex,
                     static_cast<qint16>(data.companyIndex));
}

void TicketPreviewPane::show()
{
    m_picture->setPixmap(QPixmap::fromImage(m_image));
}

void TicketPreviewPane::copy() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(m_image);
}

bool TicketPreviewPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_picture)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton)
            m_menu->popup(press->globalPosition().toPoint());
        return true;
    }
    // Every widget of a window hears of its move to another screen; on one of another
    // scale the ticket is drawn again at that scale.
    if (event->type() == QEvent::ScreenChangeInternal &&
        m_image.devicePixelRatio() != m_picture->devicePixelRatioF()) {
        whiten();
        if (m_drawn)
            paint();
        show();
    }
    return false;
}
