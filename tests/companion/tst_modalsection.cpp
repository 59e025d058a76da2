#include "base/ModalSection.h"
#include "base/QtWaits.h"
#include "companion/QtHost.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Every blocking call of the desktop's host and waits opens a modal section for as long as
// events run inside it: what runs meanwhile (here a timer, on the bus a remote call) sees
// the section open, and it is closed again when the call returns.
class TestModalSection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void blockingCallsOpenASection_data();
    void blockingCallsOpenASection();
};

namespace {

class Counter final : public ModalSection::Observer
{
public:
    int open = 0;
    int opened = 0;
    void sectionOpened() override
    {
        ++open;
        ++opened;
    }
    void sectionClosed() override { --open; }
};

using Call = std::function<void()>;

} // namespace

Q_DECLARE_METATYPE(Call)

void TestModalSection::blockingCallsOpenASection_data()
{
    QTest::addColumn<Call>("call");
    static QtHost host;
    static QtWaits waits;
    QTest::newRow("wait") << Call([] { waits.wait(30); });
    QTest::newRow("wait until") << Call([] { waits.waitUntil([] { return false; }, 30, 5); });
    QTest::newRow("message box") << Call([] {
        host.messageBox(nullptr, QStringLiteral("text"), QString(), Host::Icon::None,
                        Host::Buttons::Ok);
    });
    QTest::newRow("digit settings") << Call([] {
        qint16 zero = 0, shift = 0, fill = 0;
        host.digitSettingsDialog(nullptr, 3, zero, shift, fill);
    });
    QTest::newRow("text") << Call([] { host.textDialog(nullptr, 0, QStringLiteral("text")); });
    QTest::newRow("date") << Call([] {
        QDate date;
        host.dateDialog(nullptr, date);
    });
    QTest::newRow("colour") << Call([] {
        qint32 colour = 0;
        Host::CustomColors custom{};
        host.colorDialog(nullptr, colour, custom);
    });
    QTest::newRow("file") << Call([] { host.fileDialog(nullptr, {}, QString(), QString()); });
    QTest::newRow("folder") << Call([] { host.folderDialog(nullptr, QString()); });
}

void TestModalSection::blockingCallsOpenASection()
{
    QFETCH(Call, call);
    Counter counter;
    const ModalSection::Observer::Scoped observing(counter);
    int openInside = -1;
    // Runs inside the call: notes what is open and closes the dialog, if any.
    QTimer inside;
    inside.setInterval(5);
    connect(&inside, &QTimer::timeout, this, [&] {
        if (openInside < 0)
            openInside = counter.open;
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    inside.start();
    call();
    QCOMPARE(openInside, 1);
    QCOMPARE(counter.opened, 1);
    QCOMPARE(counter.open, 0);
}

QTEST_MAIN(TestModalSection)
#include "tst_modalsection.moc"
