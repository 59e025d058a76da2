/*
 * Paints the exposed part of a shared bitmap, or plain white between release() and the next
 * setImage().
 */
#include "windows/TicketImageView.h"

#include <QPaintEvent>
#include <QPainter>

TicketImageView::TicketImageView(QWidget* parent)
    : QWidget(parent)
{
    // Every pixel is painted from the bitmap; nothing behind it need be.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TicketImageView::setImage(const QImage& image)
{
    m_image = image;
    setFixedSize(image.deviceIndependentSize().toSize());
    update();
}

void TicketImageView::release()
{
    m_image = QImage();
}

void TicketImageView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect exposed = event->rect();
    if (m_image.isNull()) {
        p.fillRect(exposed, Qt::white);
        return;
    }
    // The exposed area is in widget units, the source in bitmap pixels: at ratio 2, 100 by 50 at
    // (10, 20) reads 200 by 100 at (20, 40).
    const qreal ratio = m_image.devicePixelRatio();
    const QRectF source(QPointF(exposed.topLeft()) * ratio, QSizeF(exposed.size()) * ratio);
    p.drawImage(exposed.topLeft(), m_image, source);
}
