#include "program/Program.h"

#include "base/ProgramSignals.h"
#include "companion/AfterFirstFrame.h"
#include "display/JapaneseFaces.h"
#include "drive/AutoRun.h"
#include "program/CommandLine.h"
#include "program/ProgramInfo.h"
#include "program/QtTranslations.h"
#include "remote/RemoteClient.h"
#include "remote/RemoteControl.h"
#include "settings/SettingsLocation.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace Program {

namespace {

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

int runUnit(int argc, char* argv[], const CommandLine::Start& start, const Hooks& hooks)
{
    QApplication app(argc, argv);
    QtTranslations::installJapanese(app);
    // Lets the desktop match the windows to the installed launcher and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.karimoa.Karimoa"));
    // SIGTERM, SIGINT and the session's end save the settings and end as a confirmed quit
    // does, except that a failed save shows no box (no one may be there to close it): it is
    // told on standard error and the program ends with status 1.
    ProgramSignals programSignals;
    JapaneseFaces::install();
    Form1 face;
    QObject::connect(&programSignals, &ProgramSignals::quitRequested, &face,
                     [&face] { face.ctl().Unload(frmCtl::EndRequest::Unattended); });
    face.Load();
    // Told to end during the start: the event loop would never be left again.
    if (face.ending())
        return 0;
    if (start.route && !start.route->fareFolder.isEmpty())
        face.ctl().setFareFolderForThisRun(start.route->fareFolder);
    // The automatic running, off unless the driver left it on.
    AutoRun autoRun(face.ctl(), face.settingsPath);
    RemoteControl remote(face, &autoRun.driver());
    if (hooks.started)
        hooks.started(face);
    // Joining the session bus takes a few round trips to the bus: the unit takes remote
    // calls from the turn after its first frame, which need not wait for them. The route
    // asked for is set then too, with its selection shown on the face.
    afterFirstFrame(&face, [&face, &remote, route = start.route] {
        remote.serveSessionBus();
        if (route)
            face.ctl().setRouteOnKeypad(route->digits, route->section);
    });
    return app.exec();
}

} // namespace

int main(int argc, char* argv[], const Hooks& hooks)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine::Request request = CommandLine::parse(args);

    if (const auto* remote = std::get_if<CommandLine::Remote>(&request)) {
        QCoreApplication client(argc, argv);
        return RemoteClient::main(remote->args);
    }
    if (const auto* error = std::get_if<CommandLine::Error>(&request)) {
        print(stderr, QStringLiteral("karimoa: ") + error->message +
                          QStringLiteral("\nkarimoa --help で使い方を表示します。\n"));
        return CommandLine::BadArgument;
    }
    if (std::holds_alternative<CommandLine::Help>(request)) {
        print(stdout, CommandLine::helpText());
        return 0;
    }
    if (std::holds_alternative<CommandLine::Version>(request)) {
        // Where the settings file lies depends on where the program itself lies. Only
        // told: nothing is made, not even the configuration folder.
        QCoreApplication info(argc, argv);
        const QString settings = SettingsLocation::settingsFile(
            QCoreApplication::applicationFilePath(),
            SettingsLocation::configFolder(qEnvironmentVariable("XDG_CONFIG_HOME"),
                                           QDir::homePath()));
        print(stdout,
              ProgramInfo::versionText(ProgramInfo::libraries(), settings,
                                       QFileInfo(settings).isFile(), QtTranslations::catalogue()));
        return 0;
    }
    return runUnit(argc, argv, std::get<CommandLine::Start>(request), hooks);
}

} // namespace Program
