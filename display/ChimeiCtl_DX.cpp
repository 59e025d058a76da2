#include "display/ChimeiCtl_DX.h"

#include "base/BgrColor.h"
#include "base/Cp932.h"
#include "companion/AfterFirstFrame.h"
#include "display/ChimeiLayout.h"
#include "display/JapaneseFaces.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace {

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
    : ChimeiCtl_DX(Clock::whicheverIsCurrent(), parent)
{
}

ChimeiCtl_DX::ChimeiCtl_DX(Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
{
    JapaneseFaces::install();
    setFixedSize(kElementWidth, kElementHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    clearStrip(kWindowWidth);
    // At creation the window takes the strip's background.
    m_windowColor = m_backColor;

    // Opening a face's font file takes milliseconds, and the unit's first frame shows no
    // name: the Gothic face, which every name uses unless the face choice says otherwise,
    // opens in the event loop's turn after that frame; the Mincho face when a name first
    // needs it (its file is not read at all on most starts).
    afterFirstFrame(this, [this] { m_masks.openFace(DotFace::Gothic); });

    // Precise: a slow scroll sleeps until the very millisecond its pixel changes, and a
    // coarse timer may wake a little early, which would cost a whole extra frame.
    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_scrollTimer, &QTimer::timeout, this, &ChimeiCtl_DX::tickScroll);
}

ChimeiCtl_DX::~ChimeiCtl_DX() = default;

void ChimeiCtl_DX::setBackColor(qint32 color)
{
    m_backColor = color;
    m_windowColor = color;
    // A new background clears the strip's image: the name is gone until the next SetChimei.
    clearStrip(m_strip.width());
    update();
    m_persisted.markChanged(QStringLiteral("BackColor"));
}

void ChimeiCtl_DX::setForeColor(qint32 color)
{
    m_persisted.assign(m_foreColor, color, QStringLiteral("ForeColor"));
}

void ChimeiCtl_DX::setSpeed(qint16 speed)
{
    // The steps due so far ran at the old speed, all of them up to the clock (a late frame
    // showing its own millisecond would leave the last few for the new speed); the new one
    // counts from the next step on and decides how long the timer sleeps.
    if (m_scrolling) {
        runDueSteps(m_clock.monotonicMs());
        tickScroll();
    }
    m_speed = speed;
    if (m_scrolling)
        scheduleScroll(m_clock.monotonicMs());
    m_persisted.markChanged(QStringLiteral("Speed"));
}

void ChimeiCtl_DX::setScrollStartWait(qint32 ms)
{
    m_persisted.assign(m_scrollStartWait, ms, QStringLiteral("ScrollStartWait"));
}

void ChimeiCtl_DX::setMode(qint16 mode)
{
    m_persisted.assign(m_mode, mode, QStringLiteral("Mode"));
}

void ChimeiCtl_DX::setAppearance(qint16 appearance)
{
    // The window has no border, so the flag changes nothing that is drawn.
    m_persisted.assign(m_appearance, appearance, QStringLiteral("Appearance"));
}

void ChimeiCtl_DX::setFontMode(qint16 mode)
{
    m_persisted.assign(m_fontMode, mode, QStringLiteral("FontMode"));
}

void ChimeiCtl_DX::setFontBold(bool bold)
{
    m_persisted.assign(m_fontBold, bold, QStringLiteral("FontBold"));
}

void ChimeiCtl_DX::setTsugiwaMode(qint16 mode)
{
    m_persisted.assign(m_tsugiwaMode, (mode < 0 || mode > 2) ? qint16(0) : mode,
                       QStringLiteral("TsugiwaMode"));
}

void ChimeiCtl_DX::setTsugiwaColor(qint32 color)
{
    m_persisted.assign(m_tsugiwaColor, color, QStringLiteral("TsugiwaColor"));
}

void ChimeiCtl_DX::setTsugiwaFontMode(qint16 mode)
{
    m_persisted.assign(m_tsugiwaFontMode, mode, QStringLiteral("TsugiwaFontMode"));
}

void ChimeiCtl_DX::setTsugiwaBold(bool bold)
{
    m_persisted.assign(m_tsugiwaBold, bold, QStringLiteral("TsugiwaBold"));
}

void ChimeiCtl_DX::clearStrip(int width)
{
    if (m_strip.width() != width || m_strip.isNull())
        m_strip = QImage(width, kStripHeight, QImage::Format_RGB32);
    m_strip.fill(BgrColor::toRgb(m_backColor));
}

void ChimeiCtl_DX::paintWindow(QPainter& painter) const
{
    // The element shows the window's top 56 rows; the strip sits one row above its top.
    // Only the element's own rectangle is painted, straight from the rendered strip: a
    // scroll step changes nothing but the offset.
    painter.fillRect(QRect(0, 0, kElementWidth, kElementHeight),
                     QColor::fromRgb(BgrColor::toRgb(m_windowColor)));
    painter.drawImage(QPoint(m_stripX, kStripTop), m_strip);
}

QImage ChimeiCtl_DX::windowImage() const
{
    QImage window(kElementWidth, kElementHeight, QImage::Format_RGB32);
    QPainter painter(&window);
    paintWindow(painter);
    return window;
}

void ChimeiCtl_DX::moveStrip(int x)
{
    if (x == m_stripX)
        return;
    m_stripX = x;
    // At once rather than through a posted update: the frame then shows the step just
    // computed, and the event loop is not woken a second time for it.
    repaint();
}

void ChimeiCtl_DX::Refresh()
{
    repaint();
}

void ChimeiCtl_DX::paintEvent(QPaintEvent*)
{
    // Enlarged without smoothing: at a whole factor every dot is a crisp square; at a
    // fractional one (150 %) the panel still fills its place on the unit's face, its dots
    // one device pixel wider or narrower by turns, never blurred.
    if (m_scrolling) {
        // The paint event of a repaint comes only once the window system has let go of the
        // last frame, a round trip later: show the strip where the steps have it by now,
        // or at the frame's own millisecond while it is less than a period late.
        runDueSteps(m_pacer.shownMs(m_clock.monotonicMs(), m_frameDueMs));
        m_stripX = m_timeline.shownX();
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    paintWindow(painter);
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
    paintMask(m_masks.mask(drawn, m_scratchFace, m_fontBold, DotGlyphSize::Cell), x, y,
              m_foreColor);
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
    paintMask(m_masks.mask(tsugiBytes(), m_scratchFace, bold, DotGlyphSize::Cell), 0, 0,
              m_tsugiwaColor);

    // Mode 1 draws a smaller "は", four pixels lower.
    const bool small = m_tsugiwaMode == 1;
    if (const auto face = tsugiwaFaceForHa(m_tsugiwaFontMode))
        m_scratchFace = *face;
    paintMask(m_masks.mask(haBytes(), m_scratchFace, bold,
                           small ? DotGlyphSize::Small : DotGlyphSize::Cell),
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
    m_timeline.start(m_strip.width());
    m_passesTold = 0;
    m_scrolling = true;
    if (const QScreen* shownOn = screen())
        m_pacer.setRefreshRate(shownOn->refreshRate());
    m_lastTickMs = m_clock.monotonicMs();
    m_pacer.restart(m_lastTickMs);
    scheduleScroll(m_lastTickMs);
}

void ChimeiCtl_DX::stopScroll()
{
    m_scrollTimer.stop();
    m_scrolling = false;
}

void ChimeiCtl_DX::scheduleScroll(qint64 nowMs)
{
    // Sleep until the shown pixel changes: at Speed 1 about 200 ms, and through a pause
    // in one go. A strip faster than a pixel a frame wakes once per frame instead. The
    // change counts from the last step run, which a frame that came late leaves behind the
    // clock.
    const qint64 untilChange = m_timeline.msUntilShownChanges(m_speed, m_scrollStartWait);
    m_frameDueMs = m_pacer.frameDueMs(m_lastTickMs + untilChange);
    m_scrollTimer.start(ScrollPacer::sleepUntil(nowMs, m_frameDueMs));
}

bool ChimeiCtl_DX::runDueSteps(qint64 nowMs)
{
    const qint64 elapsed = nowMs - m_lastTickMs;
    if (elapsed <= 0)
        return false;
    m_lastTickMs = nowMs;
    // Each step stands for the one-millisecond sleep of a step loop; the pause after a
    // pass is timer time. Time beyond the cap (a stalled thread) is dropped, not caught up.
    m_timeline.advance(elapsed, m_speed, m_scrollStartWait, kMaxStepsPerTick);
    return true;
}

void ChimeiCtl_DX::tickScroll()
{
    if (!m_scrolling)
        return;
    const qint64 now = m_clock.monotonicMs();
    // A frame shows its own millisecond, not the moment the timer happened to wake.
    const qint64 shown = m_pacer.shownMs(now, m_frameDueMs);
    runDueSteps(shown);
    if (m_timeline.shownX() != m_stripX) {
        moveStrip(m_timeline.shownX());
        // The paint may have waited on the window system for longer than a period and then
        // brought the steps up to the clock: the frame counts where they stand, and the
        // next one comes a period after it, not a millisecond.
        m_pacer.frameShown(m_lastTickMs);
    }
    scheduleScroll(m_clock.monotonicMs());
    // Told last: a listener may show another name, which ends this scroll.
    if (m_timeline.passes() != m_passesTold) {
        m_passesTold = m_timeline.passes();
        Q_EMIT passEnded();
    }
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
