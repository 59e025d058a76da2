#pragma once

#include "companion/CaptionLines.h"

#include <QPushButton>

// A push button whose caption breaks onto further lines when the button is too narrow to
// hold it on one, as the control panel's tall, narrow step buttons show "データ送り" and
// the options window's page buttons their two-line captions. The caption itself stays
// the one text (text() is the caption as documented); only its drawing breaks, by
// CaptionLines, and the style draws the lines as it draws any caption.
class WrappingPushButton final : public QPushButton
{
    Q_OBJECT
public:
    explicit WrappingPushButton(const QString& caption, QWidget* parent = nullptr);

    // The width the lines may take, in pixels; until it is set, the button's contents less
    // a pixel at each side.
    void setWrapWidth(int width);
    // The caption as drawn, its lines joined by "\n".
    QString drawnCaption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_wrapWidth = -1;
    mutable CaptionLines m_lines;
};
