/*
 * Tests the conversion of GTFS feeds to the unit's fare, announcement and stop name files. The
 * first tests call the CSV reader, the table reader, the route naming and the fare rules directly.
 * The others copy a hand-made feed into a temporary folder, change a table or two, run the hy3
 * tool as a child process and compare its exit code, its messages and the files it wrote. Those
 * files are read back with the program's own readers, so a test also shows that the program can
 * load them. Each test starts with a new, empty temporary folder.
 */
#include "gtfs/CsvReader.h"
#include "gtfs/GtfsFares.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsRoute.h"
#include "tests/support/ToolRun.h"

#include "base/Cp932.h"
#include "route/FareFile.h"
#include "route/StopNamesFile.h"
#include "speech/BroadcastFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <cerrno>

#include <sys/resource.h>

// hy3 gtfs: the CSV reader and the naming rules directly, the whole conversion by running
// the built tool on the hand-made feed in tests/data/gtfs.
class TestGtfs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() before every test function and again before every data row, so no row
    // sees files left by another.
    void init();

    // Qt Test pairs a slot named x_data with the slot x: the first fills a table and the second
    // runs once per row, reading it with QFETCH. The column names and types must agree between the
    // two.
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
    void all();
    void noSilentReplacement();
    void failedWriteLeavesTheOldFiles();
    void directionWithTrips();
    void attribution();
    void namesMadeWhole_data();
    void namesMadeWhole();
    void unitCanReadEverything();
    void feedFolders();
    void manyLongTripsInBoundedMemory();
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

    // Owns the temporary folder. Replacing or destroying it deletes the folder with all its
    // contents, so a path taken from it is good for one test row only.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// HY3_EXECUTABLE is a string literal defined by the build, as QStringLiteral accepts nothing else.
// A run that crashes or takes over 30 s gives exit code -1, which matches neither the 0 nor the 1
// the tests expect.
TestGtfs::Run TestGtfs::hy3(const QStringList& args)
{
    return runTool(QStringLiteral(HY3_EXECUTABLE), args);
}

void TestGtfs::init()
{
    // The assignment deletes the folder of the test before, once the new one exists.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Needs KARIMOA_SOURCE_DIR in the environment to find the feed. QFile::copy does not overwrite, so
// two copies made in one test need two names, as in feedFolders(); a second copy under the same
// name would keep the files already changed there.
QString TestGtfs::copyFeed(const QString& name) const
{
    const QDir source(qEnvironmentVariable("KARIMOA_SOURCE_DIR") + "/tests/data/gtfs/feed");
    const QString target = path(name);
    QDir().mkpath(target);
    for (const QString& file : source.entryList(QDir::Files))
        QFile::copy(source.filePath(file), target + '/' + file);
    return target;
}

// Returns false when the text is not found. Callers wrap the call in QVERIFY, so a change to the
// hand-made feed that makes a patch miss its place fails the test at once instead of letting it
// run on an unchanged table. An empty replacement deletes the text.
bool TestGtfs::patch(const QString& file, const QByteArray& from, const QByteArray& to)
{
    QByteArray bytes = read(file);
    const qsizetype at = bytes.indexOf(from);
    if (at < 0)
        return false;
    bytes.replace(at, from.size(), to); // the first one only
    return write(file, bytes);
}

// A file that cannot be opened reads as empty, the same as an empty file. Tests that care about
// the difference compare the content or list the folder.
QByteArray TestGtfs::read(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the file or truncates the old content. The folder must exist already, which is why some
// tests call mkpath(path("out")) first.
bool TestGtfs::write(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The prefix is put before each file name as it stands, so it must end in a slash to act as a
// folder: "gtfs-feed/" makes gtfs-feed/stops.txt. Subfolders are not included.
bool TestGtfs::zipFolder(const QString& folder, const QString& zipPath, const QString& prefix)
{
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const QString& file : QDir(folder).entryList(QDir::Files)) {
        const QByteArray source = QFile::encodeName(folder + '/' + file);
        // Start 0 and length -1 take the whole file. libzip reads it when the archive is closed,
        // so the folder has to stay in place until zip_close() has returned.
        zip_source_t* data = zip_source_file(archive, source.constData(), 0, -1);
        const QByteArray name = (prefix + file).toUtf8();
        if (!data || zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive owns the source only after a successful add, so after a failed one it
            // must be freed here. zip_source_free() accepts null, which covers a source that could
            // not be made. zip_discard() then drops the archive without writing it.
            zip_source_free(data);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// Gives a whole fare file as one text, so that a test can compare it in one step and a failure
// shows the table. A file without a readable count or with refused records gives a text that
// matches no expected table.
QString TestGtfs::fareTable(const QString& hy3File)
{
    const QByteArray bytes = read(hy3File);
    const std::optional<qint16> count = FareFile::readCount(bytes);
    if (!count)
        return QStringLiteral("(no file)");
    const FareFile::Records records = FareFile::readRecords(bytes, *count);
    if (!records.ok())
        return records.refusal().reason;
    QString table;
    for (const RouteRow& row : records.value()) {
        // Fare cells are numbered from 1. Zeros at the end are dropped and zeros between fares
        // stay: cells 260, 0, 200, 0, 0 would print as " 260 0 200". A row without fares ends at
        // its colon, as the first stop's does.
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
    // The text begins with the line the reader gives for the record, so the expected strings check
    // line counting as well as splitting.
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
    // Chunk 0 feeds all bytes in one call. Otherwise pieces of that size are fed until one fails;
    // substr() shortens the last one, so 5 bytes in chunks of 2 go in as 2, 2 and 1.
    if (chunk == 0) {
        ok = reader.feed(bytes);
    } else {
        for (std::size_t at = 0; ok && at < bytes.size(); at += chunk)
            ok = reader.feed(bytes.substr(at, chunk));
    }
    // finish() completes a last record without a line break and finds a quote still open, so it
    // has to follow the last feed(). It is skipped after an error.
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
    // Inside quotes a doubled quote stands for one. The second field is four quotes: the outer two
    // delimit it and the inner two give a single quote.
    QTest::newRow("doubled quotes")
        << QByteArray("\"say \"\"hi\"\"\",\"\"\"\"\n") << "1:[say \"hi\"][\"]\n";
    QTest::newRow("line breaks inside quotes")
        << QByteArray("\"a\r\nb\",\"c\nd\"\ne\n") << "1:[a\r\nb][c\nd]\n4:[e]\n";
    QTest::newRow("an empty quoted field") << QByteArray("\"\",x\n") << "1:[][x]\n";
    // A quote opens a quoted field only at the field's start; here it comes after the 5 and is
    // ordinary text.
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

// The limits these rows run into are set in csvErrors(): 32 bytes to a record and 8 fields.
void TestGtfs::csvErrors_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("before"); // records handed over before the error
    QTest::newRow("unterminated quote")
        << QByteArray("a\nb,\"c\nd\n") << "2 行目: 引用符（\"）が閉じていません"
        << "1:[a]\n";
    QTest::newRow("record longer than the bound") << QByteArray("ab\n") + QByteArray(40, 'x') + "\n"
                                                  << "2 行目: 1 件が 32 バイトを超えています"
                                                  << "1:[ab]\n";
    // Eight commas separate nine empty fields. They take 8 bytes, far below the byte limit, so the
    // field limit alone must stop them.
    QTest::newRow("too many fields, even empty ones")
        << QByteArray("a\n") + QByteArray(8, ',') + "\n"
        << "2 行目: 項目が 8 を超えています"
        << "1:[a]\n";
    // Nine quoted empty fields and no line break: 26 bytes, again under the byte limit. The count
    // therefore has to work for quoted fields and for a record ended by the end of the input.
    QTest::newRow("too many quoted empty fields")
        << QByteArray("\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"")
        << "1 行目: 項目が 8 を超えています"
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
    // Fed byte by byte, the reader must deliver the same records and the same error as for the
    // whole input, so the limits may not depend on how the input is cut.
    QCOMPARE(records(std::string_view(csv.constData(), std::size_t(csv.size())), &got, 1, limits),
             before);
    QCOMPARE(got, error);
}

void TestGtfs::tableColumns_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("rows"); // columns a, b and the optional c of every row
    QTest::addColumn<QString>("error");
    // The header gives b, a, extra. Row "1, 2 ,3" therefore has a = 2 and b = 1, printed in the
    // order asked for as "2|1|" with c empty. Row "4" ends after b, so a reads as empty. Blanks
    // around names and values are removed.
    QTest::newRow("any order, extra columns, a byte-order mark, blanks")
        << QByteArray("\xEF\xBB\xBF b , a ,extra\n1, 2 ,3\n4\n") << "2|1|\n|4|\n"
        << "";
    QTest::newRow("the optional column") << QByteArray("c,a,b\n3,1,2\n") << "1|2|3\n"
                                         << "";
    QTest::newRow("a required column missing") << QByteArray("a,c\n1,3\n") << ""
                                               << "t.txt に列 b がありません";
    // A table with a header and no rows is valid, whereas one without even a header, in the next
    // row, is an error.
    QTest::newRow("only a header") << QByteArray("a,b\r\n") << ""
                                   << "";
    QTest::newRow("nothing at all") << QByteArray() << ""
                                    << "t.txt が空です（見出しの行もありません）";
    QTest::newRow("the reader's error, with the table")
        << QByteArray("a,b\n1,\"2\n") << ""
        << "t.txt 2 行目: 引用符（\"）が閉じていません";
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
    // The return value and the error text have to agree: success leaves the text empty.
    QCOMPARE(ok, error.isEmpty());
}

// --- Naming -------------------------------------------------------------------------------

void TestGtfs::routeNames_data()
{
    // A number comes from the short name if that has digits, otherwise from the start of the long
    // name. The spoken name is the short name, with 系統 added when it is digits alone, or else the
    // long name without its leading number and its part in brackets.
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("longName");
    QTest::addColumn<int>("number"); // -1: none, --number is needed
    QTest::addColumn<QString>("spoken");
    QTest::newRow("digits") << "12"
                            << "港線" << 12 << "12系統";
    // Digits anywhere in the short name give the number. The name is spoken as it stands, since it
    // is not digits alone.
    QTest::newRow("a circular route numbered by its name") << "循2"
                                                           << "循環線" << 2 << "循2";
    QTest::newRow("digits in a name") << "急行3"
                                      << "" << 3 << "急行3";
    QTest::newRow("full-width digits") << "１２系統"
                                       << "" << 12 << "１２系統";
    // The number drops the leading zeros, while the spoken name keeps them.
    QTest::newRow("leading zeros") << "007"
                                   << "" << 7 << "007系統";
    QTest::newRow("number of the long name")
        << ""
        << "3: 駅前・大学線 (駅前→大学)" << 3 << "駅前・大学線";
    QTest::newRow("full-width long name") << ""
                                          << "１５：中央線（循環）" << 15 << "中央線";
    // In the long name a number counts only at the start, so this route has none and the 2 remains
    // part of the spoken name.
    QTest::newRow("a number later in the long name is not the route's")
        << ""
        << "循環線 2" << -1 << "循環線 2";
    QTest::newRow("no number") << ""
                               << "循環線" << -1 << "循環線";
    // Six digits exceed the highest number, 99999, and are not shortened to fit.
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

// The rows fix which rule wins when several match. Zones named count first: a rule for A to B that
// holds for all routes (F1) beats a flat fare of the route itself (F5). Among rules naming the
// same zones, one for the route beats one for all routes, so F3 beats F1. Between equals the first
// added wins, so F1 stays ahead of F4.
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
    // Naming one zone is enough to beat the flat fare, even though F6 is for all routes and F5 is
    // for this route.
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
    // Routes and zones by number as the import gives them: R1 is 1, R2 is 2, zone A is 0,
    // B 1 and so on; fare Fn is n. contains_id rules are never added.
    const auto zone = [](const QString& z) { return z.isEmpty() ? -1 : int(z[0].unicode() - 'A'); };
    GtfsFares::Rules table;
    for (const QString& line : rules.split('\n', Qt::SkipEmptyParts)) {
        QStringList f = line.split(' ');
        for (QString& field : f)
            field.replace("-", "");
        if (!f[4].isEmpty())
            continue;
        table.add(f[0].mid(1).toInt(), f[1].isEmpty() ? -1 : f[1].mid(1).toInt(), zone(f[2]),
                  zone(f[3]));
    }
    // All rules are added before finish(), and the lookup comes after it.
    table.finish();
    const int fare = table.fare(1, zone(origin), zone(destination));
    QCOMPARE(fare == 0 ? -1 : fare, price); // F0 stands for a fare without a price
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
                            "公園南，東口 4: 260 230 200\n"
                            "緑町 4: 260 230 200 170\n"
                            "大学 4: 290 260 230 200\n";

// The opening announcement stands in the first stop's place, so seven lines cover seven stops.
// Stops with a reading are written in kana, the others as in the fare file, and the last one is
// announced as the terminus. The opening line alone has 0,0 in its last two columns.
const char* const BroadcastR1 = "このバスは、駅前・大学線、だいがく行きです。,0,0\r\n"
                                "次は、駅前二丁目です。,1,1\r\n"
                                "次は、しやくしょです。,1,1\r\n"
                                "次は、中央公園です。,1,1\r\n"
                                "次は、公園南，東口です。,1,1\r\n"
                                "次は、みどりちょうです。,1,1\r\n"
                                "次は、終点、だいがくです。,1,1\r\n";

} // namespace

// All four forms hold the same feed and must give identical files. For that reason convert() has a
// single set of expected values and no column for them here.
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
        // The old table has to go first, because QFile::copy() refuses to overwrite.
        QFile::remove(feed + "/translations.txt");
        QVERIFY(QFile::copy(qEnvironmentVariable("KARIMOA_SOURCE_DIR") +
                                "/tests/data/gtfs/translations-jp.txt",
                            feed + "/translations.txt"));
    } else if (form.startsWith("zip")) {
        const QString zip = path("feed.zip");
        QVERIFY(zipFolder(feed, zip, form == "zip" ? "" : "gtfs-feed/"));
        // With the folder deleted, the tool can only have read the archive.
        QVERIFY(QDir(feed).removeRecursively());
        feed = zip;
    }
    const Run run = hy3({"gtfs", feed, path("out"), "--route", "R1"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(fareTable(path("out/3.hy3")), QString::fromUtf8(RouteR1));
    // Comparing the raw text checks the line ends and the exact columns; the parsing below then
    // checks what the unit makes of them.
    QCOMPARE(Cp932::decode(read(path("out/3tp.csv"))), QString::fromUtf8(BroadcastR1));
    // The unit reads it back as written. The comma before 東 is full-width, as a half-width
    // one would split 東 across two cells of the display.
    const BroadcastFile::Read tape = BroadcastFile::parse(read(path("out/3tp.csv")));
    QVERIFY2(tape.ok(), qPrintable(tape.error));
    QCOMPARE(tape.rows.size(), std::size_t(7));
    QCOMPARE(tape.rows[0], (AnnouncementRow{"このバスは、駅前・大学線、だいがく行きです。", 0, 0}));
    QCOMPARE(tape.rows[4], (AnnouncementRow{"次は、公園南，東口です。", 1, 1}));
    QCOMPARE(tape.rows[6], (AnnouncementRow{"次は、終点、だいがくです。", 1, 1}));
    // Exactly these files and no more: a leftover temporary file with a visible name would show
    // here.
    QCOMPARE(QDir(path("out")).entryList(QDir::Files),
             QStringList({"3.hy3", "3names.csv", "3tp.csv", "3trip.csv", "SOURCE.txt"}));
    // Beside the fare file, the stops' kana and English from translations.txt, as the unit
    // reads them.
    const StopNamesFile::Read names = StopNamesFile::readFile(path("out/3names.csv"));
    QCOMPARE(names.rejected, QStringList());
    // A stop is listed only if the feed has a kana or English form for it. Four of the seven stops
    // do, and a missing English name stays empty.
    QCOMPARE(names.rows, (std::vector<StopNameForms>{{"駅前", "えきまえ", "Ekimae"},
                                                     {"市役所", "しやくしょ", ""},
                                                     {"緑町", "みどりちょう", ""},
                                                     {"大学", "だいがく", ""}}));

    // What was done, for the user to check.
    QVERIFY2(run.out.contains("便 T105（3 便のうち停留所の最も多い便）"), qPrintable(run.out));
    QVERIFY2(run.out.contains("停留所 7、整理券番号 4、運賃 170～290 円"), qPrintable(run.out));
    QVERIFY2(run.out.contains("停留所名 7 のうち 4 に読みがあります"), qPrintable(run.out));
    QVERIFY2(run.out.contains("停留所名 4 件のかなと英語名を names.csv に書きます"),
             qPrintable(run.out));
    QVERIFY2(run.out.contains("停留所名 1 件の半角文字を全角にしました"), qPrintable(run.out));
    QVERIFY2(run.out.contains("stop_times.txt、stops.txt、fare_rules.txt"), qPrintable(run.out));
}

void TestGtfs::otherTrips_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file"); // without its extension
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("firstAnnouncement");
    // With --route alone, direction 1 is also written as 3; the 10003 that --all gives it is used
    // only there, to keep both directions in one folder. The destination in the announcement is
    // the trip's headsign, not its last stop.
    QTest::newRow("direction 1") << QStringList{"--route", "R1", "--direction", "1"} << "3"
                                 << "大学 1:\n緑町 2: 200\n公園南，東口 2: 200 170\n"
                                 << "このバスは、駅前・大学線、駅前行きです。";
    // A named trip is taken although the route has a longer one, and --number replaces the route's
    // own 3 in the file names.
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
    // Every row of the table ends in a line break, so counting them counts the stops. There must
    // be one announcement per stop.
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
    // These characters look like the ones expected below but are different code points: U+301C
    // becomes U+FF5E, and U+2212 becomes U+FF0D. Both the fare file and the announcements must use
    // the second form.
    QVERIFY(patch(feed + "/stops.txt", "中央公園", "中央〜公園"));
    QVERIFY(patch(feed + "/stops.txt", "駅前二丁目", "駅前−2"));
    const Run run = hy3({"gtfs", feed, path("out"), "--route", "R1"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("停留所名 2 件をコードページ 932 の文字で書きました"),
             qPrintable(run.out));
    const QStringList table = fareTable(path("out/3.hy3")).split('\n');
    QCOMPARE(table[1], QString("駅前－2 1: 170"));
    QCOMPARE(table[3], QString("中央～公園 3: 230 200"));
    QVERIFY(Cp932::decode(read(path("out/3tp.csv"))).contains("次は、中央～公園です。,1,1\r\n"));
}

// Each row makes one thing wrong. An empty file name leaves the feed as it is, a file with empty
// from deletes the whole table, and otherwise from is replaced by to. The error column needs to be
// only part of the message.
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
        << "routes.txt に系統「R7」がありません（route_id でも route_short_name でもありません";
    // Route R3 has no short name in the hand-made feed. Giving it R2's makes the name ambiguous,
    // and the message must list both ids so that the user can choose one.
    QTest::newRow("a short name of two routes")
        << QStringList{"--route", "12系統"} << "routes.txt" << QByteArray("R3,A1,,")
        << QByteArray("R3,A1,12系統,")
        << "route_short_name「12系統」の系統が 2 つあります（route_id R2、R3）";
    QTest::newRow("no trips in the direction")
        << QStringList{"--route", "R2", "--direction", "1"} << "" << QByteArray() << QByteArray()
        << "系統 R2 の方向 1 には便がありません（方向 0: 1 便、方向 1: 0 便）";
    QTest::newRow("a trip of another route")
        << QStringList{"--route", "R1", "--trip", "T900"} << "" << QByteArray() << QByteArray()
        << "便「T900」は系統 R2 のもので、系統 R1 のものではありません";
    QTest::newRow("no number in the names")
        << QStringList{"--route", "R3"} << "" << QByteArray() << QByteArray()
        << "系統 R3 の名前（route_short_name「」、route_long_name「循環線」）に番号がありません: "
           "--number N で番号を付けてください";
    // The --number gets this route past the error of the row before, so that the missing fare is
    // reached.
    QTest::newRow("a pair of zones without a fare (rules of route R1 only)")
        << QStringList{"--route", "R3", "--number", "5"} << "" << QByteArray() << QByteArray()
        << "ゾーン「Z1」からゾーン「Z1」への運賃がありません（停留所 S1「駅前」から停留所 S2"
           "「駅前二丁目」まで）";
    // Deleting one rule leaves zones Z3 and Z4 without a fare. The message names the zones and
    // also the first stops affected, so that the user can find the gap in the feed.
    QTest::newRow("a pair of zones without a fare")
        << r1 << "fare_rules.txt" << QByteArray("F200,,Z3,Z4,\r\n") << QByteArray()
        << "ゾーン「Z3」からゾーン「Z4」への運賃がありません（停留所 S4「中央公園」から停留所 S5"
           "「公園南，東口」まで）";
    // The new price ends in the letter o. It must be refused as a whole, not read as 26.
    QTest::newRow("a fare without a price")
        << r1 << "fare_attributes.txt" << QByteArray("F260,260,") << QByteArray("F260,26o,")
        << "運賃「F260」（ゾーン「Z1」からゾーン「Z4」、停留所 S1「駅前」から）の価格「26o」は "
           "32767 までの整数の円ではありません";
    // The first character lies outside the Basic Multilingual Plane, so it takes two UTF-16 units.
    // The message has to quote it whole.
    QTest::newRow("a name without a Shift-JIS form")
        << r1 << "stops.txt" << QByteArray("中央公園") << QByteArray("𠮷田公園")
        << "停留所 S4「𠮷田公園」の「𠮷」はシフトJISで表せません（運賃データに書けません）";
    QTest::newRow("a stop that stops.txt lacks")
        << r1 << "stops.txt" << QByteArray(",S6,") << QByteArray(",S66,")
        << "便 T105 の停留所 S6（stop_sequence 11）が stops.txt にありません";
    QTest::newRow("a stop_sequence that is no number")
        << r1 << "stop_times.txt" << QByteArray("S4,9,") << QByteArray("S4,9a,")
        << "stop_times.txt 9 行目: stop_sequence「9a」が整数ではありません";
    QTest::newRow("a stop_sequence beyond 32 bits")
        << r1 << "stop_times.txt" << QByteArray("S4,9,") << QByteArray("S4,99999999999,")
        << "stop_times.txt 9 行目: stop_sequence「99999999999」が大きすぎます（2147483647 まで）";
    QTest::newRow("a negative stop_sequence")
        << r1 << "stop_times.txt" << QByteArray("S4,9,") << QByteArray("S4,-9,")
        << "stop_times.txt 9 行目: stop_sequence「-9」が負の値です";
    // The two bytes begin a three-byte UTF-8 character that never ends. The name must be refused
    // with its line, not repaired with a replacement character.
    QTest::newRow("a name that is not UTF-8")
        << r1 << "stops.txt" << QByteArray("中央公園") << QByteArray("中央\xE5\x85公園")
        << "stops.txt 5 行目: stop_name が UTF-8 ではありません（フィードの表は UTF-8 です）";
    QTest::newRow("a headsign that is not UTF-8")
        << r1 << "trips.txt" << QByteArray("T105,R1,WD,0,大学")
        << QByteArray("T105,R1,WD,0,\xB4\xB5")
        << "trips.txt 4 行目: trip_headsign が UTF-8 ではありません";
    // Stop S4 takes the number 10 that another stop of the trip already has, so the order of the
    // two is undefined.
    QTest::newRow("a stop_sequence twice")
        << r1 << "stop_times.txt" << QByteArray("S4,9,") << QByteArray("S4,10,")
        << "便 T105 に stop_sequence 10 が 2 回あります";
    QTest::newRow("a quoted field left open")
        << r1 << "stop_times.txt" << QByteArray("T201,") << QByteArray("\"T201,")
        << "stop_times.txt 19 行目: 引用符（\"）が閉じていません";
    QTest::newRow("a column missing")
        << r1 << "stops.txt" << QByteArray("stop_name,stop_id") << QByteArray("name,stop_id")
        << "stops.txt に列 stop_name がありません";
    QTest::newRow("a table missing") << r1 << "fare_rules.txt" << QByteArray() << QByteArray()
                                     << "に fare_rules.txt がありません";
    // Two of the trip's stop times are removed, which leaves one.
    QTest::newRow("a trip of one stop")
        << QStringList{"--route", "R1", "--trip", "T201"} << "stop_times.txt"
        << QByteArray("T201,08:11:00,08:11:00,S6,2,0\nT201,08:12:00,08:12:00,S5,3,0\n")
        << QByteArray() << "便 T201 の停車は 1 回です。系統には 2 か所以上の停留所が要ります";
}

void TestGtfs::errors()
{
    QFETCH(QStringList, options);
    QFETCH(QString, file);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, error);
    const QString feed = copyFeed("feed");
    // The order of the two branches matters: a missing from means deletion and must not reach
    // patch(), where an empty text would be found at position 0.
    if (!file.isEmpty() && from.isEmpty())
        QVERIFY(QFile::remove(feed + '/' + file));
    else if (!file.isEmpty())
        QVERIFY(patch(feed + '/' + file, from, to));
    const Run run = hy3(QStringList{"gtfs", feed, path("out")} + options);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("hy3: ") && run.err.contains(error), qPrintable(run.err));
    // Everything is checked before the first write, so a refused conversion leaves no half-made
    // output folder.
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
            // Only T105 gets stop times, so it is the longest trip whatever other trips the feed
            // lists.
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
    // The longest ride covers 24 stops, which gives 150 + 240 = 390 yen as the highest fare.
    QVERIFY2(run.out.contains("停留所 25、整理券番号 24、運賃 160～390 円"), qPrintable(run.out));
    run = hy3({"gtfs", makeFeed(26), path("out26"), "--route", "R1"});
    // With 26 stops the last shares the 25th number, one more than the display has fare cells.
    // Stops count from 0, so the 25th is P24.
    QCOMPARE(run.exitCode, 1);
    // The error names the stop where the 25th number would begin.
    QCOMPARE(run.err, QString("hy3: 便 T105 には整理券番号が 25 個要ります（25 番目は停留所 P24"
                              "「停留所24」から）: 運賃表示器の運賃の欄は 24 です\n"));
    QVERIFY(!QFile::exists(path("out26")));
}

void TestGtfs::list()
{
    const QString zip = path("feed.zip");
    QVERIFY(zipFolder(copyFeed("feed"), zip, ""));
    const Run run = hy3({"gtfs", zip, "--list"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Per route and direction: the number --all gives, trips, stops of the longest trip,
    // ticket numbers, fares, first and last stop, or why it cannot be converted; then how
    // each number not simply the route's own came about.
    const QString route1 = "3: 駅前・大学線 (駅前, 大学)";
    // The whole output is compared, tabs included. Direction 1 of route 3 is listed as 10003,
    // which is 10000 plus the number, and the circular route without a number gets the free number
    // 1. A direction that cannot be converted shows its reason in place of the stops and does not
    // make the command fail.
    QCOMPARE(
        run.out,
        QString("番号\troute_id\t系統名\t方向\t便数\t停留所\t整理券\t運賃（円）\t区間、または"
                "変換できない理由\n"
                "3\tR1\t%1\t0\t3\t7\t4\t170～290\t駅前 → 大学\n"
                "10003\tR1\t%1\t1\t1\t3\t2\t170～200\t大学 → 公園南，東口\n"
                "12\tR2\t12系統 港線\t0\t1\t2\t1\t170\t駅前 → 港\n"
                "1\tR3\t循環線\t0\t1\t2\t-\t-\tゾーン「Z1」からゾーン「Z1」への運賃がありません"
                "（停留所 S1「駅前」から停留所 S2「駅前二丁目」まで）\n"
                "3 系統、4 方向のうち 3 方向を変換できます\n"
                "番号の付け方が系統名の番号と違うもの:\n"
                "  10003: R1 方向 1（3 の逆方向）\n"
                "  1: R3 方向 0（名前に番号がないため空き番号）\n")
            .arg(route1));
    QVERIFY(!QFile::exists(path("out"))); // a list writes nothing

    // Only regular files are read: a pipe in place of a table is refused, not waited on.
    const QString piped = copyFeed("piped");
    QVERIFY(QFile::remove(piped + "/routes.txt"));
    // Opening a pipe that nobody writes to blocks, so a tool that simply opened the table would
    // hang until runTool() gave up. execute() returns the exit code of mkfifo, so 0 shows that the
    // pipe exists.
    QCOMPARE(QProcess::execute("mkfifo", {piped + "/routes.txt"}), 0);
    const Run pipe = hy3({"gtfs", piped, "--list"});
    QCOMPARE(pipe.exitCode, 1);
    QVERIFY2(pipe.err.contains("routes.txt は通常のファイルではありません"), qPrintable(pipe.err));

    // The text starts with the two letters a ZIP file starts with but has no archive behind them,
    // so the first bytes alone must not decide.
    QVERIFY(write(path("not-a-feed.zip"), "PK but not really"));
    const Run bad = hy3({"gtfs", path("not-a-feed.zip"), "--list"});
    QCOMPARE(bad.exitCode, 1);
    QVERIFY2(bad.err.contains("not-a-feed.zip は ZIP ファイルでもフォルダーでもありません"),
             qPrintable(bad.err));
}

void TestGtfs::all()
{
    const QString feed = copyFeed("feed");
    const QString out = path("out");
    Run run = hy3({"gtfs", feed, out, "--all"});
    // The route that cannot be converted does not make the run fail; the others are written, and
    // its reason is printed.
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
    // Four files for each of the three convertible directions, and one shared source note. The
    // order is that of text, so 10003 comes before 12 and 3.
    QCOMPARE(QDir(out).entryList(QDir::Files),
             QStringList({"10003.hy3", "10003names.csv", "10003tp.csv", "10003trip.csv", "12.hy3",
                          "12names.csv", "12tp.csv", "12trip.csv", "3.hy3", "3names.csv", "3tp.csv",
                          "3trip.csv", "SOURCE.txt"}));
    // Each route and direction its own file, the same as one --route gives.
    QCOMPARE(fareTable(out + "/3.hy3"), QString::fromUtf8(RouteR1));
    QCOMPARE(fareTable(out + "/10003.hy3"),
             QString("大学 1:\n緑町 2: 200\n公園南，東口 2: 200 170\n"));
    QVERIFY2(run.out.contains("3 系統方向の運賃データと放送用データを書きました"),
             qPrintable(run.out));
    // 公園南, 東口 in both directions of R1.
    QVERIFY2(run.out.contains("停留所名 2 件の半角文字を全角にしました"), qPrintable(run.out));
    QVERIFY2(run.out.contains("\tゾーン「Z1」からゾーン「Z1」への運賃がありません"),
             qPrintable(run.out));

    // Without --force nothing there is replaced, and the run says so and fails.
    QVERIFY(write(out + "/12.hy3", "mine"));
    const QByteArray note = read(out + "/SOURCE.txt");
    run = hy3({"gtfs", feed, out, "--all"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.out.contains("そのままにしたファイル（--force で置き換えます）: " + out + "/3.hy3"),
        qPrintable(run.out));
    QCOMPARE(read(out + "/12.hy3"), QByteArray("mine"));
    QCOMPARE(read(out + "/SOURCE.txt"), note); // nothing made, nothing noted

    // With it, every file is replaced and named.
    run = hy3({"gtfs", feed, out, "--all", "--force"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
    QVERIFY2(run.out.contains("置き換えたファイル: " + out + "/3.hy3、" + out + "/3tp.csv、"),
             qPrintable(run.out));
    QCOMPARE(fareTable(out + "/12.hy3"), QString("駅前 1:\n港 1: 170\n"));
    // Hidden files are included, so a temporary file named after a fare file would be found
    // wherever it begins with a dot or not.
    QVERIFY(QDir(out).entryList(QDir::Hidden | QDir::Files).filter(".hy3.").isEmpty());
}

void TestGtfs::noSilentReplacement()
{
    const QString feed = copyFeed("feed");
    QVERIFY(QDir().mkpath(path("out")));
    // The unit finds 3.HY3 for route 3, so that is the file a conversion would replace.
    QVERIFY(write(path("out/3.HY3"), "kept"));
    Run run = hy3({"gtfs", feed, path("out"), "--route", "R1"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(path("out/3.HY3") +
                              " があります。置き換えるには --force を付けてください"),
             qPrintable(run.err));
    // Not even the files that had no older version were written: the refusal covers the whole set.
    QCOMPARE(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList({"3.HY3"}));
    QCOMPARE(read(path("out/3.HY3")), QByteArray("kept"));

    run = hy3({"gtfs", feed, path("out"), "--route", "R1", "--force"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("置き換えたファイル: " + path("out/3.HY3")), qPrintable(run.out));
    // The replacement keeps the name that was there, so the unit goes on finding a single file.
    QCOMPARE(fareTable(path("out/3.HY3")), QString::fromUtf8(RouteR1));

    // A link is never written through, with --force either.
    QVERIFY(QFile::link(path("elsewhere.hy3"), path("out/12.hy3")));
    run = hy3({"gtfs", feed, path("out"), "--route", "R2", "--force"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("12.hy3 はリンクなので置き換えません"), qPrintable(run.err));
    QVERIFY(!QFile::exists(path("elsewhere.hy3")));
    // The announcements for route 12 had nothing in their way, yet they must not appear without
    // their fare file.
    QVERIFY(!QFile::exists(path("out/12tp.csv")));
}

// Past a file-size limit nothing is put in place: the old files stay whole, no temporary is
// left, and the tool says why and fails.
void TestGtfs::failedWriteLeavesTheOldFiles()
{
    const QString feed = copyFeed("feed");
    QVERIFY(QDir().mkpath(path("out")));
    QVERIFY(write(path("out/3.hy3"), "old fares"));
    QVERIFY(write(path("out/3tp.csv"), "old,0,0\r\n"));
    QProcess process;
    // The function runs in the child process before the tool starts, so the limit applies to the
    // tool and not to the test program.
    process.setChildProcessModifier([] {
        // Writing past this limit raises SIGXFSZ, which ends a process by default. The tool must
        // survive that and take the failed write as an ordinary error to be able to print its
        // message.
        const rlimit limit{1024, 1024}; // the fare file is 2 kB
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    const Run run = runTool(process, QStringLiteral(HY3_EXECUTABLE),
                            {"gtfs", feed, path("out"), "--route", "R1", "--force"});
    QCOMPARE(run.exitCode, 1); // a kill by SIGXFSZ would leave -1
    QVERIFY2(run.err.contains(path("out/3.hy3") +
                              ": ファイルの大きさの上限を超えます（書けませんでした。"
                              "元のファイルはそのままです）"),
             qPrintable(run.err));
    QCOMPARE(read(path("out/3.hy3")), QByteArray("old fares"));
    QCOMPARE(read(path("out/3tp.csv")), QByteArray("old,0,0\r\n"));
    // Hidden files are listed as well, so a temporary file left behind would show. There is no
    // SOURCE.txt either, since nothing was imported.
    QCOMPARE(QDir(path("out")).entryList(QDir::Files | QDir::Hidden),
             QStringList({"3.hy3", "3tp.csv"}));
}

void TestGtfs::directionWithTrips()
{
    // Route 12's only trip runs in direction 1: --route takes that direction by itself.
    const QString feed = copyFeed("feed");
    // Moves the route's one trip to the other direction, which leaves direction 0 empty.
    QVERIFY(patch(feed + "/trips.txt", "T900,R2,WD,0,", "T900,R2,WD,1,"));
    Run run = hy3({"gtfs", feed, path("out"), "--route", "R2"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("系統 R2「12系統」方向 1、"), qPrintable(run.out));
    QCOMPARE(fareTable(path("out/12.hy3")), QString("駅前 1:\n港 1: 170\n"));
    // Asked for, the empty direction is an error that counts both.
    run = hy3({"gtfs", feed, path("out2"), "--route", "R2", "--direction", "0"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("系統 R2 の方向 0 には便がありません（方向 0: 0 便、方向 1: 1 便）"),
             qPrintable(run.err));
    // A route running one way only is numbered by its own number in --all too.
    run = hy3({"gtfs", feed, "--list"});
    // The number is 12, not 10012: the higher number is for telling two directions apart, and here
    // there is only one.
    QVERIFY2(run.out.contains("\n12\tR2\t12系統 港線\t1\t1\t"), qPrintable(run.out));
}

void TestGtfs::attribution()
{
    const QString feed = copyFeed("feed");
    // Every value here returns in the note below, the dates rewritten from 20240401 to 2024-04-01.
    QVERIFY(write(feed + "/feed_info.txt",
                  "feed_publisher_name,feed_publisher_url,feed_lang,feed_start_date,"
                  "feed_end_date,feed_version\n"
                  "みどり市,https://example.org/,ja,20240401,20250331,2024.04\n"));
    Run run = hy3({"gtfs", feed, path("out"), "--route", "R1", "--licence", "CC BY 4.0"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("出典を " + path("out/SOURCE.txt") + " に記しました"),
             qPrintable(run.out));
    const QString note = QString::fromUtf8(read(path("out/SOURCE.txt")));
    // Each line is looked for by itself, so a failure prints the whole note while other lines may
    // be added to it freely.
    for (const QString& line :
         {QString("データ: feed\n"), QString("発行者: みどり市（https://example.org/）\n"),
          QString("事業者: みどり市交通局（http://localhost/）\n"), QString("版: 2024.04\n"),
          QString("有効期間: 2024-04-01 ～ 2025-03-31\n"), QString("ライセンス: CC BY 4.0\n"),
          QString("  3.hy3、3tp.csv、3names.csv、3trip.csv: 系統 R1「3: 駅前・大学線 (駅前, "
                  "大学)」方向 0、便 "
                  "T105\n")})
        QVERIFY2(note.contains(line), qPrintable(note));

    // A later import adds its section; what the note said before stays.
    run = hy3({"gtfs", feed, path("out"), "--route", "R2"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString later = QString::fromUtf8(read(path("out/SOURCE.txt")));
    // The first note must be an unchanged beginning of the second, which shows that sections are
    // appended.
    QVERIFY(later.startsWith(note));
    QVERIFY2(later.contains("ライセンス: フィードにも取込にも記載がありません"), qPrintable(later));
    QVERIFY2(
        later.contains(
            "  12.hy3、12tp.csv、12names.csv、12trip.csv: 系統 R2「12系統 港線」方向 0、便 T900\n"),
        qPrintable(later));
}

void TestGtfs::namesMadeWhole_data()
{
    // A cell holds two bytes of Shift-JIS, a full-width character or two half-width ones. In
    // 白鳥台4丁目 the first three kanji fill three cells, the 4 takes half of the fourth, and 丁 would
    // be cut across the fourth and fifth. A full-width ４ fills its cell and puts 丁 back on a
    // boundary.
    QTest::addColumn<QByteArray>("feedName");
    QTest::addColumn<QString>("fareName");
    QTest::newRow("a half-width digit before a kanji")
        << QByteArray("白鳥台4丁目") << "白鳥台４丁目";
    QTest::newRow("at the start") << QByteArray("1条通") << "１条通";
    QTest::newRow("one letter of a pair") << QByteArray("JＲ札幌駅") << "ＪＲ札幌駅";
    // The base letter and its voiced mark fill one cell and ｽ half of the next, which would split
    // 前. The full-width form joins letter and mark into one character.
    QTest::newRow("half-width kana with a voiced mark") << QByteArray("ｶﾞｽ前") << "ガス前";
    // Two digits fill exactly one cell, so 条 starts on a boundary and nothing needs to change.
    QTest::newRow("a pair that fits one cell") << QByteArray("東12条") << "東12条";
    // A single digit at the end leaves half a cell empty but has nothing after it to split, so it
    // stays half-width.
    QTest::newRow("at the end") << QByteArray("駅前3") << "駅前3";
}

// The display cuts a name into byte pairs: every name the import writes splits nothing.
void TestGtfs::namesMadeWhole()
{
    QFETCH(QByteArray, feedName);
    QFETCH(QString, fareName);
    const QString feed = copyFeed("feed");
    QVERIFY(patch(feed + "/stops.txt", "駅前二丁目", feedName));
    const Run run = hy3({"gtfs", feed, path("out"), "--route", "R1"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(fareTable(path("out/3.hy3")).split('\n').value(1), fareName + " 1: 170");
    // The other name made whole is 公園南，東口.
    const int changed = fareName == QString::fromUtf8(feedName) ? 1 : 2;
    QVERIFY2(run.out.contains(QString("停留所名 %1 件の半角文字を全角にしました").arg(changed)),
             qPrintable(run.out));
    QVERIFY(Cp932::decode(read(path("out/3tp.csv"))).contains("次は、" + fareName + "です。"));
    // And the fare file reads as whole to the checks of hy3 itself.
    QCOMPARE(hy3({"check", path("out/3.hy3")}).err, QString());
}

void TestGtfs::unitCanReadEverything()
{
    // NUL and other control characters in a name and a headsign, and a headsign far beyond
    // one line of a broadcast file: the files still load in the unit.
    const QString feed = copyFeed("feed");
    // The length is given because the text contains a NUL, where a plain literal would end: three
    // kanji of 3 bytes and two control characters make 11.
    QVERIFY(patch(feed + "/stops.txt", "市役所", QByteArray("市\0役\x07所", 11)));
    // 3000 characters, or 6000 bytes in Shift-JIS.
    const QByteArray longHeadsign = QByteArray("大学").repeated(1500);
    QVERIFY(patch(feed + "/trips.txt", "T105,R1,WD,0,大学", "T105,R1,WD,0," + longHeadsign));
    const Run run = hy3({"gtfs", feed, path("out"), "--route", "R1"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("名前と放送文 1 件の制御文字を空白にしました"), qPrintable(run.out));
    QVERIFY2(run.out.contains("放送文 1 件を放送用データの一行に収まるよう短くしました"),
             qPrintable(run.out));
    // The blanks stand before full-width characters: they are made whole too.
    QCOMPARE(fareTable(path("out/3.hy3")).split('\n').value(2), QString("市　役　所 2: 200"));
    const BroadcastFile::Read tape = BroadcastFile::readFile(path("out/3tp.csv"));
    QVERIFY2(tape.ok(), qPrintable(tape.error));
    // The start of the text survives and only the end is shortened; the row must still parse with
    // its two numbers.
    QVERIFY(tape.rows[0].Text.startsWith("このバスは、駅前・大学線、大学大学"));
    QCOMPARE(tape.rows[2].Text, QString("次は、市　役　所です。"));
}

void TestGtfs::feedFolders()
{
    // Two feeds zipped side by side would mix their tables: refused unless one is named.
    const QString first = copyFeed("first");
    const QString second = copyFeed("second");
    QVERIFY(patch(second + "/stops.txt", "駅前二丁目", "別の駅"));
    const QString zip = path("two.zip");
    QVERIFY(zipFolder(first, zip, "a/"));
    {
        // Opens the archive made just above, without ZIP_CREATE or ZIP_TRUNCATE, to add the second
        // feed under b/ beside the first.
        int code = 0;
        zip_t* archive = zip_open(QFile::encodeName(zip).constData(), 0, &code);
        QVERIFY(archive);
        for (const QString& file : QDir(second).entryList(QDir::Files)) {
            zip_source_t* data =
                zip_source_file(archive, QFile::encodeName(second + '/' + file), 0, -1);
            QVERIFY(zip_file_add(archive, ("b/" + file).toUtf8().constData(), data, 0) >= 0);
        }
        QCOMPARE(zip_close(archive), 0);
    }
    Run run = hy3({"gtfs", zip, path("out"), "--route", "R1"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.err.contains("two.zip には 2 つのフィードがあります（a/、b/）: 読むフォルダーを選んで"
                         "ください（--feed-folder DIR）"),
        qPrintable(run.err));
    // The folder is given without the slash that the messages show.
    run = hy3({"gtfs", zip, path("out"), "--route", "R1", "--feed-folder", "b"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Only the second feed has this name, so the tables were read from b/ and not mixed with those
    // of a/.
    QCOMPARE(fareTable(path("out/3.hy3")).split('\n').value(1), QString("別の駅 1: 170"));
    run = hy3({"gtfs", zip, "--list", "--feed-folder", "c"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.err.contains("のフォルダー c にフィードの表がありません（表のあるフォルダー: a/、b/）"),
        qPrintable(run.err));
}

// The trip is chosen by counting stop times alone: memory does not grow with the stop times
// of the route's other trips. 20,000 trips of 300 stops (6 million stop times) kept whole
// would take 240 MB; the tool runs here with 192 MB of address space.
void TestGtfs::manyLongTripsInBoundedMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer reserves terabytes of address space");
#endif
    // The tables that matter here are overwritten below; the copy supplies the others a feed
    // needs, such as the routes.
    const QString feed = copyFeed("long");
    constexpr int Trips = 20000;
    constexpr int Stops = 300;
    QByteArray stops = "stop_id,stop_name,zone_id\n";
    for (int k = 0; k < Stops; ++k)
        stops += "P" + QByteArray::number(k) + ",停留所" + QByteArray::number(k) + ",Z\n";
    QVERIFY(write(feed + "/stops.txt", stops));
    // One zone and one fare keep everything but the number of stop times small: all 300 stops
    // share one ticket number.
    QVERIFY(write(feed + "/fare_rules.txt", "fare_id,origin_id,destination_id\nF1,Z,Z\n"));
    QVERIFY(write(feed + "/fare_attributes.txt", "fare_id,price\nF1,200\n"));
    QByteArray trips = "trip_id,route_id,direction_id\n";
    for (int t = 0; t < Trips; ++t)
        trips += "T" + QByteArray::number(t) + ",R1,0\n";
    QVERIFY(write(feed + "/trips.txt", trips));
    QFile times(feed + "/stop_times.txt");
    QVERIFY(times.open(QIODevice::WriteOnly));
    times.write("trip_id,stop_id,stop_sequence\n");
    for (int t = 0; t < Trips; ++t) {
        // One trip is built and written at a time, so the test does not hold the large table in
        // memory itself.
        QByteArray block;
        const QByteArray trip = "T" + QByteArray::number(t) + ",P";
        // The last trip has one stop more than the others, so it is the one chosen.
        for (int k = 0; k < (t == Trips - 1 ? Stops : Stops - 1); ++k)
            block += trip + QByteArray::number(k) + ',' + QByteArray::number(k + 1) + '\n';
        QCOMPARE(times.write(block), block.size());
    }
    // Closing writes out what is still buffered; the tool would otherwise read a table cut short.
    times.close();

    QProcess process;
    process.setChildProcessModifier([] {
        // 192 shifted left by 20 is 192 MB in bytes. Both the soft and the hard limit are set, so
        // an ordinary process cannot raise it again.
        const rlimit limit{rlim_t(192) << 20, rlim_t(192) << 20};
        setrlimit(RLIMIT_AS, &limit);
    });
    const Run run = runTool(process, QStringLiteral(HY3_EXECUTABLE),
                            {"gtfs", feed, path("out"), "--route", "R1"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // T19999 is the last trip in the table, with 300 stops against 299, so the tool must have
    // counted every trip before choosing.
    QVERIFY2(run.out.contains("便 T19999（20000 便のうち停留所の最も多い便）"),
             qPrintable(run.out));
    QVERIFY2(run.out.contains("停留所 300、整理券番号 1"), qPrintable(run.out));
}

void TestGtfs::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text"); // how stdout (exit 0) or stderr (exit 1) starts
    QTest::newRow("help") << QStringList{"--help"} << 0 << "使い方: hy3 gtfs FEED OUT_FOLDER";
    // Rows that lack a part, or combine parts that exclude each other, all get this same summary
    // of the three valid forms.
    const QString forms = "hy3: gtfs には FEED OUT_FOLDER --route ROUTE、FEED OUT_FOLDER --all、"
                          "または FEED --list を指定します";
    QTest::newRow("no route") << QStringList{"feed", "out"} << 1 << forms;
    QTest::newRow("no folder") << QStringList{"feed", "--route", "R1"} << 1 << forms;
    QTest::newRow("a route and all")
        << QStringList{"feed", "out", "--all", "--route", "R1"} << 1 << forms;
    QTest::newRow("a direction for all")
        << QStringList{"feed", "out", "--all", "--direction", "1"} << 1 << forms;
    QTest::newRow("direction 2") << QStringList{"feed", "out", "--route", "R1", "--direction", "2"}
                                 << 1 << "hy3: --direction は 0 か 1 です（「2」ではなく）";
    QTest::newRow("six digits") << QStringList{"feed", "out", "--route", "R1", "--number", "123456"}
                                << 1 << "hy3: --number は 0～99999 です（「123456」ではなく）";
    QTest::newRow("a value missing")
        << QStringList{"feed", "out", "--route"} << 1 << "hy3: --route には値が要ります";
    // A misspelt option must be named as such, not taken for a folder or passed over.
    QTest::newRow("an unknown option") << QStringList{"feed", "out", "--rout", "R1"} << 1
                                       << "hy3: 知らないオプション「--rout」です";
    QTest::newRow("no feed") << QStringList{"/nonexistent/feed.zip", "--list"} << 1
                             << "hy3: /nonexistent/feed.zip がありません";
}

void TestGtfs::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, text);
    // No feed is set up here. Apart from the last row, the expected texts are about the arguments,
    // so these have to be checked before the feed is opened.
    const Run run = hy3(QStringList{"gtfs"} + args);
    QCOMPARE(run.exitCode, exitCode);
    // Both streams are printed on failure, since a message on the wrong one is a likely cause.
    QVERIFY2((exitCode == 0 ? run.out : run.err).startsWith(text), qPrintable(run.out + run.err));
}

// Makes the main function with a core application only, so the tests need no display. The moc file
// has to be included after it because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestGtfs)
#include "tst_gtfs.moc"
