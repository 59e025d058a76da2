// hy3: look at, check, import and export the fare data files of the fare display.

#include "FareCsv.h"
#include "GtfsCommand.h"
#include "tools/ToolConsole.h"

#include "base/FileSave.h"
#include "base/RegularFile.h"
#include "route/DataIo.h"
#include "route/FareFile.h"
#include "route/RouteSelection.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace {

using ToolConsole::err;
using ToolConsole::out;

int fail(const QString& message)
{
    return ToolConsole::fail("hy3", message);
}

const char* const MainHelp = R"(Usage: hy3 COMMAND [ARGUMENTS]

Commands:
  show FILE.hy3                 print every row of a fare data file
  check FILE.hy3 [--section S]  print what a route set with section S would report
  import FILE.csv OUT.hy3       make a fare data file from comma-separated text
  export FILE.hy3 OUT.csv       write a fare data file as comma-separated text
  gtfs FEED OUT_FOLDER --route R
                                make a route of a GTFS-JP feed into N.hy3 and Ntp.csv

Run "hy3 COMMAND --help" for the details of one command.
)";

const char* const ShowHelp = R"(Usage: hy3 show FILE.hy3

Prints the row count, then one line per row: its number, stop name, ticket number and
the fares of value columns 1 to 24, in UTF-8. Exits with 1 when the file cannot be read.
)";

const char* const CheckHelp = R"(Usage: hy3 check FILE.hy3 [--section S]

Loads the file as a route set would, with section S (default 1; 0 counts as 1 and
301 or more as 300), and prints the message the set would show. Exits with 0 when the
set would succeed, 1 otherwise.
)";

const char* const ImportHelp = R"(Usage: hy3 import FILE.csv OUT.hy3

Reads comma-separated text in UTF-8 or Shift-JIS. The first line is the header
  name,ticket,v1,v2,...,v150
(fewer value columns are fine); each further line is one stop, in route order. Missing
and empty fields are 0; a field may be quoted with "...". Every number must fit
-32768 to 32767 and every name must have a Shift-JIS form that reads back as the same
text (write ～ rather than 〜): anything else is an error that names its line and
column, and no file is written.
)";

const char* const ExportHelp = R"(Usage: hy3 export FILE.hy3 OUT.csv

Writes the rows of a fare data file as UTF-8 comma-separated text with the header
name,ticket,v1,...,v150 and all 150 value columns.
)";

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
        *error = QStringLiteral("%1: not a regular file").arg(path);
        return std::nullopt;
    case RegularFile::Status::Missing:
        *error = QStringLiteral("%1: no such file").arg(path);
        return std::nullopt;
    case RegularFile::Status::OpenFailed:
    case RegularFile::Status::ReadFailed:
        *error = QStringLiteral("%1: %2").arg(path, read.errorString);
        return std::nullopt;
    }
    if (refuseLarger && read.truncated()) {
        *error = QStringLiteral("%1: larger than %2 bytes").arg(path).arg(maxBytes);
        return std::nullopt;
    }
    return read.bytes;
}

bool writeAll(const QString& path, const QByteArray& bytes, QString* error)
{
    // Written whole beside the target and renamed over it, or not at all.
    const FileSave::Result saved = FileSave::save(path, bytes);
    if (!saved.ok())
        *error = QStringLiteral("%1: %2").arg(path, saved.errorString);
    return saved.ok();
}

// Every record of a fare data file, whatever the section checks would say.
std::optional<std::vector<RouteRow>> readRows(const QString& path, QString* error)
{
    // Nothing after the last record that could ever be stored is read.
    const std::optional<QByteArray> bytes = readInput(path, FareFile::MaxUsefulBytes, false, error);
    if (!bytes)
        return std::nullopt;
    const std::optional<qint16> count = FareFile::readCount(*bytes);
    if (!count) {
        *error = QStringLiteral("%1: %2").arg(path, FareFile::pastEndText());
        return std::nullopt;
    }
    FareFile::Records records = FareFile::readRecords(*bytes, *count);
    if (!records.ok()) {
        *error = QStringLiteral("%1: %2").arg(path, records.error);
        return std::nullopt;
    }
    return std::move(records.rows);
}

int show(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << ShowHelp;
        return 0;
    }
    if (args.size() != 1)
        return fail(QStringLiteral("show takes one file (see hy3 show --help)"));
    QString error;
    const auto rows = readRows(args[0], &error);
    if (!rows)
        return fail(error);
    out() << rows->size() << " rows\n";
    int number = 0;
    for (const RouteRow& row : *rows) {
        out() << ++number << '\t' << row.StopName << "\tticket " << row.TicketNo << "\tfares";
        for (int i = 1; i <= 24; ++i)
            out() << ' ' << row.Value(i);
        out() << '\n';
    }
    out().flush();
    return 0;
}

int check(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << CheckHelp;
        return 0;
    }
    QString path;
    QString sectionText = QStringLiteral("1");
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--section")) {
            if (i + 1 >= args.size())
                return fail(QStringLiteral("--section needs a number"));
            sectionText = args[++i];
            bool ok = false;
            sectionText.toUInt(&ok);
            if (!ok)
                return fail(
                    QStringLiteral("--section needs a number, not \"%1\"").arg(sectionText));
        } else if (path.isEmpty()) {
            path = args[i];
        } else {
            return fail(QStringLiteral("check takes one file (see hy3 check --help)"));
        }
    }
    if (path.isEmpty())
        return fail(QStringLiteral("check takes one file (see hy3 check --help)"));

    const qint16 section = RouteSelection::clampSection(sectionText);
    const FareFileRead read = DataIo::readFareFile(DataIo::resolveFile(path), section);
    if (!read.outcome.ok()) {
        QString message = read.outcome.message;
        message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        out() << message << Qt::endl;
        return 1;
    }
    out() << "OK: " << read.count << " rows, first stop row " << section << ": "
          << read.rows[std::size_t(section - 1)].StopName << Qt::endl;
    return 0;
}

int importCsv(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << ImportHelp;
        return 0;
    }
    if (args.size() != 2)
        return fail(QStringLiteral("import takes FILE.csv OUT.hy3 (see hy3 import --help)"));
    QString error;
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
    return 0;
}

int exportCsv(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << ExportHelp;
        return 0;
    }
    if (args.size() != 2)
        return fail(QStringLiteral("export takes FILE.hy3 OUT.csv (see hy3 export --help)"));
    QString error;
    const auto rows = readRows(args[0], &error);
    if (!rows)
        return fail(error);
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
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return fail(QStringLiteral("no command (see hy3 --help)"));
    const QString command = args.takeFirst();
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
    if (command == QLatin1String("gtfs"))
        return GtfsCommand::run(args, out(), err());
    return fail(QStringLiteral("unknown command \"%1\" (see hy3 --help)").arg(command));
}
