// The program as main.cpp puts it together, for tests to start, signal and starve of its
// parts: the real windows, the desktop's own waits and clock, and a host that prints each
// message box on stdout instead of waiting for a click that no one can give.
//
//   program_child SETTINGS MODE [FILE...]
//     MODE idle   the event loop runs; "voice CAPTION" names the voice group's state
//     MODE wait   a blocking wait of ten minutes, as the route selection's
//     MODE play   a sound played without waiting on S1 (SDL's audio starts), then a
//                 waited play of FILE on S2
//     MODE time   a waited play of each FILE on S2, timed: "played NAME MS"
//     MODE close  the quit confirmed on the control panel, after "ready"
// With KARIMOA_CHILD_BOXES_WAIT set, a box with only OK waits, as a real one would, until
// the program ends; other boxes are answered at once (Yes to a question).
// The first line is "pid N". A line "ready" (idle, time, close) or "waiting" tells the test when
// to send its signal; "ended" is printed when a wait returns, "box: TEXT" for each box.

#include "base/ModalSection.h"
#include "base/ProgramSignals.h"
#include "base/Waits.h"
#include "companion/Host.h"
#include "display/JapaneseFaces.h"
#include "settings/frmOption.h"
#include "sound/mdlSndAPI.h"
#include "support/OptionControls.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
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
        if (buttons == Buttons::Ok && qEnvironmentVariableIsSet("KARIMOA_CHILD_BOXES_WAIT")) {
            // A modal box's own loop, which only the program's end leaves.
            const ModalSection section;
            QEventLoop loop;
            loop.exec();
        }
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
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    say(QStringLiteral("pid %1").arg(QCoreApplication::applicationPid()));
    PrintingHost host;
    Host::Scoped scope(host);

    // As main.cpp.
    ProgramSignals programSignals;
    JapaneseFaces::install();
    Form1 face;
    face.settingsPath = args[1];
    QObject::connect(&programSignals, &ProgramSignals::quitRequested, &face,
                     [&face] { face.ctl().Unload(frmCtl::EndRequest::Unattended); });
    face.Load();
    if (face.ending())
        return 0;

    // A change of this run, confirmed in the options window, that only the save can keep.
    optionControls(face.option()).Text2[0]->setText(QStringLiteral("/quit-marker"));
    optionControls(face.option()).Command4->click();
    const QString mode = args[2];
    const QString file = args.value(3);
    const QStringList files = args.mid(3);
    QTimer::singleShot(0, &face, [&face, mode, file, files] {
        if (mode == QLatin1String("idle")) {
            say(QStringLiteral("voice ") + face.ctl().voice().caption());
            say(QStringLiteral("ready"));
            return;
        }
        if (mode == QLatin1String("close")) {
            say(QStringLiteral("ready"));
            face.ctl().close();
            return;
        }
        if (mode == QLatin1String("time")) {
            for (const QString& f : files) {
                QElapsedTimer clock;
                clock.start();
                SndPlay(f, QStringLiteral("S2"), -1, 0);
                say(QStringLiteral("played %1 %2")
                        .arg(QFileInfo(f).fileName())
                        .arg(clock.elapsed()));
            }
            say(QStringLiteral("ready"));
            return;
        }
        if (mode == QLatin1String("play"))
            SndPlay(file, QStringLiteral("S1"), 0, 0);
        say(QStringLiteral("waiting"));
        if (mode == QLatin1String("wait"))
            Waits::current().wait(10 * 60 * 1000);
        else
            SndPlay(file, QStringLiteral("S2"), -1, 0);
        say(QStringLiteral("ended"));
    });
    return app.exec();
}
