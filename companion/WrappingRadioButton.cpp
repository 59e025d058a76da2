/*
 * Paints and hit-tests with the same broken caption, so the clickable area matches the lines
 * drawn.
 */
#include "companion/WrappingRadioButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

WrappingRadioButton::WrappingRadioButton(const QString& caption, int wrapWidth, QWidget* parent)
    : QRadioButton(caption, parent)
    , m_wrapWidth(wrapWidth)
{
}

QString WrappingRadioButton::drawnCaption() const
{
    return m_lines.lines(text(), font(), m_wrapWidth);
}

void WrappingRadioButton::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = drawnCaption();
    painter.drawControl(QStyle::CE_RadioButton, option);
}

bool WrappingRadioButton::hitButton(const QPoint& pos) const
{
    // The area the style gives the caption as drawn, not as one long line.
    QStyleOptionButton option;
    // This puts the unbroken text() into the option, so the drawn caption must replace it
    // afterwards; in the other order the click area would be that of the unbroken caption.
    initStyleOption(&option);
    option.text = drawnCaption();
    return style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, this).contains(pos);
}
