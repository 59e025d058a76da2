/*
 * Paints a two-state lamp from cached images, one for each state. setLit changes the state and
 * repaints, paintEvent asks picture for the current image, and picture calls draw only when the
 * cached one no longer fits. The cache is filled from const methods, hence mutable.
 */
#include "windows/FaceLamp.h"

#include "display/JapaneseFaces.h"

#include <QPainter>

FaceLamp::FaceLamp(const Lettering& lettering, const Look& dark, const Look& lit, QWidget* parent)
    : QWidget(parent)
    , m_lettering(lettering)
    , m_looks{dark, lit}
{
    // Qt then skips clearing the background, which holds because draw fills the whole image with
    // the panel colour first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse presses go to the face as on its picture: a lamp is part of the panel.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FaceLamp::setLit(bool lit)
{
    if (lit == m_lit)
        return;
    // Set before repaint, which runs paintEvent immediately and picks the image by this flag.
    m_lit = lit;
    // At once: a rider's press shows in the same turn of the event loop.
    if (isVisible())
        repaint();
}

QImage FaceLamp::picture() const
{
    const qreal ratio = devicePixelRatioF();
    QImage& picture = m_pictures[m_lit ? 1 : 0];
    // Redrawn after a resize or a move to a screen with another ratio; the other state's image
    // waits until it is shown.
    if (picture.isNull() || picture.devicePixelRatio() != ratio || picture.size() != size() * ratio)
        picture = draw(m_looks[m_lit ? 1 : 0], ratio);
    return picture;
}

QImage FaceLamp::draw(const Look& look, qreal ratio) const
{
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(look.panel);
    QPainter painter(&image);
    if (look.border.alpha() != 0) {
        painter.setPen(look.border);
        // Half a pixel in, so the one-pixel pen stays inside: at width 40 the edges run at 0.5 and
        // 39.5.
        painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
    }
    QFont font(JapaneseFaces::gothic());
    font.setPixelSize(m_lettering.pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(look.letters);
    if (!m_lettering.vertical) {
        painter.drawText(rect(), Qt::AlignCenter, m_lettering.text);
        return image;
    }
    for (qsizetype i = 0; i < m_lettering.text.size(); ++i) {
        // With top 4 and lineStep 14, the third character gets the band from 32 to 46.
        const QRect line(0, m_lettering.top + int(i) * m_lettering.lineStep, width(),
                         m_lettering.lineStep);
        painter.drawText(line, Qt::AlignCenter, m_lettering.text.mid(i, 1));
    }
    return image;
}

void FaceLamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture());
}
