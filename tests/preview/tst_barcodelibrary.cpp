#include "base/RuntimeLibrary.h"
#include "preview/BarcodeLibrary.h"
#include "preview/BarcodeSymbol.h"

#include <QTest>

// The preview library opens libzint when it draws its first barcode. This program links
// the preview library as the unit does, so zint is not in the process until then.
class TestBarcodeLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openedOnFirstBarcode();
};

void TestBarcodeLibrary::openedOnFirstBarcode()
{
    const QString zint = BarcodeLibrary::zint().soname();
    QVERIFY(!RuntimeLibrary::isLoaded(zint));

    // The real library codes the data: 12 digits of ITF are 6 pairs of bars.
    QString error;
    const std::optional<BarcodeSymbol> symbol =
        BarcodeSymbol::encode(TicketPlugin::Symbology::Itf, QStringLiteral("123456789012"), &error);
    QVERIFY2(symbol, qPrintable(error));
    QVERIFY(RuntimeLibrary::isLoaded(zint));
    QVERIFY(symbol->isLinear());
    QVERIFY(symbol->modules().width() > 6 * 14);
    // Data it cannot code still gives zint's own reason.
    QVERIFY(!BarcodeSymbol::encode(TicketPlugin::Symbology::Itf, QStringLiteral("-5"), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestBarcodeLibrary)
#include "tst_barcodelibrary.moc"
