#pragma once

// Starts the program as a child process (tests/windows/program_child.cpp) and talks to it
// through its output lines and signals.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <csignal>

namespace {

constexpr int EndMs = 10000; // only reached when the program fails to start or end

// A WAV file of silence, 8 kHz, 8 bits, mono.
inline QByteArray silentWave(int milliseconds)
{
    const quint32 data = 8u * quint32(milliseconds);
    QByteArray b;
    auto le32 = [&b](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [&b](quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    b += "RIFF";
    le32(36 + data);
    b += "WAVEfmt ";
    le32(16);
    le16(1);    // PCM
    le16(1);    // mono
    le32(8000); // frames a second
    le32(8000); // bytes a second
    le16(1);    // block size
    le16(8);    // bits
    b += "data";
    le32(data);
    b += QByteArray(int(data), char(0x80));
    return b;
}

struct ProgramChild
{
    QProcess process;
    QByteArray out;

    // Starts the program (or program, arguments for a wrapper such as unshare) and returns
    // once it printed line, or failed to.
    bool start(const QStringList& args, const QByteArray& line,
               const QString& program = QStringLiteral(PROGRAM_CHILD))
    {
        process.start(program, args);
        if (!process.waitForStarted())
            return false;
        return waitFor(line);
    }
    bool waitFor(const QByteArray& line)
    {
        while (!out.contains(line + '\n')) {
            if (!process.waitForReadyRead(EndMs))
                return false;
            out += process.readAllStandardOutput();
        }
        return true;
    }
    // The program's own process id, as it printed it (a wrapper may stand between).
    pid_t pid() const
    {
        const qsizetype at = out.indexOf("pid ");
        return at < 0 ? pid_t(process.processId())
                      : pid_t(out.mid(at + 4, out.indexOf('\n', at) - at - 4).toInt());
    }
    int signal(int number) const { return ::kill(pid(), number); }
    bool finish()
    {
        const bool ended = process.waitForFinished(EndMs);
        out += process.readAllStandardOutput();
        return ended;
    }
};

} // namespace
