// The program started as a user starts it, with a command line: the real karimoa for the
// texts and the refusals (which end before any window), and the same program with a
// scripted desktop (program_scripted) for the routes it sets, whose selection then takes no
// time. Each child runs from a copy in a folder of its own, so the settings file it would
// read and write lies there, and with a home of its own.

#include "windows/ProgramChild.h"

#include "route/DataIo.h"
#include "route/FareFile.h"
#include "settings/SettingsCodec.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// In milliseconds, the limit for one child run by runToEnd.
constexpr int RunMs = 30000; // only reached when a child hangs

// A folder with a copy of a program in bin/, a home and an empty working folder.
struct Place
{
    // Removed with the Place, so a Place must outlive the children started from it.
    QTemporaryDir dir;
    QString program;

    explicit Place(const QString& original)
    {
        QDir root(dir.path());
        root.mkpath(QStringLiteral("bin"));
        root.mkpath(QStringLiteral("home"));
        root.mkpath(QStringLiteral("work"));
        // The copy is called karimoa whichever program it came from, so the settings file has the
        // same name for the real and the scripted one.
        program = root.filePath(QStringLiteral("bin/karimoa"));
        QFile::copy(original, program);
    }
    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
    // The settings file lies beside the program, not in the home.
    QString settings() const { return path(QStringLiteral("bin/karimoa.in4")); }

    // To be called before the process starts. XDG_CONFIG_HOME is set as well as HOME because an
    // inherited value would take precedence, and the session bus address is removed to keep the
    // child off the desktop running the test. Relative fare file names resolve in work.
    void prepare(QProcess& process) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/config")));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(path(QStringLiteral("work")));
    }
};

// How a child ended. The exit code of -1 stands for a child that did not start, hung or crashed,
// and matches neither the 0 nor the 2 the tests expect.
struct Ended
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program that ends by itself and collects its output. On a timeout the QProcess destructor
// kills the child, so none is left behind.
Ended runToEnd(const Place& place, const QStringList& args)
{
    QProcess process;
    place.prepare(process);
    process.start(place.program, args);
    if (!process.waitForFinished(RunMs) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A route of four stops as route 345.
void writeRoute(const QString& path)
{
    std::vector<RouteRow> rows;
    const QStringList names{QStringLiteral("駅前"), QStringLiteral("市役所前"),
                            QStringLiteral("本町"), QStringLiteral("終点")};
    for (const QString& name : names) {
        RouteRow row;
        row.StopName = name;
        // Counted before the row is added, so tickets run from 1: the first stop gets 0 + 1 = 1,
        // the fourth 3 + 1 = 4.
        row.TicketNo = qint16(rows.size() + 1);
        rows.push_back(row);
    }
    // Encoded by the program's own code, so the file follows the format without a stored sample.
    const FareFile::Encoded encoded = FareFile::encode(rows);
    QFile file(path);
    QVERIFY(encoded.ok());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed on return, so its bytes are written out before a child looks for them.
    file.write(encoded.bytes);
}

} // namespace

// Each test makes a Place, runs children from it and judges them by output, exit code and the
// files they leave. The first two use the real program through runToEnd, as it ends by itself; the
// others keep a scripted child running through ProgramChild, wait for a line and end it with
// SIGTERM.
class tst_Program : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsAndTheEnd_data();
    void textsAndTheEnd();
    void badArgumentChangesNothing_data();
    void badArgumentChangesNothing();
    void routeSetOnceTheWindowsAreUp_data();
    void routeSetOnceTheWindowsAreUp();
    void fareFileFolderIsForThisRunOnly();
};

void tst_Program::textsAndTheEnd_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QStringList>("lines"); // each the start of a line of the output
    QTest::newRow("help") << "--help"
                          << QStringList{"使い方: karimoa [--route 系統",
                                         "usage:  karimoa",
                                         "  --route 系統",
                                         "  --section 区間",
                                         "  系統番号.hy3",
                                         "  --remote コマンド",
                                         "  --version"};
    // Passes only where all six libraries are installed. SETTINGS and TRANSLATIONS are replaced by
    // real paths in the test, since both are known only at run time.
    QTest::newRow("version") << "--version"
                             << QStringList{"karimoa 4.0.0 (カリモア)",
                                            "Qt 6.",
                                            "  libSDL2-2.0.so.0    あり",
                                            "  libsndfile.so.1     あり",
                                            "  libfluidsynth.so.3  あり",
                                            "  libespeak-ng.so.1   あり",
                                            "  libmecab.so.2       あり",
                                            "  libzint.so.2.11     あり",
                                            "Qt の日本語訳: TRANSLATIONS/qtbase_ja.qm",
                                            "設定ファイル: SETTINGS (まだありません)"};
}

void tst_Program::textsAndTheEnd()
{
    QFETCH(QString, arg);
    QFETCH(QStringList, lines);
    Place place(QStringLiteral(KARIMOA_EXECUTABLE));
    const Ended ended = runToEnd(place, {arg});
    QCOMPARE(ended.err, QString());
    QCOMPARE(ended.exitCode, 0);
    const QStringList out = ended.out.split(u'\n');
    for (QString line : lines) {
        line.replace(QStringLiteral("SETTINGS"), place.settings());
        line.replace(QStringLiteral("TRANSLATIONS"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        // Only the start of a line is compared and the order is left open, so "Qt 6." fits any Qt
        // 6 release.
        QVERIFY2(std::any_of(out.begin(), out.end(),
                             [&line](const QString& l) { return l.startsWith(line); }),
                 qPrintable(line + QStringLiteral(" in\n") + ended.out));
    }
    // The comparison by line start would also accept the catalogue's line with the mark for a
    // missing file behind it, so that mark is ruled out separately.
    QVERIFY(!ended.out.contains(QStringLiteral("qtbase_ja.qm (なし)")));
    // Printed only: no settings file, no configuration folder.
    QVERIFY(!QFile::exists(place.settings()));
    QVERIFY(!QFile::exists(place.path(QStringLiteral("home/config"))));
}

void tst_Program::badArgumentChangesNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option")
        << QStringList{"--rout", "12"} << "「--rout」は使えないオプションです。";
    QTest::newRow("route of letters")
        << QStringList{"--route", "1a"} << "系統は5桁までの数字(0～9)で指定してください。";
    QTest::newRow("missing fare file") << QStringList{"99.hy3"} << "「99.hy3」がありません。";
}

void tst_Program::badArgumentChangesNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    Place place(QStringLiteral(KARIMOA_EXECUTABLE));
    // Bytes that are no valid settings, so a program that loaded and saved them again would be
    // noticed.
    const QByteArray settings("not even a settings file");
    {
        QFile file(place.settings());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    const Ended ended = runToEnd(place, args);
    // Bad arguments end with 2, the printed texts with 0.
    QCOMPARE(ended.exitCode, 2);
    QCOMPARE(ended.out, QString());
    // Compared whole: the reason goes to the error output with the hint about --help after it, and
    // nothing else may appear there.
    QCOMPARE(ended.err, QStringLiteral("karimoa: ") + message +
                            QStringLiteral("\nkarimoa --help で使い方を表示します。\n"));
    QFile file(place.settings());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), settings);
    // Catches any extra file left beside the program, such as a backup; entryList sorts by name,
    // which gives this order.
    QCOMPARE(QDir(place.path(QStringLiteral("bin"))).entryList(QDir::Files),
             QStringList({"karimoa", "karimoa.in4"}));
}

void tst_Program::routeSetOnceTheWindowsAreUp_data()
{
    QTest::addColumn<QStringList>("args");     // FARE stands for the fare file's folder
    QTest::addColumn<bool>("inWorkingFolder"); // else in a folder of its own
    QTest::addColumn<QString>("line");
    QTest::newRow("route") << QStringList{"--route", "345"} << true << "shown 1 駅前 345 1";
    // The file is found as 345.hy3 although the keypad keeps 00345. Section 2 starts at the second
    // stop, so index 2 comes with the second name.
    QTest::newRow("route from a section, as typed")
        << QStringList{"--route", "00345", "--section", "2"} << true << "shown 2 市役所前 00345 2";
    QTest::newRow("fare file elsewhere")
        << QStringList{"FARE/345.hy3"} << false << "shown 1 駅前 345 1";
    QTest::newRow("fare file from a section")
        << QStringList{"--section", "3", "FARE/345.hy3"} << false << "shown 3 本町 345 3";
    // Only 345.hy3 is written, so 346 must bring the message box and show no stop.
    QTest::newRow("route without its file")
        << QStringList{"--route", "346"} << true << "box: " + DataIo::NoDataText;
}

void tst_Program::routeSetOnceTheWindowsAreUp()
{
    QFETCH(QStringList, args);
    QFETCH(bool, inWorkingFolder);
    QFETCH(QString, line);
    Place place(QStringLiteral(PROGRAM_SCRIPTED));
    // In work the route is found by its number alone; in fares only the path on the command line
    // leads to it.
    const QString fare = place.path(inWorkingFolder ? "work" : "fares");
    QVERIFY(QDir().mkpath(fare));
    writeRoute(fare + QStringLiteral("/345.hy3"));
    args.replaceInStrings(QStringLiteral("FARE"), fare);

    ProgramChild child;
    place.prepare(child.process);
    QVERIFY2(child.start(args, line.toUtf8(), place.program), child.out.constData());
    // The route is set once, after the windows are up, with the selection's three seconds.
    const bool set = line.startsWith(QLatin1String("shown"));
    QVERIFY(child.out.indexOf("ready\n") < child.out.indexOf(line.toUtf8()));
    // For the row with the message box both counts must be 0: without fare data the selection does
    // not begin.
    QCOMPARE(child.out.count("shown "), set ? 1 : 0);
    QCOMPARE(child.out.count("wait 3000\n"), set ? 1 : 0);
    if (set)
        QVERIFY(child.out.indexOf("wait 3000\n") < child.out.indexOf(line.toUtf8()));
    // SIGTERM must lead to an orderly end with exit code 0, not to a killed process.
    QCOMPARE(child.signal(SIGTERM), 0);
    QVERIFY(child.finish());
    QCOMPARE(child.process.exitCode(), 0);
}

// Runs the program twice with an edited settings file between. The stop shown proves that the
// folder of the named file was used, and the settings read afterwards prove that it did not
// replace the stored one.
void tst_Program::fareFileFolderIsForThisRunOnly()
{
    Place place(QStringLiteral(PROGRAM_SCRIPTED));
    const QString fare = place.path(QStringLiteral("fares"));
    QVERIFY(QDir().mkpath(fare));
    writeRoute(fare + QStringLiteral("/345.hy3"));
    // A settings file whose fare folder has no route 345.
    {
        // A plain start and end makes the program write its own settings file, which is then
        // changed in one field only.
        ProgramChild first;
        place.prepare(first.process);
        QVERIFY(first.start({}, "ready", place.program));
        QCOMPARE(first.signal(SIGTERM), 0);
        QVERIFY(first.finish());
    }
    QFile file(place.settings());
    QVERIFY(file.open(QIODevice::ReadOnly));
    SettingsData data = SettingsCodec::Deserialize(file.readAll());
    file.close();
    // This folder is never made, so route 345 can only come from the file named on the command
    // line.
    data.option.dataDir.FareDataDir = place.path(QStringLiteral("elsewhere"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(SettingsCodec::Serialize(data));
    // Closed before the child starts, so that it reads the complete file, and because the same
    // QFile is opened again below.
    file.close();

    ProgramChild child;
    place.prepare(child.process);
    QVERIFY2(child.start({fare + QStringLiteral("/345.hy3")}, "shown 1 駅前 345 1", place.program),
             child.out.constData());
    QCOMPARE(child.signal(SIGTERM), 0);
    QVERIFY(child.finish());
    // Read only after the child has finished, so anything it saves while ending is included.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(SettingsCodec::Deserialize(file.readAll()).option.dataDir.FareDataDir,
             place.path(QStringLiteral("elsewhere")));
}

QTEST_GUILESS_MAIN(tst_Program)
#include "tst_program.moc"
