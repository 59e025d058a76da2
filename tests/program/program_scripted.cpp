// karimoa exactly as main.cpp starts it (Program::main, the command line included), with
// a scripted desktop: message boxes are printed ("box: TEXT") and answered, and waits take
// no time, so a route set's three seconds of selection pass at once. Every stop shown is
// printed as "shown INDEX NAME KEYPAD_ROUTE KEYPAD_SECTION" and every wait as "wait MS";
// "ready" follows the start.

#include "program/Program.h"
#include "support/ScriptedHost.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    ScriptedHost host;
    host.onMessage = [](const ScriptedHost::Message& message) {
        say(QStringLiteral("box: ") + message.text);
    };
    host.onWait = [](int ms) { say(QStringLiteral("wait %1").arg(ms)); };
    Program::Hooks hooks;
    hooks.started = [](Form1& face) {
        frmCtl& ctl = face.ctl();
        QObject::connect(&ctl, &frmCtl::stopShown, &ctl, [&ctl](qint16 index) {
            say(QStringLiteral("shown %1 %2 %3 %4")
                    .arg(index)
                    .arg(ctl.data().row(index).StopName, ctl.selection().keypadRoute(),
                         ctl.selection().keypadSection()));
        });
        say(QStringLiteral("ready"));
    };
    return Program::main(argc, argv, hooks);
}
