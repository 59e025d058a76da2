#include "speech/OpenJTalkBackend.h"

#include "speech/HtsVoices.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <sys/prctl.h>

#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

// How often a waiting synthesis looks whether it is still wanted.
constexpr int PollMs = 5;
// Milliseconds of sound per call of the sink, as the other synthesiser hands it over.
constexpr int ChunkMs = 60;
// A clause's sound is a few megabytes at most (200 characters spoken slowly); a child that
// writes far more is not making speech.
constexpr qint64 MaxOutputBytes = 64 * 1024 * 1024;
// What of the child's error output is worth showing.
constexpr qsizetype MaxReasonLength = 300;
// Volume 0 is silence: far below anything a 16-bit sample can hold.
constexpr double SilentDb = -120.0;
constexpr double HalfTonesEachWay = 6.0;
// The engine's waveform is cut at full scale, and some sounds of a short clause reach beyond
// it: the engine speaks this much lower, and the clause is brought back up here, no further
// than its loudest sample allows.
constexpr double HeadroomDb = 12.0;
constexpr double FullScale = 32000.0;
constexpr double NormalRate = 175.0;

bool isClauseEnd(QChar c)
{
    return QStringView(u"。、．，！？!?,").contains(c);
}

// The child's error output holds its messages, then (once it has spoken) its trace, which
// begins with this line.
constexpr char TraceStart[] = "[Text analysis result]";

// The messages of the child's error output, made short enough to show in a dialog.
QString reasonFrom(const QByteArray& errorOutput)
{
    const qsizetype trace =
        errorOutput.startsWith(TraceStart) ? 0 : errorOutput.indexOf(QByteArray("\n") + TraceStart);
    QString text =
        QString::fromUtf8(trace < 0 ? errorOutput : errorOutput.left(trace)).simplified();
    if (text.size() > MaxReasonLength)
        text = text.left(MaxReasonLength - 1) + u'…';
    return text;
}

// The samples of a RIFF WAVE file of 16-bit mono PCM at rate; nullopt for anything else.
std::optional<std::vector<qint16>> pcmOf(const QByteArray& wave, int rate)
{
    if (wave.size() < 12 || !wave.startsWith("RIFF") || wave.mid(8, 4) != "WAVE")
        return std::nullopt;
    bool formatOk = false;
    qsizetype at = 12;
    while (at + 8 <= wave.size()) {
        const QByteArray id = wave.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(wave.constData() + at + 4);
        const qsizetype body = at + 8;
        if (qsizetype(size) > wave.size() - body)
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            const char* f = wave.constData() + body;
            formatOk = qFromLittleEndian<quint16>(f) == 1 &&
                       qFromLittleEndian<quint16>(f + 2) == 1 &&
                       qFromLittleEndian<quint32>(f + 4) == quint32(rate) &&
                       qFromLittleEndian<quint16>(f + 14) == 16;
        } else if (id == "data") {
            if (!formatOk)
                return std::nullopt;
            std::vector<qint16> samples(size / 2);
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = qFromLittleEndian<qint16>(wave.constData() + body + 2 * qsizetype(i));
            return samples;
        }
        at = body + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

// Ends a child that is still running and waits for it, so that none is left behind.
void end(QProcess& child)
{
    if (child.state() == QProcess::NotRunning)
        return;
    child.kill();
    child.waitForFinished(2000);
}

// Undoes the headroom the engine spoke with, as far as the clause's peak allows.
void restoreLevel(std::vector<qint16>& samples)
{
    int peak = 0;
    for (const qint16 s : samples)
        peak = std::max(peak, std::abs(int(s)));
    if (peak == 0)
        return;
    const double gain = std::min(std::pow(10.0, HeadroomDb / 20.0), FullScale / peak);
    for (qint16& s : samples)
        s = qint16(std::lround(s * gain));
}

QString number(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

OpenJTalkBackend::OpenJTalkBackend(Setup setup)
    : m_setup(std::move(setup))
{
}

std::unique_ptr<OpenJTalkBackend> OpenJTalkBackend::create(const Setup& setup, QString* error)
{
    const QFileInfo program(setup.program);
    if (setup.program.isEmpty() || !program.isFile() || !program.isExecutable()) {
        if (error)
            *error = setup.program.isEmpty()
                         ? QStringLiteral("Open JTalk（%1）が見つかりません")
                               .arg(QString::fromLatin1(ProgramName))
                         : QStringLiteral("Open JTalk（%1）を実行できません").arg(setup.program);
        return nullptr;
    }
    return std::unique_ptr<OpenJTalkBackend>(new OpenJTalkBackend(setup));
}

int OpenJTalkBackend::sampleRate(const Params& params) const
{
    if (params.voice != m_rateFile || m_rate == 0) {
        m_rateFile = params.voice;
        m_rate = HtsVoices::sampleRate(params.voice);
    }
    return m_rate;
}

OpenJTalkBackend::Controls OpenJTalkBackend::controls(const Params& params)
{
    Controls c;
    c.speed = double(qBound(MinRate, params.rate, MaxRate)) / NormalRate;
    const double middle = (MinPitch + MaxPitch) / 2.0;
    c.halfTones =
        (double(qBound(MinPitch, params.pitch, MaxPitch)) - middle) / middle * HalfTonesEachWay;
    const int volume = qBound(MinVolume, params.volume, MaxVolume);
    c.gainDb = volume == 0 ? SilentDb : 20.0 * std::log10(volume / 100.0);
    return c;
}

QStringList OpenJTalkBackend::clauses(const QString& text)
{
    QStringList out;
    const auto add = [&out](QString clause) {
        clause = clause.simplified();
        // A clause of marks only says nothing, and the engine refuses it.
        if (std::any_of(clause.cbegin(), clause.cend(),
                        [](QChar c) { return c.isLetterOrNumber(); }))
            out << clause;
    };
    QString current;
    for (const QChar c : text) {
        current += (c == u'\n' || c == u'\r') ? QChar(u' ') : c;
        if (isClauseEnd(c)) {
            add(current);
            current.clear();
        } else if (current.size() >= MaxClauseLength) {
            qsizetype cut = std::max(current.lastIndexOf(u' '), current.lastIndexOf(u'・'));
            if (cut <= 0)
                cut = current.size() - 1;
            add(current.left(cut + 1));
            current.remove(0, cut + 1);
        }
    }
    add(current);
    return out;
}

OpenJTalkBackend::Outcome OpenJTalkBackend::run(const QString& clause, const Params& params,
                                                const Sink& sink, Clause& out, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return Outcome::Failed;
    };
    const int rate = sampleRate(params);
    if (rate == 0)
        return fail(QStringLiteral("声 %1 を読めません").arg(params.voice));

    const Controls c = controls(params);
    QProcess child;
    child.setProgram(m_setup.program);
    child.setArguments({QStringLiteral("-x"), m_setup.dictionary, QStringLiteral("-m"),
                        params.voice, QStringLiteral("-r"), number(c.speed), QStringLiteral("-fm"),
                        number(c.halfTones), QStringLiteral("-g"), number(c.gainDb - HeadroomDb),
                        QStringLiteral("-ow"), QStringLiteral("/dev/stdout"), QStringLiteral("-ot"),
                        QStringLiteral("/dev/stderr")});
    // Both the sound and the trace come back through pipes: the child writes no file, so
    // nothing it writes is cut short by a file-size limit or fills a disk.
    // The kernel ends the child when the thread that started it ends, however it ends.
    const pid_t parent = getpid();
    child.setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
    });
    QElapsedTimer clock;
    clock.start();
    child.start();
    if (!child.waitForStarted(m_setup.timeLimitMs)) {
        end(child);
        return fail(QStringLiteral("Open JTalk（%1）を起動できません: %2")
                        .arg(m_setup.program, child.errorString()));
    }
    // One line: the engine reads its first line only.
    child.write(clause.toUtf8() + '\n');
    child.closeWriteChannel();
    QByteArray errors;
    while (!child.waitForFinished(PollMs)) {
        errors += child.readAllStandardError();
        if (child.state() == QProcess::NotRunning)
            break;
        if (!sink(nullptr, 0)) {
            end(child);
            return Outcome::Stopped;
        }
        if (clock.elapsed() > m_setup.timeLimitMs) {
            end(child);
            return fail(QStringLiteral("Open JTalk が %1 ミリ秒以内に終わらず、止めました")
                            .arg(m_setup.timeLimitMs));
        }
        if (child.bytesAvailable() > MaxOutputBytes || errors.size() > MaxOutputBytes) {
            end(child);
            return fail(QStringLiteral("Open JTalk の出力が %1 MiB を超えたので止めました")
                            .arg(MaxOutputBytes / (1024 * 1024)));
        }
    }
    const QByteArray wave = child.readAllStandardOutput();
    errors += child.readAllStandardError();
    const QString reason = reasonFrom(errors);
    if (child.exitStatus() == QProcess::CrashExit)
        return fail(QStringLiteral("Open JTalk が異常終了しました%1")
                        .arg(reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    if (child.exitCode() != 0) {
        // What the engine finds nothing to pronounce in (a name of unknown signs) is silence,
        // not a failure.
        if (reason.contains(QLatin1String("No phoneme")))
            return Outcome::Done;
        return fail(QStringLiteral("Open JTalk が失敗しました（終了コード %1）%2")
                        .arg(child.exitCode())
                        .arg(reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    }
    std::optional<std::vector<qint16>> samples = pcmOf(wave, rate);
    if (!samples)
        return fail(QStringLiteral("Open JTalk の音が %1 Hz の WAV ではありません").arg(rate));
    const qsizetype traceStart = errors.indexOf(TraceStart);
    const std::optional<OpenJTalkTrace::Trace> trace =
        traceStart < 0 ? std::nullopt
                       : OpenJTalkTrace::parse(QString::fromUtf8(errors.sliced(traceStart)));
    if (!trace)
        return fail(QStringLiteral("Open JTalk の解析結果を読めません"));
    out.trace = std::move(*trace);
    // The silence the engine begins each clause with.
    qsizetype lead = 0;
    if (!out.trace.phonemes.isEmpty() && out.trace.phonemes.front().name == u"sil")
        lead = qsizetype(out.trace.phonemes.front().end * rate / 10'000'000);
    lead = std::min(lead, qsizetype(samples->size()));
    out.samples.assign(samples->begin() + lead, samples->end());
    restoreLevel(out.samples);
    return Outcome::Done;
}

bool OpenJTalkBackend::synthesize(const QString& text, const Params& params, const Sink& sink,
                                  QString* error)
{
    m_traces.clear();
    const qsizetype chunk = std::max<qsizetype>(1, qsizetype(sampleRate(params)) * ChunkMs / 1000);
    for (const QString& part : clauses(text)) {
        Clause clause;
        const Outcome outcome = run(part, params, sink, clause, error);
        if (outcome != Outcome::Done)
            return outcome == Outcome::Stopped;
        m_traces.append(std::move(clause.trace));
        const qsizetype frames = qsizetype(clause.samples.size());
        for (qsizetype at = 0; at < frames; at += chunk) {
            if (!sink(clause.samples.data() + at, std::min(chunk, frames - at)))
                return true;
        }
    }
    return true;
}

std::optional<QString> OpenJTalkBackend::pronunciation(const QString& text, const Params& params,
                                                       QString* error)
{
    m_traces.clear();
    QList<OpenJTalkTrace::Word> words;
    const Sink going = [](const qint16*, qsizetype) { return true; };
    for (const QString& part : clauses(text)) {
        Clause clause;
        if (run(part, params, going, clause, error) != Outcome::Done)
            return std::nullopt;
        words += clause.trace.words;
        m_traces.append(std::move(clause.trace));
    }
    return OpenJTalkTrace::kana(words);
}
