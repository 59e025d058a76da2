// The program as main.cpp puts it together, for the quit tests to start and signal: the
// real windows, the desktop's own waits and clock, and a host that prints each message box
// on stdout instead of waiting for a click that no one can give.
//
//   quit_child SETTINGS MODE [FILE]
//     MODE idle   the event loop runs
//     MODE wait   a blocking wait of ten minutes, as the route selection's
//     MODE play   a waited play of FILE on S2
// A line "ready" (idle) or "waiting" tells the test when to send its signal; "ended" is
// printed when a wait returns, "box: TEXT" for each message box.

#include "companion/ProgramSignals.h"
#include "companion/QtHost.h"
#include "display/JapaneseFaces.h"
#include "settings/frmOption.h"
#include "sound/mdlSndAPI.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

class PrintingHost final : public Host
{
public:
    Answer messageBox(QWidget*, const QString& text, const QString&, Icon, Buttons buttons) override
    {
        say(QStringLiteral("box: ") + text);
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    qint32 digitSettingsDialog(QWidget*, qint16, qint16&, qint16&, qint16&) override { return 0; }
    void textDialog(QWidget*, qint32, const QString&) override {}
    bool dateDialog(QWidget*, QDate&) override { return false; }
    bool colorDialog(QWidget*, qint32&, CustomColors&) override { return false; }
    QString fileDialog(QWidget*, const QStringList&, const QString&, const QString&) override
    {
        return {};
    }
    QString folderDialog(QWidget*, const QString&) override { return {}; }
    void openFolder(const QString&) override {}
    QDateTime now() const override { return m_desktop.now(); }
    qint64 monotonicMs() const override { return m_desktop.monotonicMs(); }
    void wait(int ms) override { m_desktop.wait(ms); }
    bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs) override
    {
        return m_desktop.waitUntil(done, timeoutMs, pollMs);
    }

private:
    QtHost m_desktop;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    PrintingHost host;
    Host::Scoped scope(host);

    // As main.cpp.
    ProgramSignals programSignals;
    JapaneseFaces::install();
    Form1 face;
    face.settingsPath = args[1];
    QObject::connect(&programSignals, &ProgramSignals::quitRequested, &face,
                     [&face] { face.ctl().Unload(); });
    face.Load();
    if (face.ending())
        return 0;

    // A change of this run that only the save can keep.
    face.option().Text2[0]->setText(QStringLiteral("/quit-marker"));
    const QString mode = args[2];
    const QString file = args.value(3);
    QTimer::singleShot(0, &face, [mode, file] {
        if (mode == QLatin1String("idle")) {
            say(QStringLiteral("ready"));
            return;
        }
        say(QStringLiteral("waiting"));
        if (mode == QLatin1String("wait"))
            Host::current().wait(10 * 60 * 1000);
        else
            SndPlay(file, QStringLiteral("S2"), -1, 0);
        say(QStringLiteral("ended"));
    });
    return app.exec();
}
