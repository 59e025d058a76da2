/*
 * Turns the arguments of one command into a GtfsImport request, runs it on an opened feed, and
 * reports or writes the result. With --list only the table is printed. Otherwise the import calls
 * back for each converted direction, the callback stages its files in ImportFiles, and a single
 * commit at the end puts them in place. The callback collects what was kept, replaced or failed,
 * and the code after the import judges these in turn before it commits.
 */
#include "GtfsCommand.h"

#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsImport.h"
#include "gtfs/ImportFiles.h"

#include <QDate>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace GtfsCommand {

// Printed as it stands by --help. The numbering rule is only described here; GtfsImport hands out
// the numbers, so the two have to be changed together. The rule's limits fit those of --number:
// with n below 10000 and numbers up to 99999, 2k + v can reach 9, as in 9999 + 10000 × 9 = 99999.
const char* const Help =
    R"(使い方: hy3 gtfs FEED OUT_FOLDER --route ROUTE [--direction 0|1] [--trip TRIP_ID] [--number N]
        hy3 gtfs FEED OUT_FOLDER --all
        hy3 gtfs FEED --list
  共通: [--force] [--licence TEXT] [--feed-folder DIR]

GTFS-JP のフィード（ZIP ファイル、または .txt の表のフォルダー）の系統を、運賃データ
N.hy3 と放送用データ Ntp.csv にして OUT_FOLDER に書きます。
Makes routes of a GTFS-JP feed (its ZIP file or a folder of its tables) into fare files
N.hy3 and broadcast files Ntp.csv in OUT_FOLDER.

  --route ROUTE    一つの系統: route_id、またはその系統だけの route_short_name
  --direction D    その系統の方向（direction_id）。省略時は便のある方向（両方にあれば 0）
  --trip TRIP_ID   この便を使う。省略時はその方向で停留所の最も多い便（同数なら trip_id
                   の小さい方）
  --number N       ファイル番号（0～99999）。省略時は系統名の番号: route_short_name の
                   最初の数、なければ route_long_name の先頭の数
  --all            すべての系統のすべての方向。番号は下の規則で重なりなく付けます
  --list           --all で作るものの一覧（番号、便数、停留所数、整理券番号、運賃、区間、
                   または変換できない理由）。何も書きません
  --force          OUT_FOLDER にあるファイルを置き換える（省略時は置き換えません）
  --licence TEXT   データのライセンス（SOURCE.txt に記します）
  --feed-folder DIR
                   ZIP ファイルにフィードが複数あるとき、読むフォルダー（"" で最上位）

--all の番号: 系統名の番号 n（10000 未満）の k 番目（0 から）の系統の、便のある方向の
v 番目（0 から、方向 0 が先）は n + 10000 × (2k + v)。12 系統は 12 と 10012、同じ番号の
二つ目の系統は 20012 と 30012。番号のない系統や使えない番号は、1 から空いている番号。
停留所は stop_sequence の順です。整理券番号は運賃に従い、先の停留所までの運賃がすべて
前の停留所と同じなら同じ番号、違えば次の番号です（24 まで）。停留所名は表示器で文字が
欠けないよう、全角の文字の前の奇数個の半角文字を全角にします（4丁目 → ４丁目）。
放送用データは系統と行き先、続いて停留所ごとに「次は、…です。」を、translations.txt
に ja-Hrkt の読みがあればその読みで書きます。足りないもの、合わないものがあればその
理由を示し、その系統は書きません。書いたフォルダーには出典を SOURCE.txt に記します。
)";

namespace {

int fail(QTextStream& err, const QString& message)
{
    err << "hy3: " << message << Qt::endl;
    return 1;
}

struct Options
{
    // FEED, then OUT_FOLDER unless --list is given; parse checks the count, so run indexes it
    // without a test.
    QStringList positional;
    GtfsImport::Request request;
    bool list = false;
    bool all = false;
    bool force = false;
    QString licence;
    // Unset means no folder was named; an empty string is a real value and names the top level of
    // the ZIP file.
    std::optional<QString> feedFolder;
};

std::optional<int> number(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// The options, or the message that says what is wrong with them.
std::optional<Options> parse(const QStringList& args, QString* error)
{
    const QString usage = QStringLiteral("（hy3 gtfs --help を見てください）");
    Options o;
    // Kept apart from request.route because --route with an empty value still counts as choosing
    // that mode.
    bool haveRoute = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--list")) {
            o.list = true;
        } else if (arg == QLatin1String("--all")) {
            o.all = true;
        } else if (arg == QLatin1String("--force")) {
            o.force = true;
        } else if (arg == QLatin1String("--route") || arg == QLatin1String("--trip") ||
                   arg == QLatin1String("--direction") || arg == QLatin1String("--number") ||
                   arg == QLatin1String("--licence") || arg == QLatin1String("--feed-folder")) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 には値が要ります").arg(arg) + usage;
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like, so --route --all asks for a route
            // called --all. A repeated option overwrites the earlier value.
            const QString v = args[++i];
            if (arg == QLatin1String("--route")) {
                o.request.route = v;
                haveRoute = true;
            } else if (arg == QLatin1String("--trip")) {
                o.request.trip = v;
            } else if (arg == QLatin1String("--licence")) {
                o.licence = v.trimmed();
            } else if (arg == QLatin1String("--feed-folder")) {
                o.feedFolder = v;
            } else if (arg == QLatin1String("--direction")) {
                o.request.direction = number(v, 0, 1);
                if (!o.request.direction) {
                    *error = QStringLiteral("--direction は 0 か 1 です（「%1」ではなく）").arg(v);
                    return std::nullopt;
                }
            } else {
                o.request.number = number(v, 0, 99999);
                if (!o.request.number) {
                    *error = QStringLiteral("--number は 0～99999 です（「%1」ではなく）").arg(v);
                    return std::nullopt;
                }
            }
        } else if (arg.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("知らないオプション「%1」です").arg(arg) + usage;
            return std::nullopt;
        } else {
            o.positional << arg;
        }
    }
    // Exactly one of --list, --all and --route must be given: --route 12 --all makes 2 and is
    // refused. A trip, direction or number narrows a single route, so it is accepted only with
    // --route.
    const int modes = int(o.list) + int(o.all) + int(haveRoute);
    const bool fits =
        modes == 1 && o.positional.size() == (o.list ? 1 : 2) &&
        (haveRoute || (o.request.trip.isEmpty() && !o.request.direction && !o.request.number));
    if (!fits) {
        *error = QStringLiteral("gtfs には FEED OUT_FOLDER --route ROUTE、FEED OUT_FOLDER --all、"
                                "または FEED --list を指定します") +
                 usage;
        return std::nullopt;
    }
    return o;
}

// One figure when the lowest and highest fare are equal, as 200, else the range, as 200～450.
QString fares(const GtfsImport::Item& item)
{
    return item.minFare == item.maxFare
               ? QStringLiteral("%1").arg(item.minFare)
               : QStringLiteral("%1～%2").arg(item.minFare).arg(item.maxFare);
}

// The table of --list and --all: one line per route and direction.
void table(const GtfsImport::Outcome& outcome, QTextStream& out)
{
    out << "番号\troute_"
           "id\t系統名\t方向\t便数\t停留所\t整理券\t運賃（円）\t区間、または変換できない理由\n";
    int converted = 0;
    for (const GtfsImport::Item& item : outcome.items) {
        const GtfsImport::Route& route = outcome.routes[std::size_t(item.route)];
        out << (item.number >= 0 ? QString::number(item.number) : QStringLiteral("-")) << '\t'
            << route.id << '\t' << GtfsImport::routeTitle(route) << '\t' << item.direction << '\t'
            << item.trips << '\t' << (item.stops > 0 ? QString::number(item.stops) : "-") << '\t';
        if (item.ok()) {
            ++converted;
            out << item.tickets << '\t' << fares(item) << '\t' << item.firstStop << " → "
                << item.lastStop << '\n';
        } else {
            // Dashes fill the ticket and fare columns, so the reason falls in the ninth column,
            // where a converted line has its first and last stop.
            out << "-\t-\t" << item.reason << '\n';
        }
    }
    out << outcome.routes.size() << " 系統、" << outcome.items.size() << " 方向のうち " << converted
        << " 方向を変換できます\n";
    bool heading = true;
    for (const GtfsImport::Item& item : outcome.items) {
        if (item.numbering.isEmpty())
            continue;
        if (heading)
            out << "番号の付け方が系統名の番号と違うもの:\n";
        heading = false;
        out << "  " << item.number << ": " << outcome.routes[std::size_t(item.route)].id << " 方向 "
            << item.direction << "（" << item.numbering << "）\n";
    }
}

QString tablesRead(const GtfsImport::Outcome& outcome, const GtfsFeed& feed)
{
    return QStringLiteral("%1 %2 から %3 を読みました（表 %4 バイト）")
        .arg(feed.isZip() ? QStringLiteral("ZIP ファイル") : QStringLiteral("フォルダー"),
             feed.path(), outcome.tablesRead.join(QStringLiteral("、")))
        .arg(feed.bytesRead());
}

// Describes one converted direction for --route. The first line says whether the trip was named or
// picked from tripsConsidered. The notes about changed names and texts appear only when their
// count is above zero, and the last one only when there is no trip file, with the reason.
void conversionReport(const GtfsImport::Item& item, const GtfsRoute::Conversion& c, bool tripNamed,
                      QTextStream& out)
{
    out << "系統 " << c.routeId << "「" << c.routeName << "」方向 " << item.direction << "、便 "
        << c.tripId << "（"
        << (tripNamed ? QStringLiteral("指定の便")
                      : QStringLiteral("%1 便のうち停留所の最も多い便").arg(c.tripsConsidered))
        << "）、" << c.destination << "行き\n";
    out << "停留所 " << c.stops.size() << "、整理券番号 " << c.tickets << "、運賃 " << fares(item)
        << " 円\n";
    out << "停留所名 " << c.stops.size() << " のうち " << c.readings << " に読みがあります\n";
    if (c.namedStops > 0)
        out << "停留所名 " << c.namedStops << " 件のかなと英語名を names.csv に書きます\n";
    if (c.wholeNames > 0)
        out << "停留所名 " << c.wholeNames
            << " 件の半角文字を全角にしました（表示器で文字が二つのコマに分かれないように）\n";
    if (c.adjustedNames > 0)
        out << "停留所名 " << c.adjustedNames
            << " 件をコードページ 932 の文字で書きました（〜 を ～、− を －）\n";
    if (c.cleanedTexts > 0)
        out << "名前と放送文 " << c.cleanedTexts << " 件の制御文字を空白にしました\n";
    if (c.shortenedLines > 0)
        out << "放送文 " << c.shortenedLines << " 件を放送用データの一行に収まるよう短くしました\n";
    if (c.tripFile.isEmpty())
        out << "時刻表ファイル（自動運行用）は書きません: " << c.tripProblem << '\n';
}

} // namespace

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // Looked for before parsing, so --help works beside arguments that would be refused; it also
    // wins when it stands as the value of another option.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << Help;
        return 0;
    }
    QString error;
    const std::optional<Options> options = parse(args, &error);
    if (!options)
        return fail(err, error);
    const Options& o = *options;

    // On failure, the hint at --feed-folder is added only when the ZIP file holds more than one
    // feed folder, where naming one can help.
    const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(o.positional[0], &error, o.feedFolder);
    if (!feed)
        return fail(err, error + (GtfsFeed::zipFeedFolders(o.positional[0]).size() > 1
                                      ? QStringLiteral("（--feed-folder DIR）")
                                      : QString()));

    // No callback is passed here, so nothing is staged or written.
    if (o.list) {
        const GtfsImport::Outcome outcome = GtfsImport::run(*feed, o.request);
        if (!outcome.ok())
            return fail(err, outcome.error);
        table(outcome, out);
        out.flush();
        return 0;
    }

    // Every direction converted is staged as it comes, beside what it would replace;
    // nothing is renamed into place before the whole feed has been read.
    ImportFiles files(o.positional[1], o.positional[1]);
    QStringList kept;
    QStringList replaced;
    QString writeError;
    int trips = 0;      // directions written with a trip file
    int wholeNames = 0; // names written full-width, in the files written
    QString report;
    QTextStream reportStream(&report);
    const GtfsImport::Outcome outcome = GtfsImport::run(
        *feed, o.request,
        [&](const GtfsImport::Item& item, const GtfsRoute::Conversion& conversion) {
            // After a failed write, later conversions are dropped as they arrive; writeError keeps
            // the first message.
            if (!writeError.isEmpty())
                return;
            const QStringList existing = files.existing(
                conversion.number, !conversion.namesFile.isEmpty(), !conversion.tripFile.isEmpty());
            // Without --force one existing file holds back the whole direction, so a new fare file
            // is not put beside an older broadcast file. Under --all the other directions are
            // still staged.
            if (!existing.isEmpty() && !o.force) {
                kept << existing;
                return;
            }
            if (!files.add(item, conversion, &writeError))
                return;
            // Counted only after add succeeded, so the totals and the replaced list leave out
            // directions that were held back or failed.
            trips += conversion.tripFile.isEmpty() ? 0 : 1;
            wholeNames += conversion.wholeNames;
            replaced << existing;
            if (!o.all)
                conversionReport(item, conversion, !o.request.trip.isEmpty(), reportStream);
        });
    if (!outcome.ok())
        return fail(err, outcome.error);
    // For a single route its item comes first, and the reason it could not be converted is the
    // whole answer. front() needs a list that is not empty.
    if (!o.all && !outcome.items.front().ok())
        return fail(err, outcome.items.front().reason);
    if (o.all)
        table(outcome, out);
    if (!writeError.isEmpty()) {
        // Flushed before the message so that the table of --all comes out ahead of it when both
        // streams reach one terminal.
        out.flush();
        return fail(err, writeError + QStringLiteral("。何も書いていません"));
    }
    // For one route an existing file ends the command. With --all the run goes on, lists the kept
    // files at the end and returns 1.
    if (!kept.isEmpty() && !o.all)
        return fail(err,
                    QStringLiteral("%1 があります。置き換えるには --force を付けてください。何も"
                                   "書いていません")
                        .arg(kept.join(QStringLiteral("、"))));

    const std::size_t made = files.count();
    QStringList written;
    // Here the staged files take their final places, and written receives the paths. The report
    // text gathered by the callback is printed only after this succeeded.
    if (!files.commit(QFileInfo(feed->path()).fileName(), outcome.feed, o.licence,
                      QDate::currentDate(), &written, &error)) {
        out.flush();
        return fail(err, error);
    }
    reportStream.flush();
    out << report << tablesRead(outcome, *feed) << '\n';
    if (!o.all) {
        const GtfsImport::Item& item = outcome.items.front();
        // The route's files, in the order written: "A と B", "A、B と C".
        QStringList routeFiles;
        for (const QString& path : std::as_const(written)) {
            if (QFileInfo(path).fileName() != QLatin1String("SOURCE.txt"))
                routeFiles << path;
        }
        // A route that gets this far was staged and committed, so the list is taken to be
        // non-empty, as takeLast requires. Files 12.hy3 and 12tp.csv give "12.hy3 と 12tp.csv".
        const QString last = routeFiles.takeLast();
        out << routeFiles.join(QStringLiteral("、")) << " と " << last << " を系統 " << item.number
            << " として書きました\n";
    } else {
        out << made << " 系統方向の運賃データと放送用データを書きました\n";
        if (trips > 0)
            out << "うち " << trips << " 系統方向には時刻表ファイル（自動運行用）も書きました\n";
        if (wholeNames > 0)
            out << "停留所名 " << wholeNames
                << " 件の半角文字を全角にしました（表示器で文字が二つのコマに分かれないように）\n";
    }
    if (!replaced.isEmpty())
        out << "置き換えたファイル: " << replaced.join(QStringLiteral("、")) << '\n';
    // Relies on commit listing SOURCE.txt last.
    if (!written.isEmpty())
        out << "出典を " << written.last() << " に記しました\n";
    if (!kept.isEmpty())
        out << "そのままにしたファイル（--force で置き換えます）: "
            << kept.join(QStringLiteral("、")) << '\n';
    // Under --all, directions that could not be converted do not by themselves make the exit code
    // 1; the table has told their reasons.
    out.flush();
    // --all fails when it left files as they were or made nothing at all.
    return kept.isEmpty() && !written.isEmpty() ? 0 : 1;
}

} // namespace GtfsCommand
