/*
 * Keeps one colour value and paints it over the style's own button bevel; setColor schedules the
 * repaint in which paintEvent converts the value for drawing.
 */
#include "settings/ColorButton.h"

#include "base/BgrColor.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

ColorButton::ColorButton(QWidget* parent)
    : QPushButton(parent)
{
}

void ColorButton::setColor(qint32 color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void ColorButton::paintEvent(QPaintEvent*)
{
    // The button's frame as the style draws it, its face filled with the colour.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect face = rect().adjusted(3, 3, -3, -3);
    const QColor color = BgrColor::toColor(m_color);
    painter.fillRect(face, isEnabled() ? color : color.darker(130));
    painter.setPen(palette().color(QPalette::Dark));
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height, so it is shrunk to stay on the face.
    painter.drawRect(face.adjusted(0, 0, -1, -1));
}
