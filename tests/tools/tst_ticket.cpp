// Runs the built ticket tool: the property list and names it prints, the check's warnings
// by line, the rejections it reports (in Japanese), and tickets it draws that match the
// preview's own drawing and whose barcode reads back: one stop or every stop of a route
// file, outlined for layout work, refused when the fonts cannot draw the text.
#include "preview/Fd4.h"
#include "route/FareFile.h"
#include "tests/support/ToolRun.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Qt Test calls the test slots in order of declaration and repeats one that has a _data partner
// for each row the partner adds. They start the tool as a separate process and judge it from
// outside, by exit code, output and files. One object serves the whole run, so the temporary
// folder is shared between tests.
class TestTicket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void info_data();
    void info();
    void infoRefusesABadPlugin();
    void check_data();
    void check();
    void drawMatchesThePreview();
    void drawChoosesTheFirstCompany();
    void drawEveryStopOfARouteFile();
    void drawOutlined();
    void drawRefusedWithoutFonts();
    void drawScaledBarcodeReadsBack();
    void badInput_data();
    void badInput();
    void help_data();
    void help();

private:
    using Run = ToolRun;
    static Run ticket(const QStringList& args);
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Removed with its contents when the test object goes. A name used twice, such as c.png in
    // drawChoosesTheFirstCompany(), is overwritten by the later run.
    QTemporaryDir m_dir;
};

namespace {

QString sample(const QString& name)
{
    // KARIMOA_SOURCE_DIR must name the source tree when the test runs. Unset, it reads as an empty
    // string and the path starts at /samples, where the plug-in is not found.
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
    // Without a barcode the lines on its count, scheme, route range and stop range are left out
    // altogether, and the 社名 heading stays with nothing under it.
    QTest::newRow("plain") << QStringLiteral("plain.4SP")
                           << QStringLiteral(
                                  "日付の印字 ---> 可能\n"
                                  "時刻の印字 ---> 可能\n"
                                  "系統番号の印字 ---> 可能\n"
                                  "停名の印字 ---> 可能\n"
                                  "バーコード印字 ---> 不可\n"
                                  "社名切り替え:---> 不可\n"
                                  "\n"
                                  "特記事項:\n"
                                  "  バーコードのない、番号だけの整理券の見本です。\n"
                                  "  乗車した停留所、日付、時刻と系統番号を印字します。\n"
                                  "\n"
                                  "社名:\n");
    // The ranges are written with U+FF5E, which looks much like the wave dash U+301C but is a
    // different character to QCOMPARE. Companies are numbered from 0.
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
                          "特記事項:\n"
                          "  二社から社名を選べる、バーコード付き整理券の見本です。\n"
                          "  バーコード(NW-7)は A + 系統番号3桁 + 整理券番号3桁 + B です。\n"
                          "\n"
                          "社名:\n"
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
    // Closed before the tool starts, since QFile may still hold the bytes in its buffer and the
    // other process would find an empty file.
    f.close();
    const Run run = ticket({QStringLiteral("info"), file(QStringLiteral("bad.4SP"))});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(QStringLiteral("bad.4SP: 5 行目: 書体「bgi」はこれより上で宣言されて"
                                             "いません")),
             qPrintable(run.err));
    QVERIFY(ticket({QStringLiteral("info"), m_dir.path()})
                .err.contains(QStringLiteral("普通のファイルではありません")));
    // A usable plug-in's warnings follow its companies.
    QFile thin(file(QStringLiteral("thin.4SP")));
    QVERIFY(thin.open(QIODevice::WriteOnly));
    thin.write("ticket-plugin 1\nsize 200 60\ncoding route-max 999 route-mode serial stops 1 99\n"
               "barcode codabar 0 0 100 60 \"A{route}{ticket}B\"\n");
    thin.close();
    const Run warned = ticket({QStringLiteral("info"), file(QStringLiteral("thin.4SP"))});
    // For info a warning is no failure and the code stays 0; check answers 2 when it has something
    // to report.
    QCOMPARE(warned.exitCode, 0);
    QVERIFY2(
        warned.out.endsWith(QStringLiteral("社名:\n\n注意:\n  4 行目: バーコードの細いバーが 1 "
                                           "ピクセルしかなく読みにくくなります（2 ピクセルに"
                                           "するには枠の幅が 184 ピクセル要ります）\n")),
        qPrintable(warned.out));
}

void TestTicket::check_data()
{
    QTest::addColumn<QByteArray>("plugin"); // empty: the barcode sample
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    // "@" stands for the plug-in's path as given.
    QTest::newRow("the sample")
        << QByteArray() << 0 << "@: 最も長いデータで描いて、注意することは見つかりませんでした\n";
    QTest::newRow("a stop name cut and a ticket too large")
        << QByteArray("ticket-plugin 1\nsize 300 100\nfont f gothic 24\n"
                      "text f 0 0 300 16 left \"{stop}\"\n")
        << 2
        << "@: 2 行目: 券の大きさ 300×100 は操作盤で実寸に見える 231×116 を超えるので、縮めて"
           "表示されます（実寸はダブルクリックか右クリックの「実寸で表示」で見られます）\n"
           "@: 4 行目: 文字が枠の高さに収まらず切れます（文字 24 ピクセルに枠 16 ピクセル）\n";
}

void TestTicket::check()
{
    QFETCH(QByteArray, plugin);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QString path = sample(QStringLiteral("barcode.4SP"));
    if (!plugin.isEmpty()) {
        path = file(QStringLiteral("t.4SP"));
        // Declared inside the block, so that its destructor closes and flushes the file before the
        // tool is run below.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(plugin);
    }
    const Run run = ticket({QStringLiteral("check"), path});
    QCOMPARE(run.exitCode, exitCode);
    // replace() changes each @ in the fetched copy, so both lines of the second row get the path
    // exactly as it was passed to the tool.
    QCOMPARE(run.out, out.replace(QLatin1Char('@'), path));
}

void TestTicket::drawMatchesThePreview()
{
    const QString out = file(QStringLiteral("t.png"));
    const Run run =
        ticket({QStringLiteral("draw"), sample(QStringLiteral("barcode.4SP")), out,
                QStringLiteral("--stop"), QStringLiteral("市役所前"), QStringLiteral("--ticket"),
                QStringLiteral("12"), QStringLiteral("--order"), QStringLiteral("4"),
                QStringLiteral("--route"), QStringLiteral("345"), QStringLiteral("--date"),
                QStringLiteral("2008/01/11"), QStringLiteral("--time"), QStringLiteral("08:05:30"),
                QStringLiteral("--company"), QStringLiteral("1")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QImage expected(220, 93, QImage::Format_RGB32);
    // A QImage made by size starts with undefined pixels, so the background has to be filled
    // before anything is drawn on it.
    expected.fill(Qt::white);
    // The preview takes route, ticket, order and company after the time. The values 345, 12, 4 and
    // 1 all differ, so a mix-up of two is not hidden by equal numbers.
    FD4_DrawSeiriken(sample(QStringLiteral("barcode.4SP")), expected, QStringLiteral("市役所前"),
                     QStringLiteral("2008/01/11"), QStringLiteral("08:05:30"), 345, 12, 4, 1);
    // QImage's equality takes the pixel format into account, and a PNG may load in another one, so
    // the result is first brought to the RGB32 of the expected image.
    QCOMPARE(QImage(out).convertToFormat(QImage::Format_RGB32), expected);
}

void TestTicket::drawChoosesTheFirstCompany()
{
    // As the panel's company list does when the plug-in is chosen; -1 draws none.
    const QString plugin = sample(QStringLiteral("barcode.4SP"));
    // Runs draw with a fixed time and date plus the given options. A failed run gives a null
    // image, which cannot equal the 220×93 reference, so the comparison fails.
    const auto drawnWith = [&](const QStringList& extra) {
        const QString out = file(QStringLiteral("c.png"));
        const Run run = ticket(QStringList{QStringLiteral("draw"), plugin, out,
                                           QStringLiteral("--time"), QStringLiteral("08:05:30"),
                                           QStringLiteral("--date"), QStringLiteral("01-11-2008")} +
                               extra);
        return run.exitCode == 0 ? QImage(out).convertToFormat(QImage::Format_RGB32) : QImage();
    };
    // The tool is not told a stop, route, ticket or order in this test, so 駅前, 12, 1 and 1 here
    // also pin its defaults for them.
    const auto reference = [&](qint16 company) {
        QImage image(220, 93, QImage::Format_RGB32);
        image.fill(Qt::white);
        FD4_DrawSeiriken(plugin, image, QStringLiteral("駅前"), QStringLiteral("01-11-2008"),
                         QStringLiteral("08:05:30"), 12, 1, 1, company);
        return image;
    };
    QCOMPARE(drawnWith({}), reference(0));
    QCOMPARE(drawnWith({QStringLiteral("--company"), QStringLiteral("-1")}), reference(-1));
    // Shows that the company changes the picture at all; if it did not, both comparisons above
    // would hold whichever company the tool chose.
    QVERIFY(reference(0) != reference(-1));
}

void TestTicket::drawEveryStopOfARouteFile()
{
    // Stops of one section share a ticket number, as on real routes.
    std::vector<RouteRow> rows(3);
    const QStringList names = {QStringLiteral("駅前"), QStringLiteral("市役所前"),
                               QStringLiteral("終点")};
    const qint16 tickets[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
        rows[std::size_t(i)].StopName = names[i];
        rows[std::size_t(i)].TicketNo = tickets[i];
    }
    const FareFile::Encoded encoded = FareFile::encode(rows);
    QVERIFY(encoded.ok());
    // The test sets no route number in the rows; the 345 expected in the pictures below is the
    // file's name, so the two have to change together.
    QFile route(file(QStringLiteral("345.hy3")));
    QVERIFY(route.open(QIODevice::WriteOnly));
    route.write(encoded.bytes);
    route.close();
    const QString plugin = sample(QStringLiteral("barcode.4SP"));
    const Run run = ticket({QStringLiteral("draw"), plugin, file(QStringLiteral("stop.png")),
                            QStringLiteral("--route-file"), route.fileName(),
                            QStringLiteral("--date"), QStringLiteral("2008/01/11"),
                            QStringLiteral("--time"), QStringLiteral("08:05:30")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("3 か所")), qPrintable(run.out));
    for (int i = 0; i < 3; ++i) {
        QImage expected(220, 93, QImage::Format_RGB32);
        expected.fill(Qt::white);
        // Ticket and order part ways here: the order counts the stops from 1, so 市役所前 is drawn
        // with ticket 1 and order 2, and 終点 with ticket 2 and order 3. Company 0 is the one used
        // without --company.
        FD4_DrawSeiriken(plugin, expected, names[i], QStringLiteral("2008/01/11"),
                         QStringLiteral("08:05:30"), 345, tickets[i], qint16(i + 1), 0);
        // The given stop.png is a pattern: each stop gets its own file with a hyphen and its
        // number added, from stop-01.png to stop-03.png.
        const QString out = file(QStringLiteral("stop-0%1.png").arg(i + 1));
        QCOMPARE(QImage(out).convertToFormat(QImage::Format_RGB32), expected);
    }
    // The stop comes from the file, not from an option too.
    const Run both = ticket({QStringLiteral("draw"), plugin, file(QStringLiteral("x.png")),
                             QStringLiteral("--route-file"), route.fileName(),
                             QStringLiteral("--ticket"), QStringLiteral("3")});
    QCOMPARE(both.exitCode, 1);
    QVERIFY(both.err.contains(QStringLiteral("--ticket とは一緒に使えません")));
}

void TestTicket::drawOutlined()
{
    const QString out = file(QStringLiteral("o.png"));
    const Run run = ticket({QStringLiteral("draw"), sample(QStringLiteral("plain.4SP")), out,
                            QStringLiteral("--outline")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QImage image(out);
    // The frame's box and the number's box (4,22 64×62): their edges in magenta.
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::magenta));
    QCOMPARE(image.pixelColor(4, 50), QColor(Qt::magenta));
    // The box starts at x 4 and is 64 wide, so its last column is 4 + 64 - 1 = 67. Row 50 lies
    // between its top at 22 and its bottom at 83, clear of the corners.
    QCOMPARE(image.pixelColor(67, 50), QColor(Qt::magenta));
}

void TestTicket::drawRefusedWithoutFonts()
{
    // A system without any font: the ticket's text would be empty boxes, so no picture is
    // written and the reason is given.
    QTemporaryDir empty;
    QFile config(empty.filePath(QStringLiteral("fonts.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // The test makes neither folder: "none" leaves fontconfig no font to find, and a cache folder
    // of its own keeps the system's font cache out.
    config.write("<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                 QFile::encodeName(empty.filePath(QStringLiteral("none"))) + "</dir><cachedir>" +
                 QFile::encodeName(empty.filePath(QStringLiteral("cache"))) +
                 "</cachedir></fontconfig>\n");
    config.close();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
    process.setProcessEnvironment(env);
    const QString out = file(QStringLiteral("nofonts.png"));
    // ticket() has no way to pass an environment, so the process is set up here and handed to
    // runTool() directly.
    const Run run = runTool(process, QStringLiteral(TICKET_EXECUTABLE),
                            {QStringLiteral("draw"), sample(QStringLiteral("plain.4SP")), out});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("plain.4SP: 18 行目: 書体が見つかりません")),
             qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(out));
}

void TestTicket::drawScaledBarcodeReadsBack()
{
    const QString out = file(QStringLiteral("x2.png"));
    const Run run =
        ticket({QStringLiteral("draw"), sample(QStringLiteral("barcode.4SP")), out,
                QStringLiteral("--ticket"), QStringLiteral("150"), QStringLiteral("--route"),
                QStringLiteral("7"), QStringLiteral("--scale"), QStringLiteral("2")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(QImage(out).size(), QSize(440, 186));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    QVERIFY2(!zbarimg.isEmpty(), "zbarimg is missing: scripts/setup installs zbar-tools");
    QProcess zbar;
    zbar.start(zbarimg, {QStringLiteral("-q"), QStringLiteral("--nodbus"), out});
    QVERIFY(zbar.waitForFinished(20000));
    // Route 7 is padded to 007 and ticket 150 already has three digits; A and B are the start and
    // stop letters. "Codabar:" is the symbology name zbarimg puts before the data.
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(),
             QStringLiteral("Codabar:A007150B"));
}

void TestTicket::badInput_data()
{
    // Rows that name o.png use a relative path, so the tool must refuse them before it writes a
    // picture, or the file would land in its working directory.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString plugin = sample(QStringLiteral("plain.4SP"));
    QTest::newRow("no command") << QStringList{} << "使い方 (usage): ticket";
    QTest::newRow("unknown command") << QStringList{"print"} << "知らないコマンド「print」";
    QTest::newRow("info without plug-in") << QStringList{"info"} << "info にはプラグインの";
    QTest::newRow("check with two")
        << QStringList{"check", plugin, plugin} << "check にはプラグインの";
    QTest::newRow("draw without output") << QStringList{"draw", plugin} << "draw にはプラグインの";
    // 40000 is past 32767, the top of a signed 16-bit number; it has to be refused, not wrapped
    // round to -25536.
    QTest::newRow("ticket out of range")
        << QStringList{"draw", plugin, "o.png", "--ticket", "40000"}
        << "--ticket は -32768 から 32767 の整数です（「40000」は使えません）";
    QTest::newRow("route not a number")
        << QStringList{"draw", plugin, "o.png", "--route", "x"} << "--route は 0 から 99999";
    QTest::newRow("scale too large")
        << QStringList{"draw", plugin, "o.png", "--scale", "9"} << "--scale は 1 から 4 の数です";
    QTest::newRow("date as year-month-day with dashes")
        << QStringList{"draw", plugin, "o.png", "--date", "2008-01-11"}
        << "--date は mm-dd-yyyy（例 01-11-2008）か yyyy/mm/dd（例 2008/01/11）の日付です"
           "（「2008-01-11」は読めません）";
    // The form is right but February 2008 ends on the 29th: the day must exist, not just match the
    // pattern.
    QTest::newRow("no such day") << QStringList{"draw", plugin, "o.png", "--date", "02-30-2008"}
                                 << "「02-30-2008」は読めません";
    QTest::newRow("date without its zeros")
        << QStringList{"draw", plugin, "o.png", "--date", "2008/1/11"}
        << "「2008/1/11」は読めません";
    QTest::newRow("time past the day") << QStringList{"draw", plugin, "o.png", "--time", "24:00:00"}
                                       << "--time は hh:mm:ss（例 08:05:09）の時刻です";
    QTest::newRow("time without seconds")
        << QStringList{"draw", plugin, "o.png", "--time", "08:05"} << "「08:05」は読めません";
    QTest::newRow("option without value")
        << QStringList{"draw", plugin, "o.png", "--stop"} << "--stop には値が要ります";
    QTest::newRow("unknown option")
        << QStringList{"draw", plugin, "o.png", "--colour", "red"} << "知らない指定 --colour";
    QTest::newRow("missing plug-in")
        << QStringList{"draw", "/nowhere/x.4SP", "o.png"} << "ファイルがありません";
    QTest::newRow("missing route file")
        << QStringList{"draw", plugin, "o.png", "--route-file", "/nowhere/9.hy3"}
        << "/nowhere/9.hy3: 指定した系統のデータがありません";
    // The folder does not exist, so the write itself fails. The row checks the path and the colon
    // and leaves the reason after them open.
    QTest::newRow("unwritable output")
        << QStringList{"draw", plugin, "/nowhere/o.png"} << "/nowhere/o.png: ";
}

void TestTicket::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run run = ticket(args);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestTicket::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("first");
    // The tool's general help opens with the usage of info, so this row and the next expect the
    // same start.
    QTest::newRow("tool") << QStringList{"--help"} << "使い方 (usage): ticket info プラグイン";
    QTest::newRow("info") << QStringList{"info", "--help"}
                          << "使い方 (usage): ticket info プラグイン";
    QTest::newRow("check") << QStringList{"check", "--help"}
                           << "使い方 (usage): ticket check プラグイン";
    QTest::newRow("draw") << QStringList{"draw", "--help"}
                          << "使い方 (usage): ticket draw プラグイン 出力.png";
}

void TestTicket::help()
{
    QFETCH(QStringList, args);
    QFETCH(QString, first);
    const Run run = ticket(args);
    QCOMPARE(run.exitCode, 0);
    // Help that was asked for goes to standard output with code 0, whereas the usage shown for a
    // missing command goes to the error output with code 1.
    QVERIFY(run.out.startsWith(first));
}

// The expected pictures are drawn in this process, and drawing text with Qt needs a
// QGuiApplication, which QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(TestTicket)
#include "tst_ticket.moc"
