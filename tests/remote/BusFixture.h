#pragma once

#include "base/Cp932.h"
#include "drive/AutoDriver.h"
#include "drive/ControlPanelAuto.h"
#include "drive/DriveFixture.h"
#include "gpsd/GpsdSource.h"
#include "remote/RemoteControl.h"
#include "windows/WindowsFixture.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QFile>
#include <QTimer>

#include <functional>

// Runs the event loop, as the unit's waits do (no user input), until done() or a few
// seconds have passed; a test only meets that limit when it is failing.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs = 10'000)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer tick; // wakes the wait below now and then, so the deadline is seen
    tick.start(5);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    return done();
}

// The unit of WindowsFixture, served on the test's private session bus, and a second
// connection to that bus for the test's own calls, so that every call and every answer
// really passes through the bus.
struct BusFixture : WindowsFixture
{
    // The automatic running, off as at a first start: its alarms ring only when a test runs
    // them, its positions come from the test, or from gpsd where the test asks for it.
    VirtualAlarms alarms;
    std::unique_ptr<PositionSource> positions;
    ControlPanelAuto autoPanel{ctl()};
    AutoDriver autoDriver;
    RemoteControl remote{*form, &autoDriver};
    QDBusConnection client{QString()};
    QString served;

    // Three stops and an end stop; fare column c of row r holds 100 * r + c.
    static QStringList stops()
    {
        return {QStringLiteral("駅前"), QStringLiteral("市役所前"), QStringLiteral("中央病院"),
                QStringLiteral("終点")};
    }

    enum class Positions
    {
        Test,
        Gpsd
    };

    explicit BusFixture(Positions from = Positions::Test, bool withSpeech = true)
        : WindowsFixture(withSpeech)
        , positions(from == Positions::Gpsd
                        ? std::unique_ptr<PositionSource>(std::make_unique<GpsdSource>())
                        : std::unique_ptr<PositionSource>(std::make_unique<FakePositions>()))
        , autoDriver(autoPanel, *positions, alarms.maker(),
                     dir.filePath(QStringLiteral("karimoa.ini")))
    {
        static int connections = 0;
        writeRoute(QStringLiteral("345"), rows(stops()));
        // Route 346 has the same stops and three announcements; the second and the third
        // step the fares with them.
        writeRoute(QStringLiteral("346"), rows(stops()));
        QFile broadcast(dir.filePath(QStringLiteral("346tp.csv")));
        if (broadcast.open(QIODevice::WriteOnly))
            broadcast.write(*Cp932::encode(QStringLiteral("ご乗車ありがとうございます,0,0\r\n"
                                                          "次は市役所前です,1,0\r\n"
                                                          "次は中央病院です,1,0\r\n")));
        broadcast.close();
        OptionInfo folders = option().GetOptionInfo();
        folders.dataDir.TapeDataDir = dir.path();
        option().setOptions(folders);
        served = remote.serve(QDBusConnection::sessionBus());
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                               QStringLiteral("client%1").arg(++connections));
    }
    ~BusFixture() { QDBusConnection::disconnectFromBus(client.name()); }

    // Sends a call to the unit and runs the event loop until it is answered.
    QDBusMessage call(const QString& method, const QVariantList& args = {},
                      const QString& interface = UnitService::Interface)
    {
        QDBusPendingCall pending = send(method, args, interface);
        spinUntil([&pending] { return pending.isFinished(); });
        return pending.reply();
    }

    QDBusPendingCall send(const QString& method, const QVariantList& args = {},
                          const QString& interface = UnitService::Interface)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            UnitService::ServiceName, UnitService::ObjectPath, interface, method);
        message.setArguments(args);
        return client.asyncCall(message);
    }

    // Every property, read through the bus.
    QVariantMap properties()
    {
        const QDBusMessage reply = call(QStringLiteral("GetAll"), {UnitService::Interface},
                                        QStringLiteral("org.freedesktop.DBus.Properties"));
        return qdbus_cast<QVariantMap>(reply.arguments().value(0));
    }
};
