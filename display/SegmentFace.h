#pragma once

#include <QColor>
#include <QPolygonF>

#include <array>

class QPainter;

// The geometry of one seven-segment face at one size class: seven polygons in floating
// point, in logical pixels relative to the top left corner of a glyph cell. Three looks:
// a classic slanted face, a bold upright face (the fare cells) and a thin face with
// square segment ends. Every face puts its horizontal edges on whole pixels, and the
// upright faces their vertical edges too, so they stay crisp at 96 dpi; only the
// bevelled ends and slanted edges are antialiased.
class SegmentFace
{
public:
    enum class Style
    {
        Classic,
        Bold,
        Thin
    };

    // DegitStyle 1 is the bold face, 2 the thin one; 0 and every other value the classic.
    static Style styleOf(qint16 degitStyle);

    // cellWidth × cellHeight is one cell of the size class; bold thickens the segments.
    SegmentFace(Style style, int cellWidth, int cellHeight, bool bold);

    Style style() const { return m_style; }
    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }

    // Segment 0 is a, 1 b, ... 6 g (the order of SegmentTable's bits).
    const QPolygonF& segment(int index) const { return m_segments.at(index); }

    // Fills the segments set in litMask, with their glyph cell's top left at origin.
    void paint(QPainter& painter, QPointF origin, quint8 litMask, const QColor& color) const;

private:
    Style m_style;
    int m_cellWidth;
    int m_cellHeight;
    std::array<QPolygonF, 7> m_segments;
};
