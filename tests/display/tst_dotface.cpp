/*
 * Checks how a stop name's CP932 bytes are cut into two-byte cells, which face each cell is drawn
 * in, and which characters are swapped before drawing. Each data-driven test takes its rows from
 * the function of the same name ending in _data, which Qt Test runs first. The tests share no
 * state and compare only enums, strings and bytes, so no glyph is rendered.
 */
#include "base/Cp932.h"
#include "display/ChimeiLayout.h"
#include "display/DotFace.h"

#include <QTest>

class TestDotFace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faceByFontMode_data();
    void faceByFontMode();
    void prefixFaces_data();
    void prefixFaces();
    void substitutions_data();
    void substitutions();
    void cellsOfAName();
};

void TestDotFace::faceByFontMode_data()
{
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("mincho");

    // The trailing notes give CP932 codes, because the face is chosen from the encoded bytes. The
    // samples sit on the range edges: 82 4F and 82 9A end the full-width digits and letters, and
    // 88 9F starts the kanji.
    const QString fullA = QStringLiteral("Ａ");     // 82 60
    const QString halfAB = QStringLiteral("AB");    // 41
    const QString kanji = QStringLiteral("亜");     // 88 9F, the first kanji
    const QString kana = QStringLiteral("ン");      // 83 93
    const QString halfKana = QStringLiteral("ｱｲ");  // B1
    const QString zero = QStringLiteral("０");      // 82 4F
    const QString lastLatin = QStringLiteral("ｚ"); // 82 9A
    const QString hiragana = QStringLiteral("ぁ");  // 82 9F, just past the letters

    QTest::newRow("0 kanji") << 0 << kanji << false;
    QTest::newRow("0 kana") << 0 << kana << false;
    QTest::newRow("1 half-width") << 1 << halfAB << true;
    QTest::newRow("1 kanji") << 1 << kanji << true;
    QTest::newRow("2 full-width letter") << 2 << fullA << true;
    QTest::newRow("2 kana") << 2 << kana << true;
    QTest::newRow("2 first kanji") << 2 << kanji << false;
    // The bytes of "AB" read as one number, 0x4142, fall below 0x889F just as kana do, yet the
    // pair must stay Gothic. Comparing with the first kanji code is therefore not enough;
    // half-width cells need their own test.
    QTest::newRow("2 half-width letters") << 2 << halfAB << false;
    QTest::newRow("2 half-width kana") << 2 << halfKana << false;
    QTest::newRow("3 kana") << 3 << kana << false;
    QTest::newRow("3 first kanji") << 3 << kanji << true;
    QTest::newRow("3 half-width letters") << 3 << halfAB << true;
    QTest::newRow("4 full-width letter") << 4 << fullA << false;
    QTest::newRow("4 full-width zero") << 4 << zero << false;
    QTest::newRow("4 last full-width letter") << 4 << lastLatin << false;
    QTest::newRow("4 hiragana after the letters") << 4 << hiragana << true;
    QTest::newRow("4 half-width letters") << 4 << halfAB << true;
    QTest::newRow("4 kanji") << 4 << kanji << true;
    // Values outside 0 to 4 are accepted and give Gothic, on both sides of the range.
    QTest::newRow("5 falls back to Gothic") << 5 << kanji << false;
    QTest::newRow("-1 falls back to Gothic") << -1 << fullA << false;
}

void TestDotFace::faceByFontMode()
{
    QFETCH(int, fontMode);
    QFETCH(QString, cell);
    QFETCH(bool, mincho);
    const DotFace face = dotFaceForCell(qint16(fontMode), Cp932::encodeLossy(cell));
    QCOMPARE(face, mincho ? DotFace::Mincho : DotFace::Gothic);
    QCOMPARE(dotFaceFamily(face),
             mincho ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("ＭＳ ゴシック"));
}

void TestDotFace::prefixFaces_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("tsugi"); // 0 Gothic, 1 Mincho, -1 keeps the current face
    QTest::addColumn<int>("ha");
    // Modes 1 and 3 give the two prefix parts different faces, so mixing up the two functions
    // fails there.
    QTest::newRow("0 both Gothic") << 0 << 0 << 0;
    QTest::newRow("1 only ha Mincho") << 1 << 0 << 1;
    QTest::newRow("2 both Mincho") << 2 << 1 << 1;
    QTest::newRow("3 only ha Gothic") << 3 << 1 << 0;
    QTest::newRow("4 keeps the face") << 4 << -1 << -1;
}

void TestDotFace::prefixFaces()
{
    QFETCH(int, mode);
    QFETCH(int, tsugi);
    QFETCH(int, ha);
    // An empty optional becomes -1, which keeps "no change of face" distinct from Gothic's 0.
    auto code = [](std::optional<DotFace> f) { return f ? (*f == DotFace::Mincho ? 1 : 0) : -1; };
    QCOMPARE(code(tsugiwaFaceForTsugi(qint16(mode))), tsugi);
    QCOMPARE(code(tsugiwaFaceForHa(qint16(mode))), ha);
}

void TestDotFace::substitutions_data()
{
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("drawn");
    // Vertical strokes become horizontal ones and the vertical arrows make a quarter turn
    // anticlockwise. The "←" row shows that a character which is itself a replacement stays as it
    // is.
    QTest::newRow("丨") << QStringLiteral("丨") << QStringLiteral("ー");
    QTest::newRow("｜") << QStringLiteral("｜") << QStringLiteral("－");
    QTest::newRow("↓") << QStringLiteral("↓") << QStringLiteral("→");
    QTest::newRow("↑") << QStringLiteral("↑") << QStringLiteral("←");
    QTest::newRow("other") << QStringLiteral("←") << QStringLiteral("←");
    QTest::newRow("half-width pair") << QStringLiteral("|A") << QStringLiteral("|A");
}

void TestDotFace::substitutions()
{
    QFETCH(QString, found);
    QFETCH(QString, drawn);
    QCOMPARE(ChimeiCell::substitute(found), drawn);
    // The byte form used while drawing names agrees with the text form.
    QCOMPARE(ChimeiCell::substitute(Cp932::encodeLossy(found)), Cp932::encodeLossy(drawn));
}

void TestDotFace::cellsOfAName()
{
    const QByteArray bytes = Cp932::encodeLossy(QStringLiteral("駅AB前C"));
    // Three full cells and a lone "C": 2 + 2 + 2 + 1 bytes.
    QCOMPARE(bytes.size(), 7);
    QCOMPARE(ChimeiCell::cell(bytes, 1), Cp932::encodeLossy(QStringLiteral("駅")));
    QCOMPARE(ChimeiCell::cell(bytes, 2), QByteArray("AB"));
    QCOMPARE(ChimeiCell::cell(bytes, 3), Cp932::encodeLossy(QStringLiteral("前")));
    QCOMPARE(ChimeiCell::cell(bytes, 4), QByteArray("C"));
    // Cells count from 1, so both 0 and the number past the last cell give an empty array.
    QVERIFY(ChimeiCell::cell(bytes, 5).isEmpty());
    QVERIFY(ChimeiCell::cell(bytes, 0).isEmpty());
    // A half-width character ahead of a full-width one splits it across two cells.
    const QByteArray split = Cp932::encodeLossy(QStringLiteral("A駅"));
    // The three bytes split as 2 + 1: cell 1 holds "A" and the lead byte of "駅", cell 2 only its
    // trail byte. Neither is valid text, hence the comparison of raw bytes.
    QCOMPARE(ChimeiCell::cell(split, 1), split.left(2));
    QCOMPARE(ChimeiCell::cell(split, 2), split.mid(2));
}

QTEST_GUILESS_MAIN(TestDotFace)
#include "tst_dotface.moc"
