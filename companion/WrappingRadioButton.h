#pragma once

#include "companion/CaptionLines.h"

#include <QRadioButton>

// A radio button whose caption breaks onto further lines of at most a given width, as the
// options window's long choices show them. The caption itself stays the one text (text()
// is the caption as documented); only its drawing breaks, by CaptionLines, and a click
// anywhere on the drawn lines chooses the button.
class WrappingRadioButton final : public QRadioButton
{
    Q_OBJECT
public:
    WrappingRadioButton(const QString& caption, int wrapWidth, QWidget* parent = nullptr);

    // The caption as drawn, its lines joined by "\n".
    QString drawnCaption() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int m_wrapWidth;
    mutable CaptionLines m_lines;
};
