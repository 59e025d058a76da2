#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// What one of the project's command-line tools did when a test ran it as a child process.
// exitCode stays -1 when the tool crashed or did not finish in time, so a hang or a crash
// never passes for an exit status.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs program with args in process, which the caller may have prepared (environment,
// resource limits), and waits at most 30 s for it.
ToolRun runTool(QProcess& process, const QString& program, const QStringList& args);
ToolRun runTool(const QString& program, const QStringList& args);
