#include "companion/Companion.h"
#include "companion/QtHost.h"
#include "companion/QtWaits.h"
#include "support/ScriptedHost.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

// The desktop's waits, which block the caller for their time while timers (and so repaints
// and animations) keep running, and its dialogs.
class TestQtHost : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waitRunsTimersAndBlocksForItsTime();
    void waitUntilEndsWhenDone();
    void waitUntilGivesUpAtTimeout();
    void scopedHostIsInstalledAndRestored();
    void dateDialogFillsTheRecord();
    void colourDialog_data();
    void colourDialog();
};

void TestQtHost::waitRunsTimersAndBlocksForItsTime()
{
    QtWaits waits;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(2);
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start();
    QElapsedTimer elapsed;
    elapsed.start();
    waits.wait(40);
    QVERIFY(elapsed.elapsed() >= 39);
    QVERIFY(ticks >= 3);
}

void TestQtHost::waitUntilEndsWhenDone()
{
    QtWaits waits;
    bool done = false;
    QTimer::singleShot(10, this, [&] { done = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(waits.waitUntil([&] { return done; }, 5000, 1));
    QVERIFY(elapsed.elapsed() < 2000);
}

void TestQtHost::waitUntilGivesUpAtTimeout()
{
    QtWaits waits;
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!waits.waitUntil([] { return false; }, 20, 1));
    QVERIFY(elapsed.elapsed() >= 19);
}

void TestQtHost::scopedHostIsInstalledAndRestored()
{
    Host* before = &Host::current();
    Clock* clockBefore = &Clock::current();
    Waits* waitsBefore = &Waits::current();
    {
        ScriptedHost scripted;
        QCOMPARE(&Host::current(), static_cast<Host*>(&scripted));
        QCOMPARE(&Clock::current(), static_cast<Clock*>(&scripted));
        QCOMPARE(&Waits::current(), static_cast<Waits*>(&scripted));
        {
            ScriptedHost inner;
            QCOMPARE(&Clock::current(), static_cast<Clock*>(&inner));
        }
        QCOMPARE(&Clock::current(), static_cast<Clock*>(&scripted));
    }
    QCOMPARE(&Host::current(), before);
    QCOMPARE(&Clock::current(), clockBefore);
    QCOMPARE(&Waits::current(), waitsBefore);
}

void TestQtHost::dateDialogFillsTheRecord()
{
    ScriptedHost scripted;
    scripted.dateAnswers.enqueue(QDate(2008, 1, 11)); // a Friday
    scripted.dateAnswers.enqueue(QDate());            // cancelled
    DlgDate date;
    QCOMPARE(Call_dlg111(nullptr, date), 1);
    QCOMPARE(date.wYear, qint16(2008));
    QCOMPARE(date.wMonth, qint16(1));
    QCOMPARE(date.wDay, qint16(11));
    QCOMPARE(date.wDayOfWeek, qint16(5));
    DlgDate untouched;
    QCOMPARE(Call_dlg111(nullptr, untouched), 0);
    QCOMPARE(untouched.wYear, qint16(0));
}

void TestQtHost::colourDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestQtHost::colourDialog()
{
    // The real dialog: the user edits a custom colour and picks a colour, then closes it.
    QFETCH(bool, accept);
    QtHost host;
    Host::CustomColors custom{};
    custom[0] = 0x112233;
    custom[16] = 0x445566;
    qint32 colour = 0x0000FF; // red as 0x00BBGGRR
    bool sawDialog = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        sawDialog = true;
        QCOMPARE(QColorDialog::customColor(0), QColor(0x33, 0x22, 0x11));
        QColorDialog::setCustomColor(0, QColor(0, 0xFF, 0));
        dialog->setCurrentColor(QColor(0, 0, 0xFF));
        accept ? dialog->accept() : dialog->reject();
    });
    QCOMPARE(host.colorDialog(nullptr, colour, custom), accept);
    QVERIFY(sawDialog);
    QCOMPARE(colour, accept ? 0xFF0000 : 0x0000FF);
    QCOMPARE(custom[0], accept ? 0x00FF00 : 0x112233);
    QCOMPARE(custom[16], 0x445566); // beyond the dialog's 16
}

QTEST_MAIN(TestQtHost)
#include "tst_qthost.moc"
