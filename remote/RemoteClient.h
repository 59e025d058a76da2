#pragma once

#include <QDBusConnection>
#include <QStringList>

class QTextStream;

// The command-line client of the unit's bus interface, "karimoa --remote COMMAND [ARGS]":
//
//   set ROUTE [SECTION]      the route set
//   step | back              "データ送り" | "データ戻し"
//   erase on|off             "表示消去"
//   backlight off|on1|on2    the backlight buttons
//   announce next|back       the voice group's "送り" | "戻し"
//   stop-speech              the voice group's "■"
//   state                    every property, one NAME=VALUE line each
//   help                     the usage, on standard output
//
// Exit status 0 when done, 1 with the unit's message (or the usage) on standard error
// when refused, 2 when no unit is running.
namespace RemoteClient {

enum ExitCode
{
    Done = 0,
    Refused = 1,
    NoUnit = 2
};

// Runs one command (args without "--remote") against the unit on bus.
int run(const QStringList& args, QDBusConnection bus, QTextStream& out, QTextStream& err);

// Runs one command against the unit on the session bus, writing to the standard streams.
int main(const QStringList& args);

QString usage();

} // namespace RemoteClient
