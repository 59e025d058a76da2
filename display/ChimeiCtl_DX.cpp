#include "display/ChimeiCtl_DX.h"

#include "companion/BgrColor.h"
#include "companion/Cp932.h"
#include "companion/Host.h"
#include "display/ChimeiLayout.h"
#include "display/JapaneseFaces.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// The scratch surface's em: 14.25 pt and 14 pt both give 19 pixels at 96 dpi, 12 pt 16.
constexpr int kNameEm = 19;
constexpr int kSmallEm = 16;
constexpr int kSmallTop = 4;
constexpr int kDotPitch = 3;
constexpr int kCellWidth = 54;

const QByteArray& tsugiBytes()
{
    static const QByteArray bytes = Cp932::encodeLossy(QStringLiteral("次"));
    return bytes;
}

const QByteArray& haBytes()
{
    static const QByteArray bytes = Cp932::encodeLossy(QStringLiteral("は"));
    return bytes;
}

// Defaults of the stored properties.
constexpr qint32 kStoredBackColor = 0x808080;
constexpr qint32 kStoredForeColor = 0x00BEFF;
constexpr qint16 kStoredSpeed = 5;
constexpr qint32 kStoredScrollStartWait = 1500;
constexpr qint16 kStoredAppearance = 1;
constexpr qint32 kStoredTsugiwaColor = 0x79B9FF;

} // namespace

ChimeiCtl_DX::ChimeiCtl_DX(QWidget* parent)
    : QWidget(parent)
{
    JapaneseFaces::install();
    setFixedSize(kElementWidth, kElementHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_window = QImage(kElementWidth, kElementHeight, QImage::Format_RGB32);
    clearStrip(kWindowWidth);
    // At creation the window takes the strip's background.
    m_windowColor = m_backColor;
    composeWindow();

    // Opening the font files takes milliseconds; do it now rather than at the first name.
    m_masks.openFaces();

    m_scrollTimer.setInterval(kTickMs);
    connect(&m_scrollTimer, &QTimer::timeout, this, &ChimeiCtl_DX::tickScroll);
}

ChimeiCtl_DX::~ChimeiCtl_DX() = default;

void ChimeiCtl_DX::markChanged(const QString& name)
{
    m_propertiesChanged = true;
    Q_EMIT propertyChanged(name);
}

void ChimeiCtl_DX::setBackColor(qint32 color)
{
    m_backColor = color;
    m_windowColor = color;
    // A new background clears the strip's image: the name is gone until the next SetChimei.
    clearStrip(m_strip.width());
    composeWindow();
    update();
    markChanged(QStringLiteral("BackColor"));
}

void ChimeiCtl_DX::setForeColor(qint32 color)
{
    m_foreColor = color;
    markChanged(QStringLiteral("ForeColor"));
}

void ChimeiCtl_DX::setSpeed(qint16 speed)
{
    m_speed = speed;
    markChanged(QStringLiteral("Speed"));
}

void ChimeiCtl_DX::setScrollStartWait(qint32 ms)
{
    m_scrollStartWait = ms;
    markChanged(QStringLiteral("ScrollStartWait"));
}

void ChimeiCtl_DX::setMode(qint16 mode)
{
    m_mode = mode;
    markChanged(QStringLiteral("Mode"));
}

void ChimeiCtl_DX::setAppearance(qint16 appearance)
{
    // The window has no border, so the flag changes nothing that is drawn.
    m_appearance = appearance;
    markChanged(QStringLiteral("Appearance"));
}

void ChimeiCtl_DX::setFontMode(qint16 mode)
{
    m_fontMode = mode;
    markChanged(QStringLiteral("FontMode"));
}

void ChimeiCtl_DX::setFontBold(bool bold)
{
    m_fontBold = bold;
    markChanged(QStringLiteral("FontBold"));
}

void ChimeiCtl_DX::setTsugiwaMode(qint16 mode)
{
    m_tsugiwaMode = (mode < 0 || mode > 2) ? qint16(0) : mode;
    markChanged(QStringLiteral("TsugiwaMode"));
}

void ChimeiCtl_DX::setTsugiwaColor(qint32 color)
{
    m_tsugiwaColor = color;
    markChanged(QStringLiteral("TsugiwaColor"));
}

void ChimeiCtl_DX::setTsugiwaFontMode(qint16 mode)
{
    m_tsugiwaFontMode = mode;
    markChanged(QStringLiteral("TsugiwaFontMode"));
}

void ChimeiCtl_DX::setTsugiwaBold(bool bold)
{
    m_tsugiwaBold = bold;
    markChanged(QStringLiteral("TsugiwaBold"));
}

void ChimeiCtl_DX::clearStrip(int width)
{
    if (m_strip.width() != width || m_strip.isNull())
        m_strip = QImage(width, kStripHeight, QImage::Format_RGB32);
    m_strip.fill(BgrColor::toRgb(m_backColor));
}

void ChimeiCtl_DX::composeWindow()
{
    // The element shows the window's top 56 rows; the strip sits one row above its top.
    m_window.fill(BgrColor::toRgb(m_windowColor));
    QPainter painter(&m_window);
    painter.drawImage(QPoint(m_stripX, kStripTop), m_strip);
}

void ChimeiCtl_DX::moveStrip(int x)
{
    if (x == m_stripX)
        return;
    m_stripX = x;
    composeWindow();
    update();
}

void ChimeiCtl_DX::Refresh()
{
    composeWindow();
    repaint();
}

void ChimeiCtl_DX::paintEvent(QPaintEvent*)
{
    // One blit, enlarged without smoothing: at a whole factor every dot is a crisp square;
    // at a fractional one (150 %) the panel still fills its place on the unit's face, its
    // dots one device pixel wider or narrower by turns, never blurred.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), m_window);
}

void ChimeiCtl_DX::paintMask(const DotMask& mask, int x, int y, qint32 color)
{
    const QRgb rgb = BgrColor::toRgb(color);
    const int w = m_strip.width();
    const int h = m_strip.height();
    // Positions are worked out in 64 bits: DrawDot54 takes any 32-bit place, and a cell near
    // the ends of that range must fall off the strip rather than overflow.
    for (int j = 0; j < DotMask::kSamples; ++j) {
        const quint32 row = mask.rows[j];
        if (!row)
            continue;
        const qint64 top = qint64(y) + kDotPitch * j;
        for (int dy = 0; dy < 2; ++dy) {
            const qint64 py = top + dy;
            if (py < 0 || py >= h)
                continue;
            auto* line = reinterpret_cast<QRgb*>(m_strip.scanLine(int(py)));
            for (int i = 0; i < DotMask::kSamples; ++i) {
                if (!((row >> i) & 1u))
                    continue;
                const qint64 px = qint64(x) + kDotPitch * i;
                if (px >= 0 && px < w)
                    line[px] = rgb;
                if (px + 1 >= 0 && px + 1 < w)
                    line[px + 1] = rgb;
            }
        }
    }
}

void ChimeiCtl_DX::drawCell(int x, int y, const QByteArray& cellBytes)
{
    if (cellBytes.isEmpty())
        return;
    const QByteArray drawn = ChimeiCell::substitute(cellBytes);
    m_scratchFace = dotFaceForCell(m_fontMode, drawn);
    paintMask(m_masks.mask(drawn, m_scratchFace, m_fontBold, kNameEm, 0), x, y, m_foreColor);
}

void ChimeiCtl_DX::DrawDot54(qint32 X, qint32 Y, QString& strText)
{
    if (strText.isEmpty())
        return;
    strText = ChimeiCell::substitute(strText);
    drawCell(X, Y, Cp932::encodeLossy(strText));
}

void ChimeiCtl_DX::DrawTsugiwa()
{
    const bool bold = m_tsugiwaBold;
    if (const auto face = tsugiwaFaceForTsugi(m_tsugiwaFontMode))
        m_scratchFace = *face;
    paintMask(m_masks.mask(tsugiBytes(), m_scratchFace, bold, kNameEm, 0), 0, 0, m_tsugiwaColor);

    // Mode 1 draws a smaller "は" from a 12-point glyph four pixels lower.
    const bool small = m_tsugiwaMode == 1;
    if (const auto face = tsugiwaFaceForHa(m_tsugiwaFontMode))
        m_scratchFace = *face;
    paintMask(m_masks.mask(haBytes(), m_scratchFace, bold, small ? kSmallEm : kNameEm,
                           small ? kSmallTop : 0),
              kCellWidth, 0, m_tsugiwaColor);
}

void ChimeiCtl_DX::SetChimei(const QString& strText)
{
    // The old scroll makes no further step from here on.
    stopScroll();
    clearStrip(kWindowWidth);
    m_windowColor = m_backColor;

    if (strText.isEmpty()) {
        m_stopScroll = true;
        m_stripX = 0;
        Refresh();
        return;
    }

    const QByteArray bytes = Cp932::encodeLossy(strText).left(ChimeiLayout::kMaxBytes);
    const ChimeiLayout layout = ChimeiLayout::forName(int(bytes.size()), m_tsugiwaMode != 0);
    m_stripX = layout.startX;
    clearStrip(layout.stripWidth);

    if (m_tsugiwaMode != 0)
        DrawTsugiwa();
    for (int k = 1; k <= layout.cellPlaces; ++k)
        drawCell(layout.cellX(k), 0, ChimeiCell::cell(bytes, k));

    Refresh();

    m_stopScroll = true;
    if (layout.scrolls) {
        m_stopScroll = false;
        startScroll();
    }
}

void ChimeiCtl_DX::startScroll()
{
    if (m_speed == 0)
        setSpeed(1);
    m_stepper.start(m_strip.width());
    m_scrollState = ScrollState::Moving;
    m_pauseLeftMs = 0;
    m_lastTickMs = Host::current().monotonicMs();
    m_scrollTimer.start(kTickMs);
}

void ChimeiCtl_DX::stopScroll()
{
    m_scrollTimer.stop();
    m_scrollState = ScrollState::Idle;
    m_pauseLeftMs = 0;
}

void ChimeiCtl_DX::tickScroll()
{
    if (m_scrollState == ScrollState::Idle)
        return;
    const qint64 now = Host::current().monotonicMs();
    qint64 budget = now - m_lastTickMs;
    m_lastTickMs = now;
    if (budget <= 0)
        return;

    // Each step stands for the one-millisecond sleep of a step loop; the pause after a
    // pass is timer time. Time beyond the cap (a stalled thread) is dropped, not caught up.
    bool moved = false;
    int steps = 0;
    while (budget > 0 && steps < kMaxStepsPerTick) {
        if (m_scrollState == ScrollState::Pausing) {
            const qint64 take = std::min(budget, m_pauseLeftMs);
            m_pauseLeftMs -= take;
            budget -= take;
            if (m_pauseLeftMs > 0)
                break;
            m_scrollState = ScrollState::Moving;
            continue;
        }
        const ScrollStepper::Step step = m_stepper.step(m_speed);
        ++steps;
        moved = true;
        if (step == ScrollStepper::Step::Wrapped) {
            m_pauseLeftMs = std::max<qint64>(0, m_scrollStartWait);
            m_scrollState = ScrollState::Pausing;
        } else {
            budget -= 1;
        }
    }
    if (moved)
        moveStrip(m_stepper.shownX());

    // While pausing, sleep until the pause is over instead of ticking through it.
    const int next = m_scrollState == ScrollState::Pausing
                         ? int(std::clamp<qint64>(m_pauseLeftMs, kTickMs, 3600 * 1000))
                         : kTickMs;
    if (m_scrollTimer.interval() != next || !m_scrollTimer.isActive())
        m_scrollTimer.start(next);
}

void ChimeiCtl_DX::readProperties(const PropertyBag& bag)
{
    m_backColor = bag.read(QStringLiteral("BackColor"), kStoredBackColor).toInt();
    m_windowColor = bag.read(QStringLiteral("BackColor"), kStoredBackColor).toInt();
    clearStrip(m_strip.width());
    m_foreColor = bag.read(QStringLiteral("ForeColor"), kStoredForeColor).toInt();
    m_speed = qint16(bag.read(QStringLiteral("Speed"), kStoredSpeed).toInt());
    m_scrollStartWait = bag.read(QStringLiteral("ScrollStartWait"), kStoredScrollStartWait).toInt();
    m_mode = qint16(bag.read(QStringLiteral("Mode"), 0).toInt());
    m_appearance = qint16(bag.read(QStringLiteral("Appearance"), kStoredAppearance).toInt());
    m_fontMode = qint16(bag.read(QStringLiteral("FontMode"), 0).toInt());
    m_fontBold = bag.read(QStringLiteral("FontBold"), false).toBool();
    // Taken as stored, without the setter's range check.
    m_tsugiwaMode = qint16(bag.read(QStringLiteral("TsugiwaMode"), 0).toInt());
    m_tsugiwaColor = bag.read(QStringLiteral("TsugiwaColor"), kStoredTsugiwaColor).toInt();
    m_tsugiwaFontMode = qint16(bag.read(QStringLiteral("TsugiwaFontMode"), 0).toInt());
    m_tsugiwaBold = bag.read(QStringLiteral("TsugiwaBold"), false).toBool();
    composeWindow();
    update();
}

void ChimeiCtl_DX::writeProperties(PropertyBag& bag) const
{
    bag.write(QStringLiteral("BackColor"), m_backColor, kStoredBackColor);
    bag.write(QStringLiteral("ForeColor"), m_foreColor, kStoredForeColor);
    bag.write(QStringLiteral("Speed"), int(m_speed), int(kStoredSpeed));
    bag.write(QStringLiteral("ScrollStartWait"), m_scrollStartWait, kStoredScrollStartWait);
    bag.write(QStringLiteral("Mode"), int(m_mode), 0);
    bag.write(QStringLiteral("Appearance"), int(m_appearance), int(kStoredAppearance));
    bag.write(QStringLiteral("FontMode"), int(m_fontMode), 0);
    bag.write(QStringLiteral("FontBold"), m_fontBold, false);
    bag.write(QStringLiteral("TsugiwaMode"), int(m_tsugiwaMode), 0);
    bag.write(QStringLiteral("TsugiwaColor"), m_tsugiwaColor, kStoredTsugiwaColor);
    bag.write(QStringLiteral("TsugiwaFontMode"), int(m_tsugiwaFontMode), 0);
    bag.write(QStringLiteral("TsugiwaBold"), m_tsugiwaBold, false);
}

PropertyBag ChimeiCtl_DX::mainWindowProperties()
{
    return PropertyBag(QVariantMap{{QStringLiteral("BackColor"), 0x404040},
                                   {QStringLiteral("ForeColor"), 0x80C0FF}});
}
