// "karimoa --remote": the client run as a child process against a unit served in the
// test, its output and exit status; and the unit itself started without a bus.

#include "BusFixture.h"

#include "remote/PanelUnit.h"
#include "remote/RemoteClient.h"
#include "route/ChildFares.h"
#include "route/StopRequest.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace {

// The default value doubles as the sign that the program did not start or crashed: exit code -1 is
// none of the codes the table in commands_data() expects, so such a run cannot pass for a
// successful one.
struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with args while the test's event loop keeps serving the unit.
Outcome
runProgram(const QStringList& args,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    // The unit being called lives in this same process and answers from its event loop. Waiting
    // with waitForFinished() instead of spinUntil() would leave the child without an answer until
    // one side timed out.
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KARIMOA_EXECUTABLE), args);
    if (!process.waitForStarted())
        return {};
    // A child on a busy machine may take a while; only a failing test meets the limit.
    spinUntil([&process] { return process.state() == QProcess::NotRunning; }, 30'000);
    if (process.exitStatus() != QProcess::NormalExit)
        return {};
    // The output is read in one go after the end; QProcess collects it while the loop spins, so a
    // long answer cannot block the child on a full pipe.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Splits at spaces and drops empty parts: "set 345 2" becomes --remote, set, 345, 2, and an empty
// line gives --remote alone. An argument that itself holds a space cannot be passed this way.
Outcome remote(const QString& commandLine)
{
    return runProgram(QStringList{QStringLiteral("--remote")} +
                      commandLine.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// Builds the whole expected output of "state", compared character by character, so the order of
// the lines and the last newline count. Voice, AutoMode and ReplaySpeed are fixed, so it fits only
// a unit with speech whose automatic running is off.
QString stateText(const QString& route, const QString& section, int stop, int rows,
                  const QString& name, const QString& fares, bool erased,
                  bool stopRequested = false)
{
    // Every cell of these routes shows a fare: each has its child fare.
    QStringList child;
    // The expected child fares come from ChildFares::of() itself: this checks that they reach the
    // client, not how they are worked out.
    for (const QString& fare : fares.split(QLatin1Char(' ')))
        child << QString::number(ChildFares::of(fare.toInt()));
    return QStringLiteral("Route=%1\nSection=%2\nStopIndex=%3\nRowCount=%4\nStopName=%5\n"
                          "Fares=%6\nErased=%7\nVoiceAvailable=true\nStopRequested=%8\n"
                          "ChildFares=%9\nAutoMode=0\nReplaySpeed=1\n")
        .arg(route, section)
        .arg(stop)
        .arg(rows)
        .arg(name, fares, erased ? QStringLiteral("true") : QStringLiteral("false"),
             stopRequested ? QStringLiteral("true") : QStringLiteral("false"),
             child.join(QLatin1Char(' ')));
}

// The 24 fare cells as "state" prints them, with 0 in the cells before firstCell. fareRow(2) is
// 201 to 224, fareRow(2, 2) is 0, 202 to 224, and fareRow(0, 25) is 24 zeros, since no cell
// reaches 25.
QString fareRow(int row, int firstCell = 1)
{
    QStringList cells;
    for (int i = 1; i <= 24; ++i)
        cells << QString::number(i < firstCell ? 0 : 100 * row + i);
    return cells.join(QLatin1Char(' '));
}

} // namespace

class tst_RemoteClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void requestStopFromTheShell();
    void noUnitRunning_data();
    void noUnitRunning();
    void unitWithoutABusSaysSoOnceAndRunsOn();
};

// Each row gets its own unit, so what it needs beforehand must stand in "before". An empty out or
// err demands that nothing is written there. DIR in err stands for the data folder, whose path is
// known only once commands() has made the fixture.
void tst_RemoteClient::commands_data()
{
    QTest::addColumn<QStringList>("before"); // commands run first, each expected to succeed
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString none = stateText({}, {}, 0, 0, {}, fareRow(0, 25), false);
    const QString usage = RemoteClient::usage();

    QTest::newRow("state before any set") << QStringList() << "state" << 0 << none << "";
    QTest::newRow("set") << QStringList() << "set 345 2" << 0 << ""
                         << "";
    // Without a section, "set" takes section 1.
    QTest::newRow("set, step, state")
        << QStringList{"set 345", "step"} << "state" << 0
        << stateText("345", "1", 2, 4, QStringLiteral("市役所前"), fareRow(2), false) << "";
    // Section 2 starts at stop 2 with the first cell at 0; the step goes to stop 3 and back
    // returns to 2. The route is reported with its leading zeros, as typed.
    QTest::newRow("set, step, back, state")
        << QStringList{"set 00345 2", "step", "back"} << "state" << 0
        << stateText("00345", "2", 2, 4, QStringLiteral("市役所前"), fareRow(2, 2), false) << "";
    // Erasing blanks the fares only: route, stop and stop name are still reported.
    QTest::newRow("erase on, state")
        << QStringList{"set 345 1", "erase on"} << "state" << 0
        << stateText("345", "1", 1, 4, QStringLiteral("駅前"), fareRow(0, 25), true) << "";
    QTest::newRow("erase off") << QStringList{"set 345 1", "erase on"} << "erase off" << 0 << ""
                               << "";
    QTest::newRow("backlight") << QStringList() << "backlight on2" << 0 << ""
                               << "";
    // The first announcement of route 346 is the greeting and leaves the fares alone; the second
    // carries the data step, so two of them end at stop 2. Stopping the speech does not take the
    // step back.
    QTest::newRow("announce, then the fares step with it")
        << QStringList{"set 346 1", "announce next", "announce next", "stop-speech"} << "state" << 0
        << stateText("346", "1", 2, 4, QStringLiteral("市役所前"), fareRow(2), false) << "";
    QTest::newRow("set failure") << QStringList() << "set 99 1" << 1 << ""
                                 << DataIo::NoDataText +
                                        QStringLiteral("\n探したファイル: 99.hy3\nフォルダ: DIR\n");
    QTest::newRow("step refused") << QStringList() << "step" << 1 << ""
                                  << PanelUnit::unusableText(QStringLiteral("データ送り")) +
                                         QLatin1Char('\n');
    QTest::newRow("step refused while erased")
        << QStringList{"set 345 1", "erase on"} << "back" << 1 << ""
        << PanelUnit::unusableText(QStringLiteral("データ戻し")) + QLatin1Char('\n');
    QTest::newRow("announce refused")
        << QStringList() << "announce next" << 1 << ""
        << PanelUnit::unusableText(QStringLiteral("送り")) + QLatin1Char('\n');
    // The stop request's own table is tst_stoprequest's; the client carries its refusal.
    QTest::newRow("request-stop while 降車ボタン表示 is off")
        << QStringList{"set 345 1"} << "request-stop" << 1 << ""
        << StopRequest::text(StopRequest::Refusal::Off) + QLatin1Char('\n');
    QTest::newRow("bad route digits") << QStringList() << "set 3x5 1" << 1 << ""
                                      << PanelUnit::RouteDigitsText + QLatin1Char('\n');
    // The same text goes to standard output with status 0 when asked for, and to standard error
    // with status 1 when the command line is wrong.
    QTest::newRow("help") << QStringList() << "help" << 0 << usage << "";
    QTest::newRow("no command") << QStringList() << "" << 1 << "" << usage;
    QTest::newRow("unknown command") << QStringList() << "reset 345" << 1 << "" << usage;
    QTest::newRow("erase without on or off") << QStringList() << "erase" << 1 << "" << usage;
    QTest::newRow("backlight beyond the buttons")
        << QStringList() << "backlight on3" << 1 << "" << usage;
    QTest::newRow("set with three arguments") << QStringList() << "set 3 4 5" << 1 << "" << usage;
    QTest::newRow("auto off") << QStringList() << "auto off" << 0 << ""
                              << "";
    QTest::newRow("auto timetable before a set") << QStringList() << "auto timetable 30" << 1 << ""
                                                 << AutoDriver::NoRouteText + QLatin1Char('\n');
    QTest::newRow("auto gps on a route without a trip file")
        << QStringList{"set 345 1"} << "auto gps" << 1 << ""
        << QStringLiteral(
               "時刻表ファイル 345trip.csv がありません (運賃データと同じフォルダーに置きます)\n");
    // No route is set here, yet the answer is the usage and not NoRouteText: the speed is judged
    // before the missing route matters.
    QTest::newRow("auto timetable at speed 0")
        << QStringList() << "auto timetable 0" << 1 << "" << usage;
    QTest::newRow("auto fast") << QStringList() << "auto fast" << 1 << "" << usage;
}

void tst_RemoteClient::commands()
{
    QFETCH(QStringList, before);
    QFETCH(QString, command);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    BusFixture f;
    QCOMPARE(f.served, QString());
    for (const QString& line : before) {
        // Every command is a new process, so what one leaves for the next is held by the unit
        // alone.
        const Outcome done = remote(line);
        QVERIFY2(done.exitCode == 0, qPrintable(line + QLatin1String(": ") + done.err));
    }
    const Outcome outcome = remote(command);
    // Compared before the exit code, so that a failure shows the message and not just a number.
    // The copy is needed because replace() changes the string in place.
    QCOMPARE(outcome.err,
             QString(err).replace(QStringLiteral("DIR"), QDir::toNativeSeparators(f.dir.path())));
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.exitCode, exitCode);
    // A refusal is told to the client alone; nothing may come up at the unit's own host.
    QCOMPARE(f.host.messages.size(), 0);
}

void tst_RemoteClient::requestStopFromTheShell()
{
    BusFixture f;
    QCOMPARE(f.served, QString());
    ExtraOptions on;
    // With the option off the refusal would be Off, as in the table above; switched on, the
    // missing route becomes the reason.
    on.stopRequest = true;
    f.option().setExtraOptions(on);
    const Outcome early = remote(QStringLiteral("request-stop"));
    QCOMPARE(early.exitCode, 1);
    QCOMPARE(early.err, StopRequest::text(StopRequest::Refusal::NoRoute) + QLatin1Char('\n'));
    QCOMPARE(remote(QStringLiteral("set 345 1")).exitCode, 0);
    QCOMPARE(remote(QStringLiteral("request-stop")).exitCode, 0);
    QCOMPARE(remote(QStringLiteral("request-stop")).exitCode, 0); // lit already: taken
    QCOMPARE(remote(QStringLiteral("state")).out,
             stateText("345", "1", 1, 4, QStringLiteral("駅前"), fareRow(1), false, true));
    // Moving on to the next stop puts the request out.
    QCOMPARE(remote(QStringLiteral("step")).exitCode, 0);
    QVERIFY(remote(QStringLiteral("state")).out.contains(QStringLiteral("StopRequested=false")));
}

void tst_RemoteClient::noUnitRunning_data()
{
    QTest::addColumn<bool>("bus");
    QTest::addColumn<QString>("err");
    QTest::newRow("a bus, but no unit on it") << true << "karimoa: 動いている本体がありません\n";
    QTest::newRow("no bus at all")
        << false << "karimoa: セッションバスがないので、動いている本体はありません\n";
}

// Makes no BusFixture, since its served unit would answer the first row. Both rows end with the
// same status, NoUnit, and differ only in the message.
void tst_RemoteClient::noUnitRunning()
{
    QFETCH(bool, bus);
    QFETCH(QString, err);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The address is pointed at a missing socket rather than removed, because without the variable
    // the D-Bus library may look for a session bus by itself.
    if (!bus)
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=/nonexistent/karimoa-test-bus"));
    for (const char* command : {"state", "step", "set 345 1"}) {
        const Outcome outcome = runProgram(QStringList{QStringLiteral("--remote")} +
                                               QString::fromLatin1(command).split(QLatin1Char(' ')),
                                           environment);
        QCOMPARE(outcome.err, err);
        QCOMPARE(outcome.out, QString());
        QCOMPARE(outcome.exitCode, int(RemoteClient::NoUnit));
    }
}

// The program itself, started where no bus runs: one line on standard error, and the
// unit keeps running.
void tst_RemoteClient::unitWithoutABusSaysSoOnceAndRunsOn()
{
    // Serves as home and settings folder, so the user's own settings play no part. Declared before
    // the process, it is removed after it.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/karimoa-test-bus"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    QProcess unit;
    unit.setProcessEnvironment(environment);
    unit.start(QStringLiteral(KARIMOA_EXECUTABLE), QStringList());
    QVERIFY(unit.waitForStarted());
    QByteArray err;
    const QByteArray line =
        QStringLiteral("karimoa: セッションバスがないので、リモート操作は使えません\n").toUtf8();
    spinUntil(
        [&] {
            // Gathered over several rounds, as the line may arrive in pieces. An early end of the
            // program also stops the wait, and the state check below then fails at once.
            err += unit.readAllStandardError();
            return err.contains(line) || unit.state() == QProcess::NotRunning;
        },
        30'000);
    QCOMPARE(unit.state(), QProcess::Running);
    // Once: the line is there a single time, and nothing else mentions the bus.
    QCOMPARE(err.count(line), 1);
    // The expected line holds this word once itself, so a total of 1 leaves no room for a second
    // mention.
    QCOMPARE(err.count(QStringLiteral("バス").toUtf8()), 1);
    // Ended without the close question, so nothing is saved anywhere.
    unit.kill();
    QVERIFY(unit.waitForFinished());
}

QTEST_MAIN(tst_RemoteClient)
#include "tst_remoteclient.moc"
