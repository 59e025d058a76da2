#pragma once

#include "remote/RemoteUnit.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>

#include <deque>
#include <functional>

class CallGate;

// The unit's object on the bus (interface org.karimoa.Unit, docs/org.karimoa.Unit.xml).
// Calls are carried out one at a time on the user-interface thread, in the order they
// arrive, each the way a click on the panel would be. A call that arrives while a handler
// waits (the route-selection sequence, a waited sound, an open box), or behind calls
// still held, is held too and answered once it has run after that handler; a call is
// never carried out inside another handler. Calls still held when the service ends (the
// program quits) are answered as refused. Properties are read at once; only the unit's
// own, none that the object inherits.
class UnitService final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.karimoa.Unit")
    Q_PROPERTY(QString Route READ Route)
    Q_PROPERTY(QString Section READ Section)
    Q_PROPERTY(int StopIndex READ StopIndex)
    Q_PROPERTY(int RowCount READ RowCount)
    Q_PROPERTY(QString StopName READ StopName)
    Q_PROPERTY(QList<int> Fares READ Fares)
    Q_PROPERTY(bool Erased READ Erased)
    Q_PROPERTY(bool VoiceAvailable READ VoiceAvailable)
    Q_PROPERTY(bool StopRequested READ StopRequested)
    Q_PROPERTY(QList<int> ChildFares READ ChildFares)
    Q_PROPERTY(int AutoMode READ AutoMode)
    Q_PROPERTY(int ReplaySpeed READ ReplaySpeed)
    // The bus finds a property by name in the whole object, inherited ones included: this
    // name hides QObject's writable objectName, and the bus takes no property marked so.
    Q_PROPERTY(QString objectName READ objectName SCRIPTABLE false)

public:
    static const QString ServiceName; // org.karimoa.Karimoa
    static const QString ObjectPath;  // /org/karimoa/Unit
    static const QString Interface;   // org.karimoa.Unit

    // unit and gate must outlive the service.
    UnitService(RemoteUnit& unit, CallGate& gate, QObject* parent = nullptr);
    ~UnitService() override;

    // Registers the object and then the name on bus. The empty text when served, else
    // the one line that says why remote control is off.
    QString serve(QDBusConnection bus);

    // Calls received and not yet answered.
    int heldCalls() const { return int(m_held.size()); }
    // Held calls beyond this many are refused at once (TooManyHeldText): a box can stand
    // open for as long as the driver leaves it, and callers must not fill the memory.
    static constexpr int MaxHeldCalls = 64;
    static const QString TooManyHeldText;

    QString Route() const { return m_unit.state().route; }
    QString Section() const { return m_unit.state().section; }
    int StopIndex() const { return m_unit.state().stopIndex; }
    int RowCount() const { return m_unit.state().rowCount; }
    QString StopName() const { return m_unit.state().stopName; }
    QList<int> Fares() const { return m_unit.state().fares; }
    bool Erased() const { return m_unit.state().erased; }
    bool VoiceAvailable() const { return m_unit.state().voiceAvailable; }
    bool StopRequested() const { return m_unit.state().stopRequested; }
    QList<int> ChildFares() const { return m_unit.state().childFares; }
    int AutoMode() const { return m_unit.state().autoMode; }
    int ReplaySpeed() const { return m_unit.state().replaySpeed; }

public Q_SLOTS:
    void SetRoute(const QString& route, const QString& section, bool& ok, QString& message);
    void Step(int direction, bool& ok, QString& message);
    void Announce(int direction, bool& ok, QString& message);
    void StopSpeech(bool& ok, QString& message);
    void SetErase(bool on, bool& ok, QString& message);
    void SetBacklight(int mode, bool& ok, QString& message);
    void RequestStop(bool& ok, QString& message);
    void SetAutoMode(int mode, int speed, bool& ok, QString& message);

Q_SIGNALS:
    void StopShown(int index, const QString& name);
    // The stop request lit (a press) or went out (a step forward, a route set, the erase).
    void StopRequestChanged(bool requested);
    // After the StopShown of a step the automatic running made.
    void AutoStep(int index, const QString& reason);

private:
    using Request = std::function<RemoteAnswer()>;
    struct Held
    {
        QDBusMessage call;
        QDBusConnection bus; // the connection the call came in on
        Request request;
    };

    // Carries out request now, or holds it (with a delayed reply) when it may not run yet.
    void take(const Request& request, bool& ok, QString& message);
    RemoteAnswer carryOut(const Request& request);
    bool mayRunNow() const;
    // Runs the held calls once the user-interface thread is back in its own loop.
    void scheduleHeld();
    void runHeld();
    // Answers every held call with answer, running none.
    void answerHeld(const RemoteAnswer& answer);
    // Sends PropertiesChanged for what differs from the state last announced.
    void announceChanges();

    RemoteUnit& m_unit;
    CallGate& m_gate;
    QDBusConnection m_bus;
    std::deque<Held> m_held;
    bool m_running = false;
    bool m_heldScheduled = false;
    UnitState m_announced;
};
