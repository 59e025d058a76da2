// hy3: look at, check, import and export the fare data files of the fare display.

#include "FareCsv.h"
#include "GtfsCommand.h"
#include "NamesCheck.h"
#include "TripCommands.h"
#include "tools/ToolConsole.h"

#include "base/FileSave.h"
#include "base/RegularFile.h"
#include "route/DataIo.h"
#include "route/FareFile.h"
#include "route/RouteSelection.h"
#include "route/StopNameCells.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace {

using ToolConsole::err;
using ToolConsole::out;

// Each caller returns this result straight away, so it ends up as the exit code of the process.
int fail(const QString& message)
{
    return ToolConsole::fail("hy3", message);
}

// A raw string literal: line breaks and the quotes around "hy3 COMMAND --help" are printed exactly
// as they stand here, so the column layout is kept by hand. A command added to main() needs its
// lines here too.
const char* const MainHelp = R"(使い方: hy3 COMMAND [ARGUMENTS]
Usage: hy3 COMMAND [ARGUMENTS]

コマンド / Commands:
  show FILE.hy3                 運賃データの全行を表示 / print every row of a fare data file
  check FILE.hy3 [--section S]  区間 S で系統設定したときの結果 / what a route set would report
  import FILE.csv OUT.hy3       CSV から運賃データを作る / make a fare data file from CSV
  export FILE.hy3 OUT.csv       運賃データを CSV に書く / write a fare data file as CSV
  gtfs FEED OUT_FOLDER --route R | --all,  gtfs FEED --list
                                GTFS-JP の系統を N.hy3 と Ntp.csv にする / routes of a
                                GTFS-JP feed as N.hy3 and Ntp.csv
  track TRIP.csv OUT.nmea [OUT.gpx] [--speed KMH]
                                時刻表に沿った作りものの走行（GPS 運行の試しに）/ a
                                made-up drive along a trip, for the GPS mode

各コマンドの詳細は "hy3 COMMAND --help" で / details of one command: "hy3 COMMAND --help"
)";

// The "1 to 24" is written out in both languages, while show() loops to RouteRow::FareCells; a
// change to one has to be made in the other.
const char* const ShowHelp = R"(使い方: hy3 show FILE.hy3
Usage: hy3 show FILE.hy3

行数、続いて一行に一つずつ、行の番号、停留所名、整理券番号、値の列 1～24 の運賃を
UTF-8 で表示します。表示器で文字が二つのコマに分かれる停留所名は、行を挙げて警告します。
読めないファイルでは 1 で終わります。
Prints the row count, then every row: number, stop name, ticket number and the fares of
value columns 1 to 24; warns of names the display would split. Exits 1 if unreadable.
)";

// The section limits quoted here are applied by RouteSelection::clampSection, not by check()
// itself, so the text has to follow that function.
const char* const CheckHelp = R"(使い方: hy3 check FILE.hy3 [--section S]
Usage: hy3 check FILE.hy3 [--section S]

系統設定と同じように区間 S（省略時 1、0 は 1、301 以上は 300）で読み込み、系統設定が
出すメッセージを表示します。表示器で文字が二つのコマに分かれる停留所名は、行を挙げて
警告します（ファイルは変えません）。同じフォルダーに系統の時刻表 Ntrip.csv（N.hy3 なら）
があれば、それも読んで運賃データと一行ずつ照らし合わせます。停留所名のかなと英語名の
ファイル Nnames.csv があれば、それも読んで、使えない行と運賃データにない停留所名を
挙げます。設定でき、時刻表と停留所名のファイルがあればそれも合うとき 0、そうでないとき
1 で終わります。
Loads the file as a route set with section S would and prints its message; warns of
names the display would split; holds the trip file Ntrip.csv beside it, if any, against
the rows; reads the names file Nnames.csv beside it, if any, and names its unusable rows
and the names that are no stop. Exits 0 when the set would succeed and the files beside
it match, else 1.
)";

const char* const ImportHelp = R"(使い方: hy3 import FILE.csv OUT.hy3
Usage: hy3 import FILE.csv OUT.hy3

UTF-8 かシフトJIS の CSV を読みます。最初の行は見出し
  name,ticket,v1,v2,...,v150
（値の列は少なくてもかまいません）、続く行が一つずつ停留所で、系統の順です。ない項目、
空の項目は 0。項目は "..." で囲めます。数はすべて -32768～32767、名前はすべてシフトJIS
で同じ文字に読み戻せること（〜 ではなく ～ と書きます）。合わないものは行と列を示して
エラーとし、ファイルは書きません。表示器で文字が二つのコマに分かれる名前は警告します。
Reads UTF-8 or Shift-JIS CSV with the header name,ticket,v1,...,v150, one stop a line;
numbers -32768 to 32767, names with an exact Shift-JIS form; errors name line and column.
)";

const char* const ExportHelp = R"(使い方: hy3 export FILE.hy3 OUT.csv
Usage: hy3 export FILE.hy3 OUT.csv

運賃データの行を、見出し name,ticket,v1,...,v150 と 150 の値の列すべてを持つ UTF-8 の
CSV に書きます。
Writes the rows of a fare data file as UTF-8 CSV with all 150 value columns.
)";

// Shared by two exits of check(): a second file name on the command line, and none at all.
const QString CheckUsage =
    QStringLiteral("check にはファイルを一つ指定します（hy3 check --help を見てください）");

// A name whose full-width character the display would cut in two, one warning per row. A
// file is reported, never changed: it may be made by hand for a reason. A fare file's rows
// are named by their number; rows read from a text file, by that file and its line.
void warnSplitNames(const std::vector<RouteRow>& rows, const QString& textFile = {},
                    const std::vector<int>& lines = {})
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RouteRow& row = rows[i];
        const QString split = StopNameCells::splitCharacter(row.StopName);
        if (split.isEmpty())
            continue;
        err() << "hy3: 警告: ";
        if (i < lines.size())
            err() << textFile << ": " << lines[i];
        else
            err() << i + 1;
        err() << " 行目の停留所名「" << row.StopName << "」は、表示器で「" << split
              << "」が二つのコマに分かれて欠けます（その前の半角"
              << "文字を全角にすれば欠けません:「" << StopNameCells::madeWhole(row.StopName)
              << "」）\n";
    }
    // The stream buffers its text, so the warnings are pushed out here rather than at some later
    // write.
    err().flush();
}

// Looks at the whole argument list, and the commands here call it before they count arguments.
// Otherwise "hy3 show --help" would pass the one-argument test and try to open a file called
// --help.
bool wantsHelp(const QStringList& args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

// The largest comma-separated fare table worth reading: 301 stops with names at their
// 65 535-byte limit and 150 full columns stay far below it.
constexpr qint64 MaxCsvBytes = 64 * 1024 * 1024;

// Reads at most maxBytes of a regular file; with refuseLarger, a larger file is an error
// instead of being read in part. A pipe or device is refused before it could block the
// tool or feed it without end.
std::optional<QByteArray> readInput(const QString& path, qint64 maxBytes, bool refuseLarger,
                                    QString* error)
{
    const RegularFile::Read read = RegularFile::read(path, maxBytes);
    switch (read.status) {
    case RegularFile::Status::Ok:
        break;
    case RegularFile::Status::NotRegular:
        *error = QStringLiteral("%1 は通常のファイルではありません").arg(path);
        return std::nullopt;
    case RegularFile::Status::Missing:
        *error = QStringLiteral("%1 がありません").arg(path);
        return std::nullopt;
    // These two share one message; errorString tells the user which of them happened and why.
    case RegularFile::Status::OpenFailed:
    case RegularFile::Status::ReadFailed:
        *error = QStringLiteral("%1 を読めません（%2）").arg(path, read.errorString);
        return std::nullopt;
    }
    // Without refuseLarger a cut read counts as success and the caller gets the first maxBytes
    // bytes, which is what readRows() wants.
    if (refuseLarger && read.truncated()) {
        *error = QStringLiteral("%1 が %2 バイトを超えています").arg(path).arg(maxBytes);
        return std::nullopt;
    }
    return read.bytes;
}

// Sets *error only on failure, so a caller must go by the returned bool.
bool writeAll(const QString& path, const QByteArray& bytes, QString* error)
{
    // Written whole beside the target and renamed over it, or not at all.
    const FileSave::Result saved = FileSave::save(path, bytes);
    if (!saved.ok())
        *error = FileSave::failureText(path, saved);
    return saved.ok();
}

// Every record of a fare data file, whatever the section checks would say.
std::optional<std::vector<RouteRow>> readRows(const QString& path, QString* error)
{
    // Nothing after the last record that could ever be stored is read.
    const std::optional<QByteArray> bytes = readInput(path, FareFile::MaxUsefulBytes, false, error);
    if (!bytes)
        return std::nullopt;
    // The record count has to come first, because readRecords() needs it to know how many rows to
    // take from the same bytes. No count means the data ended too early.
    const std::optional<qint16> count = FareFile::readCount(*bytes);
    if (!count) {
        *error = QStringLiteral("%1: %2").arg(path, FareFile::pastEndText());
        return std::nullopt;
    }
    FareFile::Records records = FareFile::readRecords(*bytes, *count);
    if (!records.ok()) {
        *error = QStringLiteral("%1: %2").arg(path, records.refusal().reason);
        return std::nullopt;
    }
    // records is a local about to go away, so its rows are moved out instead of copied.
    return std::move(records.value());
}

// Reads through readRows() and not through DataIo as check() does, so a file that a route set
// would refuse can still be looked at.
int show(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << ShowHelp;
        return 0;
    }
    if (args.size() != 1)
        return fail(
            QStringLiteral("show にはファイルを一つ指定します（hy3 show --help を見てください）"));
    QString error;
    const auto rows = readRows(args[0], &error);
    if (!rows)
        return fail(error);
    out() << rows->size() << " 行\n";
    // Counts from 1 through the pre-increment below, giving the same numbers warnSplitNames()
    // prints as i + 1, so a warning can be matched to its row.
    int number = 0;
    for (const RouteRow& row : *rows) {
        out() << ++number << '\t' << row.StopName << "\t整理券 " << row.TicketNo << "\t運賃";
        // Value() is asked for columns starting at 1, not 0, hence the <= in the condition.
        for (int i = 1; i <= RouteRow::FareCells; ++i)
            out() << ' ' << row.Value(i);
        out() << '\n';
    }
    // The table goes to one stream and the warnings to another; flushing first keeps the warnings
    // below the table when both reach the same terminal.
    out().flush();
    warnSplitNames(*rows);
    return 0;
}

// Works in stages: parse the arguments, load the file as a route set would, then compare the files
// beside it with the loaded stop names. A refused fare file ends the command before the last
// stage, since there are no names to compare with.
int check(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << CheckHelp;
        return 0;
    }
    QString path;
    // Kept as text because clampSection() takes text; the default goes through the same path as a
    // typed value.
    QString sectionText = QStringLiteral("1");
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--section")) {
            if (i + 1 >= args.size())
                return fail(QStringLiteral("--section には数を指定します"));
            // Stepping i here consumes the value, so the next turn of the loop does not take it
            // for the file name.
            sectionText = args[++i];
            bool ok = false;
            // Only tests the form; the number itself is dropped. "abc" and "-1" are refused here,
            // while "0" and "400" pass and are brought to 1 and 300 by clampSection() below.
            sectionText.toUInt(&ok);
            if (!ok)
                return fail(QStringLiteral("--section には数を指定します（「%1」ではなく）")
                                .arg(sectionText));
        } else if (path.isEmpty()) {
            path = args[i];
        } else {
            return fail(CheckUsage);
        }
    }
    if (path.isEmpty())
        return fail(CheckUsage);

    const qint16 section = RouteSelection::clampSection(sectionText);
    const FareFileRead read = DataIo::readFareFile(DataIo::resolveFile(path), section);
    if (!read.ok()) {
        QString message = DataIo::refusalText(read.refusal());
        // The message can carry CR LF line ends; the console output uses plain newlines.
        message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        out() << message << Qt::endl;
        return 1;
    }
    const FareFileRows& file = read.value();
    // Sections count from 1 and rows from 0, so section 3 names the stop in rows[2]. The clamp
    // keeps section at 1 or more, so the index cannot go below 0.
    out() << "OK: " << file.count << " 行、区間 " << section
          << " の最初の停留所: " << file.rows[std::size_t(section - 1)].StopName << Qt::endl;
    warnSplitNames(file.rows);
    QStringList names;
    for (const RouteRow& row : file.rows)
        names << row.StopName;
    // Both results are stored before they are combined. Joined directly with &&, a trip file that
    // does not match would keep the names file from being checked and reported at all.
    const bool trip = TripCommands::checkBeside(path, names, out());
    const bool stopNames = NamesCheck::checkBeside(path, names, out());
    // Split-name warnings do not count here: a file with such names still exits 0 if everything
    // else matches.
    return trip && stopNames ? 0 : 1;
}

// Parsing and encoding both finish before anything is written, so a CSV with an error leaves an
// existing OUT.hy3 as it was.
int importCsv(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << ImportHelp;
        return 0;
    }
    if (args.size() != 2)
        return fail(QStringLiteral("import には FILE.csv OUT.hy3 を指定します（hy3 import --help "
                                   "を見てください）"));
    QString error;
    // Larger input is refused, not cut: a table ending early could look like a complete but
    // shorter route.
    const std::optional<QByteArray> bytes = readInput(args[0], MaxCsvBytes, true, &error);
    if (!bytes)
        return fail(error);
    const FareCsv::Parsed parsed = FareCsv::parse(*bytes);
    if (!parsed.ok())
        return fail(QStringLiteral("%1: %2").arg(args[0], parsed.error));
    const FareFile::Encoded encoded = FareFile::encode(parsed.rows);
    if (!encoded.ok())
        return fail(QStringLiteral("%1: %2").arg(args[0], encoded.error));
    if (!writeAll(args[1], encoded.bytes, &error))
        return fail(error);
    // Comes after the save, so the warnings concern a file that now exists. They name the CSV and
    // its lines, where the user would correct the names, and leave the exit code at 0.
    warnSplitNames(parsed.rows, args[0], parsed.lines);
    return 0;
}

int exportCsv(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << ExportHelp;
        return 0;
    }
    if (args.size() != 2)
        return fail(QStringLiteral("export には FILE.hy3 OUT.csv を指定します（hy3 export --help "
                                   "を見てください）"));
    QString error;
    const auto rows = readRows(args[0], &error);
    if (!rows)
        return fail(error);
    // write() reports failure through error, not through its result. The test below works because
    // error is still empty here: readRows() fills it only when it fails, and that case has already
    // returned.
    const QByteArray csv = FareCsv::write(*rows, &error);
    if (!error.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(args[0], error));
    if (!writeAll(args[1], csv, &error))
        return fail(error);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program name: "hy3 show a.hy3" leaves show and a.hy3, and takeFirst() below then
    // leaves a.hy3 alone for the command. The empty test must stay between the two, as takeFirst()
    // needs at least one element.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return fail(QStringLiteral("コマンドがありません（hy3 --help を見てください）"));
    const QString command = args.takeFirst();
    // Only a help option in first place prints the general help; after a command name it is passed
    // on to that command.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out() << MainHelp;
        return 0;
    }
    if (command == QLatin1String("show"))
        return show(args);
    if (command == QLatin1String("check"))
        return check(args);
    if (command == QLatin1String("import"))
        return importCsv(args);
    if (command == QLatin1String("export"))
        return exportCsv(args);
    // Commands living outside this file are handed the two console streams, while the local ones
    // fetch them through out() and err().
    if (command == QLatin1String("gtfs"))
        return GtfsCommand::run(args, out(), err());
    if (command == QLatin1String("track"))
        return TripCommands::track(args, out(), err());
    return fail(
        QStringLiteral("知らないコマンド「%1」です（hy3 --help を見てください）").arg(command));
}
