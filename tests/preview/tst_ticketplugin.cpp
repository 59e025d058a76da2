// Reading ticket plug-ins: the samples' capabilities and property lists, the capability
// record's bytes, the placeholders, both encodings, every kind of rejection with its
// line, and the reading of files once until they change.
#include "base/Cp932.h"
#include "preview/PlgInfo.h"
#include "preview/TicketPlugin.h"
#include "preview/TicketPluginFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Checks a ticket plug-in parser and its file store from outside. Qt Test calls each private slot;
// where a slot has a twin ending in _data, that one runs first and the slot then runs once for
// each row it added. Most tests hand bytes straight to parseTicketPlugin and look at the value or
// the refusal, which holds a reason and a line. The later ones write real files into a temporary
// folder, read them through TicketPluginFile and count its parses. No state passes from one test
// to the next; each builds its own store and folder.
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
    void encodingsRefused_data();
    void encodingsRefused();
    void rejected_data();
    void rejected();
    void fileReadOnceUntilItChanges();
    void fileRejections();
    void pictureBesideThePlugin();
    void pictureRefused_data();
    void pictureRefused();
};

namespace {

QString sample(const QString& name)
{
    // Needs KARIMOA_SOURCE_DIR to name the source tree. Without it the path starts at "/samples",
    // the file is not found, and the tests fail at their first check of the parse.
    return qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/plugins/") + name;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // Reads at most 1 MiB. A file that cannot be opened gives an empty array, which the parser
    // refuses, so a missing sample shows up as a failed test rather than as a skipped one.
    return f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : QByteArray();
}

// A minimal valid plug-in with extra lines after the size.
QByteArray minimal(const QByteArray& body)
{
    return "ticket-plugin 1\nsize 100 50\n" + body;
}

// The sample ticket for the placeholder rows. Month, hour, second and ticket number are below ten,
// so a missing or unwanted leading zero shows, and the ticket, order and route numbers all differ,
// so a mix-up between them shows too.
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

// The parse is checked before the value is used, and the refusal's text is printed if it fails, so
// a broken sample names its own line.
void TestTicketPlugin::samplePropertyLines()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, companies);
    const TicketPluginRead read = parseTicketPlugin(readAll(sample(file)));
    QVERIFY2(read.ok(), qPrintable(lineMessage(read.refusal())));
    QCOMPARE(PlgInfo::of(read.value()).propertyLines(), lines);
    QCOMPARE(read.value().companies, companies);
    QCOMPARE(read.value().size, QSize(220, 93));
    QVERIFY(!read.value().remarks.isEmpty());
}

// Pins the record as fourteen 32-bit little-endian fields, 56 bytes in all. For example the route
// maximum 999 is 0x03E7 and goes out as E7 03 00 00. A field moved or resized breaks the
// comparison.
void TestTicketPlugin::plgInfoBytes()
{
    const TicketPluginRead read = parseTicketPlugin(readAll(sample(QStringLiteral("barcode.4SP"))));
    QVERIFY(read.ok());
    // The length 56 is given by hand because the literal is full of zero bytes and would otherwise
    // end at the second one. fromRawData does not copy, which is fine for a literal that lives as
    // long as the program.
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
    QCOMPARE(PlgInfo::of(read.value()).toBytes(), expected);
    // A record not made from a plug-in is zero throughout, the version field included; the 1 at
    // offset 0 therefore comes from PlgInfo::of.
    QCOMPARE(PlgInfo().toBytes(), QByteArray(56, '\0'));
}

void TestTicketPlugin::documentedExampleIsTheSample()
{
    // The format document's complete example is the barcode sample, word for word, so
    // the document cannot drift from what the program reads.
    const QString doc = QString::fromUtf8(readAll(qEnvironmentVariable("KARIMOA_SOURCE_DIR") +
                                                  QStringLiteral("/docs/ticket-plugin.md")));
    const qsizetype section = doc.indexOf(QStringLiteral("## A complete example"));
    // Must hold before the next search: a position of -1 would make indexOf count from the end of
    // the text instead of failing.
    QVERIFY(section >= 0);
    // The opening fence has to stand without a language name, since the search wants the line
    // break right after the three backticks.
    const qsizetype open = doc.indexOf(QStringLiteral("```\n"), section);
    const qsizetype close = doc.indexOf(QStringLiteral("\n```"), open + 4);
    QVERIFY(open >= 0 && close > open);
    // Skips the four characters of the opening fence and keeps the line break before the closing
    // one. With open at 100 and close at 150 it takes 47 characters, 104 to 150, so the sample
    // must end in exactly that line break.
    QCOMPARE(doc.mid(open + 4, close - open - 3),
             QString::fromUtf8(readAll(sample(QStringLiteral("barcode.4SP")))));
}

// Shows that the capabilities come from the placeholders in use: {hour} and {minute} set CanTime,
// and {route} sets CanRoute though it stands only in barcodes. Both barcodes count, whatever their
// kind.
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
    QVERIFY2(read.ok(), qPrintable(lineMessage(read.refusal())));
    const PlgInfo info = PlgInfo::of(read.value());
    QCOMPARE(info.CanDate, 0);
    QCOMPARE(info.CanTime, 1);
    QCOMPARE(info.CanRoute, 1);
    QCOMPARE(info.CanStopName, 0);
    QCOMPARE(info.BarcodeCount, 2);
    QCOMPARE(info.BarcodeRouteMode, 0);
    QCOMPARE(info.propertyLines().at(6),
             QStringLiteral("バーコード系統方式 ---> 系統番号＋往復フラグ"));
    QCOMPARE(info.propertyLines().at(8), QStringLiteral("停留所認識範囲 ---> 0 \uFF5E 300"));
    // 99999 is 0x1869F, which needs a third byte. A field cut to 16 bits would give 34463 here,
    // while the sample's 999 would still pass.
    QCOMPARE(info.toBytes().mid(36, 4), QByteArray::fromRawData("\x9F\x86\x01\x00", 4)); // 99999
}

// Covers both date orders, month-day-year with hyphens and year/month/day with slashes. Without a
// width a number has no leading zeros; with one it is filled up to that many digits.
void TestTicketPlugin::placeholders_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<QString>("expected");
    const QString system = QStringLiteral("01-11-2008");
    const QString fixed = QStringLiteral("2008/01/11");
    QTest::newRow("numbers") << "{ticket}|{order}|{route}" << system << "7|3|12";
    // The ticket 7 becomes 007 and the route 12 becomes 00012, joined with nothing between them.
    QTest::newRow("widths") << "{ticket:3}{route:5}" << system << "00700012";
    QTest::newRow("texts") << "{stop}/{company}" << system << "市役所前/みなと交通";
    QTest::newRow("system date parts") << "{year}年{month}月{day:2}日" << system << "2008年1月11日";
    QTest::newRow("fixed date parts") << "{year}.{month:2}.{day}" << fixed << "2008.01.11";
    // {date} passes the text through as it came, unlike the part placeholders, which have to take
    // it apart.
    QTest::newRow("date as given") << "{date}" << fixed << "2008/01/11";
    // Parts of a date that cannot be read expand to nothing, even with a width; the square
    // brackets are there to make the empty result visible.
    QTest::newRow("unreadable date") << "[{year}{month:2}]"
                                     << "someday"
                                     << "[]";
    QTest::newRow("time") << "{time} {hour}時{minute:2}分{second}" << system << "08:05:09 8時05分9";
    // Doubled braces stand for single ones, so the word between them stays plain text and no
    // ticket number is put in.
    QTest::newRow("braces") << "{{ticket}} }}" << system << "{ticket} }";
    // 2008 less 1988 gives year 20 of the era, and 11 January 2008 was a Friday.
    QTest::newRow("weekday and era")
        << "{era}{era-year}年（{weekday}）" << system << "平成20年（金）";
    // This row and the next stand on either side of the change of era: 30 April 2019 is still year
    // 31, and one day later the count starts again at 1.
    QTest::newRow("first day of an era") << "{era}{era-year:2}{weekday}"
                                         << "2019/05/01"
                                         << "令和01水";
    QTest::newRow("last day of the one before") << "{era}{era-year}{weekday}"
                                                << "04-30-2019"
                                                << "平成31火";
    // The text has the right shape, but February has no 30th day, so era and weekday stay empty
    // instead of moving on into March.
    QTest::newRow("era of no real date") << "[{era}{era-year}{weekday}]"
                                         << "02-30-2019"
                                         << "[]";
}

// The company name goes in as its own argument because the ticket data holds only an index into
// the plug-in's list. Parsing comes first and reports its error in words; expanding happens on the
// parsed template.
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

// One text with CRLF line ends is read as UTF-8, as UTF-8 with a byte order mark and as code page
// 932, and must give the same company each time. The circled digit is in code page 932 but not in
// plain JIS X 0208, so a stricter Shift-JIS table would fail.
void TestTicketPlugin::encodings()
{
    const QString text =
        QStringLiteral("ticket-plugin 1\r\nsize 10 10\r\ncompany \"～丨①バス\"\r\n");
    const TicketPluginRead utf8 = parseTicketPlugin(text.toUtf8());
    const TicketPluginRead bom = parseTicketPlugin("\xEF\xBB\xBF" + text.toUtf8());
    const TicketPluginRead sjis = parseTicketPlugin(*Cp932::encode(text));
    for (const TicketPluginRead* read : {&utf8, &bom, &sjis}) {
        QVERIFY2(read->ok(), qPrintable(lineMessage(read->refusal())));
        QCOMPARE(read->value().companies, QStringList{QStringLiteral("～丨①バス")});
    }
    // A byte that is neither: the line is named.
    const TicketPluginRead bad =
        parseTicketPlugin("ticket-plugin 1\nsize 10 10\nremark \"\x81\x20\"\n");
    // 0x81 opens a two-byte Shift-JIS character, but 0x20 cannot be its second byte; in UTF-8,
    // 0x81 cannot start a character at all.
    QCOMPARE(bad.refusal().where, 3);
    QVERIFY(!bad.ok());
}

void TestTicketPlugin::encodingsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    const QByteArray head = "ticket-plugin 1\nsize 10 10\n";
    // Every one of these bytes lies between A1 and DF, where Shift-JIS has its half-width
    // katakana. The line would thus decode as Shift-JIS without an error, and EUC-JP has to be
    // recognised by other means.
    const QByteArray eucKana = "remark \"\xB8\xAB\xCB\xDC\xA4\xC7\xA4\xB9\"\n";   // 見本です
    // Here F2 and EA lie above the half-width katakana, so this row meets the parser with a
    // different byte pattern than the one before.
    const QByteArray eucKanji = "company \"\xBB\xD4\xCC\xF2\xBD\xEA\xC1\xB0\"\n"; // 市役所前
    const QByteArray sjis = "remark \"\x8C\xA9\x96\x7B\x82\xC5\x82\xB7\"\n";      // 見本です
    const QByteArray utf8 = QStringLiteral("remark \"見本です\"\n").toUtf8();
    QTest::newRow("EUC-JP") << head + eucKana << 3 << "EUC-JP の文字があります";
    QTest::newRow("EUC-JP kanji alone") << head + eucKanji << 3 << "EUC-JP の文字があります";
    // A good Shift-JIS line above does not hide the EUC-JP one: the text is on 3, the comment on 4
    // and the refusal on 5.
    QTest::newRow("EUC-JP below Shift-JIS")
        << head + sjis + "# c\n" + eucKana << 5 << "EUC-JP の文字があります";
    QTest::newRow("Shift-JIS below UTF-8")
        << head + utf8 + sjis << 4 << "混ざっています: 3 行目は UTF-8、この行は Shift-JIS です";
    QTest::newRow("UTF-8 below Shift-JIS")
        << head + sjis + sjis + utf8 << 5 << "3 行目は Shift-JIS、この行は UTF-8 です";
    QTest::newRow("neither") << head + "remark \"\x81\x20\"\n" << 3 << "UTF-8 でも Shift-JIS でも";
    // The mark promises UTF-8 for the whole file, so the first line that breaks the promise is
    // refused with a reason of its own. The mark does not shift the line count.
    QTest::newRow("marked as UTF-8, Shift-JIS inside")
        << "\xEF\xBB\xBF" + head + sjis << 3 << "UTF-8 の印で始まっていますが";
}

void TestTicketPlugin::encodingsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const TicketPluginRead read = parseTicketPlugin(bytes);
    QVERIFY(!read.ok());
    QVERIFY2(read.refusal().reason.contains(reason), qPrintable(lineMessage(read.refusal())));
    QCOMPARE(read.refusal().where, line);
}

void TestTicketPlugin::rejected_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty file") << QByteArray() << 1 << "\"ticket-plugin 1\" の文がありません";
    QTest::newRow("code, not a plug-in")
        << QByteArray("#!/bin/sh\nrm -rf /\n") << 2 << "最初の文は \"ticket-plugin 1\" です";
    QTest::newRow("future version")
        << QByteArray("# c\nticket-plugin 2\n") << 2 << "書式の版 2 は読めません";
    QTest::newRow("no size") << QByteArray("ticket-plugin 1\n\nremark \"a\"\n") << 3
                             << "\"size\" の文がないまま";
    QTest::newRow("size too large")
        << QByteArray("ticket-plugin 1\nsize 2001 10\n") << 2 << "券の幅は 1 から 2000 の整数";
    QTest::newRow("size twice") << minimal("size 10 10\n") << 3 << "\"size\" が二度あります";
    QTest::newRow("negative") << minimal("fill -1 0 10 10\n") << 3 << "x 座標は 0 から 100";
    // A number too big for 32 bits gets the same answer as any other out of range, so it must not
    // wrap round into a valid coordinate.
    QTest::newRow("huge number") << minimal("fill 99999999999999 0 1 1\n") << 3
                                 << "x 座標は 0 から 100";
    // Each number is within bounds by itself; only the sum 90 + 20 = 110 passes the width of 100.
    QTest::newRow("box beyond the ticket")
        << minimal("fill 90 0 20 10\n") << 3 << "枠 90,0 20×10 が券（100×50）からはみ出して";
    QTest::newRow("drawing before size")
        << QByteArray("ticket-plugin 1\nfill 0 0 1 1\n") << 2 << "描く文より前に";
    QTest::newRow("unknown statement")
        << minimal("txt f 0 0 1 1 left \"a\"\n") << 3 << "知らない文「txt」";
    QTest::newRow("undeclared font")
        << minimal("text big 0 0 10 10 left \"a\"\n") << 3 << "書体「big」はこれより上で宣言";
    QTest::newRow("unknown face") << minimal("font f arial 10\n") << 3
                                  << "gothic, mincho, pgothic のどれか";
    QTest::newRow("font too large") << minimal("font f gothic 401\n") << 3 << "4 から 400";
    QTest::newRow("unknown placeholder")
        << minimal("font f gothic 10\ntext f 0 0 9 9 left \"{fare}\"\n") << 4
        << "知らない差し込み {fare}";
    QTest::newRow("width on a text")
        << minimal("font f gothic 10\ntext f 0 0 9 9 left \"{stop:3}\"\n") << 4
        << "桁数を付けられません";
    QTest::newRow("width on the weekday")
        << minimal("font f gothic 10\ntext f 0 0 9 9 left \"{weekday:2}\"\n") << 4
        << "桁数を付けられません";
    QTest::newRow("open placeholder")
        << minimal("font f gothic 10\ntext f 0 0 9 9 left \"{ticket\"\n") << 4 << "閉じる「}」";
    // The vertical part is a suffix to the horizontal one, so "middle" alone is no alignment.
    QTest::newRow("unknown alignment") << minimal("font f gothic 10\ntext f 0 0 9 9 middle \"a\"\n")
                                       << 4 << "-top, -middle, -bottom";
    QTest::newRow("too many lines") << minimal("font f gothic 10\ntext f 0 0 99 49 left" +
                                               QByteArray(" \"a\"").repeated(9) + "\n")
                                    << 4 << "8 行まで";
    QTest::newRow("unclosed quote") << minimal("remark \"abc\n") << 3 << "閉じていません";
    // The doubled backslash puts a backslash and an n into the file, not a line break, which would
    // end in the unclosed quote of the row above.
    QTest::newRow("unknown escape") << minimal("remark \"a\\nb\"\n") << 3 << "「\\n」は使えません";
    QTest::newRow("bare text") << minimal("remark abc\n") << 3 << "引用符 \" で囲んで";
    QTest::newRow("trailing word")
        << minimal("fill 0 0 1 1 #000000 extra\n") << 3 << "余分な「extra」";
    QTest::newRow("bad colour") << minimal("fill 0 0 1 1 red\n") << 3 << "#RRGGBB";
    QTest::newRow("dash without lengths")
        << minimal("line 0 0 9 0 1 dash 3\n") << 3 << "破線の間の長さがありません";
    QTest::newRow("control character") << minimal("remark \"a\x01\"\n") << 3 << "制御文字";
    // The length 12 is needed to carry the zero byte along. Without it the array would stop after
    // the letter a and the row would test an unclosed quote.
    QTest::newRow("NUL byte") << minimal(QByteArray("remark \"a\0\"\n", 12)) << 3 << "制御文字";
    QTest::newRow("barcode without coding")
        << minimal("barcode itf 0 0 100 50 \"{ticket:2}\"\n") << 3 << "\"coding\" の文が要ります";
    QTest::newRow("coding without barcode")
        << minimal("coding route-max 9 route-mode serial stops 1 9\n") << 3
        << "バーコードがないのに \"coding\"";
    QTest::newRow("coding range upside down")
        << minimal("coding route-max 9 route-mode serial stops 9 1\n") << 3 << "より大きく";
    QTest::newRow("unknown route mode") << minimal("coding route-max 9 route-mode loop stops 1 9\n")
                                        << 3 << "serial, route-flag のどれか";
    QTest::newRow("codabar without start") << minimal("barcode codabar 0 0 100 50 \"{ticket}B\"\n")
                                           << 3 << "A, B, C, D のどれかで始まり";
    QTest::newRow("letters in itf")
        << minimal("barcode itf 0 0 100 50 \"12X4\"\n") << 3 << "「X」はこのバーコードには";
    QTest::newRow("stop name in code128")
        << minimal("barcode code128 0 0 100 50 \"{stop}\"\n") << 3 << "{stop} はこのバーコード";
    QTest::newRow("unknown symbology")
        << minimal("barcode ean13 0 0 100 50 \"1\"\n") << 3 << "codabar, itf, code128, qr のどれか";
    QTest::newRow("check digit on code128")
        << minimal("barcode code128 0 0 100 50 \"1\" check\n") << 3 << "codabar と itf に付けます";
    QTest::newRow("error correction on itf")
        << minimal("barcode itf 0 0 100 50 \"12\" ecc H\n") << 3 << "\"ecc\" は qr に付けます";
    QTest::newRow("unknown error correction")
        << minimal("barcode qr 0 0 50 50 \"1\" ecc X\n") << 3 << "L, M, Q, H のどれか";
    QTest::newRow("text under a qr code")
        << minimal("barcode qr 0 0 50 50 \"1\" text\n") << 3 << "qr の下には文字を書けません";
    QTest::newRow("picture from another folder")
        << minimal("image 0 0 50 50 \"../logo.png\"\n") << 3 << "同じフォルダーの PNG";
    QTest::newRow("picture not a png")
        << minimal("image 0 0 50 50 \"logo.gif\"\n") << 3 << "同じフォルダーの PNG";
    QTest::newRow("hidden picture")
        << minimal("image 0 0 50 50 \".png\"\n") << 3 << "同じフォルダーの PNG";
    QTest::newRow("empty company") << minimal("company \" \"\n") << 3 << "社名が空です";
    QTest::newRow("long line") << minimal("remark \"" + QByteArray(1200, 'a') + "\"\n") << 3
                               << "1000 文字を超えて";
    QTest::newRow("too many companies")
        << minimal(QByteArray("company \"a\"\n").repeated(33)) << 35 << "社名が 32 を超えて";
    QTest::newRow("too many items")
        << minimal(QByteArray("fill 0 0 1 1\n").repeated(257)) << 259 << "描く文が 256 を超えて";
    QTest::newRow("too large") << minimal(QByteArray(70000, '#')) << 0 << "65536 バイトを超えて";
    // The bounds of the work a drawing may ask for, each refused at the statement that
    // goes beyond it.
    const QByteArray large = "ticket-plugin 1\nsize 2000 2000\n";
    QTest::newRow("drawn area") << large + QByteArray("fill 0 0 2000 2000\n").repeated(3) << 5
                                << "上限の 8000000 画素";
    // A slanting line counts three times its box: its smoothed edge is the costly part.
    QTest::newRow("slanting lines") << large + QByteArray("line 0 0 2000 2000 50\n").repeated(19)
                                    << 21 << "上限の 8000000 画素";
    QTest::newRow("glyphs") << large + "font f gothic 400\ntext f 0 0 2000 400 left \"" +
                                   QByteArray(13, 'a') + "\"\n"
                            << 4 << "文字が多すぎます";
    // The parser knows no actual stop, so {stop} is charged at the longest name it allows for.
    QTest::newRow("glyphs of the longest stop name")
        << large + "font f gothic 177\ntext f 0 0 2000 400 left \"{stop}\"\n"
        << 4 << "文字が多すぎます";
    QTest::newRow("characters of all texts")
        << large + "font f gothic 8\n" +
               ("text f 0 0 2000 400 left \"" + QByteArray(200, 'a') + "\"\n").repeated(3)
        << 6 << "上限の 500 文字";
    QTest::newRow("fonts writing the stop name")
        << large + "font a gothic 8\nfont b mincho 8\nfont c pgothic 8\n"
                   "text a 0 0 99 9 left \"{stop}\"\ntext b 0 9 99 9 left \"{stop}\"\n"
                   "text a 0 18 99 9 left \"{stop}\"\ntext c 0 27 99 9 left \"{stop}\"\n"
        << 9 << "2 つまで";
    QTest::newRow("barcodes") << large + "coding route-max 9 route-mode serial stops 1 9\n" +
                                     QByteArray("barcode qr 0 0 10 10 \"1\"\n").repeated(5)
                              << 8 << "バーコードは 4 本まで";
    // The 576 bytes are again the worst case, with the placeholders at their longest.
    QTest::newRow("barcode data") << large + "coding route-max 9 route-mode serial stops 1 9\n"
                                             "barcode qr 0 0 99 99 \"{stop}{company}{stop}\"\n"
                                  << 4 << "576 バイトになり、上限の 512 バイト";
    QTest::newRow("pictures") << large + QByteArray("image 0 0 10 10 \"a.png\"\n").repeated(5) << 7
                              << "画像は 4 枚まで";
    // 250,000 and 320,000 pixels are each allowed alone; together they make 570,000.
    QTest::newRow("picture area")
        << large + "image 0 0 500 500 \"a.png\"\nimage 0 0 800 400 \"a.png\"\n"
        << 4 << "上限の 500000 画素";
    // The first line has 2000 / (1 + 1) = 1000 dashes, just the limit, so the five of the second
    // go over it.
    QTest::newRow("dashes") << large + "line 0 0 2000 0 1 dash 1 1\nline 0 9 10 9 1 dash 1 1\n"
                            << 4 << "1000 本を超えます";
}

void TestTicketPlugin::rejected()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const TicketPluginRead read = parseTicketPlugin(bytes);
    QVERIFY(!read.ok());
    QVERIFY2(read.refusal().reason.contains(reason), qPrintable(lineMessage(read.refusal())));
    QCOMPARE(read.refusal().where, line);
    // A refusal of the whole file has no line to show, so the prefix is asked for only above 0.
    if (line > 0)
        QVERIFY(lineMessage(read.refusal()).startsWith(QStringLiteral("%1 行目: ").arg(line)));
}

// Covers the two things that make the store read again, a new time and a new size, one at a time.
void TestTicketPlugin::fileReadOnceUntilItChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.4SP"));
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    // Sets the modification time by hand, because two writes in quick succession might otherwise
    // get the same one and leave the test to chance.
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
    // One letter replaces another, so the size stays the same and the time alone must bring the
    // second parse.
    const auto second = store.read(path);
    QCOMPARE(store.parses(), 2);
    QCOMPARE(second->value().companies, QStringList{QStringLiteral("b")});

    // Same time, new size; a rejection is kept as well.
    write(minimal("company \"bbb\n"), 50);
    // Leaving out the closing quote while tripling the letter makes the file one byte longer at an
    // unchanged time. The second read must return the kept refusal, which is why the count ends at
    // 3 and not 4.
    QVERIFY(!store.read(path)->ok());
    QVERIFY(!store.read(path)->ok());
    QCOMPARE(store.parses(), 3);
}

// All of these are turned away before the parser is reached, so the count of parses stays at 0.
void TestTicketPlugin::fileRejections()
{
    QTemporaryDir dir;
    TicketPluginFile store;
    QCOMPARE(store.read(dir.filePath(QStringLiteral("missing.4SP")))->refusal().reason,
             QStringLiteral("ファイルがありません"));
    QCOMPARE(store.read(dir.path())->refusal().reason,
             QStringLiteral("普通のファイルではありません"));
    // Opening a named pipe for reading normally waits until someone writes to it, so the store has
    // to find out the kind of file without such a wait.
    const QString fifo = dir.filePath(QStringLiteral("fifo.4SP"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(store.read(fifo)->refusal().reason,
             QStringLiteral("普通のファイルではありません")); // never blocks
    const QString big = dir.filePath(QStringLiteral("big.4SP"));
    QFile f(big);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(minimal(QByteArray(70000, '#')));
    // Closing writes out what QFile still holds in its buffer, so the store sees the full size.
    f.close();
    QVERIFY(store.read(big)->refusal().reason.contains(QStringLiteral("65536 バイトを超えて")));
    QCOMPARE(store.parses(), 0);
}

namespace {

// A plug-in that shows picture.png, in folder.
QString pluginWithPicture(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("logo.4SP"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(minimal("image 10 10 40 20 \"picture.png\"\n"));
    return path;
}

} // namespace

void TestTicketPlugin::pictureBesideThePlugin()
{
    QTemporaryDir dir;
    const QString plugin = pluginWithPicture(dir);
    QImage red(8, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(dir.filePath(QStringLiteral("picture.png"))));
    {
        // Written a minute ago, so that the new picture below has another time.
        QFile saved(dir.filePath(QStringLiteral("picture.png")));
        // WriteOnly would empty the PNG on opening; ReadWrite keeps its content while the time is
        // changed.
        QVERIFY(saved.open(QIODevice::ReadWrite));
        QVERIFY(saved.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                  QFileDevice::FileModificationTime));
    }
    TicketPluginFile store;
    const auto read = store.read(plugin);
    QVERIFY2(read->ok(), qPrintable(lineMessage(read->refusal())));
    const auto& image = std::get<TicketPlugin::Image>(read->value().items.front());
    // The picture keeps its own 8×4 pixels; the 40×20 box in the plug-in does not scale it at this
    // stage.
    QCOMPARE(image.picture.size(), QSize(8, 4));
    QCOMPARE(image.picture.pixelColor(0, 0), QColor(Qt::red));

    // A new picture is read again, though the plug-in's own file is unchanged.
    QImage blue(8, 5, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(dir.filePath(QStringLiteral("picture.png"))));
    // The new picture differs in time and in height, and the height of 5 proves that the result is
    // not the kept one. The plug-in is parsed again with it, which makes the count 2.
    const auto again = store.read(plugin);
    QVERIFY(again->ok());
    QCOMPARE(std::get<TicketPlugin::Image>(again->value().items.front()).picture.size(),
             QSize(8, 5));
    QCOMPARE(store.parses(), 2);
}

// The kind is a key that the test below turns into a file or folder; "missing" has no branch
// there, so nothing is created.
void TestTicketPlugin::pictureRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "フォルダーにありません";
    QTest::newRow("a link to a picture") << "link"
                                         << "普通のファイルではありません";
    QTest::newRow("a folder") << "folder"
                              << "普通のファイルではありません";
    QTest::newRow("not a PNG") << "text"
                               << "PNG ではありません";
    QTest::newRow("too many pixels") << "wide"
                                     << "1000×1000 画素まで";
    QTest::newRow("too many bytes") << "long"
                                    << "262144 バイトを超えて";
    QTest::newRow("broken PNG") << "broken"
                                << "PNG として読めません";
}

void TestTicketPlugin::pictureRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString plugin = pluginWithPicture(dir);
    const QString picture = dir.filePath(QStringLiteral("picture.png"));
    QImage small(4, 4, QImage::Format_ARGB32);
    small.fill(Qt::red);
    // A valid small PNG made in memory, the starting point for the link, the overlong file and the
    // broken one.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "png");
    }
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        // Succeeds only if every byte was taken; the file is closed on return, before the store
        // looks at it.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    if (kind == QStringLiteral("link")) {
        QVERIFY(write(dir.filePath(QStringLiteral("real.png")), png));
        // The target is a good PNG in the same folder, so it is the link itself that is refused
        // and not what it leads to.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real.png")), picture));
    } else if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("picture.png")));
    } else if (kind == QStringLiteral("text")) {
        QVERIFY(write(picture, "not a picture"));
    } else if (kind == QStringLiteral("wide")) {
        // Only 2002 pixels in all, but 1001 across: each side has its own limit of 1000.
        QImage wide(1001, 2, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        QVERIFY(wide.save(picture));
    } else if (kind == QStringLiteral("long")) {
        // The added zeros alone make 262144 bytes, the whole allowance, so the PNG in front of
        // them puts the file over it.
        QVERIFY(write(picture, png + QByteArray(256 * 1024, '\0')));
    } else if (kind == QStringLiteral("broken")) {
        // The PNG signature and header chunk take 33 bytes, so 40 keep the size readable and cut
        // the file within the next chunk. Such a file passes for a PNG at first and fails only on
        // decoding.
        QVERIFY(write(picture, png.left(40)));
    }
    TicketPluginFile store;
    const auto read = store.read(plugin);
    QVERIFY(!read->ok());
    // The refusal names the image statement in the plug-in, whatever is wrong with the picture.
    QCOMPARE(read->refusal().where, 3);
    QVERIFY2(read->refusal().reason.contains(reason), qPrintable(lineMessage(read->refusal())));
}

// Runs without a display, as QImage needs no GUI application here. The moc file has to be included
// below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestTicketPlugin)
#include "tst_ticketplugin.moc"
