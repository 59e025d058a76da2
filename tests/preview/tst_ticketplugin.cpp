// Reading ticket plug-ins: the samples' capabilities and property lists, the capability
// record's bytes, the placeholders, both encodings, every kind of rejection with its
// line, and the reading of files once until they change.
#include "base/Cp932.h"
#include "preview/PlgInfo.h"
#include "preview/TicketPlugin.h"
#include "preview/TicketPluginFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestTicketPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void samplePropertyLines_data();
    void samplePropertyLines();
    void plgInfoBytes();
    void documentedExampleIsTheSample();
    void routeModeAndCapabilitiesFollowTheDrawing();
    void placeholders_data();
    void placeholders();
    void encodings();
    void rejected_data();
    void rejected();
    void fileReadOnceUntilItChanges();
    void fileRejections();
};

namespace {

QString sample(const QString& name)
{
    return qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/plugins/") + name;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : QByteArray();
}

// A minimal valid plug-in with extra lines after the size.
QByteArray minimal(const QByteArray& body)
{
    return "ticket-plugin 1\nsize 100 50\n" + body;
}

FarePanel::TicketPreviewData stop()
{
    FarePanel::TicketPreviewData d;
    d.stopName = QStringLiteral("市役所前");
    d.dateText = QStringLiteral("01-11-2008");
    d.timeText = QStringLiteral("08:05:09");
    d.routeNumber = 12;
    d.ticketNo = 7;
    d.nIndex = 3;
    d.companyIndex = 0;
    return d;
}

} // namespace

void TestTicketPlugin::samplePropertyLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("companies");
    QTest::newRow("plain: six lines, no companies")
        << QStringLiteral("plain.4SP") << QStringList{QStringLiteral("日付の印字 ---> 可能"),
                                                      QStringLiteral("時刻の印字 ---> 可能"),
                                                      QStringLiteral("系統番号の印字 ---> 可能"),
                                                      QStringLiteral("停名の印字 ---> 可能"),
                                                      QStringLiteral("バーコード印字 ---> 不可"),
                                                      QStringLiteral("社名切り替え:---> 不可")}
        << QStringList{};
    QTest::newRow("barcode: ten lines, two companies")
        << QStringLiteral("barcode.4SP")
        << QStringList{QStringLiteral("日付の印字 ---> 可能"),
                       QStringLiteral("時刻の印字 ---> 可能"),
                       QStringLiteral("系統番号の印字 ---> 可能"),
                       QStringLiteral("停名の印字 ---> 可能"),
                       QStringLiteral("バーコード印字 ---> 可能"),
                       QStringLiteral("バーコード本数 ---> 1"),
                       QStringLiteral("バーコード系統方式 ---> 連番式"),
                       QStringLiteral("設定可能な系統範囲 ---> 1 \uFF5E 999"),
                       QStringLiteral("停留所認識範囲 ---> 1 \uFF5E 99"),
                       QStringLiteral("社名切り替え:---> 可能")}
        << QStringList{QStringLiteral("みなと交通"), QStringLiteral("やまなみバス")};
}

void TestTicketPlugin::samplePropertyLines()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, companies);
    const TicketPluginRead read = parseTicketPlugin(readAll(sample(file)));
    QVERIFY2(read.ok(), qPrintable(read.message()));
    QCOMPARE(PlgInfo::of(*read.plugin).propertyLines(), lines);
    QCOMPARE(read.plugin->companies, companies);
    QCOMPARE(read.plugin->size, QSize(220, 93));
    QVERIFY(!read.plugin->remarks.isEmpty());
}

void TestTicketPlugin::plgInfoBytes()
{
    const TicketPluginRead read = parseTicketPlugin(readAll(sample(QStringLiteral("barcode.4SP"))));
    QVERIFY(read.ok());
    const QByteArray expected =
        QByteArray::fromRawData("\x01\x00\x00\x00" //  0 format version (not read by the program)
                                "\xDC\x00\x00\x00" //  4 Width 220
                                "\x5D\x00\x00\x00" //  8 Height 93
                                "\x01\x00\x00\x00" // 12 CanDate
                                "\x01\x00\x00\x00" // 16 CanTime
                                "\x01\x00\x00\x00" // 20 CanRoute
                                "\x01\x00\x00\x00" // 24 CanStopName
                                "\x01\x00\x00\x00" // 28 CanBarcode
                                "\x01\x00\x00\x00" // 32 BarcodeCount 1
                                "\xE7\x03\x00\x00" // 36 RouteMax 999
                                "\x01\x00\x00\x00" // 40 BarcodeRouteMode 1 (serial)
                                "\x01\x00\x00\x00" // 44 StopFrom 1
                                "\x63\x00\x00\x00" // 48 StopTo 99
                                "\x02\x00\x00\x00" // 52 CorpCount 2
                                ,
                                56);
    QCOMPARE(PlgInfo::of(*read.plugin).toBytes(), expected);
    QCOMPARE(PlgInfo().toBytes(), QByteArray(56, '\0'));
}

void TestTicketPlugin::documentedExampleIsTheSample()
{
    // The format document's complete example is the barcode sample, word for word, so
    // the document cannot drift from what the program reads.
    const QString doc = QString::fromUtf8(readAll(qEnvironmentVariable("KARIMOA_SOURCE_DIR") +
                                                  QStringLiteral("/docs/ticket-plugin.md")));
    const qsizetype section = doc.indexOf(QStringLiteral("## A complete example"));
    QVERIFY(section >= 0);
    const qsizetype open = doc.indexOf(QStringLiteral("```\n"), section);
    const qsizetype close = doc.indexOf(QStringLiteral("\n```"), open + 4);
    QVERIFY(open >= 0 && close > open);
    QCOMPARE(doc.mid(open + 4, close - open - 3),
             QString::fromUtf8(readAll(sample(QStringLiteral("barcode.4SP")))));
}

void TestTicketPlugin::routeModeAndCapabilitiesFollowTheDrawing()
{
    // Only the time is printed; the barcode carries the route as number + flag; the
    // 32-bit route maximum goes out little endian.
    const TicketPluginRead read =
        parseTicketPlugin(minimal("font f gothic 10\n"
                                  "text f 0 0 100 20 left \"{hour}:{minute}\"\n"
                                  "coding route-max 99999 route-mode route-flag stops 0 300\n"
                                  "barcode itf 0 20 100 30 \"{route:5}{ticket:3}\"\n"
                                  "barcode qr 0 0 50 50 \"{route}\"\n"));
    QVERIFY2(read.ok(), qPrintable(read.message()));
    const PlgInfo info = PlgInfo::of(*read.plugin);
    QCOMPARE(info.CanDate, 0);
    QCOMPARE(info.CanTime, 1);
    QCOMPARE(info.CanRoute, 1);
    QCOMPARE(info.CanStopName, 0);
    QCOMPARE(info.BarcodeCount, 2);
    QCOMPARE(info.BarcodeRouteMode, 0);
    QCOMPARE(info.propertyLines().at(6),
             QStringLiteral("バーコード系統方式 ---> 系統番号＋往復フラグ"));
    QCOMPARE(info.propertyLines().at(8), QStringLiteral("停留所認識範囲 ---> 0 \uFF5E 300"));
    QCOMPARE(info.toBytes().mid(36, 4), QByteArray::fromRawData("\x9F\x86\x01\x00", 4)); // 99999
}

void TestTicketPlugin::placeholders_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<QString>("expected");
    const QString system = QStringLiteral("01-11-2008");
    const QString fixed = QStringLiteral("2008/01/11");
    QTest::newRow("numbers") << "{ticket}|{order}|{route}" << system << "7|3|12";
    QTest::newRow("widths") << "{ticket:3}{route:5}" << system << "00700012";
    QTest::newRow("texts") << "{stop}/{company}" << system << "市役所前/みなと交通";
    QTest::newRow("system date parts") << "{year}年{month}月{day:2}日" << system << "2008年1月11日";
    QTest::newRow("fixed date parts") << "{year}.{month:2}.{day}" << fixed << "2008.01.11";
    QTest::newRow("date as given") << "{date}" << fixed << "2008/01/11";
    QTest::newRow("unreadable date") << "[{year}{month:2}]"
                                     << "someday"
                                     << "[]";
    QTest::newRow("time") << "{time} {hour}時{minute:2}分{second}" << system << "08:05:09 8時05分9";
    QTest::newRow("braces") << "{{ticket}} }}" << system << "{ticket} }";
}

void TestTicketPlugin::placeholders()
{
    QFETCH(QString, templ);
    QFETCH(QString, dateText);
    QFETCH(QString, expected);
    QString error;
    const std::optional<TicketTemplate> t = TicketTemplate::parse(templ, &error);
    QVERIFY2(t, qPrintable(error));
    FarePanel::TicketPreviewData data = stop();
    data.dateText = dateText;
    QCOMPARE(t->expand(data, QStringLiteral("みなと交通")), expected);
}

void TestTicketPlugin::encodings()
{
    const QString text =
        QStringLiteral("ticket-plugin 1\r\nsize 10 10\r\ncompany \"～丨①バス\"\r\n");
    const TicketPluginRead utf8 = parseTicketPlugin(text.toUtf8());
    const TicketPluginRead bom = parseTicketPlugin("\xEF\xBB\xBF" + text.toUtf8());
    const TicketPluginRead sjis = parseTicketPlugin(*Cp932::encode(text));
    for (const TicketPluginRead* read : {&utf8, &bom, &sjis}) {
        QVERIFY2(read->ok(), qPrintable(read->message()));
        QCOMPARE(read->plugin->companies, QStringList{QStringLiteral("～丨①バス")});
    }
    // A byte that is neither: the line is named.
    const TicketPluginRead bad =
        parseTicketPlugin("ticket-plugin 1\nsize 10 10\nremark \"\x81\x20\"\n");
    QCOMPARE(bad.line, 3);
    QVERIFY(!bad.ok());
}

void TestTicketPlugin::rejected_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty file") << QByteArray() << 1 << "no \"ticket-plugin 1\"";
    QTest::newRow("code, not a plug-in")
        << QByteArray("#!/bin/sh\nrm -rf /\n") << 2 << "first statement must be";
    QTest::newRow("future version")
        << QByteArray("# c\nticket-plugin 2\n") << 2 << "format version 2 is not known";
    QTest::newRow("no size") << QByteArray("ticket-plugin 1\n\nremark \"a\"\n") << 3
                             << "without a \"size\"";
    QTest::newRow("size too large")
        << QByteArray("ticket-plugin 1\nsize 2001 10\n") << 2 << "from 1 to 2000";
    QTest::newRow("size twice") << minimal("size 10 10\n") << 3 << "given twice";
    QTest::newRow("negative") << minimal("fill -1 0 10 10\n") << 3 << "x must be a whole number";
    QTest::newRow("huge number") << minimal("fill 99999999999999 0 1 1\n") << 3
                                 << "x must be a whole number";
    QTest::newRow("box beyond the ticket")
        << minimal("fill 90 0 20 10\n") << 3 << "reaches beyond the ticket";
    QTest::newRow("drawing before size")
        << QByteArray("ticket-plugin 1\nfill 0 0 1 1\n") << 2 << "must come before the drawing";
    QTest::newRow("unknown statement")
        << minimal("txt f 0 0 1 1 left \"a\"\n") << 3 << "unknown statement \"txt\"";
    QTest::newRow("undeclared font")
        << minimal("text big 0 0 10 10 left \"a\"\n") << 3 << "font \"big\" is not declared";
    QTest::newRow("unknown face") << minimal("font f arial 10\n") << 3
                                  << "must be one of gothic, mincho, pgothic";
    QTest::newRow("font too large") << minimal("font f gothic 401\n") << 3 << "from 4 to 400";
    QTest::newRow("unknown placeholder")
        << minimal("font f gothic 10\ntext f 0 0 9 9 left \"{fare}\"\n") << 4
        << "unknown placeholder {fare}";
    QTest::newRow("width on a text")
        << minimal("font f gothic 10\ntext f 0 0 9 9 left \"{stop:3}\"\n") << 4 << "takes no width";
    QTest::newRow("open placeholder")
        << minimal("font f gothic 10\ntext f 0 0 9 9 left \"{ticket\"\n") << 4 << "closing \"}\"";
    QTest::newRow("unclosed quote") << minimal("remark \"abc\n") << 3 << "closing quote";
    QTest::newRow("unknown escape") << minimal("remark \"a\\nb\"\n") << 3 << "unknown escape";
    QTest::newRow("bare text") << minimal("remark abc\n") << 3 << "must be a quoted text";
    QTest::newRow("trailing word")
        << minimal("fill 0 0 1 1 #000000 extra\n") << 3 << "unexpected \"extra\"";
    QTest::newRow("bad colour") << minimal("fill 0 0 1 1 red\n") << 3 << "#RRGGBB";
    QTest::newRow("control character") << minimal("remark \"a\x01\"\n") << 3 << "control character";
    QTest::newRow("NUL byte") << minimal(QByteArray("remark \"a\0\"\n", 12)) << 3
                              << "control character";
    QTest::newRow("barcode without coding")
        << minimal("barcode itf 0 0 100 50 \"{ticket:2}\"\n") << 3 << "needs a \"coding\"";
    QTest::newRow("coding without barcode")
        << minimal("coding route-max 9 route-mode serial stops 1 9\n") << 3
        << "\"coding\" without a barcode";
    QTest::newRow("coding range upside down")
        << minimal("coding route-max 9 route-mode serial stops 9 1\n") << 3 << "is above";
    QTest::newRow("unknown route mode") << minimal("coding route-max 9 route-mode loop stops 1 9\n")
                                        << 3 << "must be one of serial, route-flag";
    QTest::newRow("codabar without start") << minimal("barcode codabar 0 0 100 50 \"{ticket}B\"\n")
                                           << 3 << "start and end with one of A, B, C, D";
    QTest::newRow("letters in itf")
        << minimal("barcode itf 0 0 100 50 \"12X4\"\n") << 3 << "\"X\" cannot be coded";
    QTest::newRow("stop name in code128")
        << minimal("barcode code128 0 0 100 50 \"{stop}\"\n") << 3 << "{stop} cannot be coded";
    QTest::newRow("unknown symbology") << minimal("barcode ean13 0 0 100 50 \"1\"\n") << 3
                                       << "must be one of codabar, itf, code128, qr";
    QTest::newRow("empty company") << minimal("company \" \"\n") << 3 << "empty company name";
    QTest::newRow("long line") << minimal("remark \"" + QByteArray(1200, 'a') + "\"\n") << 3
                               << "longer than 1000 characters";
    QTest::newRow("too many companies")
        << minimal(QByteArray("company \"a\"\n").repeated(33)) << 35 << "more than 32 companies";
    QTest::newRow("too many items") << minimal(QByteArray("fill 0 0 1 1\n").repeated(257)) << 259
                                    << "more than 256 drawing statements";
    QTest::newRow("too large") << minimal(QByteArray(70000, '#')) << 0 << "larger than 65536 bytes";
}

void TestTicketPlugin::rejected()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const TicketPluginRead read = parseTicketPlugin(bytes);
    QVERIFY(!read.ok());
    QVERIFY2(read.reason.contains(reason), qPrintable(read.message()));
    QCOMPARE(read.line, line);
    if (line > 0)
        QVERIFY(read.message().startsWith(QStringLiteral("line %1: ").arg(line)));
}

void TestTicketPlugin::fileReadOnceUntilItChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.4SP"));
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    const auto write = [&](const QByteArray& bytes, qint64 secondsAgo) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.flush(); // the time is set after the last write
        f.setFileTime(base.addSecs(-secondsAgo), QFileDevice::FileModificationTime);
    };
    TicketPluginFile store;
    write(minimal("company \"a\"\n"), 100);
    const auto first = store.read(path);
    QVERIFY(first->ok());
    QCOMPARE(store.read(path), first); // the same result, not read again
    QCOMPARE(store.parses(), 1);

    // Same size, new time.
    write(minimal("company \"b\"\n"), 50);
    const auto second = store.read(path);
    QCOMPARE(store.parses(), 2);
    QCOMPARE(second->plugin->companies, QStringList{QStringLiteral("b")});

    // Same time, new size; a rejection is kept as well.
    write(minimal("company \"bbb\n"), 50);
    QVERIFY(!store.read(path)->ok());
    QVERIFY(!store.read(path)->ok());
    QCOMPARE(store.parses(), 3);
}

void TestTicketPlugin::fileRejections()
{
    QTemporaryDir dir;
    TicketPluginFile store;
    QCOMPARE(store.read(dir.filePath(QStringLiteral("missing.4SP")))->reason,
             QStringLiteral("no such file"));
    QCOMPARE(store.read(dir.path())->reason, QStringLiteral("not a regular file"));
    const QString fifo = dir.filePath(QStringLiteral("fifo.4SP"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(store.read(fifo)->reason, QStringLiteral("not a regular file")); // never blocks
    const QString big = dir.filePath(QStringLiteral("big.4SP"));
    QFile f(big);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(minimal(QByteArray(70000, '#')));
    f.close();
    QVERIFY(store.read(big)->reason.contains(QStringLiteral("larger than")));
    QCOMPARE(store.parses(), 0);
}

QTEST_GUILESS_MAIN(TestTicketPlugin)
#include "tst_ticketplugin.moc"
