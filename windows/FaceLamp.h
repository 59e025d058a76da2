#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <array>

// A lettered lamp on the unit's face: a small panel that is lit or dark, lettered like the
// face itself. The stop request's "次とまります" is one; the mark that says the fare cells
// show child fares is another. Each look is drawn once into an image at the screen's pixel
// ratio, so a change paints one blit of the lamp's own rectangle, at once.
class FaceLamp final : public QWidget
{
public:
    struct Look
    {
        QColor panel;   // the lamp's face
        QColor border;  // its edge; Qt::transparent for none
        QColor letters; // the lettering
    };
    struct Lettering
    {
        QString text;
        int pixelSize = 12;
        bool vertical = false; // one character a line, as the face's legends are written
        int lineStep = 0;      // vertical: from one line's top to the next
        int top = 0;           // vertical: the first line's top
    };

    FaceLamp(const Lettering& lettering, const Look& dark, const Look& lit, QWidget* parent);

    bool isLit() const { return m_lit; }
    // Lit or dark; a change is painted at once while the lamp is shown.
    void setLit(bool lit);

    // What the lamp shows now, at the pixel ratio it is painted at.
    QImage picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage draw(const Look& look, qreal ratio) const;

    Lettering m_lettering;
    std::array<Look, 2> m_looks; // dark, lit
    bool m_lit = false;
    mutable std::array<QImage, 2> m_pictures; // drawn when first needed, at their ratio
};
