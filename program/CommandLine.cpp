/*
 * Turns the argument list into one alternative of Request: a single pass from left to right
 * collects flags and values, and the checks on their combination follow the loop. The first bad
 * argument ends the reading with an Error. The disk is looked at last, through fareFileRoute(),
 * and only for a fare file whose combination with the other options holds. Help and Version are
 * answered after all of that, so an error elsewhere on the line wins over them.
 */
#include "program/CommandLine.h"

#include "remote/PanelUnit.h"
#include "route/DataIo.h"
#include "route/RouteSelection.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace CommandLine {

namespace {

// Qt's own options, which QGuiApplication and QApplication take out of the arguments.
constexpr std::array<const char*, 11> QtOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "style",
    "stylesheet"};
// These take no value: parse() lets -reverse through but refuses -reverse=1.
constexpr std::array<const char*, 5> QtFlags = {"reverse", "widgetcount", "nograb", "dograb",
                                                "sync"};

QString quoted(const QString& text)
{
    return QStringLiteral("「%1」").arg(text);
}

// The option's name without its dashes and without "=value".
QString qtOptionName(const QString& arg)
{
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    // Without "=" indexOf() gives -1, and left() with a negative length returns the whole name. So
    // --platform=xcb and -platform both come out as "platform".
    return name.left(name.indexOf(QLatin1Char('=')));
}

template <std::size_t N>
bool among(const QString& name, const std::array<const char*, N>& names)
{
    return std::any_of(names.begin(), names.end(),
                       [&name](const char* n) { return name == QLatin1String(n); });
}

// The limit is inclusive and empty text fails. The range test admits ASCII digits only;
// QChar::isDigit() would also let full-width digits through.
bool digitsUpTo(const QString& text, int limit)
{
    return !text.isEmpty() && text.size() <= limit &&
           std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A fare file named by the command line: its route digits and absolute folder, or why not.
std::variant<Start::Route, Error> fareFileRoute(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Error{quoted(path) + QStringLiteral("がありません。")};
    if (!info.isFile())
        return Error{quoted(path) + QStringLiteral("はファイルではありません。")};
    // The route set looks for <route number>.hy3 (12.HY3 too): only a file of that name is
    // the one it would read.
    const QString digits = info.completeBaseName();
    // completeBaseName() cuts at the last dot: 12.hy3 gives "12", while 12.old.hy3 gives "12.old"
    // and fails the digit test. The digits must pass before the expected file name is built from
    // them.
    if (!digitsUpTo(digits, RouteSelection::RouteDigitLimit) ||
        info.fileName().compare(DataIo::fareFilePath(QString(), digits), Qt::CaseInsensitive) != 0)
        return Error{quoted(path) +
                     QStringLiteral("の名前は系統番号のファイル名ではありません (例: 12.hy3)。")};
    // The section stays empty here; parse() fills it in once it knows whether --section was given.
    return Start::Route{digits, QString(), info.absolutePath()};
}

} // namespace

Request parse(const QStringList& args)
{
    // Everything after --remote is handed on unread, so "--remote help" or options meant for the
    // client are not judged by the rules below.
    if (!args.isEmpty() && args.first() == QLatin1String("--remote"))
        return Remote{args.mid(1)};

    bool help = false;
    bool version = false;
    std::optional<QString> route;
    std::optional<QString> section;
    std::optional<QString> file;
    // Reads both spellings and moves i only for the separate one: "--route=12" leaves i alone,
    // "--route 12" steps onto the 12 so that the loop does not take it for a file. The next
    // argument is taken whatever it looks like; in "--route --help" the digit check then refuses
    // it. "--route=" gives an empty string, not nullopt, and fails the same check.
    const auto valueOf = [&args](qsizetype& i, const QString& option) -> std::optional<QString> {
        const QString& arg = args[i];
        if (arg.startsWith(option + QLatin1Char('=')))
            return arg.mid(option.size() + 1);
        if (arg != option || i + 1 >= args.size())
            return std::nullopt;
        return args[++i];
    };

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // The "=" belongs to the prefix, so that a longer name such as --routes falls through to
        // the unknown options.
        const bool isRoute = arg == QLatin1String("--route") || arg.startsWith("--route=");
        const bool isSection = arg == QLatin1String("--section") || arg.startsWith("--section=");
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            help = true;
        } else if (arg == QLatin1String("--version")) {
            version = true;
        } else if (isRoute || isSection) {
            const QString option =
                isRoute ? QStringLiteral("--route") : QStringLiteral("--section");
            // A reference, so the value read below lands in route or section itself. A filled slot
            // means the option came before, and it is refused even with the same value.
            std::optional<QString>& slot = isRoute ? route : section;
            if (slot)
                return Error{quoted(option) + QStringLiteral("が2回あります。")};
            slot = valueOf(i, option);
            if (!slot)
                return Error{option + (isRoute ? QStringLiteral("には系統番号を続けてください。")
                                               : QStringLiteral("には区間を続けてください。"))};
            // The texts are PanelUnit's, so the command line and a remote call refuse bad digits
            // in the same words.
            if (isRoute && !digitsUpTo(*slot, RouteSelection::RouteDigitLimit))
                return Error{PanelUnit::RouteDigitsText};
            if (isSection && !digitsUpTo(*slot, RouteSelection::SectionDigitLimit))
                return Error{PanelUnit::SectionDigitsText};
        } else if (arg == QLatin1String("--remote")) {
            return Error{QStringLiteral("--remote は最初の引数にしてください。")};
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            // A lone "-" does not get here: it is treated as a file name and refused for lacking
            // .hy3.
            const QString name = qtOptionName(arg);
            if (among(name, QtFlags) && !arg.contains(QLatin1Char('=')))
                continue;
            if (among(name, QtOptionsWithValue)) {
                // With "=" the value is inside the argument and i stays. Otherwise ++i skips the
                // value, so that "fusion" in "-style fusion" is not read as a fare file; the value
                // itself is left for Qt to judge.
                if (!arg.contains(QLatin1Char('=')) && ++i >= args.size())
                    return Error{arg + QStringLiteral("には値を続けてください。")};
                continue;
            }
            return Error{quoted(arg) + QStringLiteral("は使えないオプションです。")};
        } else {
            if (file)
                return Error{QStringLiteral("運賃データのファイルは1つだけ指定してください。")};
            // Only the ending is tested during the pass; whether the file exists and is named by a
            // route number waits for fareFileRoute().
            if (!arg.endsWith(QLatin1String(".hy3"), Qt::CaseInsensitive))
                return Error{
                    quoted(arg) +
                    QStringLiteral("は運賃データのファイル (系統番号.hy3) ではありません。")};
            file = arg;
        }
    }

    if (route && file)
        return Error{QStringLiteral(
            "系統は --route か運賃データのファイルのどちらか一方で指定してください。")};
    if (section && !route && !file)
        return Error{QStringLiteral(
            "--section は --route か運賃データのファイルと一緒に指定してください。")};

    Start start;
    if (route)
        start.route = Start::Route{*route, QString(), QString()};
    if (file) {
        std::variant<Start::Route, Error> read = fareFileRoute(*file);
        if (const Error* error = std::get_if<Error>(&read))
            return *error;
        start.route = std::get<Start::Route>(read);
    }
    // Fills the section for both ways of naming a route. A given section has passed the digit
    // check, so it is never empty here.
    if (start.route)
        start.route->section = section.value_or(QStringLiteral("1"));
    // With both --help and --version, help wins.
    if (help)
        return Help{};
    if (version)
        return Version{};
    return start;
}

QString helpText()
{
    // The digit limits, the default section and the exit statuses are written out by hand in both
    // languages. A change to RouteSelection's limits, to parse() or to BadArgument has to be
    // carried over here.
    return QStringLiteral(
        "使い方: karimoa [--route 系統 [--section 区間] | 系統番号.hy3 [--section 区間]]\n"
        "usage:  karimoa [--route ROUTE [--section SECTION] | ROUTE.hy3 [--section SECTION]]\n"
        "        karimoa --remote コマンド [引数]\n"
        "        karimoa --help | --version\n"
        "\n"
        "  --route 系統          窓が開いたら、キーパッドで入力したようにその系統を設定します\n"
        "                        (系統選別中の3秒を含む)。系統は5桁まで\n"
        "                        sets that route once the windows are up, as the keypad does\n"
        "  --section 区間        その系統を始める区間 (3桁まで、省略時は1)\n"
        "                        the section to start from (up to 3 digits, default 1)\n"
        "  系統番号.hy3          そのファイルの系統を設定します。そのフォルダが、この実行に限り\n"
        "                        運賃データのフォルダになります "
        "(設定ファイルの設定は変わりません)\n"
        "                        sets the route of that fare file; its folder is the fare folder\n"
        "                        for this run only (the settings file keeps its own)\n"
        "  --remote コマンド     動いているカリモアを操作します (karimoa --remote help)\n"
        "                        drives a running unit (karimoa --remote help)\n"
        "  --version             バージョン、見つかったライブラリと設定ファイルを表示します\n"
        "                        shows the version, the libraries found and the settings file\n"
        "  --help                この説明を表示します / shows this text\n"
        "\n"
        "終了コード: 0 正常、2 引数の誤り / exit status: 0 done, 2 bad argument\n");
}

} // namespace CommandLine
