// Runs the built ticket tool: the property list and names it prints, the rejections it
// reports, and tickets it draws that match the preview's own drawing and whose barcode
// reads back.
#include "preview/Fd4.h"
#include "tests/support/ToolRun.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Each test starts the tool as a separate process through ticket() and judges it by its exit code,
// its two output streams and the picture it leaves. Qt Test calls a slot ending in _data first,
// then runs the slot of the same name once for each row of that table.
class TestTicket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void info_data();
    void info();
    void infoRefusesABadPlugin();
    void drawMatchesThePreview();
    void drawScaledBarcodeReadsBack();
    void badInput_data();
    void badInput();
    void help_data();
    void help();

private:
    using Run = ToolRun;
    static Run ticket(const QStringList& args);
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // One folder serves the whole test object and is deleted with it, so tests that write files
    // need different names, as bad.4SP, t.png and x2.png are.
    QTemporaryDir m_dir;
};

namespace {

// With KARIMOA_SOURCE_DIR unset the path becomes /samples/plugins/..., and the tests that use a
// sample fail because it is not found.
QString sample(const QString& name)
{
    return qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/plugins/") + name;
}

} // namespace

TestTicket::Run TestTicket::ticket(const QStringList& args)
{
    return runTool(QStringLiteral(TICKET_EXECUTABLE), args);
}

void TestTicket::info_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("expected");
    // The text is compared with the whole of stdout, so editing the sample's remarks means editing
    // them here too. Without a barcode the count, method and range lines are left out, while the
    // companies heading stays with nothing under it.
    QTest::newRow("plain") << QStringLiteral("plain.4SP")
                           << QStringLiteral(
                                  "日付の印字 ---> 可能\n"
                                  "時刻の印字 ---> 可能\n"
                                  "系統番号の印字 ---> 可能\n"
                                  "停名の印字 ---> 可能\n"
                                  "バーコード印字 ---> 不可\n"
                                  "社名切り替え:---> 不可\n"
                                  "\n"
                                  "remarks:\n"
                                  "  バーコードのない、番号だけの整理券の見本です。\n"
                                  "  乗車した停留所、日付、時刻と系統番号を印字します。\n"
                                  "\n"
                                  "companies:\n");
    QTest::newRow("barcode")
        << QStringLiteral("barcode.4SP")
        << QStringLiteral("日付の印字 ---> 可能\n"
                          "時刻の印字 ---> 可能\n"
                          "系統番号の印字 ---> 可能\n"
                          "停名の印字 ---> 可能\n"
                          "バーコード印字 ---> 可能\n"
                          "バーコード本数 ---> 1\n"
                          "バーコード系統方式 ---> 連番式\n"
                          "設定可能な系統範囲 ---> 1 \uFF5E 999\n"
                          "停留所認識範囲 ---> 1 \uFF5E 99\n"
                          "社名切り替え:---> 可能\n"
                          "\n"
                          "remarks:\n"
                          "  二社から社名を選べる、バーコード付き整理券の見本です。\n"
                          "  バーコード(NW-7)は A + 系統番号3桁 + 整理券番号3桁 + B です。\n"
                          "\n"
                          "companies:\n"
                          "  0 みなと交通\n"
                          "  1 やまなみバス\n");
}

void TestTicket::info()
{
    QFETCH(QString, plugin);
    QFETCH(QString, expected);
    const Run run = ticket({QStringLiteral("info"), sample(plugin)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
}

void TestTicket::infoRefusesABadPlugin()
{
    QFile f(file(QStringLiteral("bad.4SP")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("ticket-plugin 1\nsize 220 93\n\nfont big gothic 40\ntext bgi 0 0 10 10 left \"x\"\n");
    // Closing flushes the buffered text, so the child process finds the complete file.
    f.close();
    const Run run = ticket({QStringLiteral("info"), file(QStringLiteral("bad.4SP"))});
    QCOMPARE(run.exitCode, 1);
    // A plug-in refused at its last line must not leave half a property list on stdout.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(QStringLiteral("line 5: font \"bgi\" is not declared above")),
             qPrintable(run.err));
    // A folder exists but cannot be read as a plug-in, so it has its own message, apart from "no
    // such file".
    QVERIFY(ticket({QStringLiteral("info"), m_dir.path()})
                .err.contains(QStringLiteral("not a regular file")));
}

void TestTicket::drawMatchesThePreview()
{
    // The same ticket is drawn twice, by the child process into a PNG and by FD4_DrawSeiriken in
    // this process, and the two pictures are compared pixel by pixel.
    const QString out = file(QStringLiteral("t.png"));
    const Run run =
        ticket({QStringLiteral("draw"), sample(QStringLiteral("barcode.4SP")), out,
                QStringLiteral("--stop"), QStringLiteral("市役所前"), QStringLiteral("--ticket"),
                QStringLiteral("12"), QStringLiteral("--order"), QStringLiteral("4"),
                QStringLiteral("--route"), QStringLiteral("345"), QStringLiteral("--date"),
                QStringLiteral("2008/01/11"), QStringLiteral("--time"), QStringLiteral("08:05:30"),
                QStringLiteral("--company"), QStringLiteral("1")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // A new QImage has undefined pixels, so it is filled before drawing. Its size must be that of
    // the tool's picture, because images of different sizes never compare equal.
    QImage expected(220, 93, QImage::Format_RGB32);
    expected.fill(Qt::white);
    // The numbers are route 345, ticket 12, order 4 and company 1. They all differ, so a mix-up
    // between the options can show in the picture.
    FD4_DrawSeiriken(sample(QStringLiteral("barcode.4SP")), expected, QStringLiteral("市役所前"),
                     QStringLiteral("2008/01/11"), QStringLiteral("08:05:30"), 345, 12, 4, 1);
    // The PNG may load in another pixel format, and QImage's comparison includes the format, so it
    // is converted first. A missing file loads as a null image and fails here.
    QCOMPARE(QImage(out).convertToFormat(QImage::Format_RGB32), expected);
}

void TestTicket::drawScaledBarcodeReadsBack()
{
    const QString out = file(QStringLiteral("x2.png"));
    const Run run =
        ticket({QStringLiteral("draw"), sample(QStringLiteral("barcode.4SP")), out,
                QStringLiteral("--ticket"), QStringLiteral("150"), QStringLiteral("--route"),
                QStringLiteral("7"), QStringLiteral("--scale"), QStringLiteral("2")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The unscaled 220 x 93 doubled in both directions.
    QCOMPARE(QImage(out).size(), QSize(440, 186));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    QVERIFY2(!zbarimg.isEmpty(), "zbarimg is missing: scripts/setup installs zbar-tools");
    QProcess zbar;
    // -q leaves only the decoded symbols on stdout, and --nodbus keeps the reader from using
    // D-Bus.
    zbar.start(zbarimg, {QStringLiteral("-q"), QStringLiteral("--nodbus"), out});
    QVERIFY(zbar.waitForFinished(20000));
    // Route 7 is padded to 007 and ticket 150 already has three digits, so A + 007 + 150 + B is
    // read. Codabar is zbar's name for NW-7.
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(),
             QStringLiteral("Codabar:A007150B"));
}

void TestTicket::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // A valid plug-in, so that in the rows using it the named fault is the only thing wrong.
    const QString plugin = sample(QStringLiteral("plain.4SP"));
    QTest::newRow("no command") << QStringList{} << "usage: ticket";
    QTest::newRow("unknown command") << QStringList{"print"} << "unknown command \"print\"";
    QTest::newRow("info without plug-in") << QStringList{"info"} << "info takes one plug-in";
    QTest::newRow("draw without output") << QStringList{"draw", plugin} << "draw takes a plug-in";
    // 40000 is a whole number but exceeds the 16-bit maximum of 32767, so this row tests the range
    // and the next one the parsing.
    QTest::newRow("ticket out of range")
        << QStringList{"draw", plugin, "o.png", "--ticket", "40000"}
        << "--ticket takes a whole number from -32768 to 32767";
    QTest::newRow("route not a number")
        << QStringList{"draw", plugin, "o.png", "--route", "x"} << "--route takes a whole number";
    QTest::newRow("scale too large") << QStringList{"draw", plugin, "o.png", "--scale", "9"}
                                     << "--scale takes a number from 1 to 4";
    QTest::newRow("option without value")
        << QStringList{"draw", plugin, "o.png", "--stop"} << "--stop needs a value";
    QTest::newRow("unknown option")
        << QStringList{"draw", plugin, "o.png", "--colour", "red"} << "unknown option --colour";
    QTest::newRow("missing plug-in")
        << QStringList{"draw", "/nowhere/x.4SP", "o.png"} << "no such file";
    QTest::newRow("unwritable output")
        << QStringList{"draw", plugin, "/nowhere/o.png"} << "cannot write /nowhere/o.png";
}

void TestTicket::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run run = ticket(args);
    QCOMPARE(run.exitCode, 1);
    // Only part of stderr is fixed here, so text around the message may change without breaking
    // the test.
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestTicket::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("first");
    QTest::newRow("tool") << QStringList{"--help"} << "usage: ticket info PLUGIN";
    QTest::newRow("info") << QStringList{"info", "--help"} << "usage: ticket info PLUGIN";
    QTest::newRow("draw") << QStringList{"draw", "--help"} << "usage: ticket draw PLUGIN OUT.png";
}

void TestTicket::help()
{
    QFETCH(QStringList, args);
    QFETCH(QString, first);
    const Run run = ticket(args);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(first));
}

// Drawing the expected ticket in this process needs Qt's font support, so a core application would
// not be enough.
QTEST_MAIN(TestTicket)
#include "tst_ticket.moc"
