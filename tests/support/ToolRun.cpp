/*
 * Runs a program to its end and gathers its exit code and its output, decoded as UTF-8.
 */
#include "ToolRun.h"

#include <QProcess>

ToolRun runTool(QProcess& process, const QString& program, const QStringList& args)
{
    process.start(program, args);
    ToolRun run;
    // run still holds exitCode -1 and empty texts here.
    if (!process.waitForFinished(30000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

ToolRun runTool(const QString& program, const QStringList& args)
{
    QProcess process;
    return runTool(process, program, args);
}
