// tp: read, speak, show and check the broadcast files of the fare display.

#include "WaveFile.h"
#include "tools/ToolConsole.h"

#include "base/FileSave.h"
#include "speech/BroadcastFile.h"
#include "speech/EspeakBackend.h"
#include "speech/KanaReader.h"
#include "speech/OpenJTalkBackend.h"
#include "speech/SpeechInput.h"
#include "speech/VoiceEngine.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using ToolConsole::err;
using ToolConsole::out;

// Commands return its result as their exit status, so a failure is reported and ended in one
// statement.
int fail(const QString& message)
{
    return ToolConsole::fail("tp", message);
}

// The options listed here are read by parseOptions for read, say and show. check and voices do not
// use it and refuse options other than help.
const char* const MainHelp = R"(Usage: tp COMMAND [ARGUMENTS]
       tp 命令 [引数]

Commands:
  read TEXT...          print the katakana the synthesiser pronounces for each TEXT
  say TEXT OUT.wav      write the speech of TEXT as a 16-bit mono WAV file
  show FILE             print every announcement of a broadcast file with its reading
  check FILE            tell whether the program would load a broadcast file
  voices                list the synthesisers and voices found on this machine

Readings come from the table built into the program and from the user's table
readings.tsv in the configuration folder (~/.config/karimoa/readings.tsv), which wins.
The synthesiser, its voice, speed, pitch and volume default to what the program's
adjustment dialog (音声の調節) has kept (~/.config/karimoa/voice.conf).
Options of read, say and show:
  --engine NAME         open-jtalk or espeak
  --voice NAME          a voice of that synthesiser (see tp voices)
  --readings FILE       use FILE as the user's reading table instead
  --no-user-readings    use no user table

Run "tp COMMAND --help" for the details of one command. tp answers in Japanese.
)";

const char* const ReadHelp =
    R"(Usage: tp read [--engine NAME] [--voice NAME] [--readings FILE | --no-user-readings] TEXT...

Prints one line per TEXT: the katakana the synthesiser pronounces. With Open JTalk, its
own pronunciation as it reports it (long vowels as ー), after our readings (the reading
tables, numbers with their counters, Latin letters) decided what they know; with
eSpeak NG, the kana it is given. A correction in readings.tsv shows here at once.
TEXT の読み（音声合成が発音するカタカナ）を一行ずつ出します。
)";

// The ranges are spelled out here, while parseOptions tests against the Min and Max constants of
// SpeechBackend. A change to those constants has to be carried into this text by hand.
const char* const SayHelp =
    R"(Usage: tp say [--engine NAME] [--voice NAME] [--rate N] [--pitch N] [--volume N]
              [--readings FILE | --no-user-readings] TEXT OUT.wav

Speaks TEXT as the program would and writes the sound as a 16-bit mono WAV file at the
voice's own rate (48000 Hz for Mei, 22050 Hz for eSpeak NG). Speed (80 to 450), pitch
(0 to 100) and volume (0 to 200) are the adjustment dialog's scales. OUT.wav is replaced
only when it is a regular file, and only once the sound is complete.
TEXT を話した音を WAV ファイルに書きます。
)";

const char* const ShowHelp =
    R"(Usage: tp show [--engine NAME] [--voice NAME] [--readings FILE | --no-user-readings] FILE

Prints the line count, then one line per announcement: its number, data flag, sound
flag, text and reading (as tp read prints it). Exits with 1, after the rows it could
read, when the program would not load the file.
放送用データの各行を、フラグと読みとともに出します。
)";

const char* const CheckHelp = R"(Usage: tp check FILE

Reads FILE as the route set reads a broadcast file (Shift-JIS, three fields a line:
text, data flag, sound flag). Exits with 0 when it would be loaded; otherwise prints the
line and the reason and exits with 1.
放送用データを本体と同じく読み、読み込めるかどうかを答えます。
)";

const char* const VoicesHelp = R"(Usage: tp voices

Lists each synthesiser with whether it can speak on this machine (and why not), then
its voices: the name for --voice, the name the dialog shows and, for Open JTalk, the
voice file. "既定" marks what speaks when no --engine or --voice is given. Open JTalk
looks for *.htsvoice files in the folder chosen in the dialog, then
~/.local/share/karimoa/voices/, the installed share/karimoa/voices/ and
/usr/share/hts-voice/, each with its subfolders.
音声合成と声の一覧を出します。
)";

// Matches at any position, before the options are parsed. A TEXT that is exactly "-h" or "--help"
// therefore asks for help and is not read or spoken.
bool wantsHelp(const QStringList& args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

// A new Options already holds what the program has kept: the initialisers below load the settings
// file each time one is made. parseOptions then overwrites only what the command line gives.
struct Options
{
    // Empty stands for no user table; --no-user-readings clears it.
    QString readings = VoiceEngine::defaultConfig().userReadings;
    SpeechBackend::Params params =
        VoiceEngine::loadParams(VoiceEngine::defaultConfig().settingsFile);
    bool engineNamed = false; // --engine given: no stand-in for it
    // Tells a voice asked for now from one kept in the settings. When the synthesiser lacks it,
    // makeSpeaker refuses the first and puts another voice in place of the second.
    bool voiceNamed = false;
    // What is not an option, in its order: the texts of read, the text and output of say, the file
    // of show.
    QStringList rest;
    // Set when parsing stopped early. The other fields may then be half filled, so callers have to
    // look here first.
    QString error;
};

// Which options a command takes besides the readings.
enum class Takes
{
    Readings,          // the reading tables only
    ReadingsAndEngine, // read and show: the synthesiser and its voice too
    Everything         // say: speed, pitch and volume as well
};

// Takes the options a command allows out of args.
Options parseOptions(const QStringList& args, Takes takes)
{
    Options o;
    // An option the command does not allow skips its own branch and ends as an unknown one: "tp
    // read --rate 100" is refused, while say accepts it.
    const bool engine = takes != Takes::Readings;
    const bool sound = takes == Takes::Everything;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Moves i onto the value, so the loop goes on behind it. At the end of args it sets
        // o.error and returns nothing. The value is not looked at, so one that begins with dashes
        // is taken as well.
        const auto value = [&](const char* name) -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                o.error = QStringLiteral("%1 には値が必要です").arg(QLatin1String(name));
                return std::nullopt;
            }
            return args[++i];
        };
        // Writes to target only when the whole text is a number within the limits, both ends
        // included; otherwise target keeps the stored setting and o.error says why. With limits 0
        // and 100, "100" is taken while "101" and "5x" are refused.
        const auto number = [&](const char* name, int low, int high, int& target) {
            const std::optional<QString> text = value(name);
            if (!text)
                return;
            bool ok = false;
            const int v = text->toInt(&ok);
            if (!ok || v < low || v > high)
                o.error =
                    QStringLiteral("%1 には %2 から %3 までの数を与えてください（\"%4\" ではなく）")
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
            // The later option wins: a --readings after this one names a table again, and this one
            // after --readings takes it away.
            o.readings.clear();
        } else if (engine && a == QLatin1String("--engine")) {
            if (const std::optional<QString> v = value("--engine")) {
                if (!Synthesisers::fromId(*v))
                    o.error =
                        QStringLiteral("--engine は open-jtalk か espeak です（\"%1\" ではなく）")
                            .arg(*v);
                // Stored even when the name is unknown, but o.error then stops the command before
                // makeSpeaker, which counts on a named engine being a known one.
                o.params.engine = *v;
                o.engineNamed = true;
            }
        } else if (engine && a == QLatin1String("--voice")) {
            if (const std::optional<QString> v = value("--voice")) {
                o.params.voice = *v;
                o.voiceNamed = true;
            }
        } else if (sound && a == QLatin1String("--rate")) {
            number("--rate", SpeechBackend::MinRate, SpeechBackend::MaxRate, o.params.rate);
        } else if (sound && a == QLatin1String("--pitch")) {
            number("--pitch", SpeechBackend::MinPitch, SpeechBackend::MaxPitch, o.params.pitch);
        } else if (sound && a == QLatin1String("--volume")) {
            number("--volume", SpeechBackend::MinVolume, SpeechBackend::MaxVolume, o.params.volume);
        } else if (a.startsWith(QLatin1String("--"))) {
            o.error = QStringLiteral("知らないオプション %1 です").arg(a);
        } else {
            // One leading dash does not make an option, so a text such as "-5" arrives here.
            o.rest << a;
        }
        // Leaves at the first error, so that a later argument cannot replace its message.
        if (!o.error.isEmpty())
            break;
    }
    return o;
}

// The table is read here once just for its problems, and the reader is then made from the path.
// Bad entries are only told on the error stream and do not stop the command; it fails, with error
// set, when no reader can be made.
std::unique_ptr<KanaReader> makeReader(const Options& o, QString* error)
{
    if (!o.readings.isEmpty()) {
        QStringList problems;
        ReadingTable::readFile(o.readings, &problems);
        for (const QString& p : problems)
            err() << "tp: " << o.readings << ": " << p << Qt::endl;
    }
    QString why;
    std::unique_ptr<KanaReader> reader = KanaReader::create(o.readings, &why);
    if (!reader)
        *error = QStringLiteral("読みの辞書を開けません: %1").arg(why);
    return reader;
}

// Looks at the machine anew on each call, including the voice folder chosen in the dialog.
// makeSpeaker and voices both go through it, so the names that "tp voices" lists are the ones
// --voice is compared with.
VoiceCatalogue catalogue()
{
    const VoiceEngine::Config config = VoiceEngine::defaultConfig();
    return VoiceEngine::lookFor(config, VoiceEngine::loadChosenVoiceFolder(config.settingsFile));
}

// The synthesiser and voice the options choose, as the program would speak with them, the
// synthesiser made ready; what an option names exactly, without a stand-in.
struct Speaker
{
    // Has to agree with the real type of backend, because pronounced casts by it. makeSpeaker sets
    // the two together.
    Synthesiser synthesiser = Synthesiser::Espeak;
    SpeechBackend::Params params; // voice as the back end takes it
    std::unique_ptr<SpeechBackend> backend;
};

// Settles the synthesiser, then the voice, then makes the back end, and stops with a reason at the
// first that fails. Names from the command line are met exactly or refused; kept settings may give
// way to something else that can speak.
std::optional<Speaker> makeSpeaker(const Options& o, QString* error)
{
    const VoiceCatalogue found = catalogue();
    // Comes before the choice of an engine, because a missing reader stops the command whichever
    // synthesiser would speak.
    if (!found.readerMissing().isEmpty()) {
        *error = found.readerMissing();
        return std::nullopt;
    }
    std::optional<Synthesiser> chosen = found.resolve(o.params.engine);
    // Overrides what resolve found, so a named engine that cannot be used gives its own reason and
    // the other does not speak for it. fromId has a result here, since parseOptions refused
    // unknown names and the commands stop on that error.
    if (o.engineNamed) {
        chosen = Synthesisers::fromId(o.params.engine);
        if (const QString why = found.engine(*chosen).unusable; !why.isEmpty()) {
            *error = why;
            return std::nullopt;
        }
    }
    // Empty only when no engine was named and resolve found none to speak.
    if (!chosen) {
        *error = found.whyUnusable();
        return std::nullopt;
    }
    const QList<SpeechBackend::Voice>& voices = found.engine(*chosen).voices;
    const auto named =
        std::find_if(voices.cbegin(), voices.cend(),
                     [&](const SpeechBackend::Voice& v) { return v.id == o.params.voice; });
    if (o.voiceNamed && named == voices.cend()) {
        *error = QStringLiteral("%1 に声 \"%2\" はありません（tp voices で一覧を出せます）")
                     .arg(Synthesisers::name(*chosen), o.params.voice);
        return std::nullopt;
    }
    // A kept voice may belong to the other synthesiser or be gone; the first of the list then
    // takes its place. front() needs a list that is not empty, so this counts on an engine that
    // passed the tests above having a voice.
    const SpeechBackend::Voice voice = named != voices.cend() ? *named : voices.front();
    Speaker s;
    s.synthesiser = *chosen;
    s.params = o.params;
    // The engine settled on may differ from the kept one, so its id is written back for the back
    // end to see params that agree.
    s.params.engine = Synthesisers::id(*chosen);
    const VoiceEngine::Config config = VoiceEngine::defaultConfig();
    QString why;
    // The back ends take the voice in different forms: Open JTalk gets the path of the voice file,
    // eSpeak NG the id. --voice is compared with the id in both cases.
    if (*chosen == Synthesiser::OpenJTalk) {
        s.params.voice = voice.file;
        s.backend =
            OpenJTalkBackend::create({config.openJTalkProgram, config.openJTalkDictionary}, &why);
    } else {
        s.params.voice = voice.id;
        s.backend = EspeakBackend::create(&why, config.voiceFolder);
    }
    // Making the back end can still fail after the catalogue found the engine usable, and then why
    // holds the reason.
    if (!s.backend) {
        *error = why;
        return std::nullopt;
    }
    return s;
}

// What the speaker pronounces for text: Open JTalk's own pronunciation, eSpeak NG's input.
std::optional<QString> pronounced(Speaker& speaker, KanaReader& reader, const QString& text,
                                  QString* error)
{
    // say prepares its text by the same call, so the reading printed and the speech written start
    // from the same input.
    const QString input = SpeechInput::forSynthesiser(reader, text, speaker.synthesiser);
    if (speaker.synthesiser == Synthesiser::OpenJTalk)
        return static_cast<OpenJTalkBackend&>(*speaker.backend)
            .pronunciation(input, speaker.params, error);
    return input;
}

// One reader and one speaker serve all the texts. A text that fails ends the command, after the
// lines of those before it have been written to out().
int read(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << ReadHelp;
        return 0;
    }
    const Options o = parseOptions(args, Takes::ReadingsAndEngine);
    if (!o.error.isEmpty())
        return fail(o.error);
    if (o.rest.isEmpty())
        return fail(QStringLiteral("read には読む文が一つ以上必要です（tp read --help を参照）"));
    QString error;
    const std::unique_ptr<KanaReader> reader = makeReader(o, &error);
    if (!reader)
        return fail(error);
    std::optional<Speaker> speaker = makeSpeaker(o, &error);
    if (!speaker)
        return fail(error);
    for (const QString& text : o.rest) {
        const std::optional<QString> kana = pronounced(*speaker, *reader, text, &error);
        if (!kana)
            return fail(error);
        out() << *kana << '\n';
    }
    out().flush();
    return 0;
}

// Returns whether the file is in place; error is set only when it is not.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // Written whole beside the target and renamed over it, or not at all; only a regular
    // file is replaced.
    const FileSave::Result saved = FileSave::save(path, bytes);
    if (!saved.ok())
        *error = FileSave::failureText(path, saved);
    return saved.ok();
}

// Gathers the whole sound in memory, encodes it, and only then turns to the output file. A failed
// synthesis therefore leaves an older OUT.wav as it was.
int say(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << SayHelp;
        return 0;
    }
    const Options o = parseOptions(args, Takes::Everything);
    if (!o.error.isEmpty())
        return fail(o.error);
    if (o.rest.size() != 2)
        return fail(QStringLiteral("say には TEXT と OUT.wav が必要です（tp say --help を参照）"));
    QString error;
    const std::unique_ptr<KanaReader> reader = makeReader(o, &error);
    if (!reader)
        return fail(error);
    std::optional<Speaker> speaker = makeSpeaker(o, &error);
    if (!speaker)
        return fail(error);
    // Samples per second, as the back end gives them for this voice. It is not --rate, which is
    // the speed of speaking and travels inside params.
    const int rate = speaker->backend->sampleRate(speaker->params);
    std::vector<qint16> samples;
    const QString input = SpeechInput::forSynthesiser(*reader, o.rest[0], speaker->synthesiser);
    // The sound may come in several pieces, which are appended in the order they arrive. The rate
    // is tested first: when it is 0 nothing is synthesised, and the division by rate further down
    // is not reached.
    const bool ok = rate > 0 && speaker->backend->synthesize(
                                    input, speaker->params,
                                    [&](const qint16* pcm, qsizetype n) {
                                        samples.insert(samples.end(), pcm, pcm + n);
                                        return true;
                                    },
                                    &error);
    // A rate of 0 fails without a message in error, hence the general one.
    if (!ok)
        return fail(error.isEmpty() ? QStringLiteral("音声合成に失敗しました") : error);
    if (!writeFile(o.rest[1], WaveFile::encode(samples, rate), &error))
        return fail(error);
    // With one channel, samples divided by rate are seconds: 24000 samples at 48000 Hz are
    // reported as 0.50.
    out() << o.rest[1] << ": " << Synthesisers::name(speaker->synthesiser) << "、" << rate
          << " Hz で " << samples.size() << " サンプル（"
          << QString::number(double(samples.size()) / rate, 'f', 2) << " 秒）を書きました"
          << Qt::endl;
    return 0;
}

// Reads the file before it makes the reader and the speaker, so a file that cannot be opened is
// reported even on a machine without a voice. A file that breaks off part way is shown up to that
// row and still ends in failure.
int show(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << ShowHelp;
        return 0;
    }
    const Options o = parseOptions(args, Takes::ReadingsAndEngine);
    if (!o.error.isEmpty())
        return fail(o.error);
    if (o.rest.size() != 1)
        return fail(
            QStringLiteral("show にはファイルを一つ与えてください（tp show --help を参照）"));
    const BroadcastFile::Read file = BroadcastFile::readFile(o.rest[0]);
    // This stage leaves no rows to show, so it ends the command at once. An error of a later stage
    // waits until the rows before it are printed.
    if (file.stage == BroadcastFile::Stage::Opened)
        return fail(QStringLiteral("%1: %2").arg(o.rest[0], file.error));
    QString error;
    const std::unique_ptr<KanaReader> reader = makeReader(o, &error);
    if (!reader)
        return fail(error);
    std::optional<Speaker> speaker = makeSpeaker(o, &error);
    if (!speaker)
        return fail(error);
    out() << file.count << " 行\n";
    // index counts from 1 and names the row that failed: an error in row 5 leaves 4 rows to show,
    // and one in row 1 leaves none, so the loop does not run.
    const int shown = file.ok() ? file.count : file.index - 1;
    for (int n = 1; n <= shown; ++n) {
        const AnnouncementRow& row = file.rows[std::size_t(n - 1)];
        const std::optional<QString> kana = pronounced(*speaker, *reader, row.Text, &error);
        if (!kana)
            return fail(error);
        out() << n << "\tデータ " << row.DataFlag << "\tサウンド " << row.SoundFlag << '\t'
              << row.Text << '\t' << *kana << '\n';
    }
    // Flushed before the failure below is reported, so that the rows come out ahead of the reason.
    out().flush();
    if (!file.ok())
        return fail(QStringLiteral("%1: %2").arg(o.rest[0], file.error));
    return 0;
}

// Needs neither reader nor speaker, so it answers on a machine without a voice too. An argument
// with two leading dashes is refused as an option and not tried as a path; a file of such a name
// can be given as "./--name".
int check(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << CheckHelp;
        return 0;
    }
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return fail(
            QStringLiteral("check にはファイルを一つ与えてください（tp check --help を参照）"));
    const BroadcastFile::Read file = BroadcastFile::readFile(args[0]);
    if (!file.ok()) {
        // The verdict goes to out(), as the OK line does, and not through fail: a file that would
        // not load is an answer of this command.
        out() << args[0] << ": " << file.error << Qt::endl;
        return 1;
    }
    // Loaded, but spoken garbled: not what a check may pass.
    if (file.utf8Line > 0) {
        out() << args[0] << ": " << BroadcastFile::looksLikeUtf8Text(file.utf8Line) << Qt::endl;
        return 1;
    }
    out() << "OK: 放送 " << file.count << " 件" << Qt::endl;
    return 0;
}

// Takes the default from the kept settings through resolve, as makeSpeaker does without --engine,
// so the mark shows which synthesiser would speak. The status is 0 when at least one can be used,
// even if another cannot.
int voices(const QStringList& args)
{
    if (wantsHelp(args)) {
        out() << VoicesHelp;
        return 0;
    }
    if (!args.isEmpty())
        return fail(QStringLiteral("voices は引数を取りません（tp voices --help を参照）"));
    const VoiceCatalogue found = catalogue();
    const SpeechBackend::Params kept =
        VoiceEngine::loadParams(VoiceEngine::defaultConfig().settingsFile);
    // Empty when no synthesiser can speak. The comparisons with s below are then false for each
    // one, and nothing is marked as the default.
    const std::optional<Synthesiser> speaking = found.resolve(kept.engine);
    // Told, but no reason to stop here, unlike in makeSpeaker: the voices are listed all the same.
    if (!found.readerMissing().isEmpty())
        out() << "読みの辞書: 使用不可: " << found.readerMissing() << '\n';
    for (const Synthesiser s : Synthesisers::All) {
        const VoiceCatalogue::Engine& engine = found.engine(s);
        out() << Synthesisers::name(s) << "（" << Synthesisers::id(s) << "）: "
              << (engine.unusable.isEmpty() ? QStringLiteral("使用可")
                                            : QStringLiteral("使用不可: ") + engine.unusable)
              << (speaking == s ? QStringLiteral("、既定") : QString()) << '\n';
        // Worked out for each synthesiser from the kept voice, though only the one that would
        // speak may show it. That is why the test below asks for both the synthesiser and the
        // voice.
        const std::optional<SpeechBackend::Voice> standard = found.voice(s, kept.voice);
        for (const SpeechBackend::Voice& v : engine.voices) {
            out() << "  " << v.id << '\t' << v.label;
            if (!v.file.isEmpty())
                out() << '\t' << v.file;
            if (speaking == s && standard && standard->id == v.id)
                out() << "\t既定";
            out() << '\n';
        }
    }
    out().flush();
    return found.anyUsable() ? 0 : 1;
}

} // namespace

// Drops the program's name, takes off the command and passes on the rest; the command's result is
// the exit status. Help goes to out() with status 0, while a missing or unknown command ends
// through fail.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The program's name and not "tp": Qt builds its per-application folders from it. It is set
    // before a command asks defaultConfig where settings and readings are.
    QCoreApplication::setApplicationName(QStringLiteral("karimoa"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return fail(QStringLiteral("命令が必要です（tp --help を参照）"));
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
    if (command == QLatin1String("voices"))
        return voices(args);
    return fail(QStringLiteral("知らない命令 \"%1\" です（tp --help を参照）").arg(command));
}
