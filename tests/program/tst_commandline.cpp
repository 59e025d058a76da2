// The command line read: what each form asks for, and every bad argument refused with its
// reason. Fare files named on it are looked at, so they are made in a temporary folder.

#include "program/CommandLine.h"
#include "remote/PanelUnit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks CommandLine::parse against a table: each row gives an argument list and one line of text,
// and describe turns the parsed result into that same kind of line, so a single comparison covers
// accepted forms and refusals alike. The rows depend on initTestCase, which Qt Test runs first: it
// makes the fare files and moves into their folder, because most rows name the files without a
// path.
Q_DECLARE_METATYPE(CommandLine::Request)

namespace {

// Flattens the variant into one text, trying the alternatives in turn. What is left must be an
// Error, since std::get throws on any other alternative, so a new kind of request needs its own
// branch before the last line.
QString describe(const CommandLine::Request& request)
{
    using namespace CommandLine;
    if (const auto* start = std::get_if<Start>(&request)) {
        if (!start->route)
            return QStringLiteral("start");
        // With no folder the text ends in a space after "folder", and the expected texts of such
        // rows keep it. The three values go in with one arg call, so a % in a path is not taken
        // for a place marker.
        return QStringLiteral("start route %1 section %2 folder %3")
            .arg(start->route->digits, start->route->section, start->route->fareFolder);
    }
    if (std::holds_alternative<Help>(request))
        return QStringLiteral("help");
    if (std::holds_alternative<Version>(request))
        return QStringLiteral("version");
    if (const auto* remote = std::get_if<Remote>(&request))
        return QStringLiteral("remote ") + remote->args.join(u' ');
    return QStringLiteral("error ") + std::get<Error>(request).message;
}

} // namespace

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parse_data();
    void parse();

private:
    // Holds the fare files for all rows and is deleted with the test object.
    QTemporaryDir m_dir;
};

void tst_CommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The first two names are accepted. The other three exist as well, so their refusal can only
    // come from the name; 99.hy3 is left out on purpose for the missing-file row.
    for (const char* name : {"12.hy3", "345.HY3", "012.hy3", "123456.hy3", "route.hy3"}) {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder whose name is a good fare file name: it exists and has a valid number, so only the
    // check for a real file can refuse it.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("7.hy3")));
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    // Canonical, because the folder is compared as text: a temporary folder reached through a
    // symbolic link would otherwise differ from the one in the result.
    const QString dir = QDir(m_dir.path()).canonicalPath();
    const QString route = PanelUnit::RouteDigitsText;
    const QString section = PanelUnit::SectionDigitsText;

    QTest::newRow("nothing") << QStringList() << "start";
    QTest::newRow("route") << QStringList{"--route", "12"} << "start route 12 section 1 folder ";
    // The options come in either order, and the route keeps its leading zeros: 00012 stays 00012
    // and does not become 12.
    QTest::newRow("route and section, = forms")
        << QStringList{"--section=3", "--route=00012"} << "start route 00012 section 3 folder ";
    QTest::newRow("fare file") << QStringList{"12.hy3"} << "start route 12 section 1 folder " + dir;
    QTest::newRow("fare file in capitals, with a section")
        << QStringList{dir + "/345.HY3", "--section", "2"}
        << "start route 345 section 2 folder " + dir;
    // Three shapes of Qt option: a value in the next argument, none, and one after "=". The word
    // offscreen must be skipped with -platform, or it would be read as a file.
    QTest::newRow("Qt's own options pass")
        << QStringList{"-platform", "offscreen", "--route", "5", "-reverse", "-style=fusion"}
        << "start route 5 section 1 folder ";
    QTest::newRow("help") << QStringList{"--help"} << "help";
    QTest::newRow("-h") << QStringList{"-h", "--route", "12"} << "help";
    QTest::newRow("version") << QStringList{"--version"} << "version";
    // What follows --remote is handed on unread, so a --route without a number is no error here.
    QTest::newRow("remote") << QStringList{"--remote", "set", "12", "--route"}
                            << "remote set 12 --route";

    QTest::newRow("unknown option")
        << QStringList{"--rout", "12"} << "error 「--rout」は使えないオプションです。";
    // Help does not hide an unknown option, although it does win over a valid --route in the -h
    // row.
    QTest::newRow("unknown option beside help")
        << QStringList{"--help", "--bogus"} << "error 「--bogus」は使えないオプションです。";
    QTest::newRow("route without number")
        << QStringList{"--route"} << "error --routeには系統番号を続けてください。";
    QTest::newRow("route of letters") << QStringList{"--route", "1a"} << "error " + route;
    QTest::newRow("route of six digits") << QStringList{"--route", "123456"} << "error " + route;
    // An empty value after "=" counts as given and fails the digits check, while a bare --route at
    // the end gets the message about the missing number.
    QTest::newRow("empty route") << QStringList{"--route="} << "error " + route;
    QTest::newRow("section of four digits")
        << QStringList{"--route", "1", "--section", "1000"} << "error " + section;
    QTest::newRow("section without value")
        << QStringList{"--route", "1", "--section"} << "error --sectionには区間を続けてください。";
    QTest::newRow("section alone")
        << QStringList{"--section", "2"}
        << "error --section は --route か運賃データのファイルと一緒に指定してください。";
    QTest::newRow("route twice") << QStringList{"--route", "1", "--route", "2"}
                                 << "error 「--route」が2回あります。";
    QTest::newRow("route and file")
        << QStringList{"--route", "1", "12.hy3"}
        << "error 系統は --route か運賃データのファイルのどちらか一方で指定してください。";
    QTest::newRow("two files") << QStringList{"12.hy3", "345.HY3"}
                               << "error 運賃データのファイルは1つだけ指定してください。";
    QTest::newRow("not a fare file")
        << QStringList{"12.csv"}
        << "error 「12.csv」は運賃データのファイル (系統番号.hy3) ではありません。";
    QTest::newRow("missing file") << QStringList{"99.hy3"} << "error 「99.hy3」がありません。";
    QTest::newRow("folder") << QStringList{"7.hy3"} << "error 「7.hy3」はファイルではありません。";
    // The set would look for 12.hy3, not this file.
    QTest::newRow("leading zero in the name")
        << QStringList{"012.hy3"}
        << "error 「012.hy3」の名前は系統番号のファイル名ではありません (例: 12.hy3)。";
    QTest::newRow("six digits in the name")
        << QStringList{"123456.hy3"}
        << "error 「123456.hy3」の名前は系統番号のファイル名ではありません (例: 12.hy3)。";
    QTest::newRow("no number in the name")
        << QStringList{"route.hy3"}
        << "error 「route.hy3」の名前は系統番号のファイル名ではありません (例: 12.hy3)。";
    // --remote takes the rest of the line as its own, so it is refused anywhere but first.
    QTest::newRow("remote later") << QStringList{"--route", "1", "--remote", "state"}
                                  << "error --remote は最初の引数にしてください。";
    QTest::newRow("Qt option without its value")
        << QStringList{"-platform"} << "error -platformには値を続けてください。";
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QCOMPARE(describe(CommandLine::parse(args)), expected);
}

// Parsing needs no window, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
