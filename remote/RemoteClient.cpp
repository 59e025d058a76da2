/*
 * Turns one command line into one blocking D-Bus call to the running unit and its reply into an
 * exit status. main() opens a private session bus connection and hands it to run(), which answers
 * help by itself, has parse() translate the words into a method name with arguments, checks that
 * the unit's name is on the bus, and then sends the call. Requests come back as a flag and a
 * message; the state command reads all properties and prints them through shown().
 */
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

// The arguments stand in the order and with the types of the matching UnitService slot, because
// the bus finds a slot by its signature: an int must go as an int, not as text.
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
    // Gives the position of the single argument in words, or -1 when there is not exactly one
    // argument or it matches none. The callers use the position as the value, so the order of the
    // words matters.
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
    // Without a section, rest.value(1) yields an empty string, so the call still carries both
    // arguments.
    if (command == QLatin1String("set") && (rest.size() == 1 || rest.size() == 2))
        return Call{QStringLiteral("SetRoute"), {rest[0], rest.value(1)}};
    if (command == QLatin1String("step") && rest.isEmpty())
        return Call{QStringLiteral("Step"), {1}};
    if (command == QLatin1String("back") && rest.isEmpty())
        return Call{QStringLiteral("Step"), {-1}};
    // A missing or unknown word falls through the later tests to the final nullopt, and run() then
    // prints the usage.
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
            // ok stays true when no speed is given, and toInt clears it for text such as "abc". A
            // typed 0 is turned down here, since 0 tells the unit to keep its speed: "timetable"
            // sends {1, 0}, "timetable 75" sends {1, 75}, "timetable 0" gets the usage.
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

// Errors that mean nobody answers at the unit's address. They can still occur after the name check
// in run(), when the unit quits between that check and the call.
bool noUnit(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
           name == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
}

// An integer list inside a property map arrives still marshalled as a QDBusArgument and has to be
// unpacked first; 0, 160, 180 prints as "0 160 180". A property absent from the reply is an
// invalid variant and prints as nothing after the equals sign.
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
        "使い方: karimoa --remote コマンド [引数]\n"
        "usage: karimoa --remote COMMAND [ARGS]\n"
        "  set ROUTE [SECTION]    系統（5 桁まで）を区間（3 桁まで）から設定 / set a route\n"
        "                         (up to 5 digits) from a section (up to 3)\n"
        "  step | back            データ送り | データ戻し / step the data forward | back\n"
        "  erase on|off           表示消去 / display erase\n"
        "  backlight off|on1|on2  バックライト / backlight mode\n"
        "  announce next|back     放送の送り | 戻し / next | previous announcement\n"
        "  stop-speech            放送を止める（■）/ stop the announcement\n"
        "  request-stop           降車ボタン / a rider's stop button\n"
        "  auto off|timetable [SPEED]|gps\n"
        "                         手動、時刻表（速さ 1-60）、GPS で運行 / run by hand, by\n"
        "                         the timetable (speed 1-60), by GPS\n"
        "  state                  本体の状態を表示 / print the unit's state\n"
        "  help                   この説明を表示 / print this text\n"
        "終了コード: 0 正常、1 拒否（本体のメッセージを標準エラーに）、2 本体が動いていない\n"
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
        err << "karimoa: セッションバスがないので、動いている本体はありません\n";
        return NoUnit;
    }
    if (!bus.interface()->isServiceRegistered(UnitService::ServiceName)) {
        err << "karimoa: 動いている本体がありません\n";
        return NoUnit;
    }
    // GetAll belongs to the standard properties interface, the other methods to the unit's own;
    // the reply is also read differently below.
    const bool properties = call->method == QLatin1String("GetAll");
    QDBusMessage message = QDBusMessage::createMethodCall(
        UnitService::ServiceName, UnitService::ObjectPath,
        properties ? QStringLiteral("org.freedesktop.DBus.Properties") : UnitService::Interface,
        call->method);
    message.setArguments(call->args);
    // Never let the bus start anything for the name: a unit is either running or not.
    message.setAutoStartService(false);
    // Blocks until the unit answers, which for a held call is only after it has run.
    const QDBusMessage reply = bus.call(message, QDBus::Block, CallTimeoutMs);

    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (noUnit(reply)) {
            err << "karimoa: 動いている本体がありません\n";
            return NoUnit;
        }
        // The bus's own words (a timeout, a call the unit does not know) follow.
        err << "karimoa: 本体を呼び出せません（" << reply.errorMessage() << "）\n";
        return Refused;
    }
    const QVariantList answer = reply.arguments();
    if (properties) {
        const QVariantMap values = qdbus_cast<QVariantMap>(answer.value(0));
        // The fixed list sets the output order, and each name must match a property of UnitService
        // exactly.
        for (const char* name :
             {"Route", "Section", "StopIndex", "RowCount", "StopName", "Fares", "Erased",
              "VoiceAvailable", "StopRequested", "ChildFares", "AutoMode", "ReplaySpeed"})
            out << name << '=' << shown(values.value(QString::fromLatin1(name))) << '\n';
        return Done;
    }
    // The slots return nothing but fill two reference parameters, ok and message, which become the
    // two values of the reply.
    if (answer.size() != 2) {
        err << "karimoa: 本体の答えが知らない形をしています\n";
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
        // The inner scope drops this handle before disconnectFromBus(), since a connection stays
        // open while a QDBusConnection still refers to it.
        const QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        status = run(args, bus, out, err);
    }
    QDBusConnection::disconnectFromBus(name);
    return status;
}

} // namespace RemoteClient
