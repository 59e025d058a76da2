// tp: read, speak, show and check the broadcast files of the fare display.

#include "WaveFile.h"
#include "tools/ToolConsole.h"

#include "base/FileSave.h"
#include "speech/BroadcastFile.h"
#include "speech/EspeakBackend.h"
#include "speech/KanaReader.h"
#include "speech/VoiceEngine.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <optional>

namespace {

using ToolConsole::err;
using ToolConsole::out;

int fail(const QString& message)
{
    return ToolConsole::fail("tp", message);
}

const char* const MainHelp = R"(Usage: tp COMMAND [ARGUMENTS]

Commands:
  read TEXT...          print the katakana the program speaks for each TEXT
  say TEXT OUT.wav      write the speech of TEXT as a 16-bit mono WAV file
  show FILE             print every announcement of a broadcast file with its reading
  check FILE            tell whether the program would load a broadcast file

Readings come from the table built into the program and from the user's table
readings.tsv in the configuration folder (~/.config/karimoa/readings.tsv), which wins.
Options of read, say and show:
  --readings FILE       use FILE as the user's reading table instead
  --no-user-readings    use no user table

Run "tp COMMAND --help" for the details of one command.
)";

const char* const ReadHelp = R"(Usage: tp read [--readings FILE | --no-user-readings] TEXT...

Prints one line per TEXT: the katakana that the program hands to the synthesiser, after
the reading tables, numbers with their counters, Latin letters and the dictionary.
)";

const char* const SayHelp =
    R"(Usage: tp say [--rate N] [--pitch N] [--volume N] [--voice ID] [--readings FILE |
              --no-user-readings] TEXT OUT.wav

Speaks TEXT as the program would and writes the sound as a 16-bit mono WAV file. Speed
(80 to 450), pitch (0 to 100), volume (0 to 200) and voice default to what the
program's adjustment dialog has kept (~/.config/karimoa/voice.conf). OUT.wav is
replaced only when it is a regular file, and only once the sound is complete.
)";

const char* const ShowHelp = R"(Usage: tp show [--readings FILE | --no-user-readings] FILE

Prints the line count, then one line per announcement: its number, data flag, sound
flag, text and reading. Exits with 1, after the rows it could read, when the program
would not load the file.
)";

const char* const CheckHelp = R"(Usage: tp check FILE

Reads FILE as the route set reads a broadcast file (Shift-JIS, three fields a line:
text, data flag, sound flag). Exits with 0 when it would be loaded; otherwise prints the
line and the reason and exits with 1.
)";

bool wantsHelp(const QStringList& args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

struct Options
{
    QString readings = VoiceEngine::defaultConfig().userReadings;
    SpeechBackend::Params params =
        VoiceEngine::loadParams(VoiceEngine::defaultConfig().settingsFile);
    QStringList rest;
    QString error;
};

// Takes the options a command allows out of args.
Options parseOptions(const QStringList& args, bool withVoice)
{
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&](const char* name) -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                o.error = QStringLiteral("%1 needs a value").arg(QLatin1String(name));
                return std::nullopt;
            }
            return args[++i];
        };
        const auto number = [&](const char* name, int low, int high, int& target) {
            const std::optional<QString> text = value(name);
            if (!text)
                return;
            bool ok = false;
            const int v = text->toInt(&ok);
            if (!ok || v < low || v > high)
                o.error = QStringLiteral("%1 needs a number from %2 to %3, not \"%4\"")
                              .arg(QLatin1String(name))
                              .arg(low)
                              .arg(high)
                              .arg(*text);
            else
                target = v;
        };
        if (a == QLatin1String("--readings")) {
            if (const std::optional<QString> v = value("--readings"))
                o.readings = *v;
        } else if (a == QLatin1String("--no-user-readings")) {
            o.readings.clear();
        } else if (withVoice && a == QLatin1String("--rate")) {
            number("--rate", SpeechBackend::MinRate, SpeechBackend::MaxRate, o.params.rate);
        } else if (withVoice && a == QLatin1String("--pitch")) {
            number("--pitch", SpeechBackend::MinPitch, SpeechBackend::MaxPitch, o.params.pitch);
        } else if (withVoice && a == QLatin1String("--volume")) {
            number("--volume", SpeechBackend::MinVolume, SpeechBackend::MaxVolume, o.params.volume);
        } else if (withVoice && a == QLatin1String("--voice")) {
            if (const std::optional<QString> v = value("--voice"))
                o.params.voice = *v;
        } else if (a.startsWith(QLatin1String("--"))) {
            o.error = QStringLiteral("unknown option %1").arg(a);
        } else {
            o.rest << a;
        }
        if (!o.error.isEmpty())
            break;
    }
    return o;
}

std::unique_ptr<KanaReader> makeReader(const Options& o, QString* error)
{
    if (!o.readings.isEmpty()) {
        QStringList problems;
        ReadingTable::readFile(o.readings, &problems);
        for (const QString& p : problems)
            err() << "tp: " << o.readings << ": " << p << Qt::endl;
    }
    return KanaReader::create(o.readings, error);
}

int read(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << ReadHelp;
        return 0;
    }
    const Options o = parseOptions(args, false);
    if (!o.error.isEmpty())
        return fail(o.error);
    if (o.rest.isEmpty())
        return fail(QStringLiteral("read takes at least one text (see tp read --help)"));
    QString error;
    const std::unique_ptr<KanaReader> reader = makeReader(o, &error);
    if (!reader)
        return fail(error);
    for (const QString& text : o.rest)
        out() << reader->read(text) << '\n';
    out().flush();
    return 0;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // Written whole beside the target and renamed over it, or not at all; only a regular
    // file is replaced.
    const FileSave::Result saved = FileSave::save(path, bytes);
    if (!saved.ok())
        *error = QStringLiteral("%1: %2").arg(path, saved.errorString);
    return saved.ok();
}

int say(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << SayHelp;
        return 0;
    }
    const Options o = parseOptions(args, true);
    if (!o.error.isEmpty())
        return fail(o.error);
    if (o.rest.size() != 2)
        return fail(QStringLiteral("say takes TEXT OUT.wav (see tp say --help)"));
    QString error;
    const std::unique_ptr<KanaReader> reader = makeReader(o, &error);
    if (!reader)
        return fail(error);
    const std::unique_ptr<EspeakBackend> backend = EspeakBackend::create(&error);
    if (!backend)
        return fail(error);
    std::vector<qint16> samples;
    const bool ok =
        backend->synthesize(reader->read(o.rest[0]), o.params, [&](const qint16* pcm, qsizetype n) {
            samples.insert(samples.end(), pcm, pcm + n);
            return true;
        });
    if (!ok)
        return fail(QStringLiteral("the synthesiser failed"));
    if (!writeFile(o.rest[1], WaveFile::encode(samples, backend->sampleRate()), &error))
        return fail(error);
    out() << o.rest[1] << ": " << samples.size() << " samples at " << backend->sampleRate() << " Hz"
          << Qt::endl;
    return 0;
}

int show(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << ShowHelp;
        return 0;
    }
    const Options o = parseOptions(args, false);
    if (!o.error.isEmpty())
        return fail(o.error);
    if (o.rest.size() != 1)
        return fail(QStringLiteral("show takes one file (see tp show --help)"));
    const BroadcastFile::Read file = BroadcastFile::readFile(o.rest[0]);
    if (file.stage == BroadcastFile::Stage::Opened)
        return fail(QStringLiteral("%1: %2").arg(o.rest[0], file.error));
    QString error;
    const std::unique_ptr<KanaReader> reader = makeReader(o, &error);
    if (!reader)
        return fail(error);
    out() << file.count << " lines\n";
    const int shown = file.ok() ? file.count : file.index - 1;
    for (int n = 1; n <= shown; ++n) {
        const AnnouncementRow& row = file.rows[std::size_t(n - 1)];
        out() << n << "\tdata " << row.DataFlag << "\tsound " << row.SoundFlag << '\t' << row.Text
              << '\t' << reader->read(row.Text) << '\n';
    }
    out().flush();
    if (!file.ok())
        return fail(QStringLiteral("%1: %2").arg(o.rest[0], file.error));
    return 0;
}

int check(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << CheckHelp;
        return 0;
    }
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return fail(QStringLiteral("check takes one file (see tp check --help)"));
    const BroadcastFile::Read file = BroadcastFile::readFile(args[0]);
    if (!file.ok()) {
        out() << args[0] << ": " << file.error << Qt::endl;
        return 1;
    }
    out() << "OK: " << file.count << " announcements" << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("karimoa"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return fail(QStringLiteral("a command is needed (see tp --help)"));
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out() << MainHelp;
        return 0;
    }
    if (command == QLatin1String("read"))
        return read(args);
    if (command == QLatin1String("say"))
        return say(args);
    if (command == QLatin1String("show"))
        return show(args);
    if (command == QLatin1String("check"))
        return check(args);
    return fail(QStringLiteral("unknown command \"%1\" (see tp --help)").arg(command));
}
