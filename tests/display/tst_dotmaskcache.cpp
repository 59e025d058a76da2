// The glyphs of the dot cell: every double-byte character keeps all of its ink inside the
// 18 × 18 cell in both faces, regular and bold, and the characters where a cut or a filled-in
// glyph shows at once (descenders, the underscore, rings, dense kanji) look right.
#include "base/Cp932.h"
#include "display/DotMaskCache.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

int inkOf(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ink += (line[x] & 0xFFFFFFu) == 0;
    }
    return ink;
}

// True when some ink lies on the canvas's outermost rows or columns: then the canvas itself
// may have cut the glyph, and the comparison would prove nothing.
bool touchesTheEdge(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    for (int i = 0; i < std::max(w, h); ++i) {
        for (const QPoint p : {QPoint(i, 0), QPoint(i, h - 1), QPoint(0, i), QPoint(w - 1, i)}) {
            if (p.x() < w && p.y() < h && (image.pixel(p) & 0xFFFFFFu) == 0)
                return true;
        }
    }
    return false;
}

struct Extent
{
    int left = 19, right = -1, top = 19, bottom = -1;
};

Extent extentOf(const DotMask& mask)
{
    Extent e;
    for (int j = 0; j < DotMask::kSamples; ++j)
        for (int i = 0; i < DotMask::kSamples; ++i)
            if (mask.dot(i, j)) {
                e.left = std::min(e.left, i);
                e.right = std::max(e.right, i);
                e.top = std::min(e.top, j);
                e.bottom = std::max(e.bottom, j);
            }
    return e;
}

QByteArray bytesOf(const QString& text)
{
    return Cp932::encodeLossy(text);
}

} // namespace

class TestDotMaskCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyDoubleByteCharacterKeepsItsInk_data();
    void everyDoubleByteCharacterKeepsItsInk();
    void descendersReachBelowTheLine_data();
    void descendersReachBelowTheLine();
    void boldAddsOneColumnAndKeepsDenseKanjiOpen_data();
    void boldAddsOneColumnAndKeepsDenseKanjiOpen();
    void smallHaSitsLowerInsideTheCell();
};

void TestDotMaskCache::everyDoubleByteCharacterKeepsItsInk_data()
{
    QTest::addColumn<DotFace>("face");
    QTest::addColumn<bool>("bold");
    QTest::newRow("Gothic") << DotFace::Gothic << false;
    QTest::newRow("Gothic bold") << DotFace::Gothic << true;
    QTest::newRow("Mincho") << DotFace::Mincho << false;
    QTest::newRow("Mincho bold") << DotFace::Mincho << true;
}

void TestDotMaskCache::everyDoubleByteCharacterKeepsItsInk()
{
    QFETCH(DotFace, face);
    QFETCH(bool, bold);
    DotMaskCache cache;
    QElapsedTimer clock;
    clock.start();
    const QSize cell(DotMaskCache::kScratchSize, DotMaskCache::kScratchSize);
    int characters = 0;
    QStringList cut;
    // Every lead and trail byte of a double-byte character; codes that name no character
    // (decoded as U+FFFD) are left out. The user-defined rows are included: the faces draw
    // their missing-glyph box there, and that box must fit too.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (Cp932::charBytes(static_cast<unsigned char>(lead)) != 2)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            QByteArray bytes;
            bytes.append(char(lead)).append(char(trail));
            const QString text = Cp932::decode(bytes);
            if (text.contains(QChar(0xFFFD)))
                continue;
            ++characters;
            // The same glyph uncut, with room all round, against the dots the cell shows.
            const DotGlyph glyph = cache.renderGlyph(text, face, bold, DotGlyphSize::Cell);
            QVERIFY2(!touchesTheEdge(glyph.canvas), qPrintable(text));
            const int ink = inkOf(glyph.canvas);
            const int dots =
                DotMaskCache::sample(glyph.canvas.copy(QRect(glyph.cell, cell))).count();
            if (dots != ink)
                cut << QStringLiteral("%1 (%2 %3 of %4)")
                           .arg(text, QString::number((lead << 8) | trail, 16))
                           .arg(dots)
                           .arg(ink);
        }
    }
    qInfo("%d characters in %lld ms, %d cut", characters, qint64(clock.elapsed()), int(cut.size()));
    QVERIFY(characters > 9000);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.mid(0, 40).join(u' ')));
}

void TestDotMaskCache::descendersReachBelowTheLine_data()
{
    QTest::addColumn<DotFace>("face");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("baseline"); // a character of the same script without descender
    for (const auto& [faceName, face] :
         {std::pair{"Gothic", DotFace::Gothic}, std::pair{"Mincho", DotFace::Mincho}}) {
        for (const char* c : {"ｇ", "ｊ", "ｐ", "ｙ"})
            QTest::addRow("%s %s", faceName, c) << face << QString::fromUtf8(c) << u"ｉ"_qs;
        QTest::addRow("%s half-width gj", faceName) << face << u"gj"_qs << u"ai"_qs;
    }
}

void TestDotMaskCache::descendersReachBelowTheLine()
{
    // "ｊ" must not read as "ｉ": its tail shows below the line the others stand on.
    QFETCH(DotFace, face);
    QFETCH(QString, text);
    QFETCH(QString, baseline);
    DotMaskCache cache;
    for (bool bold : {false, true}) {
        const Extent tail = extentOf(cache.mask(bytesOf(text), face, bold, DotGlyphSize::Cell));
        const Extent line = extentOf(cache.mask(bytesOf(baseline), face, bold, DotGlyphSize::Cell));
        QVERIFY2(tail.bottom >= line.bottom + 2,
                 qPrintable(QStringLiteral("%1 %2").arg(tail.bottom).arg(line.bottom)));
        QVERIFY(tail.bottom <= 17);
    }
    // The underscore lies on the cell's bottom rows and is drawn, not lost.
    const DotMask underscore = cache.mask(bytesOf(u"＿"_qs), face, false, DotGlyphSize::Cell);
    QVERIFY(underscore.count() >= 12);
    QVERIFY(extentOf(underscore).bottom >= 15);
}

void TestDotMaskCache::boldAddsOneColumnAndKeepsDenseKanjiOpen_data()
{
    QTest::addColumn<DotFace>("face");
    QTest::addColumn<QString>("text");
    for (const auto& [faceName, face] :
         {std::pair{"Gothic", DotFace::Gothic}, std::pair{"Mincho", DotFace::Mincho}})
        for (const char* c : {"書", "館", "湖", "崎", "駅", "プ", "①"})
            QTest::addRow("%s %s", faceName, c) << face << QString::fromUtf8(c);
}

void TestDotMaskCache::boldAddsOneColumnAndKeepsDenseKanjiOpen()
{
    // Bold is the glyph drawn once more one dot to the right: it never adds a row, so the
    // horizontal strokes of a dense kanji stay apart instead of filling in.
    QFETCH(DotFace, face);
    QFETCH(QString, text);
    DotMaskCache cache;
    const DotMask regular = cache.mask(bytesOf(text), face, false, DotGlyphSize::Cell);
    const DotMask bold = cache.mask(bytesOf(text), face, true, DotGlyphSize::Cell);
    const Extent r = extentOf(regular);
    const Extent b = extentOf(bold);
    QVERIFY(b.right <= 17 && b.bottom <= 17);
    QCOMPARE(b.bottom - b.top, r.bottom - r.top);
    QVERIFY(b.right - b.left <= r.right - r.left + 1);
    QVERIFY(bold.count() >= regular.count());
    // Rows and columns of the bold glyph that are empty inside its extent: the gaps between
    // strokes. An emboldened outline closes them; an overstrike keeps every row's gaps.
    int emptyRows = 0;
    int regularEmptyRows = 0;
    for (int j = b.top; j <= b.bottom; ++j)
        emptyRows += bold.rows[j] == 0;
    for (int j = r.top; j <= r.bottom; ++j)
        regularEmptyRows += regular.rows[j] == 0;
    QCOMPARE(emptyRows, regularEmptyRows);
    const int area = (b.right - b.left + 1) * (b.bottom - b.top + 1);
    QVERIFY2(bold.count() * 100 <= area * 75,
             qPrintable(QStringLiteral("%1 of %2").arg(bold.count()).arg(area)));
}

void TestDotMaskCache::smallHaSitsLowerInsideTheCell()
{
    // The cell shows what mask() keeps, and the small "は" of the prefix loses nothing.
    DotMaskCache cache;
    for (DotFace face : {DotFace::Gothic, DotFace::Mincho}) {
        for (bool bold : {false, true}) {
            const QString ha = u"は"_qs;
            const DotGlyph glyph = cache.renderGlyph(ha, face, bold, DotGlyphSize::Small);
            const DotMask small = cache.mask(bytesOf(ha), face, bold, DotGlyphSize::Small);
            const DotMask full = cache.mask(bytesOf(ha), face, bold, DotGlyphSize::Cell);
            QCOMPARE(small.count(), inkOf(glyph.canvas));
            const Extent s = extentOf(small);
            const Extent f = extentOf(full);
            QVERIFY(s.top >= 4 + f.top - 1);
            QVERIFY(s.bottom - s.top < f.bottom - f.top);
            QVERIFY(s.bottom <= 17);
        }
    }
}

QTEST_MAIN(TestDotMaskCache)
#include "tst_dotmaskcache.moc"
