#include "display/SegmentFace.h"

#include "display/SegmentTable.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Proportions of one face, as fractions of the cell.
struct Design
{
    double thickness; // of a segment, per cell width (bold)
    double inkWidth;  // width of the upright digit, per cell width
    double inkHeight; // height of the digit, per cell height
    double slant;     // horizontal shift per pixel of height
    double gap;       // half the gap between touching segments, in pixels
    bool bevelled;    // pointed segment ends; square ends otherwise
    bool whole;       // thickness, box and middle segment on whole pixels
};

Design designOf(SegmentFace::Style style)
{
    switch (style) {
    case SegmentFace::Style::Bold:
        return {0.17, 0.70, 0.82, 0.0, 0.6, true, true};
    case SegmentFace::Style::Thin:
        return {0.09, 0.62, 0.78, 0.0, 0.55, false, true};
    case SegmentFace::Style::Classic:
        break;
    }
    return {0.16, 0.60, 0.78, 0.10, 0.40, true, true};
}

// A segment along a centre line from p0 to p1 (horizontal or vertical), thickness t.
// The ends are pointed (the tips meet their neighbours at the corners) or square.
QPolygonF segmentPolygon(QPointF p0, QPointF p1, double t, double gap, bool bevelled)
{
    const bool horizontal = p0.y() == p1.y();
    const QPointF along = horizontal ? QPointF(1, 0) : QPointF(0, 1);
    const QPointF across = horizontal ? QPointF(0, 1) : QPointF(1, 0);
    const double h = t / 2;
    if (bevelled) {
        const QPointF a = p0 + along * gap;
        const QPointF b = p1 - along * gap;
        return QPolygonF({a, a + along * h - across * h, b - along * h - across * h, b,
                          b - along * h + across * h, a + along * h + across * h});
    }
    const QPointF a = p0 + along * (h + gap);
    const QPointF b = p1 - along * (h + gap);
    return QPolygonF({a - across * h, b - across * h, b + across * h, a + across * h});
}

} // namespace

SegmentFace::Style SegmentFace::styleOf(qint16 degitStyle)
{
    switch (degitStyle) {
    case 1:
        return Style::Bold;
    case 2:
        return Style::Thin;
    default:
        return Style::Classic;
    }
}

SegmentFace::SegmentFace(Style style, int cellWidth, int cellHeight, bool bold)
    : m_style(style)
    , m_cellWidth(cellWidth)
    , m_cellHeight(cellHeight)
{
    const Design d = designOf(style);
    const double w = cellWidth;
    const double h = cellHeight;
    double t = w * d.thickness * (bold ? 1.0 : 0.85);
    double inkW = w * d.inkWidth;
    double inkH = h * d.inkHeight;
    if (d.whole) {
        t = std::max(1.0, std::round(t));
        inkW = std::round(inkW);
        inkH = std::round(inkH);
        // The middle segment sits on whole pixels when height minus thickness is even.
        if (static_cast<int>(inkH - t) % 2 != 0)
            inkH += inkH + 1 <= h - 2 ? 1 : -1;
    }
    const double span = inkW + d.slant * inkH;
    double left = (w - span) / 2;
    double top = (h - inkH) / 2;
    if (d.whole) {
        left = std::floor(left);
        top = std::floor(top);
    }
    const double right = left + inkW;
    const double bottom = top + inkH;

    // Corner points on the segments' centre lines.
    const double x0 = left + t / 2;
    const double x1 = right - t / 2;
    const double y0 = top + t / 2;
    const double ym = (top + bottom) / 2;
    const double y1 = bottom - t / 2;

    auto seg = [&](QPointF p0, QPointF p1) { return segmentPolygon(p0, p1, t, d.gap, d.bevelled); };
    m_segments = {
        seg({x0, y0}, {x1, y0}), // a
        seg({x1, y0}, {x1, ym}), // b
        seg({x1, ym}, {x1, y1}), // c
        seg({x0, y1}, {x1, y1}), // d
        seg({x0, ym}, {x0, y1}), // e
        seg({x0, y0}, {x0, ym}), // f
        seg({x0, ym}, {x1, ym}), // g
    };
    if (d.slant != 0) {
        for (QPolygonF& polygon : m_segments) {
            for (QPointF& p : polygon)
                p.rx() += d.slant * (bottom - p.y());
        }
    }
}

void SegmentFace::paint(QPainter& painter, QPointF origin, quint8 litMask,
                        const QColor& color) const
{
    if (litMask == 0)
        return;
    QPainterPath path;
    for (int i = 0; i < SegmentTable::SegmentCount; ++i) {
        if (litMask & (1u << i))
            path.addPolygon(m_segments[i].translated(origin));
    }
    path.setFillRule(Qt::WindingFill);
    painter.fillPath(path, color);
}
