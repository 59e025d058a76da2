#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What the program was asked for on its command line, read without a window system:
//
//   karimoa                                 the unit, as always
//   karimoa --route N [--section S]         the unit, route N set from section S (default 1)
//                                           once the windows are up, as on the keypad
//   karimoa FILE.hy3 [--section S]          the same with the route of that fare file, whose
//                                           folder is the fare folder for this run only
//   karimoa --remote COMMAND [ARGS]         the client of a running unit (first argument only)
//   karimoa --help | --version              a text on standard output, and the end
//
// N has up to 5 digits and S up to 3, as the keypad takes them. The options of Qt's own
// (-platform NAME, -style NAME, -reverse, ...) pass through for the toolkit to read.
namespace CommandLine {

// Start the unit; with a route to set once its windows are up.
struct Start
{
    struct Route
    {
        QString digits;  // as typed on the keypad
        QString section; // 1 when not given
        // The fare file's folder, which stands in for the fare folder for this run; empty
        // when the route was given by number.
        QString fareFolder;
        friend bool operator==(const Route&, const Route&) = default;
    };
    std::optional<Route> route;
    friend bool operator==(const Start&, const Start&) = default;
};
struct Help
{
    friend bool operator==(const Help&, const Help&) = default;
};
struct Version
{
    friend bool operator==(const Version&, const Version&) = default;
};
struct Remote
{
    QStringList args; // after "--remote"
    friend bool operator==(const Remote&, const Remote&) = default;
};
// A bad argument: message says which and why; nothing is started.
struct Error
{
    QString message;
    friend bool operator==(const Error&, const Error&) = default;
};

using Request = std::variant<Start, Help, Version, Remote, Error>;

// Reads args, without the program's name. A FILE.hy3 is looked at (it must be a regular
// file) and made absolute against the current folder.
Request parse(const QStringList& args);

// The usage text, bilingual, every line ended by a newline.
QString helpText();

// Exit status of a bad argument.
constexpr int BadArgument = 2;

} // namespace CommandLine
