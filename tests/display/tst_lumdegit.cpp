/*
 * Exercises a numeric display element made of seven-segment cells, from its property setters to
 * the pixels it finally shows. Most tests set three unmistakable colours, change settings, then
 * sample the element's picture at the centre of each segment and compare the resulting bit mask
 * with the segment table. Reading that picture is itself a step: drawing is put off until the
 * picture is read or painted, so the place of a read among the setter calls matters. Other tests
 * save and load the element through a property bag, answer its settings dialog from a scripted
 * host, and send it mouse events.
 */
#include "display/DegitFormat.h"
#include "display/Lum_Degit.h"
#include "display/PropertyBag.h"
#include "display/SegmentFace.h"
#include "display/SegmentTable.h"

#include "tests/support/ScriptedHost.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

// A number setting of the element: its setter and its getter.
struct DegitNumber
{
    // Member pointers let one test body run against several properties; the pair must belong to
    // the same property, as the getter is used to check what the setter stored.
    void (Lum_Degit::*set)(qint16);
    qint16 (Lum_Degit::*get)() const;
};
// One call on the element.
using DegitCall = std::function<void(Lum_Degit&)>;
// QFETCH and addColumn carry values by metatype, so both types are declared to Qt here, at global
// scope, where the macro has to stand.
Q_DECLARE_METATYPE(DegitNumber)
Q_DECLARE_METATYPE(DegitCall)

namespace {

// Colours that cannot be mistaken for one another (0x00BBGGRR).
constexpr qint32 Black = 0x000000;
// Colours hold blue in the high byte, so 0xFF0000 is pure blue, not the red it would be as
// 0xRRGGBB.
constexpr qint32 Blue = 0xFF0000; // unlit segments
constexpr qint32 Red = 0x0000FF;  // lit segments
constexpr qint32 GreenColour = 0x00FF00;

// Each of these setters makes the element redraw, so a call placed after other settings also
// brings those settings into the picture.
void useTestColours(Lum_Degit& degit)
{
    degit.setBackColor(Black);
    degit.setBaseForeColor(Blue);
    degit.setDegitForeColor(Red);
}

// Lit, Unlit and Back match the colours set by useTestColours; with other colours in the element
// these names no longer describe the parts of the picture.
enum class Ink
{
    Back,
    Unlit,
    Lit,
    Green,
    Other
};

// The gap between the limits 160 and 96 keeps blended pixels out of the pure classes. Half red on
// black, about (128, 0, 0), is neither Lit nor Back and comes out as Other, as does white.
Ink inkOf(const QColor& c)
{
    if (c.red() > 160 && c.blue() < 96 && c.green() < 96)
        return Ink::Lit;
    if (c.blue() > 160 && c.red() < 96 && c.green() < 96)
        return Ink::Unlit;
    if (c.green() > 160 && c.red() < 96 && c.blue() < 96)
        return Ink::Green;
    if (c.red() < 16 && c.green() < 16 && c.blue() < 16)
        return Ink::Back;
    return Ink::Other;
}

// The mean of the corner points, which lies inside any convex outline. The polygon must have at
// least one point, as the sum is divided by its size.
QPointF centreOf(const QPolygonF& polygon)
{
    QPointF sum;
    for (const QPointF& p : polygon)
        sum += p;
    return sum / polygon.size();
}

// The segments of the cell whose left edge is at cellX that show ink, judged at the centre
// of each segment of the element's face (glyph tops stand at y = -1).
quint8 segmentsShowing(const Lum_Degit& degit, int cellX, Ink ink)
{
    // The face is rebuilt from the element's own style, size and boldness, so the sampled points
    // follow whatever the test has set. Bit i of the result stands for segment i, the same layout
    // as the constants and litSegments() in SegmentTable.
    const DegitFormat::SizeClass size = DegitFormat::sizeClass(degit.DegitSize());
    const SegmentFace face(SegmentFace::styleOf(degit.DegitStyle()), size.cellWidth, size.height,
                           degit.DegitBold());
    // Asking for the image also carries out a redraw that is still due.
    const QImage& image = degit.backingImage();
    quint8 mask = 0;
    for (int i = 0; i < SegmentTable::SegmentCount; ++i) {
        const QPointF c = centreOf(face.segment(i)) + QPointF(cellX, -1);
        // Rounds down rather than toward zero, so a point slightly left of or above the image does
        // not slip onto its first column or row. The cell has to lie within the image for the
        // samples to mean anything.
        const QPoint pixel(int(std::floor(c.x())), int(std::floor(c.y())));
        if (inkOf(image.pixelColor(pixel)) == ink)
            mask |= quint8(1u << i);
    }
    return mask;
}

// Counts only pixels of the pure colour; blended edge pixels are Other and do not add to the
// result.
int countInk(const QImage& image, Ink ink)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += inkOf(image.pixelColor(x, y)) == ink;
    }
    return n;
}

// QRect's bottom() and right() are the last row and column inside the rectangle, hence the
// inclusive loops. The area must lie within the image.
bool hasInk(const QImage& image, const QRect& area, Ink ink)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (inkOf(image.pixelColor(x, y)) == ink)
                return true;
        }
    }
    return false;
}

} // namespace

// Every test builds its own element, so none depends on the order of the slots. A slot ending in
// _data supplies the rows for the slot of the same name without that ending.
class tst_LumDegit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newElement();
    void setterCorrections_data();
    void setterCorrections();
    void ketaLeavesShiftAndFillZero();
    void faces_data();
    void faces();
    void cellPitch_data();
    void cellPitch();
    void rightAlignedToSurfaceWidth();
    void resetDegitKeepsSettings();
    void redrawRules();
    void drawnOnlyWhenWanted();
    void whichSettersRedraw_data();
    void whichSettersRedraw();
    void showSetDlg_data();
    void showSetDlg();
    void propertyBagRoundTrip();
    void storedValueKeepsItsKind_data();
    void storedValueKeepsItsKind();
    void readPropertiesTakesValuesAsTheyAre();
    void storedKetaBeyondTheSurface();
    void doubleClickEmits();
};

void tst_LumDegit::newElement()
{
    Lum_Degit degit;
    QCOMPARE(degit.UserSet(), true);
    // Decimal forms of 0x00BBGGRR values: 9868950 is 0x969696, 7525112 is 0x72D2F8 (red 248, green
    // 210, blue 114) and 8421504 is 0x808080.
    QCOMPARE(degit.BaseForeColor(), 9868950);
    QCOMPARE(degit.DegitForeColor(), 7525112);
    QCOMPARE(degit.BackColor(), 8421504);
    QCOMPARE(degit.Keta(), qint16(4));
    QCOMPARE(degit.Value(), QVariant::fromValue<qint16>(0));
    QCOMPARE(degit.CharExtra(), 0);
    QCOMPARE(degit.DegitBold(), true);
    QCOMPARE(degit.hwnd(), &degit);
    // Four cells of 13 × 20 pixels, from the default Keta of 4 and the default size class.
    QCOMPARE(degit.size(), QSize(52, 20));
    // Nothing is drawn before the first redraw: a plain BackColor rectangle.
    QImage plain(degit.backingImage().size(), QImage::Format_RGB32);
    plain.fill(QColor(0x80, 0x80, 0x80));
    // Both images are brought to one format so that the comparison is about pixels, not storage.
    QCOMPARE(degit.backingImage().convertToFormat(QImage::Format_RGB32), plain);
}

// Rows pair an input with the value the setter should keep. Keta outside 1 to 15 becomes 4 and
// DegitSize outside 0 to 3 becomes 0. With the default Keta of 4, Shift is held to 0 to 3 and
// FillZero to at most 4. ZeroMode above 3 falls back to 0, while -1 stays.
void tst_LumDegit::setterCorrections_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<DegitNumber>("number");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QSize>("size"); // of the element afterwards; 200 × 50 when kept

    const DegitNumber keta{&Lum_Degit::setKeta, &Lum_Degit::Keta};
    const DegitNumber degitSize{&Lum_Degit::setDegitSize, &Lum_Degit::DegitSize};
    const DegitNumber shift{&Lum_Degit::setShift, &Lum_Degit::Shift};
    const DegitNumber fillZero{&Lum_Degit::setFillZero, &Lum_Degit::FillZero};
    const DegitNumber zeroMode{&Lum_Degit::setZeroMode, &Lum_Degit::ZeroMode};
    const DegitNumber degitStyle{&Lum_Degit::setDegitStyle, &Lum_Degit::DegitStyle};
    const QSize four(52, 20);
    // The size the test gives the element beforehand; it survives settings that do not determine
    // the surface.
    const QSize kept(200, 50);
    QTest::newRow("Keta 0 -> 4") << "Keta" << keta << 0 << 4 << four;
    QTest::newRow("Keta 16 -> 4") << "Keta" << keta << 16 << 4 << four;
    QTest::newRow("Keta -3 -> 4") << "Keta" << keta << -3 << 4 << four;
    QTest::newRow("Keta 15 kept") << "Keta" << keta << 15 << 15 << QSize(15 * 13, 20);
    QTest::newRow("Keta 1 kept") << "Keta" << keta << 1 << 1 << QSize(13, 20);
    // Sizes are Keta times the cell width by the cell height: here 4 × 19 = 76 by 29, then 4 × 17
    // = 68 by 26 and 4 × 11 = 44 by 15.
    QTest::newRow("DegitSize 2") << "DegitSize" << degitSize << 2 << 2 << QSize(76, 29);
    QTest::newRow("DegitSize 1") << "DegitSize" << degitSize << 1 << 1 << QSize(68, 26);
    QTest::newRow("DegitSize 3") << "DegitSize" << degitSize << 3 << 3 << QSize(44, 15);
    QTest::newRow("DegitSize 4 -> 0") << "DegitSize" << degitSize << 4 << 0 << four;
    QTest::newRow("DegitSize -1 -> 0") << "DegitSize" << degitSize << -1 << 0 << four;
    QTest::newRow("Shift 9 -> 3") << "Shift" << shift << 9 << 3 << kept;
    QTest::newRow("Shift -2 -> 0") << "Shift" << shift << -2 << 0 << kept;
    QTest::newRow("Shift 3 kept") << "Shift" << shift << 3 << 3 << kept;
    QTest::newRow("FillZero 6 -> 4") << "FillZero" << fillZero << 6 << 4 << kept;
    QTest::newRow("FillZero 4 kept") << "FillZero" << fillZero << 4 << 4 << kept;
    QTest::newRow("ZeroMode 5 -> 0") << "ZeroMode" << zeroMode << 5 << 0 << kept;
    QTest::newRow("ZeroMode 4 -> 0") << "ZeroMode" << zeroMode << 4 << 0 << kept;
    QTest::newRow("ZeroMode 3 kept") << "ZeroMode" << zeroMode << 3 << 3 << kept;
    QTest::newRow("ZeroMode -1 kept") << "ZeroMode" << zeroMode << -1 << -1 << kept;
    QTest::newRow("DegitStyle 7 unchecked") << "DegitStyle" << degitStyle << 7 << 7 << kept;
}

void tst_LumDegit::setterCorrections()
{
    QFETCH(QString, property);
    QFETCH(DegitNumber, number);
    QFETCH(int, input);
    QFETCH(int, stored);
    QFETCH(QSize, size);

    Lum_Degit degit;
    degit.resize(200, 50); // a resize must come from Keta or DegitSize only
    QSignalSpy changed(&degit, &Lum_Degit::propertyChanged);
    (degit.*number.set)(qint16(input));
    QCOMPARE(int((degit.*number.get)()), stored);
    QCOMPARE(degit.size(), size);
    // One call gives one signal, even when the input was corrected or the element resized along
    // with it.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), property);
}

void tst_LumDegit::ketaLeavesShiftAndFillZero()
{
    // Shift and FillZero are limited by the Keta of the moment they are set, never again.
    Lum_Degit degit;
    // Keta has to grow first: eight digits allow a Shift of up to 7 and a FillZero of up to 8, so
    // 6 and 7 are stored uncorrected.
    degit.setKeta(8);
    degit.setShift(6);
    degit.setFillZero(7);
    degit.setKeta(2);
    QCOMPARE(degit.Shift(), qint16(6));
    QCOMPARE(degit.FillZero(), qint16(7));
    degit.setKeta(0); // corrected to 4
    degit.setDegitSize(2);
    QCOMPARE(degit.Shift(), qint16(6));
    QCOMPARE(degit.FillZero(), qint16(7));
    // Setting them again applies the new limits.
    degit.setShift(6);
    degit.setFillZero(7);
    // With Keta back at 4, Shift 6 is cut to Keta - 1 = 3 and FillZero 7 to Keta = 4.
    QCOMPARE(degit.Shift(), qint16(3));
    QCOMPARE(degit.FillZero(), qint16(4));
}

// Three faces in four sizes give twelve rows.
void tst_LumDegit::faces_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("degitSize");
    for (int style = 0; style <= 2; ++style) {
        for (int size = 0; size <= 3; ++size) {
            QTest::addRow("face %d size %d", style, size) << style << size;
        }
    }
}

void tst_LumDegit::faces()
{
    // "8", a space, a character without a form (it takes a cell, lights nothing), the
    // minus sign and "1", each in its own cell.
    QFETCH(int, style);
    QFETCH(int, degitSize);
    Lum_Degit degit;
    degit.setDegitStyle(qint16(style));
    degit.setDegitSize(qint16(degitSize));
    useTestColours(degit);
    // Five cells for the five characters of the text, so each character's cell index equals its
    // position in the string.
    degit.setKeta(5);
    degit.setValue(QStringLiteral("8 M-1"));

    using namespace SegmentTable;
    const int pitch = DegitFormat::sizeClass(qint16(degitSize)).cellWidth;
    // One mask per character. Both the space and "M" are 0, which separates "takes a cell" from
    // "lights something": if "M" were dropped, the minus sign would move out of cell 3.
    const quint8 expected[5] = {All, 0, 0, G, B | C};
    for (int cell = 0; cell < 5; ++cell) {
        const quint8 lit = segmentsShowing(degit, cell * pitch, Ink::Lit);
        // Checking the complement as well shows that the dark segments are drawn in the unlit
        // colour: for the minus sign, G is lit and the other six are unlit.
        const quint8 unlit = segmentsShowing(degit, cell * pitch, Ink::Unlit);
        QCOMPARE(int(lit), int(expected[cell]));
        QCOMPARE(int(unlit), int(All & ~expected[cell]));
    }
}

void tst_LumDegit::cellPitch_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("degitSize");
    QTest::newRow("fare cells") << 1 << 2;
    QTest::newRow("classic size 0") << 0 << 0;
    QTest::newRow("thin size 3") << 2 << 3;
}

void tst_LumDegit::cellPitch()
{
    QFETCH(int, style);
    QFETCH(int, degitSize);
    Lum_Degit degit;
    degit.setDegitStyle(qint16(style));
    degit.setDegitSize(qint16(degitSize));
    useTestColours(degit);
    // Puts an eight in every cell, so that whole cells can be compared pixel by pixel.
    degit.ResetDegit(true);

    const DegitFormat::SizeClass size = DegitFormat::sizeClass(qint16(degitSize));
    const QImage& image = degit.backingImage();
    QCOMPARE(image.size(), QSize(4 * size.cellWidth, size.height));
    const QImage first = image.copy(0, 0, size.cellWidth, size.height);
    // Guards the comparison below, which four blank cells would pass too.
    QVERIFY(hasInk(first, first.rect(), Ink::Lit));
    QVERIFY(!hasInk(first, first.rect(), Ink::Unlit)); // all seven are lit
    for (int cell = 1; cell < 4; ++cell) {
        // Every cell is the same picture, exactly one cell width further right.
        QCOMPARE(image.copy(cell * size.cellWidth, 0, size.cellWidth, size.height), first);
    }
}

void tst_LumDegit::rightAlignedToSurfaceWidth()
{
    // A window's layout may give the element another width; the value still ends at the
    // right edge, one cell width per character.
    Lum_Degit degit;
    useTestColours(degit);
    // Wider than the 52 pixels of four cells, so alignment to the left and to the right give
    // different positions.
    degit.resize(60, 20);
    degit.setValue(1);
    using namespace SegmentTable;
    // The value's last cell starts at 60 - 13 = 47. The row of unlit eights, by contrast, is found
    // from x = 0, and nothing is lit at 39, where the last cell would start on a 52-pixel surface.
    QCOMPARE(int(segmentsShowing(degit, 60 - 13, Ink::Lit)), int(B | C));
    QCOMPARE(int(segmentsShowing(degit, 0, Ink::Unlit)), int(All));
    QCOMPARE(int(segmentsShowing(degit, 39, Ink::Lit)), 0);
}

void tst_LumDegit::resetDegitKeepsSettings()
{
    Lum_Degit degit;
    // Keta comes before FillZero and Shift, since their setters limit them by the Keta of that
    // moment.
    degit.setKeta(3);
    useTestColours(degit);
    degit.setZeroMode(2);
    degit.setFillZero(2);
    degit.setShift(1);

    degit.ResetDegit(true);
    // The row of eights replaces the value itself, as text with one "8" per digit.
    QCOMPARE(degit.Value(), QVariant(QStringLiteral("888")));
    QCOMPARE(degit.ZeroMode(), qint16(2));
    QCOMPARE(degit.FillZero(), qint16(2));
    QCOMPARE(degit.Shift(), qint16(1));
    // All three cells are lit although Shift is 1: the eights are not moved left as a formatted
    // value would be.
    for (int cell = 0; cell < 3; ++cell)
        QCOMPARE(int(segmentsShowing(degit, cell * 13, Ink::Lit)), int(SegmentTable::All));

    degit.ResetDegit(false);
    // Resetting to off leaves an empty text, not the number 0, and the unlit segments stay visible
    // in each cell.
    QCOMPARE(degit.Value(), QVariant(QString()));
    QCOMPARE(degit.Shift(), qint16(1));
    QCOMPARE(countInk(degit.backingImage(), Ink::Lit), 0);
    for (int cell = 0; cell < 3; ++cell)
        QCOMPARE(int(segmentsShowing(degit, cell * 13, Ink::Unlit)), int(SegmentTable::All));
}

// A run of changes before the picture is wanted draws it once, in its last state: the
// start sets size, colours, style and value cell by cell before the first frame.
void tst_LumDegit::drawnOnlyWhenWanted()
{
    Lum_Degit degit;
    degit.setDegitSize(2);
    useTestColours(degit);
    degit.setDegitStyle(1);
    degit.setValue(1234);
    // Four kinds of setter have run, yet nothing has been rendered; the read on the next line
    // causes the first render.
    QCOMPARE(degit.backingRenders(), 0);
    // A deep copy, so that later drawing in the element cannot alter the picture kept for
    // comparison.
    const QImage shown = degit.backingImage().copy();
    QCOMPARE(degit.backingRenders(), 1);

    Lum_Degit direct;
    direct.setDegitSize(2);
    useTestColours(direct);
    direct.setDegitStyle(1);
    direct.setValue(1234);
    QCOMPARE(direct.backingImage(), shown);

    // Painting draws what is due, and a paint with nothing new draws nothing.
    degit.setValue(5678);
    // Showing the window may already paint the new value before repaint() does. Whichever comes
    // first renders it and the other adds nothing, so the count goes from 1 to 2 either way.
    degit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&degit));
    degit.repaint();
    QCOMPARE(degit.backingRenders(), 2);
    QVERIFY(degit.backingImage() != shown);
    degit.repaint();
    QCOMPARE(degit.backingRenders(), 2);
}

void tst_LumDegit::redrawRules()
{
    Lum_Degit degit;
    useTestColours(degit);
    degit.setValue(0); // ZeroMode 0: blank
    const QImage blank = degit.backingImage().copy();
    QCOMPARE(countInk(blank, Ink::Lit), 0);

    // Formatting settings change nothing on screen until the next redraw.
    degit.setZeroMode(1);
    // Three digits with leading zeros, moved one cell left: the value 0 should become "000 " in
    // the four cells.
    degit.setFillZero(3);
    degit.setShift(1);
    QCOMPARE(degit.backingImage(), blank);
    // The same value as before, yet setting it is enough to bring the three new settings into the
    // picture.
    degit.setValue(0);
    const auto zero = int(SegmentTable::litSegments(QLatin1Char('0')));
    for (int cell = 0; cell < 3; ++cell) // "000 "
        QCOMPARE(int(segmentsShowing(degit, cell * 13, Ink::Lit)), zero);
    QCOMPARE(int(segmentsShowing(degit, 39, Ink::Lit)), 0);

    // Colours redraw at once.
    degit.setDegitForeColor(GreenColour);
    // No red may be left anywhere: the lit segments change colour together and keep their shape.
    QCOMPARE(countInk(degit.backingImage(), Ink::Lit), 0);
    QCOMPARE(int(segmentsShowing(degit, 0, Ink::Green)), zero);
    degit.setBackColor(0xFFFFFF);
    // The corner pixel belongs to no segment, so it shows the background colour alone.
    QCOMPARE(degit.backingImage().pixelColor(0, 0), QColor(255, 255, 255));
}

void tst_LumDegit::whichSettersRedraw_data()
{
    QTest::addColumn<DegitCall>("setter");
    QTest::addColumn<bool>("redraws");
    // Each setter is given the value the element already has, so only the redraw itself
    // can change the picture.
    const auto row = [](const char* tag, DegitCall setter, bool redraws) {
        // The lambda arrives here already converted to DegitCall, the exact type the column was
        // declared with; a bare lambda would not fit the column.
        QTest::newRow(tag) << setter << redraws;
    };
    row(
        "BaseForeColor", [](Lum_Degit& d) { d.setBaseForeColor(Blue); }, true);
    row(
        "DegitForeColor", [](Lum_Degit& d) { d.setDegitForeColor(Red); }, true);
    row(
        "BackColor", [](Lum_Degit& d) { d.setBackColor(Black); }, true);
    row(
        "Keta", [](Lum_Degit& d) { d.setKeta(4); }, true);
    row(
        "DegitSize", [](Lum_Degit& d) { d.setDegitSize(0); }, true);
    row(
        "DegitStyle", [](Lum_Degit& d) { d.setDegitStyle(0); }, true);
    row(
        "Value", [](Lum_Degit& d) { d.setValue(0); }, true);
    row(
        "FillZero", [](Lum_Degit& d) { d.setFillZero(0); }, false);
    // 1 rather than the default 0, because the test has set ZeroMode to 1 by the time this setter
    // runs.
    row(
        "ZeroMode", [](Lum_Degit& d) { d.setZeroMode(1); }, false);
    row(
        "Shift", [](Lum_Degit& d) { d.setShift(0); }, false);
    row(
        "UserSet", [](Lum_Degit& d) { d.setUserSet(true); }, false);
}

void tst_LumDegit::whichSettersRedraw()
{
    QFETCH(DegitCall, setter);
    QFETCH(bool, redraws);
    Lum_Degit degit;
    useTestColours(degit);
    // The order sets a trap: the value is taken in while zeros are blank, and only then is
    // ZeroMode changed, leaving a picture that is out of step with the settings.
    degit.setValue(0);    // ZeroMode 0: nothing lit
    degit.setZeroMode(1); // would light the 0, once the element redraws
    // This first read comes after the ZeroMode change and must still show a blank. A postponed
    // drawing therefore has to use the settings in force when the redraw was asked for, not those
    // at the time of the read.
    QCOMPARE(countInk(degit.backingImage(), Ink::Lit), 0);

    setter(degit);

    const auto zero = int(SegmentTable::litSegments(QLatin1Char('0')));
    // The last of the four cells starts at 3 × 13 = 39. It shows the 0 only if the setter redrew
    // with ZeroMode 1.
    QCOMPARE(int(segmentsShowing(degit, 39, Ink::Lit)), redraws ? zero : 0);
}

// The result is passed back to the caller but does not decide whether the numbers are applied, so
// both rows expect the same outcome.
void tst_LumDegit::showSetDlg_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("confirmed") << 1;
    QTest::newRow("cancelled still applies") << 0;
}

void tst_LumDegit::showSetDlg()
{
    QFETCH(int, result);
    ScriptedHost host;
    // Shift 9 is beyond the four cells: the answer is taken as it comes.
    host.digitAnswers.enqueue({result, 1, 9, 3});

    Lum_Degit degit;
    useTestColours(degit);
    degit.setZeroMode(2);
    degit.setShift(1);
    degit.setFillZero(2);
    degit.setValue(5);
    // Created after the setters, whose own signals would otherwise be counted.
    QSignalSpy changed(&degit, &Lum_Degit::propertyChanged);

    QCOMPARE(degit.ShowSetDlg(), result);
    QCOMPARE(host.digitCalls.size(), 1);
    // The dialog is opened with the element's current numbers, before the answer replaces them.
    QCOMPARE(host.digitCalls[0].keta, qint16(4));
    QCOMPARE(host.digitCalls[0].zeroMode, qint16(2));
    QCOMPARE(host.digitCalls[0].shift, qint16(1));
    QCOMPARE(host.digitCalls[0].fillZero, qint16(2));

    // The answer holds the result, ZeroMode, Shift and FillZero in that order. Shift 9 would have
    // been cut to 3 by setShift(), and no change is signalled.
    QCOMPARE(degit.ZeroMode(), qint16(1));
    QCOMPARE(degit.Shift(), qint16(9));
    QCOMPARE(degit.FillZero(), qint16(3));
    QCOMPARE(changed.count(), 0);
    // Redrawn with the new numbers: "005" moved nine cells to the left is off the row.
    QCOMPARE(countInk(degit.backingImage(), Ink::Lit), 0);

    // The same answer with a Shift of 1: the value 5 is filled up to "005" and moved one cell
    // left, into the cells at 0, 13 and 26, leaving the one at 39 dark.
    host.digitAnswers.enqueue({result, 1, 1, 3});
    degit.ShowSetDlg();
    const auto zero = int(SegmentTable::litSegments(QLatin1Char('0')));
    QCOMPARE(int(segmentsShowing(degit, 0, Ink::Lit)), zero); // "005 "
    QCOMPARE(int(segmentsShowing(degit, 13, Ink::Lit)), zero);
    QCOMPARE(int(segmentsShowing(degit, 26, Ink::Lit)),
             int(SegmentTable::litSegments(QLatin1Char('5'))));
    QCOMPARE(int(segmentsShowing(degit, 39, Ink::Lit)), 0);
}

void tst_LumDegit::propertyBagRoundTrip()
{
    Lum_Degit degit;
    degit.setKeta(6);
    degit.setDegitSize(2);
    degit.setDegitStyle(1);
    degit.setValue(QStringLiteral("123"));
    degit.setBackColor(0x404040);
    degit.setShift(2);
    // Set and back to the default: not written.
    degit.setDegitForeColor(0x123456);
    degit.setDegitForeColor(Lum_Degit::DefaultDegitForeColor);

    PropertyBag bag;
    degit.writeProperties(bag);
    // The names are listed alphabetically, the key order of a QVariantMap. Colours and numbers
    // left at their defaults, and DegitForeColor after its return, do not appear.
    QCOMPARE(bag.values().keys(),
             (QStringList{"BackColor", "DegitSize", "DegitStyle", "Keta", "Shift", "Value"}));
    QCOMPARE(bag.read("Value", {}), QVariant(QStringLiteral("123")));

    Lum_Degit loaded;
    // Watching starts before the load, so that a signal sent while reading would be caught.
    QSignalSpy changed(&loaded, &Lum_Degit::propertyChanged);
    loaded.readProperties(bag);
    QCOMPARE(loaded.Keta(), qint16(6));
    QCOMPARE(loaded.DegitSize(), qint16(2));
    QCOMPARE(loaded.DegitStyle(), qint16(1));
    QCOMPARE(loaded.Shift(), qint16(2));
    QCOMPARE(loaded.BackColor(), 0x404040);
    QCOMPARE(loaded.DegitForeColor(), Lum_Degit::DefaultDegitForeColor);
    QCOMPARE(loaded.Value(), QVariant(QStringLiteral("123")));
    QCOMPARE(changed.count(), 0); // loading is no change of the stored state

    PropertyBag again;
    loaded.writeProperties(again);
    // Saving what was loaded gives the same bag, so repeated saving and loading does not drift.
    QCOMPARE(again.values(), bag.values());

    // A new element writes nothing; the value 0 as any number type is the default.
    PropertyBag none;
    Lum_Degit fresh;
    // Stores an int, while a new element holds a qint16; the default is recognised by its numeric
    // value, not its type.
    fresh.setValue(0);
    fresh.writeProperties(none);
    QVERIFY(none.values().isEmpty());
}

// Only a number equal to 0 counts as the default. A text such as "0" or an empty one must be
// written, or it would come back as a number.
void tst_LumDegit::storedValueKeepsItsKind_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("shown"); // at ZeroMode -1, which shows every value unchanged
    QTest::newRow("number 0 is the default") << QVariant(0) << false << QStringLiteral("0");
    QTest::newRow("number 0.0 is the default") << QVariant(0.0) << false << QStringLiteral("0");
    QTest::newRow("number 230") << QVariant(230) << true << QStringLiteral("230");
    // Texts that only read as the default number are texts all the same.
    QTest::newRow("text 00") << QVariant(QStringLiteral("00")) << true << QStringLiteral("00");
    QTest::newRow("text space 0") << QVariant(QStringLiteral(" 0")) << true << QStringLiteral(" 0");
    QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << true << QStringLiteral("0");
    QTest::newRow("empty text") << QVariant(QString()) << true << QString();
    QTest::newRow("text AB") << QVariant(QStringLiteral("AB")) << true << QStringLiteral("AB");
}

void tst_LumDegit::storedValueKeepsItsKind()
{
    QFETCH(QVariant, value);
    QFETCH(bool, written);
    QFETCH(QString, shown);

    Lum_Degit degit;
    degit.setValue(value);
    PropertyBag bag;
    degit.writeProperties(bag);
    QCOMPARE(bag.contains(QStringLiteral("Value")), written);

    Lum_Degit loaded;
    QSignalSpy changed(&loaded, &Lum_Degit::propertyChanged);
    loaded.readProperties(bag);
    if (written) {
        // Numbers of different types can compare equal as QVariants, so the type is checked
        // separately.
        QCOMPARE(loaded.Value().metaType(), value.metaType());
        QCOMPARE(loaded.Value(), value);
    }
    // Also covers the values that were not written: there the element's own default is formatted,
    // and 0.0 shows as "0" just like 0.
    const QString text = DegitFormat::formatValue(loaded.Value(), -1, 0, 0);
    QCOMPARE(text, shown);
}

// Loading bypasses the limits of the setters: Keta 20 would have become 4, and ZeroMode 7 and
// DegitSize 5 would each have become 0.
void tst_LumDegit::readPropertiesTakesValuesAsTheyAre()
{
    PropertyBag bag(QVariantMap{{"Keta", 20},
                                {"Shift", 9},
                                {"ZeroMode", 7},
                                {"DegitSize", 5},
                                {"UserSet", false},
                                {"BackColor", 0x00FF00}});
    Lum_Degit degit;
    degit.resize(76, 29);
    degit.readProperties(bag);
    QCOMPARE(degit.Keta(), qint16(20));
    QCOMPARE(degit.Shift(), qint16(9));
    QCOMPARE(degit.ZeroMode(), qint16(7));
    QCOMPARE(degit.DegitSize(), qint16(5));
    QCOMPARE(degit.UserSet(), false);
    QCOMPARE(degit.size(), QSize(76, 29)); // the window's layout decides the size
    // Not drawn: a plain rectangle of the loaded BackColor.
    const QImage& image = degit.backingImage();
    QCOMPARE(image.pixelColor(0, 0), QColor(0, 255, 0));
    // A second point, near the far edge of the 76 × 29 surface, shows that the background fills
    // more than the corner.
    QCOMPARE(image.pixelColor(70, 20), QColor(0, 255, 0));
    QCOMPARE(countInk(image, Ink::Unlit), 0);
}

void tst_LumDegit::storedKetaBeyondTheSurface()
{
    // A stored element may carry a digit count far beyond its surface: the value still
    // ends at the right edge and the row of eights fills what is visible.
    Lum_Degit degit;
    // A count this large can only get in by loading, as setKeta() would turn it into 4. The
    // surface stays 52 × 20, which shows four cells.
    degit.readProperties(PropertyBag(QVariantMap{{"Keta", 30000}}));
    useTestColours(degit);
    degit.setValue(QStringLiteral("-5"));
    using namespace SegmentTable;
    QCOMPARE(int(segmentsShowing(degit, 0, Ink::Unlit)), int(All));
    // "-5" takes the last two visible cells: the minus sign at 52 - 26 = 26 and the 5 at 39.
    QCOMPARE(int(segmentsShowing(degit, 26, Ink::Lit)), int(G));
    QCOMPARE(int(segmentsShowing(degit, 39, Ink::Lit)), int(litSegments(QLatin1Char('5'))));
}

namespace {

// Qt hands a mouse press that a child widget ignores on to its parent, so this count reveals
// presses the element lets through.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

void tst_LumDegit::doubleClickEmits()
{
    PressCounter window;
    window.resize(100, 40);
    // The window is the parent and deletes the element, hence the plain new.
    auto* degit = new Lum_Degit(&window);
    degit->move(10, 10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy spy(degit, &Lum_Degit::DblClick);
    QTest::mouseDClick(degit, Qt::LeftButton, {}, QPoint(5, 5));
    // One double click consists of several mouse events but gives a single signal; the plain click
    // afterwards adds none.
    QCOMPARE(spy.count(), 1);
    QTest::mouseClick(degit, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(spy.count(), 1);
    // Presses on the element stay with it; the window only sees its own background.
    QCOMPARE(window.presses, 0);
    // The element covers x 10 to 61 and y 10 to 29, so this point is bare window. The press that
    // arrives shows that the counter works and that the 0 above means something.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(90, 35));
    QCOMPARE(window.presses, 1);
}

// Supplies main() with the QApplication that widgets need. The moc include has to follow because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_LumDegit)
#include "tst_lumdegit.moc"
