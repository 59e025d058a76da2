#pragma once

#include <QString>
#include <QTextStream>

// Standard output and standard error of the command-line tools as UTF-8 text streams,
// and the one way a tool reports a failure: "<tool>: message" on standard error and exit
// status 1, so scripts can tell the tools' errors apart and test for them alike.
namespace ToolConsole {

inline QTextStream& out()
{
    static QTextStream stream(stdout);
    stream.setEncoding(QStringConverter::Utf8);
    return stream;
}

inline QTextStream& err()
{
    static QTextStream stream(stderr);
    stream.setEncoding(QStringConverter::Utf8);
    return stream;
}

inline int fail(const char* tool, const QString& message)
{
    err() << tool << ": " << message << Qt::endl;
    return 1;
}

} // namespace ToolConsole
