/*
 * Checks the digit display from value to pixels: how a value becomes text, how the text is cut to
 * the cells, which segments a character lights and what the faces paint. A format row sends its
 * value through formatValue() and then shown(), which cuts and pads the text to four cells.
 * Segments travel as a bit mask, bit 0 for a up to bit 6 for g, and are turned into letters for
 * comparison, so the table and the painted picture are judged in the same terms. The tests share
 * no state and can run in any order.
 */
#include "display/DegitFormat.h"
#include "display/SegmentFace.h"
#include "display/SegmentTable.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace DegitFormat;

namespace {

// The row as the examples write it: Keta cells, a middle dot for a cell that shows only
// the unlit "8" (a space, or no character at all on the left).
QString shown(const QString& text, int keta)
{
    QString cells = visibleCells(text, keta);
    // visibleCells() has cut the text to at most keta characters, so the pad count does not go
    // below 0. With keta 4, "230" gets one space in front; the spaces a shift leaves on the right
    // become the same dot as this padding.
    cells.prepend(QString(keta - cells.size(), QLatin1Char(' ')));
    return cells.replace(QLatin1Char(' '), QChar(0x00B7));
}

QString dots(const char* row)
{
    // A dot in a row means an unlit cell, so a decimal point cannot be expected through this
    // helper. Fractions are expected as plain literals in valueText_data().
    return QString::fromUtf8(row).replace(QLatin1Char('.'), QChar(0x00B7));
}

} // namespace

class tst_DegitFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void format_data();
    void format();
    void valueText_data();
    void valueText();
    void sizeClasses_data();
    void sizeClasses();
    void visibleCellsCut();
    void segmentTable_data();
    void segmentTable();
};

void tst_DegitFormat::format_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("expected"); // four cells, '.' = unlit

    const QVariant empty = QString();
    // The examples of the unit's manual.
    QTest::newRow("230") << QVariant(230) << 0 << 0 << 0 << dots(".230");
    // In these rows mode 0 blanks 0, mode 1 turns empty into 0, mode 2 blanks 0 but turns -1 into
    // 0, and mode 3 turns both empty and -1 into 0.
    QTest::newRow("0 mode 0 blank") << QVariant(0) << 0 << 0 << 0 << dots("....");
    QTest::newRow("0 mode 1 lit") << QVariant(0) << 1 << 0 << 0 << dots("...0");
    QTest::newRow("-1 mode 2 zero") << QVariant(-1) << 2 << 0 << 0 << dots("...0");
    QTest::newRow("0 mode 2 blank") << QVariant(0) << 2 << 0 << 0 << dots("....");
    // The zero mode acts before the fill: empty becomes 0, which is then widened to 00.
    QTest::newRow("empty mode 3 fill 2") << empty << 3 << 2 << 0 << dots("..00");
    // The fill comes before the shift: 5 becomes 05, and both digits then move one cell to the
    // left.
    QTest::newRow("5 fill 2 shift 1") << QVariant(5) << 0 << 2 << 1 << dots(".05.");
    QTest::newRow("12345 loses left") << QVariant(12345) << 0 << 0 << 0 << dots("2345");
    QTest::newRow("7 shift 3") << QVariant(7) << 0 << 0 << 3 << dots("7...");

    // Zero handling of each mode on the values it must leave alone.
    QTest::newRow("-1 mode 0 shown") << QVariant(-1) << 0 << 0 << 0 << dots("..-1");
    QTest::newRow("-1 mode 1 shown") << QVariant(-1) << 1 << 0 << 0 << dots("..-1");
    QTest::newRow("empty mode 1 zero") << empty << 1 << 0 << 0 << dots("...0");
    QTest::newRow("empty mode 2 blank") << empty << 2 << 0 << 0 << dots("....");
    QTest::newRow("-1 mode 3 zero") << QVariant(-1) << 3 << 0 << 0 << dots("...0");
    QTest::newRow("0 mode -1 unchanged") << QVariant(0) << -1 << 0 << 0 << dots("...0");
    QTest::newRow("-1 mode -1 unchanged") << QVariant(-1) << -1 << 0 << 0 << dots("..-1");
    // No mode has turned empty into 0 here, so the fill of 2 finds no number to pad.
    QTest::newRow("empty mode -1 blank") << empty << -1 << 2 << 0 << dots("....");
    QTest::newRow("0 mode 7 unchanged") << QVariant(0) << 7 << 0 << 0 << dots("...0");
    // A qint16 in a QVariant has a type id other than int's, so the zero handling must recognise
    // both.
    QTest::newRow("qint16 zero mode 1")
        << QVariant::fromValue<qint16>(0) << 1 << 0 << 0 << dots("...0");
    QTest::newRow("qint16 zero mode 0")
        << QVariant::fromValue<qint16>(0) << 0 << 0 << 0 << dots("....");
    QTest::newRow("invalid is empty") << QVariant() << 3 << 0 << 0 << dots("...0");

    // Texts: a text that reads as a number counts as that number.
    QTest::newRow("text 0 mode 0") << QVariant(QStringLiteral("0")) << 0 << 0 << 0 << dots("....");
    QTest::newRow("text 0.0 mode 0")
        << QVariant(QStringLiteral("0.0")) << 0 << 0 << 0 << dots("....");
    QTest::newRow("text -1 mode 2")
        << QVariant(QStringLiteral("-1")) << 2 << 0 << 0 << dots("...0");
    QTest::newRow("text 007 kept")
        << QVariant(QStringLiteral("007")) << 0 << 0 << 0 << dots(".007");
    // The fill takes the number 7 and pads it afresh to 07, while the row above, without a fill,
    // keeps the zeros of the text.
    QTest::newRow("text 007 fill 2")
        << QVariant(QStringLiteral("007")) << 0 << 2 << 0 << dots("..07");
    QTest::newRow("text AB") << QVariant(QStringLiteral("AB")) << 0 << 0 << 0 << dots("..AB");
    QTest::newRow("text AB never filled")
        << QVariant(QStringLiteral("AB")) << 1 << 3 << 1 << dots(".AB.");
    // A space is neither empty nor a number, so mode 3 does not make it 0 and the fill leaves it
    // alone.
    QTest::newRow("one space blank")
        << QVariant(QStringLiteral(" ")) << 3 << 2 << 0 << dots("....");

    // Zero fill: rounded to a whole number, minus sign ahead of the digits.
    QTest::newRow("-5 fill 3") << QVariant(-5) << 0 << 3 << 0 << dots("-005");
    QTest::newRow("7 fill 4") << QVariant(7) << 0 << 4 << 0 << dots("0007");
    QTest::newRow("2.5 fill 2 rounds up") << QVariant(2.5) << 0 << 2 << 0 << dots("..03");
    QTest::newRow("-2.5 fill 3 rounds away") << QVariant(-2.5) << 0 << 3 << 0 << dots("-003");
    // A fill of 1 has nothing to pad here but still rounds 2.4 to 2.
    QTest::newRow("2.4 fill 1") << QVariant(2.4) << 0 << 1 << 0 << dots("...2");
    // -0.4 rounds to zero, and its minus sign must go with the fraction.
    QTest::newRow("-0.4 fill 2 no sign") << QVariant(-0.4) << -1 << 2 << 0 << dots("..00");
    QTest::newRow("fill shorter than number") << QVariant(230) << 0 << 2 << 0 << dots(".230");
    QTest::newRow("negative fill is none") << QVariant(5) << 0 << -2 << 0 << dots("...5");
    QTest::newRow("double 9.0 as 9") << QVariant(9.0) << 0 << 0 << 0 << dots("...9");
    // The digit moves past the leftmost of the four cells and is cut off, leaving no lit cell.
    QTest::newRow("shift beyond cells") << QVariant(5) << 0 << 0 << 4 << dots("....");
    QTest::newRow("negative shift none") << QVariant(5) << 0 << 0 << -1 << dots("...5");
}

void tst_DegitFormat::format()
{
    QFETCH(QVariant, value);
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    QFETCH(QString, expected);
    // The columns are int but are narrowed here, so the numbers in a row must lie within -32768 to
    // 32767.
    const QString text = formatValue(value, qint16(zeroMode), qint16(fillZero), qint16(shift));
    QCOMPARE(shown(text, 4), expected);
}

void tst_DegitFormat::valueText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("int") << QVariant(-230) << QStringLiteral("-230");
    // The lowest qint16: its magnitude, 32768, does not fit the type, so it cannot be negated in
    // 16 bits.
    QTest::newRow("qint16") << QVariant::fromValue<qint16>(-32768) << QStringLiteral("-32768");
    QTest::newRow("whole double") << QVariant(9.0) << QStringLiteral("9");
    QTest::newRow("fraction") << QVariant(0.5) << QStringLiteral("0.5");
    // The double sum is 0.30000000000000004 at seventeen digits; at fifteen it is 0.3.
    QTest::newRow("fifteen digits") << QVariant(0.1 + 0.2) << QStringLiteral("0.3");
    QTest::newRow("negative zero") << QVariant(-0.0) << QStringLiteral("0");
    QTest::newRow("text kept") << QVariant(QStringLiteral(" 12")) << QStringLiteral(" 12");
}

void tst_DegitFormat::valueText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    // The namespace must be spelled out: inside this class the plain name finds the test method of
    // the same name, in spite of the using directive.
    QCOMPARE(DegitFormat::valueText(value), expected);
}

void tst_DegitFormat::sizeClasses_data()
{
    QTest::addColumn<int>("degitSize");
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("facePoints");
    QTest::newRow("0") << 0 << 13 << 20 << 18;
    QTest::newRow("1") << 1 << 17 << 26 << 24;
    QTest::newRow("2 fare cells") << 2 << 19 << 29 << 27;
    QTest::newRow("3") << 3 << 11 << 15 << 14;
    // 4 and -1 lie just outside the classes on either side, and both must give the measures of
    // class 0.
    QTest::newRow("4 is 0") << 4 << 13 << 20 << 18;
    QTest::newRow("-1 is 0") << -1 << 13 << 20 << 18;
}

void tst_DegitFormat::sizeClasses()
{
    QFETCH(int, degitSize);
    const SizeClass size = sizeClass(qint16(degitSize));
    QTEST(size.cellWidth, "cellWidth");
    QTEST(size.height, "height");
    QTEST(size.facePoints, "facePoints");
}

void tst_DegitFormat::visibleCellsCut()
{
    QCOMPARE(visibleCells(QStringLiteral("12345"), 4), QStringLiteral("2345"));
    QCOMPARE(visibleCells(QStringLiteral("12"), 4), QStringLiteral("12"));
    QCOMPARE(visibleCells(QStringLiteral("12"), 0), QString());
    // QString::right() returns the whole text for a negative count, so a cut built on it alone
    // would fail here.
    QCOMPARE(visibleCells(QStringLiteral("12"), -3), QString());
}

namespace {

// Segments by their letters, "abcdefg" for all seven.
quint8 segmentsNamed(const char* letters)
{
    quint8 mask = 0;
    // Each letter sets the bit at its distance from 'a': "bc" gives 2 | 4 = 6. A character below
    // 'a' would make the shift count negative, which is undefined.
    for (const char* c = letters; *c; ++c)
        mask |= quint8(1u << (*c - 'a'));
    return mask;
}

// Reads the bits from a upwards, so equal masks give equal strings: 6 gives "bc" and 0 gives an
// empty string.
QString namesOf(quint8 mask)
{
    QString letters;
    for (int i = 0; i < SegmentTable::SegmentCount; ++i) {
        if (mask & (1u << i))
            letters += QLatin1Char(char('a' + i));
    }
    return letters;
}

// Draws c in one fare cell of the face and reads back which segments came out lit,
// judged at the centre of each segment.
QString segmentsDrawn(QChar c, SegmentFace::Style style)
{
    const DegitFormat::SizeClass size = DegitFormat::sizeClass(2);
    const SegmentFace face(style, size.cellWidth, size.height, true);
    QImage image(size.cellWidth, size.height, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The block ends the painter's life before the pixels are read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        face.paint(painter, QPointF(0, 0), SegmentTable::litSegments(c), QColor(Qt::red));
    }
    quint8 lit = 0;
    for (int i = 0; i < SegmentTable::SegmentCount; ++i) {
        QPointF centre;
        // The centre is the mean of the corner points, so a segment needs at least one point, or
        // the division below is by zero.
        for (const QPointF& p : face.segment(i))
            centre += p;
        centre /= face.segment(i).size();
        // Dropping the fraction picks the pixel that holds the point: 9.5 lies in pixel 9, which
        // spans 9 to 10.
        const QColor pixel = image.pixelColor(int(centre.x()), int(centre.y()));
        // A fully lit pixel has red 255 and the background 0. Asking for more than 160 keeps a
        // faint edge from counting as lit, yet accepts a centre pixel that is not fully covered.
        if (pixel.red() > 160)
            lit |= quint8(1u << i);
    }
    return namesOf(lit);
}

} // namespace

void tst_DegitFormat::segmentTable_data()
{
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QString>("segments"); // lit, by letter: a top, b upper right ... g middle
    const auto row = [](const char* tag, QChar c, const char* lit) {
        // The letters go through the mask and back, so a row may name them in any order and still
        // match namesOf().
        QTest::newRow(tag) << c << namesOf(segmentsNamed(lit));
    };
    row("0", QChar('0'), "abcdef");
    row("1", QChar('1'), "bc");
    row("2", QChar('2'), "abdeg");
    row("3", QChar('3'), "abcdg");
    row("4", QChar('4'), "bcfg");
    row("5", QChar('5'), "acdfg");
    row("6", QChar('6'), "acdefg");
    row("7", QChar('7'), "abc");
    row("8", QChar('8'), "abcdefg");
    row("9", QChar('9'), "abcdfg");
    row("minus", QChar('-'), "g");
    row("full-width 3", QChar(0xFF13), "abcdg");
    row("space", QChar(' '), "");
    row("A", QChar('A'), "abcefg");
    row("a as A", QChar('a'), "abcefg");
    row("b", QChar('b'), "cdefg");
    // Case matters for some letters: A and a light the same segments, but C and c, or H and h, do
    // not.
    row("C upper", QChar('C'), "adef");
    row("c lower", QChar('c'), "deg");
    row("H upper", QChar('H'), "bcefg");
    row("h lower", QChar('h'), "cefg");
    // A character without a shape must leave the cell dark rather than show a substitute.
    row("unknown M", QChar('M'), "");
    row("unknown kana", QChar(0x30A2), "");
}

void tst_DegitFormat::segmentTable()
{
    QFETCH(QChar, character);
    QFETCH(QString, segments);
    // This comes first because segmentsDrawn() paints from the same table: once the mask is
    // proven, a later mismatch points to the drawing.
    QCOMPARE(namesOf(SegmentTable::litSegments(character)), segments);
    // What each face draws, read back from its pixels.
    for (const SegmentFace::Style style :
         {SegmentFace::Style::Classic, SegmentFace::Style::Bold, SegmentFace::Style::Thin})
        QCOMPARE(segmentsDrawn(character, style), segments);
}

// Painting shapes into a QImage works without a GUI application; a test that draws text here would
// need one.
QTEST_GUILESS_MAIN(tst_DegitFormat)
#include "tst_degitformat.moc"
