#include "remote/RemoteClient.h"

#include "remote/UnitService.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace RemoteClient {

namespace {

// A route set waits three seconds and may be held behind calls and boxes before it runs.
constexpr int CallTimeoutMs = 120'000;

struct Call
{
    QString method;
    QVariantList args;
};

// The call a command line asks for; nothing for a line that is not a command.
std::optional<Call> parse(const QStringList& args)
{
    if (args.isEmpty())
        return std::nullopt;
    const QString command = args[0];
    const QStringList rest = args.mid(1);
    const auto word = [&rest](std::initializer_list<const char*> words) -> int {
        if (rest.size() != 1)
            return -1;
        int index = 0;
        for (const char* w : words) {
            if (rest[0] == QLatin1String(w))
                return index;
            ++index;
        }
        return -1;
    };
    if (command == QLatin1String("set") && (rest.size() == 1 || rest.size() == 2))
        return Call{QStringLiteral("SetRoute"), {rest[0], rest.value(1)}};
    if (command == QLatin1String("step") && rest.isEmpty())
        return Call{QStringLiteral("Step"), {1}};
    if (command == QLatin1String("back") && rest.isEmpty())
        return Call{QStringLiteral("Step"), {-1}};
    if (command == QLatin1String("erase")) {
        if (const int on = word({"off", "on"}); on >= 0)
            return Call{QStringLiteral("SetErase"), {on == 1}};
    }
    if (command == QLatin1String("backlight")) {
        if (const int mode = word({"off", "on1", "on2"}); mode >= 0)
            return Call{QStringLiteral("SetBacklight"), {mode}};
    }
    if (command == QLatin1String("announce")) {
        if (const int back = word({"next", "back"}); back >= 0)
            return Call{QStringLiteral("Announce"), {back == 0 ? 1 : -1}};
    }
    if (command == QLatin1String("stop-speech") && rest.isEmpty())
        return Call{QStringLiteral("StopSpeech"), {}};
    if (command == QLatin1String("request-stop") && rest.isEmpty())
        return Call{QStringLiteral("RequestStop"), {}};
    if (command == QLatin1String("auto") && !rest.isEmpty()) {
        if (rest == QStringList{QStringLiteral("off")})
            return Call{QStringLiteral("SetAutoMode"), {0, 0}};
        if (rest == QStringList{QStringLiteral("gps")})
            return Call{QStringLiteral("SetAutoMode"), {2, 0}};
        if (rest[0] == QLatin1String("timetable") && rest.size() <= 2) {
            bool ok = true;
            const int speed = rest.size() == 2 ? rest[1].toInt(&ok) : 0;
            // A speed outside 1 to 60 goes to the unit, which says why it refuses it.
            if (ok && (rest.size() == 1 || speed != 0))
                return Call{QStringLiteral("SetAutoMode"), {1, speed}};
        }
    }
    if (command == QLatin1String("state") && rest.isEmpty())
        return Call{QStringLiteral("GetAll"), {UnitService::Interface}};
    return std::nullopt;
}

bool noUnit(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
           name == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
}

QString shown(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>()) {
        QStringList numbers;
        for (const int n : qdbus_cast<QList<int>>(value.value<QDBusArgument>()))
            numbers << QString::number(n);
        return numbers.join(QLatin1Char(' '));
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

} // namespace

QString usage()
{
    return QStringLiteral(
        "usage: karimoa --remote COMMAND [ARGS]\n"
        "  set ROUTE [SECTION]    set a route (up to 5 digits) from a section (up to 3)\n"
        "  step | back            step the data forward | back\n"
        "  erase on|off           display erase\n"
        "  backlight off|on1|on2  backlight mode\n"
        "  announce next|back     next | previous announcement\n"
        "  stop-speech            stop the announcement\n"
        "  request-stop           a rider's stop button (降車ボタン)\n"
        "  auto off|timetable [SPEED]|gps\n"
        "                         run by hand, by the timetable (speed 1-60), by GPS\n"
        "  state                  print the unit's state\n"
        "  help                   print this text\n"
        "Exit status: 0 done, 1 refused (the unit's message on standard error),\n"
        "2 no unit running.\n");
}

int run(const QStringList& args, QDBusConnection bus, QTextStream& out, QTextStream& err)
{
    if (args.size() == 1 &&
        (args[0] == QLatin1String("help") || args[0] == QLatin1String("--help") ||
         args[0] == QLatin1String("-h"))) {
        out << usage();
        return Done;
    }
    const std::optional<Call> call = parse(args);
    if (!call) {
        err << usage();
        return Refused;
    }
    if (!bus.isConnected()) {
        err << "karimoa: no session bus, so no unit is running\n";
        return NoUnit;
    }
    if (!bus.interface()->isServiceRegistered(UnitService::ServiceName)) {
        err << "karimoa: no unit is running\n";
        return NoUnit;
    }
    const bool properties = call->method == QLatin1String("GetAll");
    QDBusMessage message = QDBusMessage::createMethodCall(
        UnitService::ServiceName, UnitService::ObjectPath,
        properties ? QStringLiteral("org.freedesktop.DBus.Properties") : UnitService::Interface,
        call->method);
    message.setArguments(call->args);
    // Never let the bus start anything for the name: a unit is either running or not.
    message.setAutoStartService(false);
    const QDBusMessage reply = bus.call(message, QDBus::Block, CallTimeoutMs);

    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (noUnit(reply)) {
            err << "karimoa: no unit is running\n";
            return NoUnit;
        }
        err << "karimoa: " << reply.errorMessage() << '\n';
        return Refused;
    }
    const QVariantList answer = reply.arguments();
    if (properties) {
        const QVariantMap values = qdbus_cast<QVariantMap>(answer.value(0));
        for (const char* name :
             {"Route", "Section", "StopIndex", "RowCount", "StopName", "Fares", "Erased",
              "VoiceAvailable", "StopRequested", "ChildFares", "AutoMode", "ReplaySpeed"})
            out << name << '=' << shown(values.value(QString::fromLatin1(name))) << '\n';
        return Done;
    }
    if (answer.size() != 2) {
        err << "karimoa: the unit gave an answer of an unknown form\n";
        return Refused;
    }
    if (!answer[0].toBool()) {
        err << answer[1].toString() << '\n';
        return Refused;
    }
    return Done;
}

int main(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // A connection of its own, closed before the program ends: the shared session
    // connection is torn down after main() and may then still be handed messages from
    // the bus, which prints warnings about types already gone.
    const QString name = QStringLiteral("karimoa-remote-client");
    int status = NoUnit;
    {
        const QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        status = run(args, bus, out, err);
    }
    QDBusConnection::disconnectFromBus(name);
    return status;
}

} // namespace RemoteClient
