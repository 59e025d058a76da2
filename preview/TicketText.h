#pragma once

#include "preview/TicketPlugin.h"

#include <QImage>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

class QPainter;

// One font of a ticket plug-in at the size it is drawn in device pixels, and the drawing of
// text with it. The glyphs are rendered one by one from the face itself, each on whole
// device pixels, so the same text looks the same at every size and scale:
// - bold stays bold at every size: where the face has no bold of its own and the font
//   engine stops making one (it does so only for small sizes), the glyphs are thickened
//   by a twenty-fourth of their size, as the engine does below that size;
// - what the face has no glyph for is left out and reported, never drawn as a box;
// - the work is the glyphs' own area, whatever the text's size (no outline filling).
class TicketFace
{
public:
    TicketFace(TicketPlugin::Face face, int devicePixels, bool bold);

    // False when no face at all could be found (a system without fonts).
    bool isValid() const { return m_font.isValid(); }
    QString familyName() const { return m_font.familyName(); }
    int pixels() const { return m_pixels; }
    qreal lineHeight() const { return m_font.ascent() + m_font.descent(); }
    // Starts another draw with this face: what the draw before did not use is let go, so
    // a face kept from stop to stop holds the glyphs of the last two stops only.
    void startDraw();

private:
    friend class TicketTextBlock;
    // Pictures of glyphs made for this draw, or taken over from the one before.
    template <typename Key>
    class Glyphs
    {
    public:
        template <typename Make>
        const QImage& get(const Key& key, Make make);
        void startDraw();

    private:
        std::map<Key, QImage> m_now;
        std::map<Key, QImage> m_before;
    };

    // A glyph's coverage, and thickened (turned a quarter for a column), each made once.
    const QImage& mask(quint32 index) const;
    QImage thickened(quint32 index, bool turned, const QImage& mask) const;

    QRawFont m_font;
    mutable Glyphs<quint32> m_masks;
    mutable Glyphs<std::pair<quint32, bool>> m_thickened;
    int m_pixels = 0;
    qreal m_embolden = 0;    // device pixels the glyphs are thickened by; 0 none
    qreal m_ideoCentreY = 0; // middle of an ideograph's ink, from the baseline (negative)
};

// Lines of text laid out with one face: horizontal lines from top to bottom, or vertical
// columns (縦書き) from right to left. Along the writing the characters follow their
// advance; across it the text is placed by its ink, what it really draws.
class TicketTextBlock
{
public:
    TicketTextBlock(const TicketFace& face, const QStringList& lines, bool vertical);

    // Fits the block into box (device pixels) with the alignment given. A block longer
    // than the box along its writing is condensed to fit, as a ticket printer narrows a
    // long stop name; across the writing nothing is condensed.
    void place(const QRect& box, TicketPlugin::Align align, TicketPlugin::VAlign valign);

    // Paints the placed block, clipped to its box.
    void paint(QPainter& painter, const QColor& color) const;

    // After place(): how much the block was condensed (1 none), and the ink's rectangle on
    // the ticket, which may reach beyond the box across the writing (and is cut there).
    qreal condensed() const { return m_condense; }
    QRect inkOnTicket() const;
    // The characters the face has no glyph for, each once.
    const QString& missing() const { return m_missing; }

private:
    struct Glyph
    {
        QImage mask; // Format_Alpha8
        QPoint at;   // the mask's top left in the block's own space, its line at the start
        int line = 0;
    };
    void addGlyph(int line, quint32 index, QPoint at, bool rotate, QPointF pivot, QPointF to);
    QPoint shift(const Glyph& glyph) const;

    const TicketFace& m_face;
    bool m_vertical;
    std::vector<Glyph> m_glyphs;
    QRect m_ink;                  // the union of the glyphs' masks, thickening included
    std::vector<qreal> m_lengths; // each line's advance along the writing
    qreal m_length = 0;           // the longest one's
    std::vector<int> m_offsets;   // each line's start along the writing, once placed
    QString m_missing;
    QRect m_box;
    qreal m_condense = 1;
    QPointF m_origin; // where the block's own (0, 0) lands on the ticket
};
