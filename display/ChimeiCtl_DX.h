#pragma once

#include "base/Clock.h"
#include "display/DotFace.h"
#include "display/DotMaskCache.h"
#include "display/PersistedProperties.h"
#include "display/PropertyBag.h"
#include "display/ScrollPacer.h"
#include "display/ScrollTimeline.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class QPainter;

// The stop-name dot display of the unit's face. A name is drawn as dots on a strip: every
// full-width character, or pair of half-width characters, becomes one cell of 18 × 18 dots
// on a 3-pixel pitch (54 pixels). Up to eight cells are spread over the 432-pixel window by
// a fixed table; longer names scroll through it. The "次は" prefix can take the first two
// cells.
//
// Colours are 0x00BBGGRR values. Setters store and mark the persisted state as changed; no
// setter redraws the name: a change shows at the next SetChimei(), except BackColor, which
// erases the strip at once.
//
// The widget keeps the rendered name in a backing image (the strip); paintEvent() only
// blits it at its place. Scrolling runs from a single-shot timer that performs as many
// one-millisecond steps as its clock (by default Clock::current()) says have passed,
// then sleeps until the shown pixel next changes, or for one frame of the screen when the
// strip moves faster than a pixel a frame. A frame that wakes late, by less than a period,
// shows the steps up to its place on the frame grid, so that every frame moves the strip
// the same distance; tests call tickScroll() after moving a scripted clock.
class ChimeiCtl_DX : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWindowWidth = 432; // the clipping window
    static constexpr int kWindowHeight = 58;
    static constexpr int kElementWidth = 432; // the element itself
    static constexpr int kElementHeight = 56;
    static constexpr int kStripHeight = 56;
    static constexpr int kStripTop = -1; // the strip's top inside the window

    explicit ChimeiCtl_DX(QWidget* parent = nullptr);
    // clock paces the scroll; it must outlive the element.
    explicit ChimeiCtl_DX(Clock& clock, QWidget* parent = nullptr);
    ~ChimeiCtl_DX() override;

    // Colours of the strip (0x00BBGGRR).
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color); // clears the strip: the name is gone until SetChimei
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 color);

    // Scrolling: step in 1/200 pixel, pause between passes in milliseconds.
    qint16 Speed() const { return m_speed; }
    void setSpeed(qint16 speed);
    qint32 ScrollStartWait() const { return m_scrollStartWait; }
    void setScrollStartWait(qint32 ms);

    qint16 Mode() const { return m_mode; }
    void setMode(qint16 mode);
    qint16 Appearance() const { return m_appearance; }
    void setAppearance(qint16 appearance);

    // Face choice per character class (0 to 4) and bold of the name's characters.
    qint16 FontMode() const { return m_fontMode; }
    void setFontMode(qint16 mode);
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool bold);

    // The "次は" prefix: mode 0 none, 1 smaller "は", 2 same size (others are stored as 0).
    qint16 TsugiwaMode() const { return m_tsugiwaMode; }
    void setTsugiwaMode(qint16 mode);
    qint32 TsugiwaColor() const { return m_tsugiwaColor; }
    void setTsugiwaColor(qint32 color);
    qint16 TsugiwaFontMode() const { return m_tsugiwaFontMode; }
    void setTsugiwaFontMode(qint16 mode);
    bool TsugiwaBold() const { return m_tsugiwaBold; }
    void setTsugiwaBold(bool bold);

    // False in a new element; SetChimei sets it True, and False again when the name scrolls
    // (a new SetChimei ends the running one).
    bool StopScroll() const { return m_stopScroll; }

    // Shows a stop name; the empty text clears the panel and ends a running scroll.
    void SetChimei(const QString& strText);
    // Draws one cell's text as dots on the strip with its top-left dot at (X, Y). A
    // substituted character ("↑" → "←" …) is written back into strText.
    void DrawDot54(qint32 X, qint32 Y, QString& strText);
    // Draws the "次は" prefix into strip columns 0 to 107.
    void DrawTsugiwa();
    // Repaints the element on screen from its images.
    void Refresh();

    // Persisted properties: read at load (defaults for absent names, no checks) and
    // written at save (values equal to their default are left out).
    void readProperties(const PropertyBag& bag);
    void writeProperties(PropertyBag& bag) const;
    // The values the main window's instance stores: "BackColor" 0x404040, "ForeColor"
    // 0x80C0FF.
    static PropertyBag mainWindowProperties();

    // What the element holds, for the windows and for tests.
    const QImage& stripImage() const { return m_strip; } // the whole strip, 56 high
    int stripX() const { return m_stripX; }              // strip's left edge in the window
    int stripWidth() const { return m_strip.width(); }
    QImage windowImage() const; // the visible 432 × 56 picture
    bool isScrolling() const { return m_scrolling; }
    bool isPausing() const { return m_scrolling && m_timeline.isPausing(); }
    // Glyphs rendered so far (a name shown again is drawn from the mask cache).
    int glyphRenders() const { return m_masks.renders(); }
    // Faces opened ahead of the names that need them.
    int faceOpenings() const { return m_masks.openings(); }

    // Runs the scroll steps that are due by the element's clock, shows the strip where they
    // leave it, and sets the timer for the next change. The scroll timer calls this; tests
    // call it after advancing a scripted clock.
    void tickScroll();
    // Upper bound of steps one tick performs, so a long stall never runs a burst. Above the
    // longest sleep between two changes (about 200 steps at the slowest speed), so a tick
    // that is a little late still catches up.
    static constexpr int kMaxStepsPerTick = 250;

Q_SIGNALS:
    // A persisted property changed (name as stored).
    void propertyChanged(const QString& name);
    // A scrolling name has gone through the window once more (seen at the next step the
    // scroll's timer runs, in the pause that follows the pass).
    void passEnded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clearStrip(int width);
    void paintWindow(QPainter& painter) const;
    void paintMask(const DotMask& mask, int x, int y, qint32 color);
    void drawCell(int x, int y, const QByteArray& cellBytes);
    void startScroll();
    void stopScroll();
    void scheduleScroll(qint64 nowMs);
    bool runDueSteps(qint64 nowMs);
    void moveStrip(int x);

    // Fields
    bool m_tsugiwaBold = false;
    qint16 m_tsugiwaFontMode = 0;
    qint16 m_tsugiwaMode = 0;
    qint32 m_tsugiwaColor = 0x79B9FF;
    bool m_fontBold = false;
    qint16 m_fontMode = 0;
    qint16 m_mode = 0;
    qint32 m_scrollStartWait = 1500;
    qint16 m_speed = 5;
    bool m_stopScroll = false;
    qint16 m_appearance = 1;
    qint32 m_backColor = 0x404040;
    qint32 m_foreColor = 0x80C0FF;
    qint32 m_windowColor = 0x808080;
    PersistedProperties<ChimeiCtl_DX> m_persisted{this};

    // The scratch surface's state that carries from one drawing to the next.
    DotFace m_scratchFace = DotFace::Gothic;

    QImage m_strip;
    int m_stripX = 0;
    DotMaskCache m_masks;

    bool m_scrolling = false;
    ScrollTimeline m_timeline;
    ScrollPacer m_pacer;
    QTimer m_scrollTimer{this}; // a child, so tests can see whether it runs and for how long
    Clock& m_clock;
    qint64 m_lastTickMs = 0; // the scroll's time: steps have run up to here
    qint64 m_frameDueMs = 0; // the millisecond the frame the timer sleeps for shows
    int m_passesTold = 0;    // passes of the running scroll that passEnded has told
};
