/*
 * Checks how the host, clock and waits in use are swapped and restored, and how the date and
 * colour dialogs hand back their results. Most tests put a ScriptedHost on the stack: it takes all
 * three places while it lives, answers from queues and moves time by hand. The colour test uses
 * the real QtHost instead and drives Qt's own dialog from a timer.
 */
#include "companion/Companion.h"
#include "companion/QtHost.h"
#include "support/ScriptedHost.h"

#include <QApplication>
#include <QColorDialog>
#include <QTest>
#include <QTimer>

// The seams' installation, and the desktop's dialogs.
class TestQtHost : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scopedHostIsInstalledAndRestored();
    void defaultsFollowTheSeamsInUse();
    void dateDialogFillsTheRecord();
    void colourDialog_data();
    void colourDialog();
};

void TestQtHost::scopedHostIsInstalledAndRestored()
{
    // Addresses are compared, because the very same objects must be back in use at the end.
    Host* before = &Host::current();
    Clock* clockBefore = &Clock::current();
    Waits* waitsBefore = &Waits::current();
    {
        ScriptedHost scripted;
        QCOMPARE(&Host::current(), static_cast<Host*>(&scripted));
        QCOMPARE(&Clock::current(), static_cast<Clock*>(&scripted));
        QCOMPARE(&Waits::current(), static_cast<Waits*>(&scripted));
        {
            // Scopes nest like a stack: the inner host hands back to the outer one, not to the
            // defaults, so hosts must be destroyed in reverse order of their creation.
            ScriptedHost inner;
            QCOMPARE(&Clock::current(), static_cast<Clock*>(&inner));
        }
        QCOMPARE(&Clock::current(), static_cast<Clock*>(&scripted));
    }
    QCOMPARE(&Host::current(), before);
    QCOMPARE(&Clock::current(), clockBefore);
    QCOMPARE(&Waits::current(), waitsBefore);
}

void TestQtHost::defaultsFollowTheSeamsInUse()
{
    // What a class takes by default: taken before a test installs its clock and waits,
    // they still read that clock and wait there (no real time passes).
    Clock& clock = Clock::whicheverIsCurrent();
    Waits& waits = Waits::whicheverIsCurrent();
    ScriptedHost scripted;
    scripted.advance(1234);
    QCOMPARE(clock.monotonicMs(), qint64(1234));
    QCOMPARE(clock.now(), scripted.clock);
    waits.wait(3000);
    QCOMPARE(scripted.waits, QList<int>{3000});
    // The clock stands at 1234 + 3000 = 4234 here, so the condition needs 10 ms more: two steps of
    // 5, within the limit of 20.
    QVERIFY(waits.waitUntil([&] { return scripted.monotonic >= 4244; }, 20, 5));
    QCOMPARE(scripted.monotonic, qint64(4244));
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
    // A cancelled dialog returns 0 and leaves the record at its initial values.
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
    // Queued before the dialog opens, since colorDialog blocks: the timer fires in the dialog's
    // own event loop, where it is the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        sawDialog = true;
        // The value 0x112233 is read as blue 0x11, green 0x22, red 0x33, so the bytes turn round
        // for QColor.
        QCOMPARE(QColorDialog::customColor(0), QColor(0x33, 0x22, 0x11));
        // This changes Qt's application-wide custom colours at once, even if the dialog is then
        // cancelled; the caller's array may only follow on acceptance.
        QColorDialog::setCustomColor(0, QColor(0, 0xFF, 0));
        dialog->setCurrentColor(QColor(0, 0, 0xFF));
        accept ? dialog->accept() : dialog->reject();
    });
    QCOMPARE(host.colorDialog(nullptr, colour, custom), accept);
    // Shows that the checks in the timer ran; a QVERIFY failing there leaves only the lambda.
    QVERIFY(sawDialog);
    QCOMPARE(colour, accept ? 0xFF0000 : 0x0000FF);
    QCOMPARE(custom[0], accept ? 0x00FF00 : 0x112233);
    QCOMPARE(custom[16], 0x445566); // beyond the dialog's 16
}

QTEST_MAIN(TestQtHost)
#include "tst_qthost.moc"
