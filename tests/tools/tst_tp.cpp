#include "base/Cp932.h"
#include "tests/support/ToolRun.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// Runs the built tp tool, with its configuration folder in a temporary folder.
class tst_Tp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void read();
    void userReadingsWin();
    void say();
    void sayRefusesToReplaceWhatIsNoFile();
    void show();
    void check_data();
    void check();
    void sampleBroadcastFile();
    void help_data();
    void help();
    void badUse_data();
    void badUse();

private:
    using Run = ToolRun;
    Run tp(const QStringList& args);
    QString file(const QString& name) const { return m_dir.filePath(name); }
    bool write(const QString& name, const QByteArray& bytes);
    QTemporaryDir m_dir;
};

tst_Tp::Run tst_Tp::tp(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral("config")));
    process.setProcessEnvironment(env);
    return runTool(process, QStringLiteral(TP_EXECUTABLE), args);
}

bool tst_Tp::write(const QString& name, const QByteArray& bytes)
{
    QFile f(file(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void tst_Tp::initTestCase()
{
    QVERIFY(QDir().mkpath(file(QStringLiteral("config/karimoa"))));
}

void tst_Tp::read()
{
    const Run run = tp({QStringLiteral("read"), QStringLiteral("次は、3番のりばです"),
                        QStringLiteral("JR本町"), QStringLiteral("ﾊﾞｽ")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("ツギワ、サンバンノリバデス\nジェイアールホンマチ\nバス\n"));
}

void tst_Tp::userReadingsWin()
{
    // The user's table in the configuration folder, or one named on the command line.
    QVERIFY(write(QStringLiteral("config/karimoa/readings.tsv"), "本町\tもとまち\n"));
    QVERIFY(write(QStringLiteral("other.tsv"), "本町\tホンチョウ\nbad line\n"));
    Run run = tp({QStringLiteral("read"), QStringLiteral("本町")});
    QCOMPARE(run.out, QStringLiteral("モトマチ\n"));
    run = tp({QStringLiteral("read"), QStringLiteral("--readings"),
              file(QStringLiteral("other.tsv")), QStringLiteral("本町")});
    QCOMPARE(run.out, QStringLiteral("ホンチョウ\n"));
    QVERIFY(run.err.contains(QStringLiteral("line 2")));
    run =
        tp({QStringLiteral("read"), QStringLiteral("--no-user-readings"), QStringLiteral("本町")});
    QCOMPARE(run.out, QStringLiteral("ホンマチ\n"));
    QFile::remove(file(QStringLiteral("config/karimoa/readings.tsv")));
}

void tst_Tp::say()
{
    const QString wav = file(QStringLiteral("out.wav"));
    const Run run = tp({QStringLiteral("say"), QStringLiteral("--rate"), QStringLiteral("175"),
                        QStringLiteral("次は、市役所前です。"), wav});
    QCOMPARE(run.exitCode, 0);
    QFile f(wav);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.left(4), QByteArray("RIFF"));
    QCOMPARE(bytes.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 20), quint16(1));  // PCM
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 22), quint16(1));  // mono
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 34), quint16(16)); // bits
    const quint32 rate = qFromLittleEndian<quint32>(bytes.constData() + 24);
    const quint32 data = qFromLittleEndian<quint32>(bytes.constData() + 40);
    QCOMPARE(qsizetype(data), bytes.size() - 44);
    // About a second and a half of speech, and not silence.
    const double seconds = double(data) / 2 / rate;
    QVERIFY2(seconds > 0.8 && seconds < 4.0, qPrintable(QString::number(seconds)));
    int peak = 0;
    for (qsizetype i = 44; i + 1 < bytes.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(bytes.constData() + i))));
    QVERIFY(peak > 3000);
}

void tst_Tp::sayRefusesToReplaceWhatIsNoFile()
{
    QVERIFY(QDir().mkpath(file(QStringLiteral("folder.wav"))));
    const Run run =
        tp({QStringLiteral("say"), QStringLiteral("終点"), file(QStringLiteral("folder.wav"))});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains(QStringLiteral("not a regular file")));
    QVERIFY(QFileInfo(file(QStringLiteral("folder.wav"))).isDir());
}

void tst_Tp::show()
{
    QVERIFY(write(QStringLiteral("5tp.csv"),
                  *Cp932::encode(QStringLiteral("\"次は、本町,一丁目\",1,2\r\n終点です,0,0\r\n"))));
    Run run = tp({QStringLiteral("show"), QStringLiteral("--no-user-readings"),
                  file(QStringLiteral("5tp.csv"))});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral(
                          "2 lines\n"
                          "1\tdata 1\tsound 2\t次は、本町,一丁目\tツギワ、ホンマチ、イッチョウメ\n"
                          "2\tdata 0\tsound 0\t終点です\tシュウテンデス\n"));
    // A file the load refuses: the rows before the bad line, then the reason.
    QVERIFY(write(QStringLiteral("6tp.csv"), "a,1,1\r\nb,one,1\r\n"));
    run = tp({QStringLiteral("show"), file(QStringLiteral("6tp.csv"))});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QStringLiteral("2 lines\n1\tdata 1\tsound 1\ta\tエー\n"));
    QVERIFY(run.err.contains(QStringLiteral("line 2: data flag: \"one\" is not a whole number")));
}

void tst_Tp::check_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::newRow("good") << QByteArray("a,1,1\r\nb,0,0\r\n") << 0
                          << QStringLiteral("OK: 2 announcements\n");
    QTest::newRow("empty") << QByteArray() << 1 << QStringLiteral("%1: the file has no lines\n");
    QTest::newRow("flag too large") << QByteArray("a,1,40000\r\n") << 1
                                    << QStringLiteral("%1: line 1: sound flag: 40000 is outside "
                                                      "-32768 to 32767\n");
    QTest::newRow("one enormous line")
        << QByteArray(100000, 'x') << 1 << QStringLiteral("%1: line 1: longer than 4096 bytes\n");
}

void tst_Tp::check()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QVERIFY(write(QStringLiteral("c.csv"), bytes));
    const Run run = tp({QStringLiteral("check"), file(QStringLiteral("c.csv"))});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out,
             out.contains(QLatin1String("%1")) ? out.arg(file(QStringLiteral("c.csv"))) : out);
}

void tst_Tp::sampleBroadcastFile()
{
    const QString sample =
        qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/12tp.csv");
    Run run = tp({QStringLiteral("check"), sample});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("OK: 33 announcements\n"));
    run = tp({QStringLiteral("show"), QStringLiteral("--no-user-readings"), sample});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 34);
    // The opening announcement, one per stop that steps the fares, the terminal one.
    QVERIFY(lines[1].startsWith(QStringLiteral("1\tdata 0\t")));
    QVERIFY(lines[2].startsWith(QStringLiteral("2\tdata 1\t")));
    QVERIFY(lines[33].startsWith(QStringLiteral("33\tdata 0\t")));
    QVERIFY(run.out.contains(QStringLiteral("ジュウニケイトウ")));
}

void tst_Tp::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("starts");
    QTest::newRow("tp") << QStringList{"--help"} << "Usage: tp COMMAND";
    QTest::newRow("read") << QStringList{"read", "--help"} << "Usage: tp read";
    QTest::newRow("say") << QStringList{"say", "--help"} << "Usage: tp say";
    QTest::newRow("show") << QStringList{"show", "-h"} << "Usage: tp show";
    QTest::newRow("check") << QStringList{"check", "--help"} << "Usage: tp check";
}

void tst_Tp::help()
{
    QFETCH(QStringList, args);
    QFETCH(QString, starts);
    const Run run = tp(args);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(starts));
}

void tst_Tp::badUse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");
    QTest::newRow("no command") << QStringList{} << "tp: a command is needed (see tp --help)\n";
    QTest::newRow("unknown command")
        << QStringList{"speak"} << "tp: unknown command \"speak\" (see tp --help)\n";
    QTest::newRow("read without text")
        << QStringList{"read"} << "tp: read takes at least one text (see tp read --help)\n";
    QTest::newRow("say without file")
        << QStringList{"say", "text"} << "tp: say takes TEXT OUT.wav (see tp say --help)\n";
    QTest::newRow("rate out of range") << QStringList{"say", "--rate", "9", "a", "b.wav"}
                                       << "tp: --rate needs a number from 80 to 450, not \"9\"\n";
    QTest::newRow("option without value")
        << QStringList{"read", "--readings"} << "tp: --readings needs a value\n";
    QTest::newRow("unknown option")
        << QStringList{"read", "--fast", "a"} << "tp: unknown option --fast\n";
    QTest::newRow("show a missing file") << QStringList{"show", "/nonexistent/1tp.csv"}
                                         << "tp: /nonexistent/1tp.csv: no such file\n";
    QTest::newRow("check two files")
        << QStringList{"check", "a", "b"} << "tp: check takes one file (see tp check --help)\n";
}

void tst_Tp::badUse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    const Run run = tp(args);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, err);
}

QTEST_GUILESS_MAIN(tst_Tp)
#include "tst_tp.moc"
