// The Japanese faces the unit names are missing, and so are all their stand-ins: the stop
// name is drawn with whatever face the system falls back to, still as crisp dots of the
// two colours and nothing between them.

#include "display/ChimeiCtl_DX.h"
#include "display/JapaneseFaces.h"

#include "tests/support/ScriptedHost.h"

#include <QFont>
#include <QFontInfo>
#include <QTest>

class TestFaceFallback : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void stopNameInAFallbackFace_data();
    void stopNameInAFallbackFace();
};

namespace {

constexpr qint32 Back = 0x404040; // 0x00BBGGRR
constexpr qint32 Fore = 0x80C0FF;

QRgb rgbOf(qint32 bgr)
{
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

void TestFaceFallback::initTestCase()
{
    // The program's substitutions first (install() runs once), then every one of them
    // replaced by a face that no system has.
    JapaneseFaces::install();
    for (const QString& face : {JapaneseFaces::gothic(), JapaneseFaces::mincho(),
                                JapaneseFaces::pGothic(), QStringLiteral("ＭＳ Ｐ明朝")}) {
        QFont::removeSubstitutions(face);
        QFont::insertSubstitution(face, QStringLiteral("No Such Face Anywhere"));
    }
    // The face now resolved is the system's general fallback, not one the program chose.
    const QString resolved = QFontInfo(QFont(JapaneseFaces::gothic())).family();
    QVERIFY2(resolved != JapaneseFaces::gothic() && !resolved.startsWith(QStringLiteral("IPA")),
             qPrintable(resolved));
}

void TestFaceFallback::stopNameInAFallbackFace_data()
{
    QTest::addColumn<qint16>("fontMode");
    QTest::addColumn<bool>("bold");
    // 0 Gothic, 2 Mincho (the element's face choices).
    QTest::newRow("gothic") << qint16(0) << false;
    QTest::newRow("gothic bold") << qint16(0) << true;
    QTest::newRow("mincho") << qint16(2) << false;
}

void TestFaceFallback::stopNameInAFallbackFace()
{
    QFETCH(qint16, fontMode);
    QFETCH(bool, bold);
    ScriptedHost host;
    ChimeiCtl_DX chimei;
    chimei.readProperties(ChimeiCtl_DX::mainWindowProperties());
    chimei.setBackColor(Back);
    chimei.setForeColor(Fore);
    chimei.setFontMode(fontMode);
    chimei.setFontBold(bold);
    chimei.SetChimei(QStringLiteral("市役所前"));

    const QImage strip = chimei.stripImage();
    QVERIFY(!strip.isNull());
    int lit = 0;
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            const QRgb p = strip.pixel(x, y);
            QVERIFY2(p == rgbOf(Back) || p == rgbOf(Fore),
                     qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(p, 0, 16)));
            lit += p == rgbOf(Fore);
        }
    }
    // Four characters' worth of dots: a face was found and drew them.
    QVERIFY2(lit > 4 * 40, qPrintable(QString::number(lit)));
}

QTEST_MAIN(TestFaceFallback)
#include "tst_facefallback.moc"
