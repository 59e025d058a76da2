// Every file a command-line tool writes is written whole or not at all: past a file-size
// limit, on a full disk, onto a pipe or through a link the tool exits with 1 and the reason,
// and the old file stays as it was, with no temporary beside it.

#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Larger than every limit below: each tool's output is several pages.
constexpr qint64 FileSizeLimit = 1024;
const QByteArray OldBytes = "the old file, not to be lost";

QString source(const QString& name)
{
    return qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QLatin1Char('/') + name;
}

struct Command
{
    QString program;
    QStringList args; // the output file is appended
};

Command command(const QString& tool)
{
    if (tool == QStringLiteral("hy3 import"))
        return {QStringLiteral(HY3_EXECUTABLE), {"import", source("samples/12.csv")}};
    if (tool == QStringLiteral("hy3 export"))
        return {QStringLiteral(HY3_EXECUTABLE), {"export", source("samples/12.hy3")}};
    if (tool == QStringLiteral("tp say"))
        return {QStringLiteral(TP_EXECUTABLE), {"say", "次は、市役所前です。"}};
    // eSpeak NG, which speaks where Open JTalk has no voice: its start opens no audio device
    // (whose shared memory a file-size limit would end the process for).
    if (tool == QStringLiteral("tp say --engine espeak"))
        return {QStringLiteral(TP_EXECUTABLE),
                {"say", "--engine", "espeak", "次は、市役所前です。"}};
    return {QStringLiteral(TICKET_EXECUTABLE),
            {"draw", "--scale", "4", source("samples/plugins/barcode.4SP")}};
}

const QStringList Tools{"hy3 import", "hy3 export", "tp say", "tp say --engine espeak",
                        "ticket draw"};

// What every tool says of a target it will not replace, after its name.
QString refusal(bool link)
{
    return link ? QStringLiteral(" はリンクなので置き換えません")
                : QStringLiteral(" は通常のファイルではないので置き換えません");
}

// What every tool says when a write fails, after the file's name and the system's reason.
const QString NotWritten = QStringLiteral("（書けませんでした。元のファイルはそのままです）");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestToolSaves : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void refusedOrCutShortLeavesTheOldFile_data();
    void refusedOrCutShortLeavesTheOldFile();
    void fullDiskLeavesTheOldFile_data();
    void fullDiskLeavesTheOldFile();

private:
    void prepare(QProcess& process) const;
    QTemporaryDir m_dir;
    QStringList m_unshare; // how to run a script in a user and mount namespace, if at all
};

void TestToolSaves::initTestCase()
{
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("config/karimoa"))));
    // A private tmpfs needs a mount namespace; a user namespace gives one without privileges.
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (!unshare.isEmpty()) {
        QProcess probe;
        probe.start(unshare, {"-r", "-m", "sh", "-c", "mount -t tmpfs tmpfs /mnt"});
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            m_unshare = {unshare, QStringLiteral("-r"), QStringLiteral("-m")};
    }
}

// The tools' own settings (tp's readings) come from the test's folder.
void TestToolSaves::prepare(QProcess& process) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    process.setProcessEnvironment(env);
}

void TestToolSaves::refusedOrCutShortLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("target");
    for (const QString& tool : Tools) {
        // The same command unhindered writes more than the limit, so the limit cuts it.
        for (const char* target : {"unhindered", "size limit, SIGXFSZ ignored",
                                   "size limit, SIGXFSZ as it comes", "pipe", "link to a file"})
            QTest::addRow("%s, %s", qPrintable(tool), target)
                << tool << QString::fromLatin1(target);
    }
}

void TestToolSaves::refusedOrCutShortLeavesTheOldFile()
{
    QFETCH(QString, tool);
    QFETCH(QString, target);
    const QString folder = m_dir.filePath(QString(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(QDir().mkpath(folder));
    const QString out = folder + QStringLiteral("/out");
    const QString behind = folder + QStringLiteral("/behind");

    QProcess process;
    prepare(process);
    if (target == QStringLiteral("pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(out).constData(), 0600), 0);
    } else if (target == QStringLiteral("link to a file")) {
        QVERIFY(writeAll(behind, OldBytes));
        QVERIFY(QFile::link(behind, out));
    } else {
        QVERIFY(writeAll(out, OldBytes));
    }
    if (target.startsWith(QStringLiteral("size limit"))) {
        const bool ignored = target.contains(QStringLiteral("ignored"));
        process.setChildProcessModifier([ignored] {
            std::signal(SIGXFSZ, ignored ? SIG_IGN : SIG_DFL);
            const rlimit limit{FileSizeLimit, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    Command c = command(tool);
    const ToolRun run = runTool(process, c.program, c.args << out);

    if (target == QStringLiteral("unhindered")) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(readAll(out).size() > 8 * FileSizeLimit);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("out")});
        return;
    }
    // A crash, a hang or a kill by SIGXFSZ leaves exitCode at -1.
    QVERIFY2(run.exitCode == 1, qPrintable(run.err));
    QVERIFY2(run.err.contains(out), qPrintable(run.err));
    if (target == QStringLiteral("pipe")) {
        QVERIFY2(run.err.contains(out + refusal(false)), qPrintable(run.err));
        struct stat info
        {
        };
        QCOMPARE(::lstat(QFile::encodeName(out).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        QCOMPARE(entries(folder), QStringList{QStringLiteral("out")});
    } else if (target == QStringLiteral("link to a file")) {
        QVERIFY2(run.err.contains(out + refusal(true)), qPrintable(run.err));
        QVERIFY(QFileInfo(out).isSymLink());
        QCOMPARE(readAll(behind), OldBytes);
        QCOMPARE(entries(folder), (QStringList{QStringLiteral("behind"), QStringLiteral("out")}));
    } else {
        QVERIFY2(run.err.contains(out + QStringLiteral(": ファイルの大きさの上限を超えます") +
                                  NotWritten),
                 qPrintable(run.err));
        QCOMPARE(readAll(out), OldBytes);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("out")});
    }
}

void TestToolSaves::fullDiskLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("tool");
    for (const QString& tool : Tools)
        QTest::newRow(qPrintable(tool)) << tool;
}

// A file system of two pages, one of them the old file's: the new file gets one page and
// no more.
void TestToolSaves::fullDiskLeavesTheOldFile()
{
    QFETCH(QString, tool);
    if (m_unshare.isEmpty())
        QSKIP("a private tmpfs needs a user and mount namespace (unshare -r -m), not "
              "available here");
    const QString folder = m_dir.filePath(QStringLiteral("full-") + tool.section(' ', -1));
    QVERIFY(QDir().mkpath(folder));
    const QString out = folder + QStringLiteral("/out");
    const Command c = command(tool);
    // The tool runs in the namespace, where alone the tmpfs is seen: the script reports
    // the tool's status, whether the old file is intact and what the folder holds. The
    // paths and the tool's arguments reach it as its own arguments, never as script text.
    const QString script = QStringLiteral(
        "folder=$1 old=$2 out=$3 program=$4; shift 4; "
        "mount -t tmpfs -o size=8k tmpfs \"$folder\" && printf '%s' \"$old\" > \"$out\" && "
        "\"$program\" \"$@\" \"$out\"; echo \"status $?\"; "
        "[ \"$(cat \"$out\")\" = \"$old\" ] && echo intact; ls -A \"$folder\"");
    QProcess process;
    prepare(process);
    const ToolRun run = runTool(process, m_unshare.first(),
                                m_unshare.mid(1) +
                                    QStringList{"sh", "-c", script, "sh", folder,
                                                QString::fromLatin1(OldBytes), out, c.program} +
                                    c.args);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("status 1\n")), qPrintable(run.out + run.err));
    QVERIFY2(run.out.endsWith(QStringLiteral("intact\nout\n")), qPrintable(run.out));
    QVERIFY2(run.err.contains(out + QStringLiteral(": ディスクに空きがありません") + NotWritten),
             qPrintable(run.err));
}

QTEST_MAIN(TestToolSaves)
#include "tst_toolsaves.moc"
