/*
 * Runs the built hy3 executable as a child process and judges it from outside, by its exit code,
 * its two output streams and the files it leaves. A typical test writes an input into a temporary
 * folder, passes the paths to the tool and compares what comes back, and a slot with a _data
 * partner does so once for each row of that table. Most tests share one folder for the life of the
 * object, so their file names must not clash; those that need a fresh folder make their own.
 * FareFile and Cp932 are linked in only to decode results and prepare inputs.
 */
#include "base/Cp932.h"
#include "route/FareFile.h"
#include "tests/support/ToolRun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

// Runs the built hy3 tool.
class TestHy3 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip();
    void shiftJisInput();
    void importErrors_data();
    void importErrors();
    void check_data();
    void check();
    void sampleRoute();
    void splitNamesWarned_data();
    void splitNamesWarned();
    void help_data();
    void help();
    void specialInputsRefused_data();
    void specialInputsRefused();
    void hugeInputReadWithABound_data();
    void hugeInputReadWithABound();

private:
    using Run = ToolRun;
    // A limit of 0 leaves the address space of the tool as it is inherited.
    Run hy3(const QStringList& args, qint64 addressSpaceLimit = 0);
    QString file(const QString& name) const { return m_dir.filePath(name); }
    static QByteArray read(const QString& path);
    static bool write(const QString& path, const QByteArray& bytes);
    // One folder serves all test functions and rows, so files outlive the row that made them until
    // the test object is destroyed.
    QTemporaryDir m_dir;
};

// With addressSpaceLimit, the tool may map no more memory than that.
TestHy3::Run TestHy3::hy3(const QStringList& args, qint64 addressSpaceLimit)
{
    QProcess process;
    if (addressSpaceLimit > 0) {
        // The modifier runs in the child between fork and exec, so the limit binds the tool and
        // not this test process. Only async-signal-safe calls belong in it.
        process.setChildProcessModifier([addressSpaceLimit] {
            // Soft and hard limit are equal, so the tool cannot raise its own limit again; both
            // survive the exec.
            const rlimit limit{rlim_t(addressSpaceLimit), rlim_t(addressSpaceLimit)};
            setrlimit(RLIMIT_AS, &limit);
        });
    }
    return runTool(process, QStringLiteral(HY3_EXECUTABLE), args);
}

// A file that cannot be opened reads as empty, so two missing files would compare equal. Check the
// exit code of the run before comparing what it wrote.
QByteArray TestHy3::read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TestHy3::write(const QString& path, const QByteArray& bytes)
{
    // The file closes when f leaves scope, so the tool started next finds the bytes on disk and
    // not in a buffer here.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

namespace {

// Three stops: a quoted name with a comma, a half-width name, a short row, negatives.
const QByteArray Csv = "name,ticket,v1,v2,v3,v4\n"
                       "\"駅前,北口\",1,-1,-1,-1,-1\n"
                       "ｼﾃｨﾎｰﾙ前,2,170,-1\n"
                       "  山の手 ,3,200,170,,32767,-32768\n"
                       "\n";

} // namespace

// Imports the text, decodes the result with FareFile, then exports it and imports that export.
// Equal bytes at the end show that the export keeps everything the fare file holds.
void TestHy3::roundTrip()
{
    QVERIFY(write(file("in.csv"), Csv));
    Run run = hy3({"import", file("in.csv"), file("a.hy3")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    const QByteArray bytes = read(file("a.hy3"));
    // The count is dereferenced unchecked, so this relies on the exit code tested above: without a
    // written file there would be no count to read.
    const FareFile::Records records = FareFile::readRecords(bytes, *FareFile::readCount(bytes));
    QVERIFY(records.ok());
    // The blank last line of the text makes no row, and neither does the header.
    QCOMPARE(records.value().size(), std::size_t(3));
    QCOMPARE(records.value()[0].StopName, QString("駅前,北口"));
    // Values are numbered from 1 like the columns, so Value(1) is v1.
    QCOMPARE(records.value()[0].Value(1), qint16(-1));
    QCOMPARE(records.value()[1].StopName, QString("ｼﾃｨﾎｰﾙ前"));
    QCOMPARE(records.value()[1].Value(1), qint16(170));
    QCOMPARE(records.value()[1].Value(3), qint16(0)); // padded
    // Spaces around an unquoted name are part of the name and must survive.
    QCOMPARE(records.value()[2].StopName, QString("  山の手 "));
    QCOMPARE(records.value()[2].TicketNo, qint16(3));
    QCOMPARE(records.value()[2].Value(3), qint16(0)); // empty field
    QCOMPARE(records.value()[2].Value(4), qint16(32767));
    // This fifth value stands beyond the v4 where the header ends, so the header does not limit
    // how many values a row may have.
    QCOMPARE(records.value()[2].Value(5), qint16(-32768));
    // 150 is the last value a row can hold; what the text leaves out is zero up to there.
    QCOMPARE(records.value()[2].Value(150), qint16(0));

    run = hy3({"export", file("a.hy3"), file("out.csv")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(read(file("out.csv")).startsWith("name,ticket,v1,v2,"));
    run = hy3({"import", file("out.csv"), file("b.hy3")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(read(file("b.hy3")), bytes);
}

// The same table as UTF-8 with LF and as Shift-JIS with CRLF must give the same fare file, byte
// for byte.
void TestHy3::shiftJisInput()
{
    QVERIFY(write(file("u.csv"), Csv));
    // Taking the value at once requires that every character in Csv has a code page 932 form; keep
    // that in mind when adding names to it.
    QByteArray sjis = Cp932::encode(QString::fromUtf8(Csv)).value();
    // Replacing bytes after encoding is sound because a line feed never occurs as the second byte
    // of a Shift-JIS character.
    sjis.replace("\n", "\r\n");
    QVERIFY(write(file("s.csv"), sjis));
    QCOMPARE(hy3({"import", file("u.csv"), file("u.hy3")}).exitCode, 0);
    QCOMPARE(hy3({"import", file("s.csv"), file("s.hy3")}).exitCode, 0);
    QCOMPARE(read(file("s.hy3")), read(file("u.hy3")));
}

void TestHy3::importErrors_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");
    const QByteArray header = "name,ticket,v1,v2,v3\n";
    QTest::newRow("value above 16 bits") << header + "A,1,2,3\nB,2,5,32768\n"
                                         << "3 行目 4 列（v2）: 32768 は -32768～32767 の外です";
    QTest::newRow("ticket below 16 bits")
        << header + "A,-32769\n"
        << "2 行目 2 列（ticket）: -32769 は -32768～32767 の外です";
    QTest::newRow("not a number") << header + "A,1,12x\n"
                                  << "2 行目 3 列（v1）:「12x」は整数ではありません";
    QTest::newRow("name without a Shift-JIS form")
        << header + "Caf\xC3\xA9,1\n"
        << "2 行目 1 列（name）:「Café」にはシフトJIS で表せない文字があります";
    // U+301C encodes, but its bytes decode to U+FF5E, so the name would change without notice. The
    // literal is split before C because a hex escape swallows every hex digit that follows it.
    QTest::newRow("name that would read back changed")
        << header + "A,1\nB\xE3\x80\x9C"
                    "C,2\n"
        << "3 行目 1 列（name）:「B\u301CC」の「\u301C」（U+301C）はシフトJIS から「\uFF5E」に"
           "読み戻されます。「\uFF5E」と書いてください";
    // The error is placed where the quote opens, although the missing end only shows at the end of
    // the text.
    QTest::newRow("unterminated quote") << header + "\"A,1,2\n"
                                        << "2 行目 1 列: 引用符（\"）が閉じていません";
    // Name and ticket plus 151 values make 153 columns, one more than the 2 + 150 allowed.
    QTest::newRow("too many columns") << header + "A,1" + QByteArray(",0").repeated(151) + "\n"
                                      << "2 行目 153 列: 列が 152 を超えています";
    QTest::newRow("header missing")
        << QByteArray("A,1,2\n")
        << "1 行目 1 列（name）: 見出しの行は name,ticket,v1,... です（「A」ではなく）";
    QTest::newRow("empty file") << QByteArray()
                                << "1 行目: 見出しの行 name,ticket,v1,... がありません";
    // 0x81 cannot begin a UTF-8 character, and as a Shift-JIS lead byte it needs a second byte of
    // at least 0x40, which 0x20 is not.
    QTest::newRow("neither UTF-8 nor Shift-JIS") << header + "A,1\n\x81\x20,2\n"
                                                 << "3 行目: UTF-8 でもシフトJIS でもありません";
    QByteArray many = header;
    for (int i = 1; i <= 302; ++i)
        many += "S,1\n";
    QTest::newRow("302 stops") << many << "303 行目: 停留所が 301 を超えています";
}

void TestHy3::importErrors()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, error);
    QVERIFY(write(file("bad.csv"), csv));
    // The rows share this path, so an output left by an earlier row must not decide the existence
    // check below.
    QFile::remove(file("bad.hy3"));
    const Run run = hy3({"import", file("bad.csv"), file("bad.hy3")});
    QCOMPARE(run.exitCode, 1);
    // Only a part is compared, since the message may carry other text around it, such as the path.
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QVERIFY(!QFile::exists(file("bad.hy3")));
}

void TestHy3::check_data()
{
    QTest::addColumn<QByteArray>("csv"); // empty: no file at all
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    const QByteArray three = "name,ticket\nA,1\nB,2\nC,3\n";
    QTest::newRow("missing") << QByteArray() << QStringList() << 1
                             << "指定した系統のデータがありません...\n";
    // A table with a header alone imports without error; it is check that refuses the count of 0.
    QTest::newRow("count zero") << QByteArray("name,ticket\n") << QStringList() << 1
                                << "指定した系統はデータの数が0(未登録)の可能性があります...\n";
    // A section is named by its first stop and ends at the next, so three stops have only sections
    // 1 and 2.
    QTest::newRow("section too large")
        << three << QStringList{"--section", "3"} << 1
        << "指定した区間はデータの数よりも多いです...\n  解決法：正しい区間を入力して下さい.\n";
    // The message does not name the section, so this row pins the refusal but not the number that
    // 999 was turned into.
    QTest::newRow("section 999 is 300")
        << three << QStringList{"--section", "999"} << 1
        << "指定した区間はデータの数よりも多いです...\n  解決法：正しい区間を入力して下さい.\n";
    QTest::newRow("section 2") << three << QStringList{"--section", "2"} << 0
                               << "OK: 3 行、区間 2 の最初の停留所: B\n";
    QTest::newRow("section 0 is 1")
        << three << QStringList{"--section", "0"} << 0 << "OK: 3 行、区間 1 の最初の停留所: A\n";
}

// Imports the table of the row, if there is one, and runs check on the result. Refusals are
// expected on standard output like the OK line, and that stream is compared whole.
void TestHy3::check()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    // The file is named after the row, so the row without a table finds no file that another row
    // imported.
    const QString target = file(QString::fromLatin1(QTest::currentDataTag()) + ".hy3");
    if (!csv.isEmpty()) {
        QVERIFY(write(file("c.csv"), csv));
        QCOMPARE(hy3({"import", file("c.csv"), target}).exitCode, 0);
    }
    const Run run = hy3(QStringList{"check", target} + options);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, output);
}

void TestHy3::sampleRoute()
{
    // The committed sample is exactly what importing its CSV makes.
    const QString samples = qEnvironmentVariable("KARIMOA_SOURCE_DIR") + "/samples/";
    // The folder comes from the environment at run time, so KARIMOA_SOURCE_DIR must be set for
    // this test.
    QCOMPARE(hy3({"import", samples + "12.csv", file("12.hy3")}).exitCode, 0);
    QCOMPARE(read(file("12.hy3")), read(samples + "12.hy3"));

    const Run run = hy3({"show", samples + "12.hy3"});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // The first line of show begins with the row count and a space.
    const int count = lines.first().section(' ', 0, 0).toInt();
    // The lower bound also catches a count that did not parse, which toInt gives as 0, and makes
    // the index 2 used below valid.
    QVERIFY(count >= 30);
    QCOMPARE(lines.size(), count + 1);
    QVERIFY(lines[2].startsWith("2\t"));
    QCOMPARE(lines[2].section('\t', 2, 2), QString("整理券 2"));
}

// A cell of the display is two half-width characters wide. In 白鳥台4丁目 three kanji fill cells 1 to
// 3, the 4 takes the left half of cell 4, and 丁 then lies across cells 4 and 5.
void TestHy3::splitNamesWarned_data()
{
    QTest::addColumn<QString>("name");  // of the second stop
    QTest::addColumn<QString>("split"); // the character the display splits, or empty
    QTest::addColumn<QString>("whole"); // the name as the warning proposes it
    QTest::newRow("a half-width digit before a kanji") << "白鳥台4丁目"
                                                       << "丁"
                                                       << "白鳥台４丁目";
    QTest::newRow("the same with a full-width digit") << "白鳥台４丁目"
                                                      << ""
                                                      << "";
    QTest::newRow("one letter of two") << "JＲ札幌"
                                       << "Ｒ"
                                       << "ＪＲ札幌";
    // 1 and 2 share the second cell, so 条 starts on a cell boundary again.
    QTest::newRow("a half-width pair fits one cell") << "東12条"
                                                     << ""
                                                     << "";
    // Three half-width kana leave half a cell, just as one does. The proposed name widens all
    // three.
    QTest::newRow("half-width kana") << "ｼﾃｨ前"
                                     << "前"
                                     << "シティ前";
}

// A file made by hand is reported, row by row, by every command that reads it, and never
// changed: the fare file by its row, the text it is made from by its line (here after a
// blank one, so the second stop is on line 4).
void TestHy3::splitNamesWarned()
{
    QFETCH(QString, name);
    QFETCH(QString, split);
    QFETCH(QString, whole);
    QVERIFY(write(file("w.csv"), ("name,ticket,v1\n駅前,1\n\n" + name + ",2,170\n").toUtf8()));
    // Builds the whole expected error output, nothing at all for a name that fits, so the
    // comparisons below also catch any additional message. The four-argument arg fills all places
    // in one pass, so a percent sign in a name cannot be taken for a place.
    const auto warning = [&](const QString& where) {
        return split.isEmpty()
                   ? QString()
                   : QString("hy3: 警告: %1 行目の停留所名「%2」は、表示器で「%3」が二つのコマに"
                             "分かれて欠けます（その前の半角文字を全角にすれば欠けません:"
                             "「%4」）\n")
                         .arg(where, name, split, whole);
    };
    Run run = hy3({"import", file("w.csv"), file("w.hy3")});
    // A warning does not make the command fail.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, warning(file("w.csv") + ": 4"));
    for (const QStringList& args :
         {QStringList{"check", file("w.hy3")}, QStringList{"show", file("w.hy3")}}) {
        run = hy3(args);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, warning("2"));
    }
    // run still holds the last command of the loop, so show must stay last in that list.
    QVERIFY2(run.out.contains(name), qPrintable(run.out)); // show lists every name
}

void TestHy3::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("usage");
    QTest::newRow("main") << QStringList{"--help"} << "使い方: hy3 COMMAND";
    QTest::newRow("show") << QStringList{"show", "--help"} << "使い方: hy3 show";
    QTest::newRow("check") << QStringList{"check", "--help"} << "使い方: hy3 check";
    QTest::newRow("import") << QStringList{"import", "--help"} << "使い方: hy3 import";
    QTest::newRow("export") << QStringList{"export", "--help"} << "使い方: hy3 export";
}

// Help that was asked for is a success: it goes to standard output with exit code 0.
void TestHy3::help()
{
    QFETCH(QStringList, args);
    QFETCH(QString, usage);
    const Run run = hy3(args);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(usage));
}

// Crosses three commands with three kinds of input, nine rows in all.
void TestHy3::specialInputsRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    for (const char* command : {"show", "export", "import"}) {
        for (const char* kind : {"pipe", "device link", "folder"})
            QTest::addRow("%s %s", command, kind) << QString(command) << QString(kind);
    }
}

// A pipe would block the read for good and a device feed it without end: each is refused
// with a message before anything is read, and no output file is made.
void TestHy3::specialInputsRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    // Each row needs a new folder, because mkfifo, link and mkdir all fail on a name that already
    // exists.
    QTemporaryDir dir;
    const QString input = dir.filePath("input");
    if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(input).constData(), 0600), 0);
    else if (kind == "device link")
        QVERIFY(QFile::link("/dev/zero", input));
    else
        QVERIFY(QDir().mkdir(input));

    const QString output = dir.filePath("out");
    const Run run = command == "show" ? hy3({command, input}) : hy3({command, input, output});
    QCOMPARE(run.exitCode, 1);
    // The message names the path that was given, here the link and not the device behind it.
    QCOMPARE(run.err, QString("hy3: %1 は通常のファイルではありません\n").arg(input));
    QVERIFY(!QFileInfo::exists(output));
}

void TestHy3::hugeInputReadWithABound_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text");
    // A 2 GB file of zeros holds a count of 0: no rows, read from its first bytes only.
    QTest::newRow("show") << QStringList{"show"} << 0 << "0 行\n";
    QTest::newRow("export") << QStringList{"export"} << 0 << "";
    // Comma-separated text is read whole or not at all.
    QTest::newRow("import") << QStringList{"import"} << 1 << "が 67108864 バイトを超えています";
}

// A sparse 2 GB input costs no disk, but read whole it would take 2 GB of memory; the tool
// runs here with 512 MB of address space.
void TestHy3::hugeInputReadWithABound()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString input = dir.filePath("huge");
    {
        QFile f(input);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Growing the file by resize writes no data. The shift is done in 64 bits because 2 << 30
        // does not fit an int.
        QVERIFY(f.resize(qint64(2) << 30));
    }
    args << input;
    if (args.first() != "show")
        args << dir.filePath("out");
#if defined(__SANITIZE_ADDRESS__)
    const qint64 limit = 0; // the address sanitizer reserves terabytes of address space
#else
    // 536870912 bytes, a quarter of the input, so a read of the whole file cannot succeed.
    const qint64 limit = qint64(512) << 20;
#endif
    const Run run = hy3(args, limit);
    QCOMPARE(run.exitCode, exitCode);
    // What a successful run says is on standard output, the reason of a refusal on standard error.
    QVERIFY2((exitCode == 0 ? run.out : run.err).contains(text), qPrintable(run.err));
}

// Runs without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestHy3)
#include "tst_hy3.moc"
