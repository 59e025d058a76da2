#include "remote/UnitService.h"

#include "remote/CallGate.h"

#include <QDBusMetaType>

#include <dbus/dbus.h>

const QString UnitService::ServiceName = QStringLiteral("org.karimoa.Karimoa");
const QString UnitService::ObjectPath = QStringLiteral("/org/karimoa/Unit");
const QString UnitService::Interface = QStringLiteral("org.karimoa.Unit");
namespace {

// Past this many bytes of messages received and not yet freed, the bus library stops
// reading the connection until some are freed. The reading then never starts again: the
// library asks for it on the thread that freed the message, and Qt's bus thread takes no
// such request from the user-interface thread. One maximal message (128 MiB) must not
// reach the mark, nor a few of them on their way in: nothing the unit holds is large (the
// arguments are bounded before a call is held), so only messages in flight count.
constexpr long MaxUnreadBytes = 512L << 20;

} // namespace

const QString UnitService::TooManyHeldText =
    QStringLiteral("順番を待っている呼び出しが多すぎます。あとでもう一度呼び出してください。");

UnitService::UnitService(RemoteUnit& unit, CallGate& gate, QObject* parent)
    : QObject(parent)
    , m_unit(unit)
    , m_gate(gate)
    , m_bus(QString())
    , m_announced(unit.state())
{
    qDBusRegisterMetaType<QList<int>>();
    m_gate.onOpened = [this] {
        if (!m_held.empty())
            scheduleHeld();
    };
    connect(&m_unit, &RemoteUnit::stopShown, this, [this](int index, const QString& name) {
        announceChanges();
        Q_EMIT StopShown(index, name);
    });
    connect(&m_unit, &RemoteUnit::stateChanged, this, &UnitService::announceChanges);
    // After the StopShown of the step it made.
    connect(&m_unit, &RemoteUnit::autoStep, this, [this](int index, const QString& reason) {
        announceChanges();
        Q_EMIT AutoStep(index, reason);
    });
}

UnitService::~UnitService()
{
    m_gate.onOpened = nullptr;
    answerHeld(RemoteAnswer::refused(RemoteUnit::EndingText));
    if (m_bus.isConnected()) {
        m_bus.unregisterService(ServiceName);
        m_bus.unregisterObject(ObjectPath);
    }
}

QString UnitService::serve(QDBusConnection bus)
{
    if (!bus.isConnected())
        return QStringLiteral("karimoa: セッションバスがないので、リモート操作は使えません");
    if (!bus.registerObject(ObjectPath, this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportScriptableProperties))
        return QStringLiteral(
            "karimoa: バスが本体のオブジェクトを受け付けないので、リモート操作は使えません");
    if (!bus.registerService(ServiceName)) {
        bus.unregisterObject(ObjectPath);
        return QStringLiteral(
                   "karimoa: %1 をほかのプログラムが使っているので、リモート操作は使えません")
            .arg(ServiceName);
    }
    m_bus = bus;
    if (auto* connection = static_cast<DBusConnection*>(bus.internalPointer()))
        dbus_connection_set_max_received_size(connection, MaxUnreadBytes);
    return {};
}

void UnitService::SetRoute(const QString& route, const QString& section, bool& ok, QString& message)
{
    // Texts no panel could enter are refused before the call is kept anywhere, also when
    // it would wait: a held call holds its whole message.
    if (const RemoteAnswer refused = m_unit.checkRoute(route, section); !refused.ok) {
        ok = false;
        message = refused.message;
        return;
    }
    take([this, route, section] { return m_unit.setRoute(route, section); }, ok, message);
}

void UnitService::Step(int direction, bool& ok, QString& message)
{
    take([this, direction] { return m_unit.step(direction); }, ok, message);
}

void UnitService::Announce(int direction, bool& ok, QString& message)
{
    take([this, direction] { return m_unit.announce(direction); }, ok, message);
}

void UnitService::StopSpeech(bool& ok, QString& message)
{
    take([this] { return m_unit.stopSpeech(); }, ok, message);
}

void UnitService::SetErase(bool on, bool& ok, QString& message)
{
    take([this, on] { return m_unit.setErase(on); }, ok, message);
}

void UnitService::SetBacklight(int mode, bool& ok, QString& message)
{
    take([this, mode] { return m_unit.setBacklight(mode); }, ok, message);
}

void UnitService::RequestStop(bool& ok, QString& message)
{
    take([this] { return m_unit.requestStop(); }, ok, message);
}

void UnitService::SetAutoMode(int mode, int speed, bool& ok, QString& message)
{
    take([this, mode, speed] { return m_unit.setAutoMode(mode, speed); }, ok, message);
}

bool UnitService::mayRunNow() const
{
    // The queue must be empty too: with the gate open and two calls still waiting, a new one would
    // otherwise overtake them.
    return !m_running && !m_gate.closed() && m_held.empty();
}

void UnitService::take(const Request& request, bool& ok, QString& message)
{
    // Only a call from the bus can be answered later; a direct call has no caller to
    // answer, and is carried out at once.
    if (!mayRunNow() && calledFromDBus()) {
        // With 64 calls waiting the 65th is refused here, before the reply is delayed, so the
        // refusal goes back as the slot's ordinary answer.
        if (heldCalls() >= MaxHeldCalls) {
            ok = false;
            message = TooManyHeldText;
            return;
        }
        // Answered by runHeld(); what this slot returns is not sent.
        setDelayedReply(true);
        // The call and its connection are copied now because QDBusContext offers them only while
        // the slot is being called. The qualified name is needed since the parameter message hides
        // the function.
        m_held.push_back({QDBusContext::message(), connection(), request});
        return;
    }
    const RemoteAnswer answer = carryOut(request);
    ok = answer.ok;
    message = answer.message;
}

RemoteAnswer UnitService::carryOut(const Request& request)
{
    // Clears the flag on every way out of the scope, an exception included; a flag left set would
    // keep later bus calls waiting.
    struct Running
    {
        bool& flag;
        explicit Running(bool& f)
            : flag(f)
        {
            flag = true;
        }
        ~Running() { flag = false; }
    };
    RemoteAnswer answer;
    {
        // If the request runs an event loop of its own, bus calls delivered there see m_running
        // set and are queued instead of nesting.
        const Running running(m_running);
        answer = request();
    }
    // Compares the state even if the unit emitted nothing, and does so before the answer is sent,
    // so the caller is sent the changes ahead of its reply.
    announceChanges();
    if (!m_held.empty())
        scheduleHeld();
    return answer;
}

void UnitService::scheduleHeld()
{
    // Several triggers can ask for the same run, as carryOut() and runHeld() both do after one
    // held call; the flag reduces them to one posted event.
    if (m_heldScheduled)
        return;
    m_heldScheduled = true;
    QMetaObject::invokeMethod(this, &UnitService::runHeld, Qt::QueuedConnection);
}

void UnitService::runHeld()
{
    // Cleared before anything else, so that the request below, or the gate, can post the next run.
    m_heldScheduled = false;
    if (m_held.empty() || m_running || m_gate.closed())
        return; // the gate or the running call schedules again when it is done
    // One call per pass of the event loop, as clicks come: whatever arrived between two
    // held calls (a repaint, a click) is handled between them.
    Held held = std::move(m_held.front());
    // Removed before it runs, so the check in carryOut() sees only the calls behind this one.
    m_held.pop_front();
    const RemoteAnswer answer = carryOut(held.request);
    // The reply carries the slot's two output parameters in their declared order, on the
    // connection the call came from.
    held.bus.send(held.call.createReply(QVariantList{answer.ok, answer.message}));
    if (!m_held.empty())
        scheduleHeld();
}

void UnitService::answerHeld(const RemoteAnswer& answer)
{
    while (!m_held.empty()) {
        const Held held = std::move(m_held.front());
        m_held.pop_front();
        held.bus.send(held.call.createReply(QVariantList{answer.ok, answer.message}));
    }
}

void UnitService::announceChanges()
{
    const UnitState now = m_unit.state();
    QVariantMap changed;
    const auto note = [&changed](const char* name, const auto& before, const auto& after) {
        if (before != after)
            changed.insert(QString::fromLatin1(name), QVariant::fromValue(after));
    };
    note("Route", m_announced.route, now.route);
    note("Section", m_announced.section, now.section);
    note("StopIndex", m_announced.stopIndex, now.stopIndex);
    note("RowCount", m_announced.rowCount, now.rowCount);
    note("StopName", m_announced.stopName, now.stopName);
    note("Fares", m_announced.fares, now.fares);
    note("Erased", m_announced.erased, now.erased);
    note("VoiceAvailable", m_announced.voiceAvailable, now.voiceAvailable);
    note("StopRequested", m_announced.stopRequested, now.stopRequested);
    note("ChildFares", m_announced.childFares, now.childFares);
    note("AutoMode", m_announced.autoMode, now.autoMode);
    note("ReplaySpeed", m_announced.replaySpeed, now.replaySpeed);
    const bool stopRequestChanged = m_announced.stopRequested != now.stopRequested;
    m_announced = now;
    if (stopRequestChanged)
        Q_EMIT StopRequestChanged(now.stopRequested);
    if (changed.isEmpty() || !m_bus.isConnected())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << Interface << changed << QStringList();
    m_bus.send(signal);
}
