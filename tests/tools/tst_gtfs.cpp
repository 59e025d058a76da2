#include "gtfs/CsvReader.h"
#include "gtfs/GtfsFares.h"
#include "gtfs/GtfsRoute.h"
#include "tests/support/ToolRun.h"

#include "base/Cp932.h"
#include "route/FareFile.h"
#include "speech/BroadcastFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

// hy3 gtfs: the CSV reader and the naming rules directly, the whole conversion by running
// the built tool on the hand-made feed in tests/data/gtfs.
class TestGtfs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void csvRecords_data();
    void csvRecords();
    void csvErrors_data();
    void csvErrors();
    void tableColumns_data();
    void tableColumns();
    void routeNames_data();
    void routeNames();
    void fareRules_data();
    void fareRules();

    void convert_data();
    void convert();
    void otherTrips_data();
    void otherTrips();
    void shiftJisForms();
    void errors_data();
    void errors();
    void tooManyTickets();
    void list();
    void usage_data();
    void usage();

private:
    using Run = ToolRun;
    static Run hy3(const QStringList& args);
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // A copy of the hand-made feed in the temporary folder.
    QString copyFeed(const QString& name) const;
    // Replaces the first occurrence of from.
    static bool patch(const QString& file, const QByteArray& from, const QByteArray& to);
    static QByteArray read(const QString& file);
    static bool write(const QString& file, const QByteArray& bytes);
    // Zips every file of a folder, under prefix inside the archive.
    static bool zipFolder(const QString& folder, const QString& zipPath, const QString& prefix);
    // The rows of a fare file as "name ticket: cell1 cell2 ..." up to the last lit cell.
    static QString fareTable(const QString& hy3File);

    std::unique_ptr<QTemporaryDir> m_dir;
};

TestGtfs::Run TestGtfs::hy3(const QStringList& args)
{
    return runTool(QStringLiteral(HY3_EXECUTABLE), args);
}

void TestGtfs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestGtfs::copyFeed(const QString& name) const
{
    const QDir source(qEnvironmentVariable("KARIMOA_SOURCE_DIR") + "/tests/data/gtfs/feed");
    const QString target = path(name);
    QDir().mkpath(target);
    for (const QString& file : source.entryList(QDir::Files))
        QFile::copy(source.filePath(file), target + '/' + file);
    return target;
}

bool TestGtfs::patch(const QString& file, const QByteArray& from, const QByteArray& to)
{
    QByteArray bytes = read(file);
    const qsizetype at = bytes.indexOf(from);
    if (at < 0)
        return false;
    bytes.replace(at, from.size(), to); // the first one only
    return write(file, bytes);
}

QByteArray TestGtfs::read(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TestGtfs::write(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool TestGtfs::zipFolder(const QString& folder, const QString& zipPath, const QString& prefix)
{
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const QString& file : QDir(folder).entryList(QDir::Files)) {
        const QByteArray source = QFile::encodeName(folder + '/' + file);
        zip_source_t* data = zip_source_file(archive, source.constData(), 0, -1);
        const QByteArray name = (prefix + file).toUtf8();
        if (!data || zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(data);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

QString TestGtfs::fareTable(const QString& hy3File)
{
    const QByteArray bytes = read(hy3File);
    const std::optional<qint16> count = FareFile::readCount(bytes);
    if (!count)
        return QStringLiteral("(no file)");
    const FareFile::Records records = FareFile::readRecords(bytes, *count);
    if (!records.ok())
        return records.error;
    QString table;
    for (const RouteRow& row : records.rows) {
        int last = RouteRow::ValueCount;
        while (last > 0 && row.Value(last) == 0)
            --last;
        table += row.StopName + ' ' + QString::number(row.TicketNo) + ':';
        for (int i = 1; i <= last; ++i)
            table += ' ' + QString::number(row.Value(i));
        table += '\n';
    }
    return table;
}

// --- The CSV reader ---------------------------------------------------------------------

namespace {

// Records as "field|field" lines, each field in brackets so that empty ones show.
QString records(std::string_view bytes, QString* error, std::size_t chunk = 0,
                CsvLimits limits = {})
{
    QString out;
    CsvReader reader(
        [&](const CsvReader::Record& record) {
            out += QString::number(record.line) + ':';
            for (const std::string_view field : record.fields)
                out += '[' + QString::fromUtf8(field.data(), qsizetype(field.size())) + ']';
            out += '\n';
            return true;
        },
        limits);
    bool ok = true;
    if (chunk == 0) {
        ok = reader.feed(bytes);
    } else {
        for (std::size_t at = 0; ok && at < bytes.size(); at += chunk)
            ok = reader.feed(bytes.substr(at, chunk));
    }
    ok = ok && reader.finish();
    *error = reader.error();
    return out;
}

} // namespace

void TestGtfs::csvRecords_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("expected"); // line of each record: its fields
    QTest::newRow("plain, LF") << QByteArray("a,b\nc,d\n") << "1:[a][b]\n2:[c][d]\n";
    QTest::newRow("CR LF and a lone CR")
        << QByteArray("a,b\r\nc\rd\r\n") << "1:[a][b]\n2:[c]\n3:[d]\n";
    QTest::newRow("no line break at the end") << QByteArray("a\nb,c") << "1:[a]\n2:[b][c]\n";
    QTest::newRow("empty fields") << QByteArray(",a,,\n") << "1:[][a][][]\n";
    QTest::newRow("blank lines are no records") << QByteArray("a\n\n\r\nb\n\n") << "1:[a]\n4:[b]\n";
    QTest::newRow("quoted comma") << QByteArray("\"公園南,東口\",S5\n") << "1:[公園南,東口][S5]\n";
    QTest::newRow("doubled quotes")
        << QByteArray("\"say \"\"hi\"\"\",\"\"\"\"\n") << "1:[say \"hi\"][\"]\n";
    QTest::newRow("line breaks inside quotes")
        << QByteArray("\"a\r\nb\",\"c\nd\"\ne\n") << "1:[a\r\nb][c\nd]\n4:[e]\n";
    QTest::newRow("an empty quoted field") << QByteArray("\"\",x\n") << "1:[][x]\n";
    QTest::newRow("a quote inside an unquoted field is kept")
        << QByteArray("5\"2,x\n") << "1:[5\"2][x]\n";
    QTest::newRow("text after a closing quote is kept")
        << QByteArray("\"a\"b,c\n") << "1:[ab][c]\n";
}

void TestGtfs::csvRecords()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, expected);
    const std::string_view bytes(csv.constData(), std::size_t(csv.size()));
    QString error;
    QCOMPARE(records(bytes, &error), expected);
    QCOMPARE(error, QString());
    // A chunk may end anywhere: inside quotes, between CR and LF, inside a UTF-8 character.
    for (std::size_t chunk = 1; chunk <= 3; ++chunk) {
        QCOMPARE(records(bytes, &error, chunk), expected);
        QCOMPARE(error, QString());
    }
}

void TestGtfs::csvErrors_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("before"); // records handed over before the error
    QTest::newRow("unterminated quote")
        << QByteArray("a\nb,\"c\nd\n") << "line 2: a quoted field is not closed"
        << "1:[a]\n";
    QTest::newRow("record longer than the bound") << QByteArray("ab\n") + QByteArray(40, 'x') + "\n"
                                                  << "line 2: a record longer than 32 bytes"
                                                  << "1:[ab]\n";
    QTest::newRow("too many fields, even empty ones")
        << QByteArray("a\n") + QByteArray(8, ',') + "\n"
        << "line 2: more than 8 fields"
        << "1:[a]\n";
    QTest::newRow("too many quoted empty fields")
        << QByteArray("\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"")
        << "line 1: more than 8 fields"
        << "";
}

void TestGtfs::csvErrors()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, error);
    QFETCH(QString, before);
    const CsvLimits limits{32, 8};
    QString got;
    QCOMPARE(records(std::string_view(csv.constData(), std::size_t(csv.size())), &got, 0, limits),
             before);
    QCOMPARE(got, error);
    QCOMPARE(records(std::string_view(csv.constData(), std::size_t(csv.size())), &got, 1, limits),
             before);
    QCOMPARE(got, error);
}

void TestGtfs::tableColumns_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("rows"); // columns a, b and the optional c of every row
    QTest::addColumn<QString>("error");
    QTest::newRow("any order, extra columns, a byte-order mark, blanks")
        << QByteArray("\xEF\xBB\xBF b , a ,extra\n1, 2 ,3\n4\n") << "2|1|\n|4|\n"
        << "";
    QTest::newRow("the optional column") << QByteArray("c,a,b\n3,1,2\n") << "1|2|3\n"
                                         << "";
    QTest::newRow("a required column missing") << QByteArray("a,c\n1,3\n") << ""
                                               << "t.txt: no column b";
    QTest::newRow("only a header") << QByteArray("a,b\r\n") << ""
                                   << "";
    QTest::newRow("nothing at all") << QByteArray() << ""
                                    << "t.txt: empty, not even a header line";
    QTest::newRow("the reader's error, with the table")
        << QByteArray("a,b\n1,\"2\n") << ""
        << "t.txt line 2: a quoted field is not closed";
}

void TestGtfs::tableColumns()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, rows);
    QFETCH(QString, error);
    QString got;
    QString gotError;
    const bool ok = GtfsFeed::readTableBytes(
        std::string_view(table.constData(), std::size_t(table.size())), "t.txt",
        {{"a"}, {"b"}, {"c", false}},
        [&](const GtfsFeed::Row& row, QString*) {
            got += row.text(0) + '|' + row.text(1) + '|' + row.text(2) + '\n';
            return true;
        },
        &gotError);
    QCOMPARE(got, rows);
    QCOMPARE(gotError, error);
    QCOMPARE(ok, error.isEmpty());
}

// --- Naming -------------------------------------------------------------------------------

void TestGtfs::routeNames_data()
{
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("longName");
    QTest::addColumn<int>("number"); // -1: none, --number is needed
    QTest::addColumn<QString>("spoken");
    QTest::newRow("digits") << "12"
                            << "港線" << 12 << "12系統";
    QTest::newRow("digits in a name") << "急行3"
                                      << "" << 3 << "急行3";
    QTest::newRow("full-width digits") << "１２系統"
                                       << "" << 12 << "１２系統";
    QTest::newRow("leading zeros") << "007"
                                   << "" << 7 << "007系統";
    QTest::newRow("number of the long name")
        << ""
        << "3: 駅前・大学線 (駅前→大学)" << 3 << "駅前・大学線";
    QTest::newRow("full-width long name") << ""
                                          << "１５：中央線（循環）" << 15 << "中央線";
    QTest::newRow("a number later in the long name is not the route's")
        << ""
        << "循環線 2" << -1 << "循環線 2";
    QTest::newRow("no number") << ""
                               << "循環線" << -1 << "循環線";
    QTest::newRow("more than five digits") << "123456"
                                           << "" << -1 << "123456系統";
}

void TestGtfs::routeNames()
{
    QFETCH(QString, shortName);
    QFETCH(QString, longName);
    QFETCH(int, number);
    QFETCH(QString, spoken);
    QCOMPARE(GtfsRoute::routeNumber(shortName, longName).value_or(-1), number);
    QCOMPARE(GtfsRoute::spokenRouteName(shortName, longName), spoken);
}

void TestGtfs::fareRules_data()
{
    // Rules of route R1 as "fare_id route origin destination contains", one per line; the
    // price of fare Fn is n. "-" is an empty field.
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("price"); // -1: no fare
    const QString pair = "F1 - A B -\n";
    QTest::newRow("both zones") << pair << "A"
                                << "B" << 1;
    QTest::newRow("a pair is one way") << pair << "B"
                                       << "A" << -1;
    QTest::newRow("another route's rule does not apply") << "F2 R2 A B -\n" + pair << "A"
                                                         << "B" << 1;
    QTest::newRow("this route's rule over one for all routes") << pair + "F3 R1 A B -\n"
                                                               << "A"
                                                               << "B" << 3;
    QTest::newRow("the first of equal rules") << pair + "F4 - A B -\n"
                                              << "A"
                                              << "B" << 1;
    QTest::newRow("a flat fare of the route") << "F5 R1 - - -\n"
                                              << "X"
                                              << "Y" << 5;
    QTest::newRow("named zones over a flat fare") << "F5 R1 - - -\n" + pair << "A"
                                                  << "B" << 1;
    QTest::newRow("one zone named over none") << "F5 R1 - - -\nF6 - A - -\n"
                                              << "A"
                                              << "Z" << 6;
    QTest::newRow("destination only") << "F7 - - B -\n"
                                      << "Q"
                                      << "B" << 7;
    QTest::newRow("a rule by contains_id is not used") << "F8 - A B C\n"
                                                       << "A"
                                                       << "B" << -1;
    QTest::newRow("a fare without a price") << "F0 - A B -\n"
                                            << "A"
                                            << "B" << -1;
}

void TestGtfs::fareRules()
{
    QFETCH(QString, rules);
    QFETCH(QString, origin);
    QFETCH(QString, destination);
    QFETCH(int, price);
    GtfsFares::Rules table("R1");
    for (const QString& line : rules.split('\n', Qt::SkipEmptyParts)) {
        QStringList f = line.split(' ');
        for (QString& field : f)
            field.replace("-", "");
        table.add(f[0].toStdString(), f[1].toStdString(), f[2].toStdString(), f[3].toStdString(),
                  f[4].toStdString());
    }
    for (int n = 1; n <= 9; ++n)
        table.setPrice("F" + std::to_string(n), n);
    QCOMPARE(table.price(origin.toStdString(), destination.toStdString()).price.value_or(-1),
             price);
}

// --- The tool on the hand-made feed ------------------------------------------------------

namespace {

// The route's longest trip in direction 0, T105. Stops S1 and S2 lie in one zone; S5 and
// S6 have zones of their own priced alike to every later stop; the last stop shares the
// number before it. Cell t at a stop: the fare from where ticket t is first issued.
const char* const RouteR1 = "駅前 1:\n"
                            "駅前二丁目 1: 170\n"
                            "市役所 2: 200\n"
                            "中央公園 3: 230 200\n"
                            "公園南,東口 4: 260 230 200\n"
                            "緑町 4: 260 230 200 170\n"
                            "大学 4: 290 260 230 200\n";

const char* const BroadcastR1 = "このバスは、駅前・大学線、だいがく行きです。,0,0\r\n"
                                "次は、駅前二丁目です。,1,1\r\n"
                                "次は、しやくしょです。,1,1\r\n"
                                "次は、中央公園です。,1,1\r\n"
                                "\"次は、公園南,東口です。\",1,1\r\n"
                                "次は、みどりちょうです。,1,1\r\n"
                                "次は、終点、だいがくです。,1,1\r\n";

} // namespace

void TestGtfs::convert_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("folder") << "folder";
    QTest::newRow("ZIP") << "zip";
    QTest::newRow("ZIP holding a folder") << "zip in folder";
    QTest::newRow("older translations table") << "jp translations";
}

void TestGtfs::convert()
{
    QFETCH(QString, form);
    QString feed = copyFeed("feed");
    if (form == "jp translations") {
        QFile::remove(feed + "/translations.txt");
        QVERIFY(QFile::copy(qEnvironmentVariable("KARIMOA_SOURCE_DIR") +
                                "/tests/data/gtfs/translations-jp.txt",
                            feed + "/translations.txt"));
    } else if (form.startsWith("zip")) {
        const QString zip = path("feed.zip");
        QVERIFY(zipFolder(feed, zip, form == "zip" ? "" : "gtfs-feed/"));
        QVERIFY(QDir(feed).removeRecursively());
        feed = zip;
    }
    const Run run = hy3({"gtfs", feed, path("out"), "--route", "R1"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(fareTable(path("out/3.hy3")), QString::fromUtf8(RouteR1));
    QCOMPARE(Cp932::decode(read(path("out/3tp.csv"))), QString::fromUtf8(BroadcastR1));
    // The unit reads it back as written: the quoted comma is one text.
    const BroadcastFile::Read tape = BroadcastFile::parse(read(path("out/3tp.csv")));
    QVERIFY2(tape.ok(), qPrintable(tape.error));
    QCOMPARE(tape.rows.size(), std::size_t(7));
    QCOMPARE(tape.rows[0], (AnnouncementRow{"このバスは、駅前・大学線、だいがく行きです。", 0, 0}));
    QCOMPARE(tape.rows[4], (AnnouncementRow{"次は、公園南,東口です。", 1, 1}));
    QCOMPARE(tape.rows[6], (AnnouncementRow{"次は、終点、だいがくです。", 1, 1}));
    QCOMPARE(QDir(path("out")).entryList(QDir::Files), QStringList({"3.hy3", "3tp.csv"}));

    // What was done, for the user to check.
    QVERIFY2(run.out.contains("trip T105 (the most stops of 3 trips)"), qPrintable(run.out));
    QVERIFY2(run.out.contains("7 stops, 4 ticket numbers, fares 170 to 290 yen"),
             qPrintable(run.out));
    QVERIFY2(run.out.contains("readings for 4 of 7 stop names"), qPrintable(run.out));
    QVERIFY2(run.out.contains("stop_times.txt, stops.txt, fare_rules.txt"), qPrintable(run.out));
}

void TestGtfs::otherTrips_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file"); // without its extension
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("firstAnnouncement");
    QTest::newRow("direction 1") << QStringList{"--route", "R1", "--direction", "1"} << "3"
                                 << "大学 1:\n緑町 2: 200\n公園南,東口 2: 200 170\n"
                                 << "このバスは、駅前・大学線、駅前行きです。";
    QTest::newRow("a short working by its trip_id")
        << QStringList{"--route", "R1", "--trip", "T101", "--number", "301"} << "301"
        << "駅前 1:\n駅前二丁目 1: 170\n市役所 1: 200\n"
        << "このバスは、駅前・大学線、しやくしょ行きです。";
    QTest::newRow("by short name; another route's rule applies")
        << QStringList{"--route", "12系統"} << "12"
        << "駅前 1:\n港 1: 170\n"
        << "このバスは、12系統、港行きです。";
}

void TestGtfs::otherTrips()
{
    QFETCH(QStringList, options);
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, firstAnnouncement);
    const Run run = hy3(QStringList{"gtfs", copyFeed("feed"), path("out")} + options);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(fareTable(path("out/" + file + ".hy3")), table);
    const QStringList lines =
        Cp932::decode(read(path("out/" + file + "tp.csv"))).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), table.count('\n'));
    const BroadcastFile::Read tape = BroadcastFile::parse(read(path("out/" + file + "tp.csv")));
    QVERIFY2(tape.ok(), qPrintable(tape.error));
    QCOMPARE(tape.rows.size(), std::size_t(lines.size()));
    QCOMPARE(lines.first(), firstAnnouncement + ",0,0");
    QVERIFY(lines.last().contains("次は、終点、"));
}

void TestGtfs::shiftJisForms()
{
    // Code page 932 reads the bytes of the JIS wave dash and minus as ～ and －.
    const QString feed = copyFeed("feed");
    QVERIFY(patch(feed + "/stops.txt", "中央公園", "中央〜公園"));
    QVERIFY(patch(feed + "/stops.txt", "駅前二丁目", "駅前−2"));
    const Run run = hy3({"gtfs", feed, path("out"), "--route", "R1"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("2 stop names written with the code page 932 forms"),
             qPrintable(run.out));
    const QStringList table = fareTable(path("out/3.hy3")).split('\n');
    QCOMPARE(table[1], QString("駅前－2 1: 170"));
    QCOMPARE(table[3], QString("中央～公園 3: 230 200"));
    QVERIFY(Cp932::decode(read(path("out/3tp.csv"))).contains("次は、中央～公園です。,1,1\r\n"));
}

void TestGtfs::errors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file"); // the table to change, or empty
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("error");
    const QStringList r1{"--route", "R1"};
    QTest::newRow("no such route")
        << QStringList{"--route", "R7"} << "" << QByteArray() << QByteArray()
        << "routes.txt has no route \"R7\" (neither a route_id nor";
    QTest::newRow("a short name of two routes")
        << QStringList{"--route", "12系統"} << "routes.txt" << QByteArray("R3,A1,,")
        << QByteArray("R3,A1,12系統,")
        << "route_short_name \"12系統\" belongs to 2 routes (route_id R2, R3)";
    QTest::newRow("no trips in the direction")
        << QStringList{"--route", "R2", "--direction", "1"} << "" << QByteArray() << QByteArray()
        << "route R2 has no trips in direction 1 (direction 0: 1 trips, direction 1: 0)";
    QTest::newRow("a trip of another route")
        << QStringList{"--route", "R1", "--trip", "T900"} << "" << QByteArray() << QByteArray()
        << "trip \"T900\" belongs to route R2, not to route R1";
    QTest::newRow("no number in the names")
        << QStringList{"--route", "R3"} << "" << QByteArray() << QByteArray()
        << "route R3 has no number in its short name \"\" or long name \"循環線\": give one "
           "with --number N";
    QTest::newRow("a pair of zones without a fare (rules of route R1 only)")
        << QStringList{"--route", "R3", "--number", "5"} << "" << QByteArray() << QByteArray()
        << "no fare from zone \"Z1\" to zone \"Z1\" (from stop S1 \"駅前\" to stop S2 "
           "\"駅前二丁目\")";
    QTest::newRow("a pair of zones without a fare")
        << r1 << "fare_rules.txt" << QByteArray("F200,,Z3,Z4,\r\n") << QByteArray()
        << "no fare from zone \"Z3\" to zone \"Z4\" (from stop S4 \"中央公園\" to stop S5 "
           "\"公園南,東口\")";
    QTest::newRow("a fare without a price")
        << r1 << "fare_attributes.txt" << QByteArray("F260,260,") << QByteArray("F260,26o,")
        << "fare \"F260\" from zone \"Z1\" to zone \"Z4\" (from stop S1 \"駅前\") has the price "
           "\"26o\", not whole yen up to 32767";
    QTest::newRow("a name without a Shift-JIS form")
        << r1 << "stops.txt" << QByteArray("中央公園") << QByteArray("𠮷田公園")
        << "stop S4 \"𠮷田公園\": \"𠮷\" has no Shift-JIS form, which the fare file needs";
    QTest::newRow("a stop that stops.txt lacks")
        << r1 << "stops.txt" << QByteArray(",S6,") << QByteArray(",S66,")
        << "trip T105 stops at S6 (stop_sequence 11), which stops.txt does not list";
    QTest::newRow("a stop_sequence that is no number")
        << r1 << "stop_times.txt" << QByteArray("S4,9,") << QByteArray("S4,9a,")
        << "stop_times.txt line 9: stop_sequence \"9a\" is not a whole number";
    QTest::newRow("a stop_sequence twice")
        << r1 << "stop_times.txt" << QByteArray("S4,9,") << QByteArray("S4,10,")
        << "trip T105 has stop_sequence 10 twice";
    QTest::newRow("a quoted field left open")
        << r1 << "stop_times.txt" << QByteArray("T201,") << QByteArray("\"T201,")
        << "stop_times.txt line 19: a quoted field is not closed";
    QTest::newRow("a column missing")
        << r1 << "stops.txt" << QByteArray("stop_name,stop_id") << QByteArray("name,stop_id")
        << "stops.txt: no column stop_name";
    QTest::newRow("a table missing")
        << r1 << "fare_rules.txt" << QByteArray() << QByteArray() << "has no fare_rules.txt";
    QTest::newRow("a trip of one stop")
        << QStringList{"--route", "R1", "--trip", "T201"} << "stop_times.txt"
        << QByteArray("T201,08:11:00,08:11:00,S6,2,0\nT201,08:12:00,08:12:00,S5,3,0\n")
        << QByteArray() << "trip T201 has 1 stop times; a route needs at least 2 stops";
}

void TestGtfs::errors()
{
    QFETCH(QStringList, options);
    QFETCH(QString, file);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, error);
    const QString feed = copyFeed("feed");
    if (!file.isEmpty() && from.isEmpty())
        QVERIFY(QFile::remove(feed + '/' + file));
    else if (!file.isEmpty())
        QVERIFY(patch(feed + '/' + file, from, to));
    const Run run = hy3(QStringList{"gtfs", feed, path("out")} + options);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("hy3: ") && run.err.contains(error), qPrintable(run.err));
    QVERIFY(!QFile::exists(path("out"))); // nothing written, not even the folder
}

void TestGtfs::tooManyTickets()
{
    // Every stop its own zone, each one 10 yen further: every stop a ticket number.
    const auto makeFeed = [&](int stops) {
        const QString feed = copyFeed(QStringLiteral("feed%1").arg(stops));
        QByteArray stopsTxt = "stop_id,stop_name,zone_id\n";
        QByteArray times = "trip_id,stop_id,stop_sequence\n";
        QByteArray rules = "fare_id,origin_id,destination_id\n";
        QByteArray prices = "fare_id,price\n";
        for (int i = 0; i < stops; ++i) {
            const QByteArray n = QByteArray::number(i);
            stopsTxt += "P" + n + ",停留所" + n + ",Z" + n + "\n";
            times += "T105,P" + n + "," + n + "\n";
            prices += "F" + n + "," + QByteArray::number(150 + 10 * i) + "\n";
            for (int j = i + 1; j < stops; ++j)
                rules += "F" + QByteArray::number(j - i) + ",Z" + n + ",Z" + QByteArray::number(j) +
                         "\n";
        }
        write(feed + "/stops.txt", stopsTxt);
        write(feed + "/stop_times.txt", times);
        write(feed + "/fare_rules.txt", rules);
        write(feed + "/fare_attributes.txt", prices);
        return feed;
    };
    // 25 stops: the last shares the 24th number.
    Run run = hy3({"gtfs", makeFeed(25), path("out25"), "--route", "R1"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("25 stops, 24 ticket numbers, fares 160 to 390 yen"),
             qPrintable(run.out));
    run = hy3({"gtfs", makeFeed(26), path("out26"), "--route", "R1"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QString("hy3: trip T105 needs 25 ticket numbers; the unit has 24 fare "
                              "cells\n"));
    QVERIFY(!QFile::exists(path("out26")));
}

void TestGtfs::list()
{
    const QString zip = path("feed.zip");
    QVERIFY(zipFolder(copyFeed("feed"), zip, ""));
    const Run run = hy3({"gtfs", zip, "--list"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, QString("route_id\tshort_name\tlong_name\tdirection 0\tdirection 1\n"
                              "R1\t\t3: 駅前・大学線 (駅前, 大学)\t3\t1\n"
                              "R2\t12系統\t港線\t1\t0\n"
                              "R3\t\t循環線\t1\t0\n"
                              "3 routes\n"));

    // Only regular files are read: a pipe in place of a table is refused, not waited on.
    const QString piped = copyFeed("piped");
    QVERIFY(QFile::remove(piped + "/routes.txt"));
    QCOMPARE(QProcess::execute("mkfifo", {piped + "/routes.txt"}), 0);
    const Run pipe = hy3({"gtfs", piped, "--list"});
    QCOMPARE(pipe.exitCode, 1);
    QVERIFY2(pipe.err.contains("routes.txt: not a regular file"), qPrintable(pipe.err));

    QVERIFY(write(path("not-a-feed.zip"), "PK but not really"));
    const Run bad = hy3({"gtfs", path("not-a-feed.zip"), "--list"});
    QCOMPARE(bad.exitCode, 1);
    QVERIFY2(bad.err.contains("not-a-feed.zip: not a ZIP file or a folder"), qPrintable(bad.err));
}

void TestGtfs::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text"); // how stdout (exit 0) or stderr (exit 1) starts
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: hy3 gtfs FEED OUT_FOLDER";
    QTest::newRow("no route") << QStringList{"feed", "out"} << 1
                              << "hy3: gtfs takes FEED OUT_FOLDER --route ROUTE, or FEED --list";
    QTest::newRow("no folder") << QStringList{"feed", "--route", "R1"} << 1
                               << "hy3: gtfs takes FEED OUT_FOLDER --route ROUTE";
    QTest::newRow("direction 2") << QStringList{"feed", "out", "--route", "R1", "--direction", "2"}
                                 << 1 << "hy3: --direction is 0 or 1, not \"2\"";
    QTest::newRow("six digits") << QStringList{"feed", "out", "--route", "R1", "--number", "123456"}
                                << 1 << "hy3: --number is 0 to 99999, not \"123456\"";
    QTest::newRow("a value missing")
        << QStringList{"feed", "out", "--route"} << 1 << "hy3: --route needs a value";
    QTest::newRow("an unknown option")
        << QStringList{"feed", "out", "--rout", "R1"} << 1 << "hy3: unknown option \"--rout\"";
    QTest::newRow("no feed") << QStringList{"/nonexistent/feed.zip", "--list"} << 1
                             << "hy3: /nonexistent/feed.zip: No such file or directory";
}

void TestGtfs::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, text);
    const Run run = hy3(QStringList{"gtfs"} + args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2((exitCode == 0 ? run.out : run.err).startsWith(text), qPrintable(run.out + run.err));
}

QTEST_GUILESS_MAIN(TestGtfs)
#include "tst_gtfs.moc"
