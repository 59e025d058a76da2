#include "base/Cp932.h"
#include "display/ChimeiCtl_DX.h"
#include "display/DotMaskCache.h"
#include "display/JapaneseFaces.h"

#include "tests/display/StepLoopPositions.h"
#include "tests/support/ScriptedHost.h"
#include <QFontDatabase>
#include <QFontInfo>
#include <QScopeGuard>

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

// One call on the element.
using ChimeiCall = std::function<void(ChimeiCtl_DX&)>;
Q_DECLARE_METATYPE(ChimeiCall)

namespace {

constexpr qint32 kBack = 0x404040; // 0x00BBGGRR
constexpr qint32 kFore = 0x80C0FF;
constexpr qint32 kPrefix = 0x10FF20;

QRgb rgbOf(qint32 bgr)
{
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Only the pixels of one colour, everything else as background.
QImage onlyColour(const QImage& strip, qint32 colour)
{
    QImage out(strip.size(), QImage::Format_RGB32);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            out.setPixel(x, y, strip.pixel(x, y) == rgbOf(colour) ? rgbOf(colour) : rgbOf(kBack));
    return out;
}

// The strip that cells of this mask at these left edges give: 2 × 2 dots on a 3-pixel pitch.
QImage expectedStrip(int width, const QList<int>& xs, const DotMask& mask, qint32 colour)
{
    QImage out(width, 56, QImage::Format_RGB32);
    out.fill(rgbOf(kBack));
    for (int x0 : xs)
        for (int j = 0; j < 19; ++j)
            for (int i = 0; i < 19; ++i)
                if (mask.dot(i, j))
                    for (int d = 0; d < 4; ++d) {
                        const int x = x0 + 3 * i + d % 2;
                        const int y = 3 * j + d / 2;
                        if (x >= 0 && x < width && y < 56)
                            out.setPixel(x, y, rgbOf(colour));
                    }
    return out;
}

DotMask gothicMask(const QString& text, bool bold = false)
{
    DotMaskCache cache;
    return cache.mask(Cp932::encodeLossy(text), DotFace::Gothic, bold, DotGlyphSize::Cell);
}

bool hasColour(const QImage& image, qint32 colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == rgbOf(colour))
                return true;
    return false;
}

bool onlyColours(const QImage& image, std::initializer_list<qint32> colours)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            bool ok = false;
            for (qint32 c : colours)
                ok |= image.pixel(x, y) == rgbOf(c);
            if (!ok)
                return false;
        }
    return true;
}

QImage prefixPart(const ChimeiCtl_DX& c, int cell) // cell 0 "次", 1 "は"
{
    return c.stripImage().copy(54 * cell, 0, 54, 56);
}

QTimer* scrollTimer(ChimeiCtl_DX& c)
{
    return c.findChild<QTimer*>();
}

} // namespace

class TestChimeiCtl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void unitFaceNamesResolve();
    void samplingTakesOnlyExactBlack();
    void layoutOnTheStrip_data();
    void layoutOnTheStrip();
    void halfWidthNames();
    void windowShowsTheStripOneRowUp();
    void paintsByWholeFactors();
    void substitutions_data();
    void substitutions();
    void drawDot54AtAnyPlace_data();
    void drawDot54AtAnyPlace();
    void faceChoice_data();
    void faceChoice();
    void prefixAndNameColours();
    void smallHa();
    void prefixFaces_data();
    void prefixFaces();
    void prefixFontModeOutOfRangeKeepsTheLastFace();
    void boldNameNormalPrefix();
    void tsugiwaModeSetterCorrects();
    void backColorErasesForeColorWaits();
    void cachedNameRendersNoText();
    void gothicFaceOpensAfterTheFirstFrame();
    void longestNameIsCut();
    void newElementDefaults();
    void persistedProperties();
    void settersMarkChanged();
    void settersLeaveThePicture_data();
    void settersLeaveThePicture();

    void scrollPositionsAtSpeed200();
    void scrollPausesBetweenPasses();
    void scrollStartWaitZero();
    void newNameEndsTheScroll();
    void speedChangeMidScroll();
    void speedZeroBecomesOne();
    void longStallRunsABoundedNumberOfSteps();
    void timerSleepsUntilThePixelChanges_data();
    void timerSleepsUntilThePixelChanges();
    void speedChangeAfterALongSleep();
    void fastFramesMoveEvenlyThoughWakesJitter();
    void aFrameHeldUpInItsPaintStartsANewGrid();
    void stepsRepaintOnlyTheDisplay();
    void scrollFollowsTheClockItWasGiven();

private:
    std::unique_ptr<ScriptedHost> m_host;
    std::unique_ptr<ChimeiCtl_DX> m_chimei;
};

void TestChimeiCtl::init()
{
    // The old host goes first: hosts install and restore themselves in nested order.
    m_chimei.reset();
    m_host.reset();
    m_host = std::make_unique<ScriptedHost>();
    m_chimei = std::make_unique<ChimeiCtl_DX>();
    m_chimei->readProperties(ChimeiCtl_DX::mainWindowProperties());
    m_chimei->setTsugiwaColor(kPrefix);
}

void TestChimeiCtl::unitFaceNamesResolve()
{
    JapaneseFaces::install();
    JapaneseFaces::install(); // a second call changes nothing
    // Qt keeps substitutes in lower case.
    QCOMPARE(QFont::substitutes(JapaneseFaces::gothic()).value(0), QStringLiteral("ipagothic"));
    QCOMPARE(QFont::substitutes(JapaneseFaces::gothic()).count(QStringLiteral("ipagothic")), 1);
    QCOMPARE(QFont::substitutes(JapaneseFaces::mincho()).value(0), QStringLiteral("ipamincho"));
    QCOMPARE(QFont::substitutes(JapaneseFaces::pGothic()).value(0), QStringLiteral("ipapgothic"));
    // The three names reach three different faces (the IPA ones here).
    const QString gothic = QFontInfo(QFont(JapaneseFaces::gothic())).family();
    const QString mincho = QFontInfo(QFont(JapaneseFaces::mincho())).family();
    const QString pGothic = QFontInfo(QFont(JapaneseFaces::pGothic())).family();
    QVERIFY2(gothic != mincho && gothic != pGothic && mincho != pGothic,
             qPrintable(gothic + u' ' + mincho + u' ' + pGothic));
    if (!QFontDatabase::hasFamily(QStringLiteral("ＭＳ ゴシック")))
        QCOMPARE(gothic, QStringLiteral("IPAGothic"));
}

void TestChimeiCtl::samplingTakesOnlyExactBlack()
{
    QImage scratch(18, 18, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    scratch.setPixel(0, 0, qRgb(0, 0, 0));
    scratch.setPixel(17, 17, qRgb(0, 0, 0));
    scratch.setPixel(5, 3, qRgb(1, 0, 0)); // dark grey is not a dot
    const DotMask mask = DotMaskCache::sample(scratch);
    QCOMPARE(mask.count(), 2);
    QVERIFY(mask.dot(0, 0));
    QVERIFY(mask.dot(17, 17));
    QVERIFY(!mask.dot(5, 3));
    // The glyphs really come out black and white: a rendered kanji has dots and no grey.
    DotMaskCache cache;
    const QImage glyph =
        cache.renderScratch(QStringLiteral("駅"), DotFace::Gothic, false, DotGlyphSize::Cell);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            QVERIFY(glyph.pixel(x, y) == qRgb(0, 0, 0) || glyph.pixel(x, y) == qRgb(255, 255, 255));
    QVERIFY(DotMaskCache::sample(glyph).count() > 40);
}

void TestChimeiCtl::layoutOnTheStrip_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("tsugiwaMode");
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<int>("stripWidth");
    QTest::addColumn<bool>("scrolls");

    using L = QList<int>;
    QTest::newRow("1") << 1 << 0 << L{188} << 432 << false;
    QTest::newRow("1 prefix") << 1 << 2 << L{242} << 432 << false;
    QTest::newRow("2") << 2 << 0 << L{135, 243} << 432 << false;
    QTest::newRow("2 prefix") << 2 << 1 << L{188, 296} << 432 << false;
    QTest::newRow("7") << 7 << 0 << L{18, 75, 132, 189, 246, 303, 360} << 432 << false;
    QTest::newRow("7 prefix") << 7 << 2 << L{108, 162, 216, 270, 324, 378, 432} << 486 << true;
    QTest::newRow("8") << 8 << 0 << L{0, 54, 108, 162, 216, 270, 324, 378} << 432 << false;
    QTest::newRow("8 prefix") << 8 << 2 << L{108, 162, 216, 270, 324, 378, 432, 486} << 540 << true;
    QTest::newRow("10 prefix") << 10 << 1 << L{108, 162, 216, 270, 324, 378, 432, 486, 540, 594}
                               << 648 << true;
}

void TestChimeiCtl::layoutOnTheStrip()
{
    QFETCH(int, cells);
    QFETCH(int, tsugiwaMode);
    QFETCH(QList<int>, xs);
    QFETCH(int, stripWidth);
    QFETCH(bool, scrolls);

    const QString square = QStringLiteral("■");
    m_chimei->setTsugiwaMode(qint16(tsugiwaMode));
    m_chimei->SetChimei(square.repeated(cells));

    QCOMPARE(m_chimei->stripWidth(), stripWidth);
    QCOMPARE(m_chimei->isScrolling(), scrolls);
    QCOMPARE(m_chimei->StopScroll(), !scrolls);
    // Up to eight cells of the name the strip is drawn at x 0, beyond the right edge after.
    QCOMPARE(m_chimei->stripX(), cells <= 8 ? 0 : 432);
    QCOMPARE(onlyColour(m_chimei->stripImage(), kFore),
             expectedStrip(stripWidth, xs, gothicMask(square), kFore));
    // The first and last dot columns on the strip: the first cell's first dot column and
    // the last cell's last one, each dot two pixels wide (a cell at 188 spans at most x 188
    // to 240).
    const DotMask mask = gothicMask(square);
    int firstColumn = 19;
    int lastColumn = -1;
    for (int j = 0; j < 19; ++j)
        for (int i = 0; i < 19; ++i)
            if (mask.dot(i, j)) {
                firstColumn = std::min(firstColumn, i);
                lastColumn = std::max(lastColumn, i);
            }
    QVERIFY(lastColumn >= firstColumn);
    const QImage& strip = m_chimei->stripImage();
    int firstX = -1;
    int lastX = -1;
    for (int x = 0; x < strip.width(); ++x)
        for (int y = 0; y < strip.height(); ++y)
            if (strip.pixel(x, y) == rgbOf(kFore)) {
                if (firstX < 0)
                    firstX = x;
                lastX = x;
                break;
            }
    QCOMPARE(firstX, xs.first() + 3 * firstColumn);
    QCOMPARE(lastX, xs.last() + 3 * lastColumn + 1);
}

void TestChimeiCtl::halfWidthNames()
{
    // 20 half-width characters are 10 cells and scroll.
    m_chimei->SetChimei(QStringLiteral("AB").repeated(10));
    QVERIFY(m_chimei->isScrolling());
    QCOMPARE(m_chimei->stripWidth(), 540);
    QCOMPARE(m_chimei->stripX(), 432);
    QCOMPARE(onlyColour(m_chimei->stripImage(), kFore),
             expectedStrip(540, {0, 54, 108, 162, 216, 270, 324, 378, 432, 486},
                           gothicMask(QStringLiteral("AB")), kFore));

    // 15: seven whole cells and a last byte in the table's next place (clipped at 432).
    m_chimei->SetChimei(QStringLiteral("AB").repeated(7) + QLatin1Char('A'));
    QVERIFY(!m_chimei->isScrolling());
    QImage expected = expectedStrip(432, {18, 75, 132, 189, 246, 303, 360},
                                    gothicMask(QStringLiteral("AB")), kFore);
    const QImage last = expectedStrip(432, {417}, gothicMask(QStringLiteral("A")), kFore);
    for (int y = 0; y < 56; ++y)
        for (int x = 417; x < 432; ++x)
            if (last.pixel(x, y) == rgbOf(kFore))
                expected.setPixel(x, y, rgbOf(kFore));
    QCOMPARE(onlyColour(m_chimei->stripImage(), kFore), expected);

    // A single half-width character sits at x 0, with the prefix on as well.
    for (qint16 mode : {qint16(0), qint16(2)}) {
        m_chimei->setTsugiwaMode(mode);
        m_chimei->SetChimei(QStringLiteral("A"));
        QVERIFY(!m_chimei->isScrolling());
        QCOMPARE(onlyColour(m_chimei->stripImage(), kFore),
                 expectedStrip(432, {0}, gothicMask(QStringLiteral("A")), kFore));
        QCOMPARE(hasColour(m_chimei->stripImage(), kPrefix), mode != 0);
    }
}

void TestChimeiCtl::windowShowsTheStripOneRowUp()
{
    m_chimei->SetChimei(QStringLiteral("駅前"));
    const QImage window = m_chimei->windowImage();
    QCOMPARE(window.size(), QSize(432, 56));
    QCOMPARE(window.copy(0, 0, 432, 55), m_chimei->stripImage().copy(0, 1, 432, 55));
    // The window's last row shows the window's own background.
    for (int x = 0; x < 432; ++x)
        QCOMPARE(window.pixel(x, 55), rgbOf(kBack));
}

void TestChimeiCtl::paintsByWholeFactors()
{
    m_chimei->SetChimei(QStringLiteral("駅前"));
    const QImage logical = m_chimei->windowImage();

    // Twice the density: every logical pixel becomes a 2 × 2 block of the same colour.
    QImage twice(864, 112, QImage::Format_RGB32);
    twice.setDevicePixelRatio(2);
    twice.fill(Qt::magenta);
    m_chimei->render(&twice);
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 864; ++x)
            QCOMPARE(twice.pixel(x, y), logical.pixel(x / 2, y / 2));

    // 1.5: the panel fills its whole place, stretched without smoothing: every device
    // pixel shows one of the logical pixels it covers, never a blend of two.
    QImage oneAndHalf(648, 84, QImage::Format_RGB32);
    oneAndHalf.setDevicePixelRatio(1.5);
    oneAndHalf.fill(Qt::magenta);
    m_chimei->render(&oneAndHalf);
    const auto covered = [](int device, int logicalSize) {
        const int first = std::min(device * 2 / 3, logicalSize - 1);
        const int last = std::min((device * 2 + 1) / 3, logicalSize - 1);
        return std::pair{first, last};
    };
    for (int y = 0; y < 84; ++y) {
        const auto [y0, y1] = covered(y, 56);
        for (int x = 0; x < 648; ++x) {
            const auto [x0, x1] = covered(x, 432);
            const QRgb shown = oneAndHalf.pixel(x, y);
            QVERIFY2(shown == logical.pixel(x0, y0) || shown == logical.pixel(x1, y0) ||
                         shown == logical.pixel(x0, y1) || shown == logical.pixel(x1, y1),
                     qPrintable(QStringLiteral("device pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void TestChimeiCtl::substitutions_data()
{
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("↑ as ←") << QStringLiteral("↑") << QStringLiteral("←");
    QTest::newRow("↓ as →") << QStringLiteral("↓") << QStringLiteral("→");
    QTest::newRow("丨 as ー") << QStringLiteral("丨") << QStringLiteral("ー");
    QTest::newRow("｜ as －") << QStringLiteral("｜") << QStringLiteral("－");
}

void TestChimeiCtl::substitutions()
{
    QFETCH(QString, found);
    QFETCH(QString, drawn);
    m_chimei->SetChimei(drawn);
    const QImage expected = m_chimei->stripImage();
    QVERIFY(hasColour(expected, kFore));
    m_chimei->SetChimei(found);
    QCOMPARE(m_chimei->stripImage(), expected);

    // DrawDot54 writes the substitute back into its text.
    QString text = found;
    m_chimei->DrawDot54(0, 0, text);
    QCOMPARE(text, drawn);
}

void TestChimeiCtl::drawDot54AtAnyPlace_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("visible"); // drawn on the first row, else not at all
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    QTest::newRow("cut at the left edge") << -27 << 0 << true;
    QTest::newRow("cut at the right edge") << 420 << 0 << true;
    QTest::newRow("far right") << kMax - 1 << 0 << false;
    QTest::newRow("far left") << kMin << 0 << false;
    QTest::newRow("far below") << 0 << kMax - 1 << false;
    QTest::newRow("far above") << 0 << kMin << false;
}

void TestChimeiCtl::drawDot54AtAnyPlace()
{
    // Any 32-bit place is taken: the dots that fall on the strip are drawn, the rest are not.
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, visible);
    const QString square = QStringLiteral("■");
    m_chimei->SetChimei(QString());
    QString text = square;
    m_chimei->DrawDot54(x, y, text);
    const DotMask mask = gothicMask(square);
    const QImage expected =
        visible ? expectedStrip(432, {x}, mask, kFore) : expectedStrip(432, {}, mask, kFore);
    QCOMPARE(onlyColour(m_chimei->stripImage(), kFore), expected);
}

void TestChimeiCtl::faceChoice_data()
{
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("mincho");
    QTest::newRow("4: full-width Ａ Gothic") << 4 << QStringLiteral("Ａ") << false;
    QTest::newRow("4: half-width pair Mincho") << 4 << QStringLiteral("AB") << true;
    QTest::newRow("2: half-width pair Gothic") << 2 << QStringLiteral("AB") << false;
    QTest::newRow("2: kana Mincho") << 2 << QStringLiteral("ア") << true;
    QTest::newRow("2: kanji Gothic") << 2 << QStringLiteral("駅") << false;
}

void TestChimeiCtl::faceChoice()
{
    QFETCH(int, fontMode);
    QFETCH(QString, cell);
    QFETCH(bool, mincho);
    m_chimei->setFontMode(0);
    m_chimei->SetChimei(cell);
    const QImage gothic = m_chimei->stripImage();
    m_chimei->setFontMode(1);
    m_chimei->SetChimei(cell);
    const QImage minchoImage = m_chimei->stripImage();
    QVERIFY2(gothic != minchoImage, "the two faces must draw this cell differently");

    m_chimei->setFontMode(qint16(fontMode));
    m_chimei->SetChimei(cell);
    QCOMPARE(m_chimei->stripImage(), mincho ? minchoImage : gothic);
}

void TestChimeiCtl::prefixAndNameColours()
{
    m_chimei->setTsugiwaMode(1);
    m_chimei->SetChimei(QStringLiteral("駅前"));
    const QImage strip = m_chimei->stripImage();
    const QImage prefix = strip.copy(0, 0, 108, 56);
    const QImage name = strip.copy(108, 0, 324, 56);
    QVERIFY(hasColour(prefix, kPrefix));
    QVERIFY(onlyColours(prefix, {kBack, kPrefix}));
    QVERIFY(hasColour(name, kFore));
    QVERIFY(onlyColours(name, {kBack, kFore}));
}

void TestChimeiCtl::smallHa()
{
    DotMaskCache cache;
    const QByteArray ha = Cp932::encodeLossy(QStringLiteral("は"));
    const QByteArray tsugi = Cp932::encodeLossy(QStringLiteral("次"));
    const DotMask small = cache.mask(ha, DotFace::Gothic, false, DotGlyphSize::Small);
    const DotMask full = cache.mask(ha, DotFace::Gothic, false, DotGlyphSize::Cell);
    QVERIFY(small != full);
    // The small glyph starts four pixels lower: its top rows are empty.
    QCOMPARE(small.rows[0] | small.rows[1] | small.rows[2] | small.rows[3], 0u);

    const QList<std::pair<int, DotMask>> modes{{1, small}, {2, full}};
    for (const auto& [mode, haMask] : modes) {
        m_chimei->setTsugiwaMode(qint16(mode));
        m_chimei->SetChimei(QStringLiteral("駅"));
        const QImage strip = onlyColour(m_chimei->stripImage(), kPrefix);
        QCOMPARE(strip.copy(54, 0, 54, 56), expectedStrip(54, {0}, haMask, kPrefix));
        QCOMPARE(strip.copy(0, 0, 54, 56),
                 expectedStrip(54, {0},
                               cache.mask(tsugi, DotFace::Gothic, false, DotGlyphSize::Cell),
                               kPrefix));
    }
}

void TestChimeiCtl::prefixFaces_data()
{
    QTest::addColumn<int>("tsugiwaFontMode");
    QTest::addColumn<int>("tsugiLike"); // the TsugiwaFontMode (0 Gothic, 2 Mincho) drawn alike
    QTest::addColumn<int>("haLike");
    QTest::newRow("1: Gothic 次, Mincho は") << 1 << 0 << 2;
    QTest::newRow("3: Mincho 次, Gothic は") << 3 << 2 << 0;
}

void TestChimeiCtl::prefixFaces()
{
    QFETCH(int, tsugiwaFontMode);
    QFETCH(int, tsugiLike);
    QFETCH(int, haLike);
    m_chimei->setTsugiwaMode(2);
    QImage tsugi[3], ha[3];
    for (int mode : {0, 2}) {
        m_chimei->setTsugiwaFontMode(qint16(mode));
        m_chimei->SetChimei(QStringLiteral("駅"));
        tsugi[mode] = prefixPart(*m_chimei, 0);
        ha[mode] = prefixPart(*m_chimei, 1);
    }
    QVERIFY(tsugi[0] != tsugi[2]);
    QVERIFY(ha[0] != ha[2]);
    m_chimei->setTsugiwaFontMode(qint16(tsugiwaFontMode));
    m_chimei->SetChimei(QStringLiteral("駅"));
    QCOMPARE(prefixPart(*m_chimei, 0), tsugi[tsugiLike]);
    QCOMPARE(prefixPart(*m_chimei, 1), ha[haLike]);
}

void TestChimeiCtl::prefixFontModeOutOfRangeKeepsTheLastFace()
{
    m_chimei->setTsugiwaMode(2);
    m_chimei->setTsugiwaFontMode(2);
    m_chimei->SetChimei(QStringLiteral("駅"));
    const QImage minchoPrefix = m_chimei->stripImage().copy(0, 0, 108, 56);

    // The last cell drawn was Mincho (FontMode 1), so an unknown prefix face mode keeps it.
    m_chimei->setFontMode(1);
    m_chimei->setTsugiwaFontMode(0);
    m_chimei->SetChimei(QStringLiteral("駅"));
    m_chimei->setTsugiwaFontMode(7);
    m_chimei->SetChimei(QStringLiteral("駅"));
    QCOMPARE(m_chimei->stripImage().copy(0, 0, 108, 56), minchoPrefix);
}

void TestChimeiCtl::boldNameNormalPrefix()
{
    m_chimei->setTsugiwaMode(2);
    m_chimei->SetChimei(QStringLiteral("駅"));
    const QImage plain = m_chimei->stripImage();
    m_chimei->setFontBold(true);
    m_chimei->SetChimei(QStringLiteral("駅"));
    const QImage bold = m_chimei->stripImage();
    QCOMPARE(bold.copy(0, 0, 108, 56), plain.copy(0, 0, 108, 56));
    QVERIFY(bold.copy(108, 0, 324, 56) != plain.copy(108, 0, 324, 56));
    // The bold glyph has heavier strokes.
    QVERIFY(gothicMask(QStringLiteral("駅"), true).count() >
            gothicMask(QStringLiteral("駅")).count());

    m_chimei->setTsugiwaBold(true);
    m_chimei->SetChimei(QStringLiteral("駅"));
    QVERIFY(m_chimei->stripImage().copy(0, 0, 108, 56) != plain.copy(0, 0, 108, 56));
}

void TestChimeiCtl::tsugiwaModeSetterCorrects()
{
    for (qint16 bad : {qint16(3), qint16(-1)}) {
        m_chimei->setTsugiwaMode(bad);
        QCOMPARE(m_chimei->TsugiwaMode(), qint16(0));
        m_chimei->SetChimei(QStringLiteral("駅"));
        QVERIFY(!hasColour(m_chimei->stripImage(), kPrefix));
    }
    m_chimei->setTsugiwaMode(2);
    QCOMPARE(m_chimei->TsugiwaMode(), qint16(2));
    // A stored value is taken without the check.
    m_chimei->readProperties(PropertyBag({{QStringLiteral("TsugiwaMode"), 5}}));
    QCOMPARE(m_chimei->TsugiwaMode(), qint16(5));
}

void TestChimeiCtl::backColorErasesForeColorWaits()
{
    m_chimei->SetChimei(QStringLiteral("駅前"));
    const QImage before = m_chimei->stripImage();

    m_chimei->setForeColor(0x0000FF);
    QCOMPARE(m_chimei->stripImage(), before);
    m_chimei->SetChimei(QStringLiteral("駅前"));
    QVERIFY(hasColour(m_chimei->stripImage(), 0x0000FF));
    QVERIFY(!hasColour(m_chimei->stripImage(), kFore));

    m_chimei->setBackColor(0x203040);
    QCOMPARE(m_chimei->BackColor(), 0x203040);
    QVERIFY(onlyColours(m_chimei->stripImage(), {0x203040}));
    QVERIFY(onlyColours(m_chimei->windowImage(), {0x203040}));
}

void TestChimeiCtl::cachedNameRendersNoText()
{
    const QString name = QStringLiteral("国立大学附属病院前経由新港ターミナル");
    m_chimei->SetChimei(name);
    const QImage first = m_chimei->stripImage();
    const int renders = m_chimei->glyphRenders();
    QVERIFY(renders > 0);
    m_chimei->SetChimei(QString());
    m_chimei->SetChimei(name);
    QCOMPARE(m_chimei->glyphRenders(), renders);
    QCOMPARE(m_chimei->stripImage(), first);
    // What decides the pixels is part of the key: bold renders anew.
    m_chimei->setFontBold(true);
    m_chimei->SetChimei(name);
    QVERIFY(m_chimei->glyphRenders() > renders);
    QVERIFY(m_chimei->stripImage() != first);
}

// The Gothic face is opened ahead of the first name, but only once the display's first
// frame is painted: the start's own event-loop turns before that frame open nothing.
void TestChimeiCtl::gothicFaceOpensAfterTheFirstFrame()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(m_chimei->faceOpenings(), 0);
    m_chimei->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chimei.get()));
    m_chimei->repaint();
    QCOMPARE(m_chimei->faceOpenings(), 0); // not within the frame itself
    QCoreApplication::processEvents();
    QCOMPARE(m_chimei->faceOpenings(), 1);
    QCOMPARE(m_chimei->glyphRenders(), 0); // into no cache
    // Once: a later frame opens nothing more.
    m_chimei->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(m_chimei->faceOpenings(), 1);
}

void TestChimeiCtl::longestNameIsCut()
{
    // 32767 full-width characters, the longest name a fare file can hold.
    m_chimei->setTsugiwaMode(2);
    m_chimei->SetChimei(QStringLiteral("駅").repeated(32767));
    QCOMPARE(m_chimei->stripWidth(), 602 * 54);
    QVERIFY(m_chimei->isScrolling());
    // The last cell kept is drawn at the strip's right end.
    QVERIFY(hasColour(m_chimei->stripImage().copy(601 * 54, 0, 54, 56), kFore));
}

void TestChimeiCtl::newElementDefaults()
{
    // A newly placed element, before any name or stored value reaches it.
    ChimeiCtl_DX fresh;
    QCOMPARE(fresh.TsugiwaBold(), false);
    QCOMPARE(fresh.TsugiwaFontMode(), qint16(0));
    QCOMPARE(fresh.TsugiwaMode(), qint16(0));
    QCOMPARE(fresh.TsugiwaColor(), 0x79B9FF);
    QCOMPARE(fresh.FontBold(), false);
    QCOMPARE(fresh.FontMode(), qint16(0));
    QCOMPARE(fresh.Mode(), qint16(0));
    QCOMPARE(fresh.ScrollStartWait(), 1500);
    QCOMPARE(fresh.Speed(), qint16(5));
    QCOMPARE(fresh.StopScroll(), false);
    QVERIFY(!fresh.isScrolling());
    // The first short name sets it.
    fresh.SetChimei(QStringLiteral("駅前"));
    QCOMPARE(fresh.StopScroll(), true);
}

void TestChimeiCtl::persistedProperties()
{
    ChimeiCtl_DX fresh;
    QSignalSpy changed(&fresh, &ChimeiCtl_DX::propertyChanged);
    // A stored element without entries takes the stored defaults.
    fresh.readProperties(PropertyBag());
    QCOMPARE(fresh.BackColor(), 0x808080);
    QCOMPARE(fresh.ForeColor(), 0x00BEFF);
    QCOMPARE(fresh.Speed(), qint16(5));
    QCOMPARE(fresh.ScrollStartWait(), 1500);
    QCOMPARE(fresh.Appearance(), qint16(1));
    QCOMPARE(fresh.TsugiwaColor(), 0x79B9FF);
    QCOMPARE(changed.count(), 0); // loading is no change of the stored state
    PropertyBag empty;
    fresh.writeProperties(empty);
    QVERIFY(empty.values().isEmpty());

    // The main window's instance keeps its two colours.
    PropertyBag main;
    ChimeiCtl_DX mainInstance;
    mainInstance.readProperties(ChimeiCtl_DX::mainWindowProperties());
    QCOMPARE(mainInstance.BackColor(), 0x404040);
    QCOMPARE(mainInstance.ForeColor(), 0x80C0FF);
    mainInstance.writeProperties(main);
    QCOMPARE(main.values(), ChimeiCtl_DX::mainWindowProperties().values());

    // Every value comes back.
    ChimeiCtl_DX source;
    source.setSpeed(40);
    source.setScrollStartWait(0);
    source.setMode(3);
    source.setAppearance(0);
    source.setFontMode(4);
    source.setFontBold(true);
    source.setTsugiwaMode(1);
    source.setTsugiwaColor(0x123456);
    source.setTsugiwaFontMode(3);
    source.setTsugiwaBold(true);
    PropertyBag bag;
    source.writeProperties(bag);
    QCOMPARE(bag.values().size(), 12);
    ChimeiCtl_DX copy;
    copy.readProperties(bag);
    PropertyBag again;
    copy.writeProperties(again);
    QCOMPARE(again.values(), bag.values());
    QCOMPARE(copy.ScrollStartWait(), 0);
    QCOMPARE(copy.TsugiwaFontMode(), qint16(3));
}

void TestChimeiCtl::settersMarkChanged()
{
    QSignalSpy spy(m_chimei.get(), &ChimeiCtl_DX::propertyChanged);
    m_chimei->setScrollStartWait(200);
    QCOMPARE(spy.size(), 1);
    m_chimei->setTsugiwaBold(true);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("ScrollStartWait"));
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("TsugiwaBold"));
}

void TestChimeiCtl::settersLeaveThePicture_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<ChimeiCall>("setter");
    QTest::addColumn<bool>("drawsDifferently"); // at the next SetChimei
    const auto row = [](const char* name, ChimeiCall setter, bool draws) {
        QTest::newRow(name) << QString::fromLatin1(name) << setter << draws;
    };
    row(
        "ForeColor", [](ChimeiCtl_DX& c) { c.setForeColor(0x0000FF); }, true);
    row(
        "Speed", [](ChimeiCtl_DX& c) { c.setSpeed(1000); }, false);
    row(
        "ScrollStartWait", [](ChimeiCtl_DX& c) { c.setScrollStartWait(0); }, false);
    row(
        "Mode", [](ChimeiCtl_DX& c) { c.setMode(1); }, false);
    row(
        "Appearance", [](ChimeiCtl_DX& c) { c.setAppearance(0); }, false);
    row(
        "FontMode", [](ChimeiCtl_DX& c) { c.setFontMode(1); }, true);
    row(
        "FontBold", [](ChimeiCtl_DX& c) { c.setFontBold(true); }, true);
    row(
        "TsugiwaMode", [](ChimeiCtl_DX& c) { c.setTsugiwaMode(0); }, true);
    row(
        "TsugiwaColor", [](ChimeiCtl_DX& c) { c.setTsugiwaColor(0xFF0000); }, true);
    row(
        "TsugiwaFontMode", [](ChimeiCtl_DX& c) { c.setTsugiwaFontMode(2); }, true);
    row(
        "TsugiwaBold", [](ChimeiCtl_DX& c) { c.setTsugiwaBold(true); }, true);
}

void TestChimeiCtl::settersLeaveThePicture()
{
    // Every setter but BackColor marks the stored state as changed and leaves the name as
    // drawn; the change shows at the next SetChimei.
    QFETCH(QString, property);
    QFETCH(ChimeiCall, setter);
    QFETCH(bool, drawsDifferently);
    m_chimei->setTsugiwaMode(1);
    m_chimei->SetChimei(QStringLiteral("駅前"));
    const QImage strip = m_chimei->stripImage();
    const QImage window = m_chimei->windowImage();
    QSignalSpy spy(m_chimei.get(), &ChimeiCtl_DX::propertyChanged);

    setter(*m_chimei);

    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), property);
    QCOMPARE(m_chimei->stripImage(), strip);
    QCOMPARE(m_chimei->windowImage(), window);
    // The next SetChimei shows the change.
    m_chimei->SetChimei(QStringLiteral("駅前"));
    QCOMPARE(m_chimei->stripImage() != strip, drawsDifferently);
}

void TestChimeiCtl::scrollPositionsAtSpeed200()
{
    m_chimei->setSpeed(200);
    m_chimei->setTsugiwaMode(2);
    m_chimei->SetChimei(QStringLiteral("県立総合運動公園")); // 8 cells + prefix: 540 pixels
    QCOMPARE(m_chimei->stripWidth(), 540);
    QVERIFY(scrollTimer(*m_chimei)->isActive());
    m_host->advance(1);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 431);
    m_host->advance(1);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 429);
    m_host->advance(1);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 427);
    // A display-rate tick runs the steps of every elapsed millisecond.
    m_host->advance(16);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 427 - 2 * 16);
    // The window shows the strip where it stands: the prefix enters first.
    QCOMPARE(m_chimei->windowImage().copy(395, 0, 37, 55),
             m_chimei->stripImage().copy(0, 1, 37, 55));
}

void TestChimeiCtl::scrollPausesBetweenPasses()
{
    m_chimei->setSpeed(200);
    m_chimei->setScrollStartWait(1500);
    m_chimei->SetChimei(QStringLiteral("国立大学附属病院前")); // 9 cells: 486 pixels
    QCOMPARE(m_chimei->stripWidth(), 486);
    int lowest = 432;
    while (!m_chimei->isPausing()) {
        m_host->advance(1);
        m_chimei->tickScroll();
        lowest = std::min(lowest, m_chimei->stripX());
        QVERIFY(m_host->monotonic < 1000);
    }
    QCOMPARE(lowest, -485); // the last position on screen; -487 has left the window
    QCOMPARE(m_chimei->stripX(), 432);
    // The pause is timer time: the timer sleeps through it rather than ticking.
    QVERIFY(scrollTimer(*m_chimei)->interval() >= 1000);
    m_host->advance(1498);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 432);
    m_host->advance(2);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 430);
    QVERIFY(!m_chimei->isPausing());
}

void TestChimeiCtl::scrollStartWaitZero()
{
    m_chimei->setSpeed(200);
    m_chimei->setScrollStartWait(0);
    m_chimei->SetChimei(QStringLiteral("国立大学附属病院前"));
    for (int k = 1; k <= 243; ++k) { // 433 - 2k reaches -53 ... and -487 wraps at step 460
        m_host->advance(1);
        m_chimei->tickScroll();
    }
    QCOMPARE(m_chimei->stripX(), 433 - 2 * 243);
    for (int k = 244; k < 460; ++k) {
        m_host->advance(1);
        m_chimei->tickScroll();
    }
    QCOMPARE(m_chimei->stripX(), -485);
    // The wrapping step and the first step of the next pass in the same millisecond.
    m_host->advance(1);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 430);
}

void TestChimeiCtl::newNameEndsTheScroll()
{
    const QString longName = QStringLiteral("国立大学附属病院前経由");
    m_chimei->setSpeed(200);
    m_chimei->SetChimei(longName);
    m_host->advance(50);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 433 - 2 * 50);

    // A long name starts again from the right edge.
    m_chimei->SetChimei(QStringLiteral("中央図書館前経由新港行"));
    QCOMPARE(m_chimei->stripX(), 432);
    m_host->advance(1);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 431);

    // A short name shows at x 0 and nothing moves any more.
    m_chimei->SetChimei(QStringLiteral("駅前"));
    QCOMPARE(m_chimei->stripX(), 0);
    QVERIFY(!m_chimei->isScrolling());
    QVERIFY(m_chimei->StopScroll());
    QVERIFY(!scrollTimer(*m_chimei)->isActive());
    const QImage shown = m_chimei->windowImage();
    m_host->advance(5000);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->windowImage(), shown);

    // The empty name ends a scroll and leaves the panel empty.
    m_chimei->SetChimei(longName);
    m_host->advance(30);
    m_chimei->tickScroll();
    m_chimei->SetChimei(QString());
    QVERIFY(!m_chimei->isScrolling());
    QVERIFY(!scrollTimer(*m_chimei)->isActive());
    QVERIFY(onlyColours(m_chimei->windowImage(), {kBack}));
}

void TestChimeiCtl::speedChangeMidScroll()
{
    m_chimei->setSpeed(200);
    m_chimei->SetChimei(QStringLiteral("国立大学附属病院前"));
    m_host->advance(1);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 431);
    m_chimei->setSpeed(1000);
    m_host->advance(1);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 425); // 430 - 5
    m_host->advance(1);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 415); // 420 - 5
}

void TestChimeiCtl::speedZeroBecomesOne()
{
    m_chimei->setSpeed(0);
    m_chimei->SetChimei(QStringLiteral("駅前")); // no scroll: Speed stays
    QCOMPARE(m_chimei->Speed(), qint16(0));
    QSignalSpy spy(m_chimei.get(), &ChimeiCtl_DX::propertyChanged);
    m_chimei->SetChimei(QStringLiteral("国立大学附属病院前"));
    QCOMPARE(m_chimei->Speed(), qint16(1));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Speed"));
}

void TestChimeiCtl::longStallRunsABoundedNumberOfSteps()
{
    m_chimei->setSpeed(200);
    m_chimei->SetChimei(QStringLiteral("国立大学附属病院前"));
    m_host->advance(10'000'000);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 433 - 2 * ChimeiCtl_DX::kMaxStepsPerTick);
    // Afterwards the scroll goes on from there at the normal pace.
    m_host->advance(1);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 433 - 2 * (ChimeiCtl_DX::kMaxStepsPerTick + 1));
}

void TestChimeiCtl::timerSleepsUntilThePixelChanges_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("after"); // ms run before looking, waking where the timer says
    QTest::addColumn<int>("sleep");
    QTest::addColumn<bool>("untilChange"); // the sleep ends at the next change, not a frame
    QTest::addColumn<int>("shownAfter");   // x once the sleep is over
    // A 12-cell name, 648 pixels; the offscreen screen refreshes at 60 Hz.
    // Speed 1: 0.005 pixel a step, the first change after 102 steps, then every 200.
    QTest::newRow("speed 1, start") << 1 << 0 << 102 << true << 431;
    QTest::newRow("speed 1, running") << 1 << 102 << 200 << true << 430;
    // Speed 5: a pixel every 40 steps.
    QTest::newRow("speed 5") << 5 << 22 << 40 << true << 430;
    // Faster than a pixel a frame: one frame of the screen, as many steps as it covers.
    // Speed 41 first shows 431 at 4 ms; the next frame is due at 16.67, so a tick at 5
    // sleeps 12 ms. At 17 the strip stands at 432 - 16 × 0.205 = 428.72.
    QTest::newRow("speed 41, one frame") << 41 << 5 << 12 << false << 429;
    // Speed 200 shows 431 at 1 ms, the next frame at 17 shows 433 - 2 × 17.
    QTest::newRow("speed 200, one frame") << 200 << 1 << 16 << false << 399;
    // The pass ends at step 541 (-649 has left the window) and the pause of 1500 ms
    // starts in that millisecond; the next pass shows 430 at 2041.
    QTest::newRow("speed 200, pause") << 200 << 541 << 1500 << true << 430;
}

void TestChimeiCtl::timerSleepsUntilThePixelChanges()
{
    QFETCH(int, speed);
    QFETCH(int, after);
    QFETCH(int, sleep);
    QFETCH(bool, untilChange);
    QFETCH(int, shownAfter);
    m_chimei->setSpeed(qint16(speed));
    m_chimei->setScrollStartWait(1500);
    m_chimei->SetChimei(QStringLiteral("中央図書館前経由新港行"));   // 11 cells …
    m_chimei->SetChimei(QStringLiteral("中央図書館前経由新港行き")); // … 12: 648 pixels
    QCOMPARE(m_chimei->stripWidth(), 648);
    QTimer* timer = scrollTimer(*m_chimei);
    // Run to `after` the way the timer would: wake where it says (never past `after`).
    while (m_host->monotonic < after) {
        m_host->advance(std::min<qint64>(timer->interval(), after - m_host->monotonic));
        m_chimei->tickScroll();
    }
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), sleep);
    // A slow strip sleeps until its pixel changes: a tick before then would show nothing
    // new. A fast one sleeps one frame, and a tick within it would already move it.
    const int shown = m_chimei->stripX();
    if (sleep > 1) {
        m_host->advance(sleep - 1);
        m_chimei->tickScroll();
        QCOMPARE(m_chimei->stripX() == shown, untilChange);
        m_host->advance(1);
    } else {
        m_host->advance(sleep);
    }
    // … and when it is, the strip stands where the step loop has it.
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), shownAfter);
}

void TestChimeiCtl::speedChangeAfterALongSleep()
{
    // At Speed 1 the timer sleeps 200 ms; a faster speed set in between counts from the next
    // step on, the steps up to the change having run at the old one.
    m_chimei->setSpeed(1);
    m_chimei->SetChimei(QStringLiteral("国立大学附属病院前"));
    m_host->advance(150);
    m_chimei->setSpeed(2000);
    // 150 steps at 0.005: shown 431, kept 431.25; then 20 pixels a step.
    QCOMPARE(m_chimei->stripX(), 431);
    // That catch-up showed a frame: the next comes a frame later.
    QCOMPARE(scrollTimer(*m_chimei)->interval(), 17);
    m_host->advance(1);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 421);
}

void TestChimeiCtl::fastFramesMoveEvenlyThoughWakesJitter()
{
    // The event loop wakes a timer up to a millisecond after its time, the clock reads
    // whole milliseconds and a busy machine runs the thread late, so a frame's tick reads
    // its due millisecond or some after it. Every frame less than a period late still
    // shows the step loop's strip at its own place on the 60 Hz grid from the start (the
    // first change at 1 ms, then n × 16.67 to the nearest millisecond): 32 or 34 pixels a
    // frame at Speed 200, through the wraps, instead of 30 in one frame and 36 in the next.
    m_chimei->setSpeed(200);
    m_chimei->setScrollStartWait(0);
    m_chimei->SetChimei(QStringLiteral("中央図書館前経由新港行き"));
    QCOMPARE(m_chimei->stripWidth(), 648);
    const std::vector<int> loop = stepLoopPositions(648, 200, 0, 2000);
    const auto gridPlace = [](int frame) {
        return frame == 0 ? 1 : std::llround(frame * 1000.0 / 60);
    };
    QTimer* timer = scrollTimer(*m_chimei);
    const int lateBy[] = {0, 2, 1, 1, 0, 9, 2, 0, 16};
    int frame = 0;
    for (; frame < 100; ++frame) { // 1.7 s: three passes
        m_host->advance(timer->interval() + lateBy[frame % 9]);
        m_chimei->tickScroll();
        QCOMPARE(m_chimei->stripX(), loop[gridPlace(frame)]);
    }
    // A frame later than a period shows the strip where the loop has it as it comes, and
    // the grid starts again from it.
    m_host->advance(timer->interval() + 20);
    m_chimei->tickScroll();
    const qint64 late = m_host->monotonic;
    QCOMPARE(m_chimei->stripX(), loop[late]);
    m_host->advance(timer->interval());
    m_chimei->tickScroll();
    QCOMPARE(m_host->monotonic, late + 17);
    QCOMPARE(m_chimei->stripX(), loop[late + 17]);
}

void TestChimeiCtl::aFrameHeldUpInItsPaintStartsANewGrid()
{
    // A frame's paint waits until the window system has let go of the last one. Held up
    // for longer than a period, it shows the strip where the loop has it by then, and the
    // next frame comes a period after that, not a millisecond.
    QWidget face;
    face.resize(582, 333);
    m_chimei->setParent(&face);
    const auto unparent = qScopeGuard([this] { m_chimei->setParent(nullptr); });
    face.show();
    QVERIFY(QTest::qWaitForWindowExposed(&face));
    struct HoldUp : QObject
    {
        ScriptedHost* host = nullptr;
        int ms = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                host->advance(std::exchange(ms, 0));
            return false;
        }
    } holdUp;
    holdUp.host = m_host.get();
    m_chimei->installEventFilter(&holdUp);

    m_chimei->setSpeed(200);
    m_chimei->setScrollStartWait(0);
    m_chimei->SetChimei(QStringLiteral("中央図書館前経由新港行き"));
    const std::vector<int> loop = stepLoopPositions(648, 200, 0, 100);
    QTimer* timer = scrollTimer(*m_chimei);
    m_host->advance(timer->interval()); // the first step, at 1 ms
    m_chimei->tickScroll();
    m_host->advance(timer->interval()); // the frame due at 17 ms ...
    holdUp.ms = 20;                     // ... paints at 37
    m_chimei->tickScroll();
    QCOMPARE(m_host->monotonic, qint64(37));
    QCOMPARE(m_chimei->stripX(), loop[37]);
    QCOMPARE(timer->interval(), 17);
    m_host->advance(timer->interval());
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), loop[54]);
}

void TestChimeiCtl::stepsRepaintOnlyTheDisplay()
{
    QWidget face;
    face.resize(582, 333);
    m_chimei->setParent(&face);
    m_chimei->move(109, 18);
    face.show();
    QVERIFY(QTest::qWaitForWindowExposed(&face));

    struct PaintCounter : QObject
    {
        int paints = 0;
        QRect last;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                ++paints;
                last = static_cast<QPaintEvent*>(event)->rect();
            }
            return false;
        }
    } onFace, onDisplay;
    face.installEventFilter(&onFace);
    m_chimei->installEventFilter(&onDisplay);

    m_chimei->setSpeed(1);
    m_chimei->SetChimei(QStringLiteral("国立大学附属病院前"));
    QCoreApplication::processEvents();
    onFace.paints = onDisplay.paints = 0;

    // A tick that leaves the shown pixel where it was paints nothing.
    m_host->advance(50);
    m_chimei->tickScroll();
    QCoreApplication::processEvents();
    QCOMPARE(onDisplay.paints, 0);

    // A step that moves it repaints the display's own rectangle and nothing of the face.
    m_host->advance(52);
    m_chimei->tickScroll();
    QCOMPARE(m_chimei->stripX(), 431);
    QCoreApplication::processEvents();
    QCOMPARE(onDisplay.paints, 1);
    QCOMPARE(onDisplay.last, m_chimei->rect());
    QCOMPARE(onFace.paints, 0);
    m_chimei->setParent(nullptr);
}

void TestChimeiCtl::scrollFollowsTheClockItWasGiven()
{
    // A clock that no scope installs: only the element made with it reads it.
    class OwnClock final : public Clock
    {
    public:
        QDateTime now() const override { return {}; }
        qint64 monotonicMs() const override { return ms; }
        qint64 ms = 0;
    };
    OwnClock clock;
    ChimeiCtl_DX chimei(clock);
    chimei.readProperties(ChimeiCtl_DX::mainWindowProperties());
    chimei.setSpeed(200);
    chimei.SetChimei(QStringLiteral("県立総合運動公園前")); // 9 cells: 486 pixels
    m_host->advance(5); // the clock in use moves on; the element's does not
    chimei.tickScroll();
    QCOMPARE(chimei.stripX(), 432);
    clock.ms += 1;
    chimei.tickScroll();
    QCOMPARE(chimei.stripX(), 431);
    clock.ms += 1;
    chimei.tickScroll();
    QCOMPARE(chimei.stripX(), 429);
}

QTEST_MAIN(TestChimeiCtl)
#include "tst_chimeictl.moc"
