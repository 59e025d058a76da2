#include "base/ProgramSignals.h"
#include "companion/AfterFirstFrame.h"
#include "display/JapaneseFaces.h"
#include "remote/RemoteClient.h"
#include "remote/RemoteControl.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // "karimoa --remote COMMAND [ARGS]" drives a running unit over the session bus and
    // ends; the unit itself reads no options.
    if (argc >= 2 && qstrcmp(argv[1], "--remote") == 0) {
        QCoreApplication client(argc, argv);
        return RemoteClient::main(client.arguments().mid(2));
    }

    QApplication app(argc, argv);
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
    RemoteControl remote(face);
    // Joining the session bus takes a few round trips to the bus: the unit takes remote
    // calls from the turn after its first frame, which need not wait for them.
    afterFirstFrame(&face, [&remote] { remote.serveSessionBus(); });
    return app.exec();
}
