// ticket: shows what the program reads from a ticket plug-in, checks it with the longest
// data a stop can give it, and draws the ticket exactly as the control panel's preview
// does, for people who write their own plug-ins. It answers in Japanese, as the unit does.
#include "base/FileSave.h"
#include "display/JapaneseFaces.h"
#include "preview/PlgInfo.h"
#include "preview/TicketCheck.h"
#include "preview/TicketPainter.h"
#include "preview/TicketPluginFile.h"
#include "route/DataIo.h"
#include "route/FarePanel.h"
#include "tools/ToolConsole.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>
#include <optional>
#include <vector>

namespace {

const char* const Usage = "使い方 (usage): ticket info プラグイン\n"
                          "                ticket check プラグイン\n"
                          "                ticket draw プラグイン 出力.png [指定...]\n"
                          "詳しくは 'ticket info --help'、'ticket check --help'、"
                          "'ticket draw --help' で。\n";

// The company numbers promised here are printed by info as list positions. draw takes the same
// numbers for --company, so the two must go on counting alike, from 0.
const char* const InfoHelp =
    "使い方 (usage): ticket info プラグイン\n"
    "\n"
    "設定画面に出るプラグインのプロパティを一行ずつ、続けて特記事項と社名（'ticket draw\n"
    "--company' に渡す番号つき）を書き出します。最も長いデータで描いて見つかった注意も\n"
    "（ticket check と同じもの）最後に書きます。使えないプラグインは行と理由を言い、\n"
    "終了状態は 1 です。\n"
    "Prints the property list, remarks, companies and the check's warnings.\n";

// The statuses promised here are returned by check itself, so a script can tell a ticket with
// warnings (2) from a plug-in that cannot be used (1). Keep text and returns in step.
const char* const CheckHelp =
    "使い方 (usage): ticket check プラグイン\n"
    "\n"
    "券を最も長いデータ（coding が許す最大の系統番号と停留所番号、20 文字の停名、\n"
    "すべての社名）で描き、思いどおりに出ない所を行ごとに言います: 細すぎる、または枠に\n"
    "入らないバーコード、枠で切れる文字、書体にない字、操作盤に実寸で見える大きさを\n"
    "超える券。終了状態は、注意がなければ 0、あれば 2、使えないプラグインは 1 です。\n"
    "Draws the ticket with the longest data and warns by line; exit 0, 2 with warnings.\n";

// Defaults and ranges are written out by hand here. The defaults are set in draw and DrawRequest,
// the ranges tested in readDrawOptions; a change in either place has to be carried into this text.
const char* const DrawHelp =
    "使い方 (usage): ticket draw プラグイン 出力.png [指定...]\n"
    "\n"
    "券を操作盤のプレビューと同じに描いて PNG で書きます (draws the ticket as PNG).\n"
    "\n"
    "  --stop 名前        停名（既定は 駅前）\n"
    "  --ticket N         整理券番号 -32768 ～ 32767（既定は 1）\n"
    "  --order N          系統で何番目の停留所か 1 ～ 32767（既定は 1）\n"
    "  --route N          系統番号 0 ～ 99999（既定は 12）\n"
    "  --date 日付        mm-dd-yyyy（システムの日付）か yyyy/mm/dd（固定の日付）\n"
    "                     （既定は今日、mm-dd-yyyy）\n"
    "  --time 時刻        hh:mm:ss（既定は今）\n"
    "  --company 番号     社名の番号 0 から（'ticket info' の順）、-1 はなし\n"
    "                     （既定は操作盤と同じく最初の社名、社名がなければなし）\n"
    "  --scale F          画面の倍率 1 ～ 4（既定は 1）: F 倍の画素で描きます\n"
    "  --route-file N.hy3 運賃ファイルの停留所ごとに一枚ずつ描きます: 出力.png は\n"
    "                     出力-01.png、出力-02.png ... になります（停名、整理券番号、\n"
    "                     順番はファイルから、系統番号はファイル名から）\n"
    "  --outline          描く文の枠をすべて赤紫の線で描きます（割り付けの確かめに）\n";

using ToolConsole::err;
using ToolConsole::out;

// Commands return its result as their exit status. readPlugin uses it only for the message and
// leaves the status to its caller.
int fail(const QString& message)
{
    return ToolConsole::fail("ticket", message);
}

// Looks at every position, and each command asks before it reads anything else. Help therefore
// wins over wrong or incomplete arguments, even where the flag stands as the value of an option,
// as in "--stop -h".
bool wantsHelp(const QStringList& args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

// Both ends of the range are allowed. Text that is empty or has other characters in it, such as
// "12a", gives nothing. The test is made in 64 bits, so 40000 for a 16-bit field is refused here
// and cannot wrap in the caller's cast.
std::optional<qint64> integer(const QString& text, qint64 lowest, qint64 highest)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// The plug-in, or the reason it cannot be used (already reported).
std::shared_ptr<const TicketPluginRead> readPlugin(const QString& path)
{
    auto read = TicketPluginFile::shared().read(path);
    // Only reports: the refused read is returned all the same, so each caller has to ask ok()
    // again and leave with 1 before it touches value().
    if (!read->ok())
        fail(path + QStringLiteral(": ") + lineMessage(read->refusal()));
    return read;
}

// Prints the properties, remarks and companies, then the warnings if there are some. Warnings do
// not change the status here: the same plug-in that makes check return 2 gives 0 from info.
int info(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << InfoHelp;
        return 0;
    }
    if (args.size() != 1)
        return fail(QStringLiteral("info にはプラグインのファイルを一つ渡します（'ticket info "
                                   "--help' を見てください）"));
    const auto read = readPlugin(args.first());
    if (!read->ok())
        return 1;
    const TicketPlugin& plugin = read->value();
    for (const QString& line : PlgInfo::of(plugin).propertyLines())
        out() << line << '\n';
    out() << "\n特記事項:\n";
    for (const QString& line : plugin.remarks)
        out() << "  " << line << '\n';
    out() << "\n社名:\n";
    // The number printed is the position in plugin.companies, which is what --company puts into
    // companyIndex. The first name is therefore 0.
    for (qsizetype i = 0; i < plugin.companies.size(); ++i)
        out() << "  " << i << ' ' << plugin.companies.at(i) << '\n';
    const QStringList warnings = TicketCheck::warnings(plugin);
    if (!warnings.isEmpty()) {
        out() << "\n注意:\n";
        for (const QString& warning : warnings)
            out() << "  " << warning << '\n';
    }
    return 0;
}

// Shares readPlugin and TicketCheck::warnings with info, so both tell the same warnings. What it
// adds is the verdict in the exit status, and a line that says so when there was nothing to warn
// of.
int check(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << CheckHelp;
        return 0;
    }
    if (args.size() != 1)
        return fail(QStringLiteral("check にはプラグインのファイルを一つ渡します（'ticket check "
                                   "--help' を見てください）"));
    const auto read = readPlugin(args.first());
    if (!read->ok())
        return 1;
    const QStringList warnings = TicketCheck::warnings(read->value());
    for (const QString& warning : warnings)
        out() << args.first() << ": " << warning << '\n';
    if (warnings.isEmpty()) {
        out() << args.first() << ": 最も長いデータで描いて、注意することは見つかりませんでした\n";
        return 0;
    }
    return 2;
}

// What the draw command was asked for.
struct DrawRequest
{
    // Filled in steps: draw sets the defaults, readDrawOptions overwrites what was given, and draw
    // settles the company once the plug-in is read. With a route file it only supplies what all
    // stops share, such as date, time and company.
    FarePanel::TicketPreviewData data;
    // Tells a --company that was given, even as 0 or -1, from none at all. Only in the second case
    // does draw choose from the plug-in's list.
    bool companyGiven = false;
    qreal scale = 1.0;
    bool outline = false;
    // Empty means one ticket, made from data alone.
    QString routeFile;
    // Keeps a number given with --route from being replaced by the one in the route file's name.
    bool routeGiven = false;
    QStringList stopOptions; // --stop, --ticket, --order: what a route file gives
    // The arguments that are not options, in their order: the plug-in, then the output.
    // readDrawOptions succeeds only with exactly two, which is why draw may take positions 0 and 1
    // unasked.
    QStringList files;
};

// Reads the options; an empty message on success.
QString readDrawOptions(const QStringList& args, DrawRequest& request)
{
    FarePanel::TicketPreviewData& data = request.data;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Only a double dash marks an option. A negative number after --ticket is no trouble
        // either way, since it is taken as that option's value below and does not come past this
        // test.
        if (!arg.startsWith(QStringLiteral("--"))) {
            request.files << arg;
            continue;
        }
        if (arg == QStringLiteral("--outline")) {
            request.outline = true;
            continue;
        }
        // All options handled below take a value. One without a value, like --outline, has to be
        // dealt with above this test.
        if (i + 1 >= args.size())
            return QStringLiteral("%1 には値が要ります").arg(arg);
        // Steps over the value, so the loop does not take it for a file or an option. A value may
        // itself begin with dashes.
        const QString value = args.at(++i);
        std::optional<qint64> n;
        // Leaves the number in n and returns the message, empty when the number is good. For a
        // refused value the branches below store 0, but that 0 is not drawn: wrong ends the
        // reading at the bottom of the loop.
        const auto number = [&](qint64 lowest, qint64 highest) {
            n = integer(value, lowest, highest);
            // The user's text is put in last. Were it put in earlier, a "%3" in it would be taken
            // for a place to fill by the next arg().
            return n ? QString()
                     : QStringLiteral("%1 は %2 から %3 の整数です（「%4」は使えません）")
                           .arg(arg)
                           .arg(lowest)
                           .arg(highest)
                           .arg(value);
        };
        QString wrong;
        if (arg == QStringLiteral("--stop")) {
            data.stopName = value;
            request.stopOptions << arg;
        } else if (arg == QStringLiteral("--date")) {
            // Only the two forms the options give, of a real date.
            const bool system = QDate::fromString(value, QStringLiteral("MM-dd-yyyy")).isValid() &&
                                value.size() == 10;
            // The length insists on the leading zeros: 2008/1/11 has 9 characters and is refused,
            // 2008/01/11 has 10 and passes.
            const bool fixed = QDate::fromString(value, QStringLiteral("yyyy/MM/dd")).isValid() &&
                               value.size() == 10;
            if (!system && !fixed)
                return QStringLiteral("--date は mm-dd-yyyy（例 01-11-2008）か yyyy/mm/dd（例 "
                                      "2008/01/11）の日付です（「%1」は読めません）")
                    .arg(value);
            // Keeps the text and not a date, because the form it was typed in tells a system date
            // from a fixed one.
            data.dateText = value;
        } else if (arg == QStringLiteral("--time")) {
            if (!QTime::fromString(value, QStringLiteral("HH:mm:ss")).isValid() ||
                value.size() != 8)
                return QStringLiteral("--time は hh:mm:ss（例 08:05:09）の時刻です（「%1」は読め"
                                      "ません）")
                    .arg(value);
            data.timeText = value;
        } else if (arg == QStringLiteral("--ticket")) {
            // The range is that of qint16, so the cast below keeps the value: 32767 passes
            // unchanged and 32768 is refused.
            wrong = number(-32768, 32767);
            data.ticketNo = qint16(n.value_or(0));
            request.stopOptions << arg;
        } else if (arg == QStringLiteral("--order")) {
            wrong = number(1, 32767);
            data.nIndex = qint16(n.value_or(0));
            request.stopOptions << arg;
        } else if (arg == QStringLiteral("--route")) {
            wrong = number(0, 99999);
            data.routeNumber = qint32(n.value_or(0));
            request.routeGiven = true;
        } else if (arg == QStringLiteral("--company")) {
            // The plug-in has not been read at this point, so the number cannot be compared with
            // its company list here. -1 asks for no company.
            wrong = number(-1, 32767);
            data.companyIndex = int(n.value_or(0));
            request.companyGiven = true;
        } else if (arg == QStringLiteral("--scale")) {
            bool ok = false;
            request.scale = value.toDouble(&ok);
            if (!ok || request.scale < 1.0 || request.scale > 4.0)
                return QStringLiteral("--scale は 1 から 4 の数です（「%1」は使えません）")
                    .arg(value);
        } else if (arg == QStringLiteral("--route-file")) {
            request.routeFile = value;
        } else {
            return QStringLiteral("知らない指定 %1 です（'ticket draw --help' を見てください）")
                .arg(arg);
        }
        if (!wrong.isEmpty())
            return wrong;
    }
    // Counted only after the loop, since files may stand before, between or after the options.
    if (request.files.size() != 2)
        return QStringLiteral("draw にはプラグインのファイルと出力のファイルを渡します（'ticket "
                              "draw --help' を見てください）");
    // Waits for the end of the loop too, because --stop may come before or after --route-file. The
    // message names the first option that clashes.
    if (!request.routeFile.isEmpty() && !request.stopOptions.isEmpty())
        return QStringLiteral("--route-file の停留所はファイルから取るので、%1 とは一緒に使え"
                              "ません")
            .arg(request.stopOptions.first());
    return {};
}

// The ticket of one stop as PNG bytes, or why it cannot be drawn.
struct Drawn
{
    // Empty when error is set, so error is to be looked at first.
    QByteArray png;
    QString error;
};

// Paints one ticket in memory and encodes it there; it touches no file. That lets draw find out
// that a ticket cannot be drawn before it prepares the output for it.
Drawn drawTicket(const TicketPlugin& plugin, const DrawRequest& request,
                 const FarePanel::TicketPreviewData& data)
{
    const QSize size = plugin.size;
    // The pixels grow with the scale, and the device pixel ratio set below keeps the logical size.
    // A ticket of 200 by 100 at scale 1.5 gets 300 by 150 pixels and still measures 200 by 100 for
    // painting.
    QImage image(qRound(size.width() * request.scale), qRound(size.height() * request.scale),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(request.scale);
    // A new QImage has undefined pixels, so the white ground has to be laid before painting.
    image.fill(Qt::white);
    std::vector<TicketPainter::Finding> findings;
    // Of what the painter reports, only missing glyphs end the drawing. A finding of another kind
    // leaves the picture as it is and is not printed by draw.
    TicketPainter::draw(plugin, image, data, {request.outline}, &findings);
    // A ticket whose text the fonts cannot draw is no picture of the ticket.
    for (const TicketPainter::Finding& finding : findings) {
        if (finding.kind == TicketPainter::Finding::Kind::MissingGlyphs)
            return {{}, QStringLiteral("%1 行目: %2").arg(finding.line).arg(finding.text)};
    }
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImageWriter writer(&png, "png");
    if (!writer.write(image))
        return {{}, QStringLiteral("PNG にできません（%1）").arg(writer.errorString())};
    return {png.data(), {}};
}

// Turns the request into a list of output names with their data, one entry or one for each stop,
// and then draws and saves that list. Both cases share the same drawing and saving that way.
int draw(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << DrawHelp;
        return 0;
    }
    // Taken once, so that date, time and all tickets of a route file agree even when the run
    // passes a second or midnight.
    const QDateTime now = QDateTime::currentDateTime();
    DrawRequest request;
    FarePanel::TicketPreviewData& data = request.data;
    data.stopName = QStringLiteral("駅前");
    data.ticketNo = 1;
    data.nIndex = 1;
    data.routeNumber = 12;
    data.dateText = FarePanel::dateText(now.date());
    data.timeText = now.time().toString(QStringLiteral("HH:mm:ss"));
    if (const QString wrong = readDrawOptions(args, request); !wrong.isEmpty())
        return fail(wrong);
    const QString& pluginPath = request.files.at(0);
    const QString& output = request.files.at(1);
    const auto read = readPlugin(pluginPath);
    if (!read->ok())
        return 1;
    const TicketPlugin& plugin = read->value();
    // The panel's company list selects its first name when a plug-in is chosen.
    if (!request.companyGiven)
        data.companyIndex = plugin.companies.isEmpty() ? -1 : 0;

    // One stop, or every stop of a route file.
    std::vector<std::pair<QString, FarePanel::TicketPreviewData>> tickets;
    if (request.routeFile.isEmpty()) {
        tickets.emplace_back(output, data);
    } else {
        const FareFileRead fares = DataIo::readFareFile(request.routeFile, 1);
        if (!fares.ok())
            return fail(QStringLiteral("%1: %2").arg(request.routeFile,
                                                     DataIo::refusalText(fares.refusal())));
        const FareFileRows& route = fares.value();
        // Only the digits of the file name without its last suffix count: "bus12a.hy3" hands "12"
        // to routeNumber. A --route given by the user wins.
        if (!request.routeGiven)
            data.routeNumber =
                DataIo::routeNumber(QFileInfo(request.routeFile)
                                        .completeBaseName()
                                        .remove(QRegularExpression(QStringLiteral("[^0-9]"))));
        // At least two digits, and more when the count needs them, so that the names sort in stop
        // order: 12 stops begin with -01, 120 stops with -001.
        const int digits = qMax(2, int(QString::number(route.rows.size()).size()));
        // The ending is cut off in upper or lower case, and ".png" is put back after the number:
        // OUT.PNG becomes OUT-01.png. A name without the ending is used whole.
        const QString stem = output.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
                                 ? output.chopped(4)
                                 : output;
        for (std::size_t i = 0; i < route.rows.size(); ++i) {
            // Rows count from 0 but stops from 1, as with --order. The same number goes into the
            // file name and onto the ticket.
            const qint16 order = qint16(i + 1);
            tickets.emplace_back(
                QStringLiteral("%1-%2.png").arg(stem).arg(order, digits, 10, QLatin1Char('0')),
                FarePanel::ticketPreview(route.rows[i], order, QString::number(data.routeNumber), 2,
                                         {}, data.dateText, now, data.companyIndex));
            // ticketPreview is given the date text but not the time text, so a time from --time
            // has to be put in here or it would be lost.
            tickets.back().second.timeText = data.timeText;
        }
    }

    // Every file is written beside its target first, then all are put in place, or none:
    // a pipe, device or link named as an output is refused, and a failure leaves the old
    // files.
    std::vector<std::unique_ptr<FileSave::Pending>> pending;
    for (const auto& [file, stop] : tickets) {
        const Drawn drawn = drawTicket(plugin, request, stop);
        if (!drawn.error.isEmpty())
            return fail(QStringLiteral("%1: %2").arg(pluginPath, drawn.error));
        pending.push_back(std::make_unique<FileSave::Pending>(file));
        // Nothing is committed in this loop. If the third of five tickets fails, the return drops
        // the two already written as well, and no target has been replaced.
        if (const FileSave::Result saved = pending.back()->write(drawn.png); !saved.ok())
            return fail(FileSave::failureText(file, saved));
    }
    for (const auto& file : pending) {
        if (const FileSave::Result saved = file->commit(); !saved.ok())
            return fail(FileSave::failureText(file->target(), saved));
    }
    // Only a route file gets this line; a single ticket is written without a word.
    if (!request.routeFile.isEmpty())
        out() << QStringLiteral("%1 の停留所 %2 か所の券を %3 から %4 に書きました\n")
                     .arg(request.routeFile)
                     .arg(tickets.size())
                     .arg(tickets.front().first, tickets.back().first);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // A command-line tool: it draws off screen and needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    JapaneseFaces::install();
    QGuiApplication app(argc, argv);
    // Set before the first output, so the Japanese text does not depend on the locale's encoding.
    out().setEncoding(QStringConverter::Utf8);
    err().setEncoding(QStringConverter::Utf8);

    // Taken from the application and not from argv: Qt has decoded the text and removed the
    // options it handles itself, such as -platform. mid(1) drops the program's name.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        err() << Usage;
        return 1;
    }
    // Removes the command, so each function counts only its own arguments.
    const QString command = args.takeFirst();
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h")) {
        out() << Usage;
        return 0;
    }
    if (command == QStringLiteral("info"))
        return info(args);
    if (command == QStringLiteral("check"))
        return check(args);
    if (command == QStringLiteral("draw"))
        return draw(args);
    err() << "ticket: 知らないコマンド「" << command << "」です\n" << Usage;
    return 1;
}
