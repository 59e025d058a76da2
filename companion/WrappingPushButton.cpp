/*
 * Breaks the caption only while painting: the style option carries the broken lines to the style,
 * and text() stays whole.
 */
#include "companion/WrappingPushButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

WrappingPushButton::WrappingPushButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
}

void WrappingPushButton::setWrapWidth(int width)
{
    m_wrapWidth = width;
    update();
}

QString WrappingPushButton::drawnCaption() const
{
    int width = m_wrapWidth;
    // A negative width, the initial -1 included, means the style's contents rectangle: 80 pixels
    // of contents leave 78 for the lines.
    if (width < 0) {
        QStyleOptionButton option;
        initStyleOption(&option);
        width = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width() - 2;
    }
    return m_lines.lines(text(), font(), width);
}

void WrappingPushButton::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = drawnCaption();
    painter.drawControl(QStyle::CE_PushButton, option);
}
