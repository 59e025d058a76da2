#include "display/Lum_Degit.h"

#include "base/BgrColor.h"
#include "companion/Companion.h"
#include "display/DegitFormat.h"
#include "display/PropertyBag.h"
#include "display/SegmentFace.h"
#include "display/SegmentTable.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <optional>

namespace {

// The whole device-pixel factor the backing image is drawn at; fractional screens get the
// whole part and are scaled without smoothing.
int wholeFactor(qreal dpr)
{
    return std::max(1, static_cast<int>(std::floor(dpr + 1e-6)));
}

} // namespace

// What the last DrawDegit showed. Resizes and screen changes paint it again from here, so
// that settings changed since (FillZero, ZeroMode, Shift) do not show before the next
// redraw, exactly as on the unit.
struct Lum_Degit::Drawn
{
    QString cells; // the last Keta characters of the formatted value
    int keta = 0;
    qint16 degitSize = 0;
    qint16 degitStyle = 0;
    qint32 backColor = 0;
    qint32 baseForeColor = 0;
    qint32 degitForeColor = 0;

    bool operator==(const Drawn&) const = default;
};

// Glyph images of one face at one size class and device factor, one per colour and lit
// segment set. A redraw then only fills the background and blits a few small images.
class Lum_Degit::Renderer
{
public:
    const QImage& glyph(qint16 degitSize, qint16 degitStyle, bool bold, int factor, quint8 mask,
                        qint32 color)
    {
        const Key key{degitSize, degitStyle, bold, factor};
        if (!m_face || !(m_key == key)) {
            const DegitFormat::SizeClass size = DegitFormat::sizeClass(degitSize);
            m_face.emplace(SegmentFace::styleOf(degitStyle), size.cellWidth, size.height, bold);
            m_key = key;
            m_factor = factor;
            m_glyphs.clear();
        }
        const quint64 glyphKey = (quint64(quint32(color)) << 8) | mask;
        auto it = m_glyphs.constFind(glyphKey);
        if (it != m_glyphs.cend())
            return *it;
        if (m_glyphs.size() >= 256) // colours change rarely; keep the table small
            m_glyphs.clear();
        return *m_glyphs.insert(glyphKey, makeGlyph(mask, color));
    }

private:
    struct Key
    {
        qint16 degitSize = 0;
        qint16 degitStyle = 0;
        bool bold = false;
        int factor = 1;
        bool operator==(const Key&) const = default;
    };

    QImage makeGlyph(quint8 mask, qint32 color) const
    {
        QImage image(m_face->cellWidth() * m_factor, m_face->cellHeight() * m_factor,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(m_factor, m_factor);
        // Glyph tops stand one pixel above the surface's top edge.
        m_face->paint(painter, QPointF(0, -1), mask, BgrColor::toColor(color));
        return image;
    }

    Key m_key;
    int m_factor = 1;
    std::optional<SegmentFace> m_face;
    QHash<quint64, QImage> m_glyphs;
};

Lum_Degit::Lum_Degit(QWidget* parent)
    : QWidget(parent)
    , m_renderer(std::make_unique<Renderer>())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Platform choice: on this platform there is no extra character spacing and the faces
    // are drawn bold (CharExtra and DegitBold keep their initial values).
    resizeToCells();
    invalidateBacking(); // plain BackColor until the first redraw
}

Lum_Degit::~Lum_Degit() = default;

void Lum_Degit::setBaseForeColor(qint32 color)
{
    m_persisted.assign(m_baseForeColor, color, QStringLiteral("BaseForeColor"));
    DrawDegit();
}

void Lum_Degit::setDegitForeColor(qint32 color)
{
    m_persisted.assign(m_degitForeColor, color, QStringLiteral("DegitForeColor"));
    DrawDegit();
}

void Lum_Degit::setFillZero(qint16 New_FillZero)
{
    m_persisted.assign(m_fillZero, std::min(New_FillZero, m_keta), QStringLiteral("FillZero"));
}

void Lum_Degit::setZeroMode(qint16 New_ZeroMode)
{
    m_persisted.assign(m_zeroMode, New_ZeroMode >= 4 ? qint16(0) : New_ZeroMode,
                       QStringLiteral("ZeroMode"));
}

void Lum_Degit::setShift(qint16 New_Shift)
{
    const int limited = std::max(0, std::min<int>(New_Shift, m_keta - 1));
    m_persisted.assign(m_shift, static_cast<qint16>(limited), QStringLiteral("Shift"));
}

void Lum_Degit::setKeta(qint16 New_Keta)
{
    m_persisted.assign(m_keta, (New_Keta <= 0 || New_Keta >= 16) ? DefaultKeta : New_Keta,
                       QStringLiteral("Keta"));
    resizeToCells();
    DrawDegit();
}

void Lum_Degit::setDegitSize(qint16 New_DegitSize)
{
    m_persisted.assign(m_degitSize,
                       (New_DegitSize >= 1 && New_DegitSize <= 3) ? New_DegitSize : qint16(0),
                       QStringLiteral("DegitSize"));
    resizeToCells();
    DrawDegit();
}

void Lum_Degit::setDegitStyle(qint16 New_DegitStyle)
{
    m_persisted.assign(m_degitStyle, New_DegitStyle, QStringLiteral("DegitStyle"));
    DrawDegit();
}

void Lum_Degit::setValue(const QVariant& New_Value)
{
    m_persisted.assign(m_value, New_Value, QStringLiteral("Value"));
    DrawDegit();
}

void Lum_Degit::setUserSet(bool New_UserSet)
{
    m_persisted.assign(m_userSet, New_UserSet, QStringLiteral("UserSet"));
}

void Lum_Degit::setBackColor(qint32 New_BackColor)
{
    m_persisted.assign(m_backColor, New_BackColor, QStringLiteral("BackColor"));
    DrawDegit();
}

void Lum_Degit::ResetDegit(bool nMode)
{
    const qint16 shift = m_shift;
    const qint16 zeroMode = m_zeroMode;
    const qint16 fillZero = m_fillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(nMode ? QString(std::max<int>(m_keta, 0), QLatin1Char('8')) : QString());
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

qint32 Lum_Degit::ShowSetDlg()
{
    qint16 zeroMode = m_zeroMode;
    qint16 shift = m_shift;
    qint16 fillZero = m_fillZero;
    const qint32 result = Call_dlg100(hwnd(), m_keta, zeroMode, shift, fillZero);
    // Taken back as they come, whatever the result; not a change of the stored state.
    m_zeroMode = zeroMode;
    m_shift = shift;
    m_fillZero = fillZero;
    DrawDegit();
    return result;
}

void Lum_Degit::readProperties(const PropertyBag& bag)
{
    auto int16 = [&](const char* name, qint16 def) {
        return static_cast<qint16>(bag.read(QLatin1String(name), def).toInt());
    };
    auto int32 = [&](const char* name, qint32 def) {
        return static_cast<qint32>(bag.read(QLatin1String(name), def).toLongLong());
    };
    m_baseForeColor = int32("BaseForeColor", DefaultBaseForeColor);
    m_degitForeColor = int32("DegitForeColor", DefaultDegitForeColor);
    m_fillZero = int16("FillZero", 0);
    m_zeroMode = int16("ZeroMode", 0);
    m_shift = int16("Shift", 0);
    m_keta = int16("Keta", DefaultKeta);
    m_degitSize = int16("DegitSize", 0);
    m_degitStyle = int16("DegitStyle", 0);
    m_value = bag.read(QStringLiteral("Value"), QVariant::fromValue<qint16>(0));
    m_userSet = bag.read(QStringLiteral("UserSet"), true).toBool();
    m_backColor = int32("BackColor", DefaultBackColor);
    // Setting the surface's colour clears what it showed; nothing is drawn until the
    // next redraw.
    m_drawn.reset();
    invalidateBacking();
    update();
}

void Lum_Degit::writeProperties(PropertyBag& bag) const
{
    bag.write(QStringLiteral("BaseForeColor"), m_baseForeColor, DefaultBaseForeColor);
    bag.write(QStringLiteral("DegitForeColor"), m_degitForeColor, DefaultDegitForeColor);
    bag.write(QStringLiteral("FillZero"), m_fillZero, qint16(0));
    bag.write(QStringLiteral("ZeroMode"), m_zeroMode, qint16(0));
    bag.write(QStringLiteral("Shift"), m_shift, qint16(0));
    bag.write(QStringLiteral("Keta"), m_keta, DefaultKeta);
    bag.write(QStringLiteral("DegitSize"), m_degitSize, qint16(0));
    bag.write(QStringLiteral("DegitStyle"), m_degitStyle, qint16(0));
    bag.write(QStringLiteral("Value"), m_value, QVariant::fromValue<qint16>(0));
    bag.write(QStringLiteral("UserSet"), m_userSet, true);
    bag.write(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
}

QSize Lum_Degit::sizeHint() const
{
    const DegitFormat::SizeClass size = DegitFormat::sizeClass(m_degitSize);
    return QSize(std::max<int>(m_keta, 0) * size.cellWidth, size.height);
}

void Lum_Degit::resizeToCells()
{
    resize(sizeHint());
}

void Lum_Degit::DrawDegit()
{
    const QString text = DegitFormat::formatValue(m_value, m_zeroMode, m_fillZero, m_shift);
    Drawn next;
    next.cells = DegitFormat::visibleCells(text, m_keta);
    next.keta = m_keta;
    next.degitSize = m_degitSize;
    next.degitStyle = m_degitStyle;
    next.backColor = m_backColor;
    next.baseForeColor = m_baseForeColor;
    next.degitForeColor = m_degitForeColor;
    // The same picture again (a fare that did not change) needs no painting.
    if (m_drawn && *m_drawn == next && (m_backingStale || backingIsCurrent()))
        return;
    if (!m_drawn)
        m_drawn = std::make_unique<Drawn>();
    *m_drawn = std::move(next);
    invalidateBacking();
    update();
}

const QImage& Lum_Degit::backingImage() const
{
    if (m_backingStale || !backingIsCurrent())
        renderBacking();
    return m_backing;
}

void Lum_Degit::renderBacking() const
{
    m_backingStale = false;
    ++m_backingRenders;
    const int factor = wholeFactor(devicePixelRatioF());
    const QSize logical = size();
    if (m_backing.size() != logical * factor)
        m_backing = QImage(logical * factor, QImage::Format_RGB32);
    m_backing.setDevicePixelRatio(factor);
    m_backing.fill(BgrColor::toColor(m_drawn ? m_drawn->backColor : m_backColor));
    if (!m_drawn || m_backing.isNull())
        return;

    const Drawn& d = *m_drawn;
    const int pitch = DegitFormat::sizeClass(d.degitSize).cellWidth + m_charExtra;
    QPainter painter(&m_backing);
    painter.scale(1.0 / factor, 1.0 / factor); // blit in device pixels
    const QImage& unlit = m_renderer->glyph(d.degitSize, d.degitStyle, m_degitBold, factor,
                                            SegmentTable::All, d.baseForeColor);
    // Only cells that reach into the surface are drawn (a stored Keta may be far too large).
    for (int i = 0; i < d.keta && i * pitch < logical.width(); ++i)
        painter.drawImage(QPoint(i * pitch * factor, 0), unlit);

    // Right-aligned: the measured width is one pitch per character.
    const int start = logical.width() - int(d.cells.size()) * pitch;
    for (int i = 0; i < d.cells.size(); ++i) {
        if (start + (i + 1) * pitch <= 0)
            continue;
        const quint8 mask = SegmentTable::litSegments(d.cells.at(i));
        if (mask == 0)
            continue;
        const QImage& lit = m_renderer->glyph(d.degitSize, d.degitStyle, m_degitBold, factor, mask,
                                              d.degitForeColor);
        painter.drawImage(QPoint((start + i * pitch) * factor, 0), lit);
    }
}

bool Lum_Degit::backingIsCurrent() const
{
    const int factor = wholeFactor(devicePixelRatioF());
    return m_backing.devicePixelRatio() == factor && m_backing.size() == size() * factor;
}

void Lum_Degit::paintEvent(QPaintEvent*)
{
    // A move to a screen of another pixel ratio shows up here first.
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), backingImage());
}

void Lum_Degit::resizeEvent(QResizeEvent*)
{
    invalidateBacking();
}

void Lum_Degit::mousePressEvent(QMouseEvent* event)
{
    // The element takes its own mouse input: a press on it is not the window's (for
    // example it never starts a drag of a frameless window).
    event->accept();
}

void Lum_Degit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT DblClick();
}
