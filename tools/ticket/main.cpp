// ticket: shows what the program reads from a ticket plug-in and draws the ticket exactly
// as the control panel's preview does, for people who write their own plug-ins.
#include "base/FileSave.h"
#include "display/JapaneseFaces.h"
#include "preview/Fd4.h"
#include "preview/PlgInfo.h"
#include "preview/TicketPluginFile.h"
#include "route/FarePanel.h"
#include "tools/ToolConsole.h"

#include <QBuffer>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

const char* const Usage = "usage: ticket info PLUGIN\n"
                          "       ticket draw PLUGIN OUT.png [options]\n"
                          "Run 'ticket info --help' or 'ticket draw --help' for more.\n";

const char* const InfoHelp =
    "usage: ticket info PLUGIN\n"
    "\n"
    "Prints the plug-in's property list as the options window shows it, one entry a\n"
    "line, then its remarks and its company names (with the index that\n"
    "'ticket draw --company' takes). A plug-in the program cannot use is reported with\n"
    "the line and the reason, and the exit status is 1.\n";

const char* const DrawHelp =
    "usage: ticket draw PLUGIN OUT.png [options]\n"
    "\n"
    "Draws the ticket as the control panel's preview does and writes it as PNG.\n"
    "\n"
    "  --stop NAME      stop name (default 駅前)\n"
    "  --ticket N       ticket number, -32768 to 32767 (default 1)\n"
    "  --order N        the stop's number along the route, 1 to 32767 (default 1)\n"
    "  --route N        route number, 0 to 99999 (default 12)\n"
    "  --date TEXT      date text as the options give it: mm-dd-yyyy, or yyyy/mm/dd\n"
    "                   for a fixed date (default today, mm-dd-yyyy)\n"
    "  --time TEXT      time text hh:mm:ss (default now)\n"
    "  --company INDEX  company from 0, as 'ticket info' lists them; -1 none (default)\n"
    "  --scale F        screen scale, 1 to 4 (default 1): the picture is F times larger\n"
    "                   and drawn at that resolution, as on a scaled screen\n";

using ToolConsole::err;
using ToolConsole::out;

int fail(const QString& message)
{
    return ToolConsole::fail("ticket", message);
}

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
    if (!read->ok())
        fail(path + QStringLiteral(": ") + read->message());
    return read;
}

int info(const QStringList& args)
{
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out() << InfoHelp;
        return 0;
    }
    if (args.size() != 1)
        return fail(QStringLiteral("info takes one plug-in file (see 'ticket info --help')"));
    const auto read = readPlugin(args.first());
    if (!read->ok())
        return 1;
    PlgInfo record;
    FD4_GetPlgInfo(args.first(), record);
    for (const QString& line : record.propertyLines())
        out() << line << '\n';
    out() << "\nremarks:\n";
    for (const QString& line : read->plugin->remarks)
        out() << "  " << line << '\n';
    out() << "\ncompanies:\n";
    for (qsizetype i = 0; i < read->plugin->companies.size(); ++i)
        out() << "  " << i << ' ' << read->plugin->companies.at(i) << '\n';
    return 0;
}

int draw(const QStringList& args)
{
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out() << DrawHelp;
        return 0;
    }
    const QDateTime now = QDateTime::currentDateTime();
    FarePanel::TicketPreviewData data;
    data.stopName = QStringLiteral("駅前");
    data.ticketNo = 1;
    data.nIndex = 1;
    data.routeNumber = 12;
    data.dateText = FarePanel::dateText(now.date());
    data.timeText = now.time().toString(QStringLiteral("HH:mm:ss"));
    data.companyIndex = -1;
    qreal scale = 1.0;

    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (!arg.startsWith(QStringLiteral("--"))) {
            files << arg;
            continue;
        }
        if (i + 1 >= args.size())
            return fail(arg + QStringLiteral(" needs a value"));
        const QString value = args.at(++i);
        const auto number = [&](qint64 lowest, qint64 highest) {
            const auto n = integer(value, lowest, highest);
            if (!n)
                fail(QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                         .arg(arg)
                         .arg(lowest)
                         .arg(highest)
                         .arg(value));
            return n;
        };
        if (arg == QStringLiteral("--stop")) {
            data.stopName = value;
        } else if (arg == QStringLiteral("--date")) {
            data.dateText = value;
        } else if (arg == QStringLiteral("--time")) {
            data.timeText = value;
        } else if (arg == QStringLiteral("--ticket")) {
            const auto n = number(-32768, 32767);
            if (!n)
                return 1;
            data.ticketNo = qint16(*n);
        } else if (arg == QStringLiteral("--order")) {
            const auto n = number(1, 32767);
            if (!n)
                return 1;
            data.nIndex = qint16(*n);
        } else if (arg == QStringLiteral("--route")) {
            const auto n = number(0, 99999);
            if (!n)
                return 1;
            data.routeNumber = qint32(*n);
        } else if (arg == QStringLiteral("--company")) {
            const auto n = number(-1, 32767);
            if (!n)
                return 1;
            data.companyIndex = int(*n);
        } else if (arg == QStringLiteral("--scale")) {
            bool ok = false;
            scale = value.toDouble(&ok);
            if (!ok || scale < 1.0 || scale > 4.0)
                return fail(
                    QStringLiteral("--scale takes a number from 1 to 4, not \"%1\"").arg(value));
        } else {
            return fail(QStringLiteral("unknown option %1 (see 'ticket draw --help')").arg(arg));
        }
    }
    if (files.size() != 2)
        return fail(QStringLiteral("draw takes a plug-in file and an output file (see "
                                   "'ticket draw --help')"));
    const QString& plugin = files.at(0);
    const QString& output = files.at(1);
    const auto read = readPlugin(plugin);
    if (!read->ok())
        return 1;

    const QSize size = read->plugin->size;
    QImage image(qRound(size.width() * scale), qRound(size.height() * scale), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    FD4_DrawSeiriken(plugin, image, data.stopName, data.dateText, data.timeText, data.routeNumber,
                     data.ticketNo, data.nIndex, qint16(data.companyIndex));
    // Encoded in memory, then written whole beside the target and renamed over it: a pipe,
    // device or link named as the output is refused, and a failure leaves the old file.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImageWriter writer(&png, "png");
    if (!writer.write(image))
        return fail(QStringLiteral("cannot write %1: %2").arg(output, writer.errorString()));
    if (const FileSave::Result saved = FileSave::save(output, png.data()); !saved.ok())
        return fail(QStringLiteral("cannot write %1: %2").arg(output, saved.errorString));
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
    out().setEncoding(QStringConverter::Utf8);
    err().setEncoding(QStringConverter::Utf8);

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        err() << Usage;
        return 1;
    }
    const QString command = args.takeFirst();
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h")) {
        out() << Usage;
        return 0;
    }
    if (command == QStringLiteral("info"))
        return info(args);
    if (command == QStringLiteral("draw"))
        return draw(args);
    err() << "ticket: unknown command \"" << command << "\"\n" << Usage;
    return 1;
}
