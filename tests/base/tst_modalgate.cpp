// Gates on the modal sections: each one installed hears of every section, whichever gate
// was made first, is closed while any section is open, and says so when the last closes.

#include "base/ModalGate.h"

#include <QTest>

#include <optional>

class tst_ModalGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyGateHearsOfEverySection();
};

void tst_ModalGate::everyGateHearsOfEverySection()
{
    ModalGate first;
    ModalGate second;
    int firstOpened = 0;
    int secondOpened = 0;
    first.onOpened = [&] { ++firstOpened; };
    second.onOpened = [&] { ++secondOpened; };
    QVERIFY(!first.closed() && !second.closed());
    {
        const ModalSection box;
        QVERIFY(first.closed() && second.closed());
        {
            const ModalSection waitInsideIt;
            QVERIFY(first.closed() && second.closed());
        }
        // Still inside the box.
        QVERIFY(first.closed() && second.closed());
        QCOMPARE(firstOpened + secondOpened, 0);
    }
    QVERIFY(!first.closed() && !second.closed());
    QCOMPARE(firstOpened, 1);
    QCOMPARE(secondOpened, 1);
}

QTEST_GUILESS_MAIN(tst_ModalGate)
#include "tst_modalgate.moc"
