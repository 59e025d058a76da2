#pragma once

#include "speech/OpenJTalkTrace.h"
#include "speech/SpeechBackend.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// Open JTalk, which Debian ships as a program only: each clause of a text is spoken by one
// run of it as a child process, with a fixed argument list (no shell), the clause on its
// standard input, the sound back on its standard output and its trace (what it analysed
// and pronounced) after its messages on its standard error: it writes no file. A child is bounded
// in time, its exit status and standard error make the failure's reason, it is ended as soon as the
// sink stops the synthesis, it never outlives the thread that started it (the kernel ends it when
// that thread ends), and it is always waited for (no zombie).
//
// The clauses are cut after 。 and 、 and synthesised one after the other, so that the
// first clause sounds while the next is made; the silence the engine puts before each
// clause is left out and the one after it stays as the pause.
//
// Params::voice is the voice file (*.htsvoice) to speak with.
class OpenJTalkBackend final : public SpeechBackend
{
public:
    static constexpr const char* ProgramName = "open_jtalk";
    static constexpr const char* DictionaryFolder = "/var/lib/mecab/dic/open-jtalk/naist-jdic";
    // Open JTalk reads one line of at most about 1,000 bytes; a longer clause is cut.
    static constexpr int MaxClauseLength = 200;

    struct Setup
    {
        QString program; // the program's path
        QString dictionary = QString::fromLatin1(DictionaryFolder);
        int timeLimitMs = 15000; // for one clause

        bool operator==(const Setup&) const = default;
    };

    // nullptr, with a reason, when the program is no executable file. Starts nothing.
    static std::unique_ptr<OpenJTalkBackend> create(const Setup& setup, QString* error);

    int sampleRate(const Params& params) const override;
    bool synthesize(const QString& text, const Params& params, const Sink& sink,
                    QString* error) override;

    // The kana Open JTalk pronounces for text, read from its trace, clause by clause as
    // synthesize speaks it; nullopt, with the reason, when it failed.
    std::optional<QString> pronunciation(const QString& text, const Params& params, QString* error);
    // The traces of the clauses the last synthesize or pronunciation ran, in order.
    const QList<OpenJTalkTrace::Trace>& lastTraces() const { return m_traces; }

    // The clauses text is spoken in: cut after each 。、．，！？ (and their ASCII forms),
    // blanks trimmed, empty ones dropped; one longer than MaxClauseLength is cut again at its
    // last blank or "・" before that length, else at it. Line breaks count as blanks.
    static QStringList clauses(const QString& text);

    // The engine's own controls for params, across the dialog's whole range: speed -r as a
    // factor of the normal rate, pitch -fm in half-tones (−6 to +6), volume -g in dB
    // (20·log10 of the volume in per cent; volume 0 is silence). The engine is run with
    // some headroom below -g, which is given back to each clause as far as its peak allows,
    // so that no clause is cut at full scale.
    struct Controls
    {
        double speed = 1.0;
        double halfTones = 0.0;
        double gainDb = 0.0;
    };
    static Controls controls(const Params& params);

private:
    enum class Outcome
    {
        Done,
        Stopped,
        Failed
    };
    struct Clause
    {
        std::vector<qint16> samples; // the speech, its leading silence left out
        OpenJTalkTrace::Trace trace;
    };

    explicit OpenJTalkBackend(Setup setup);
    Outcome run(const QString& clause, const Params& params, const Sink& sink, Clause& out,
                QString* error);

    Setup m_setup;
    QList<OpenJTalkTrace::Trace> m_traces;
    // The last voice file read for its rate.
    mutable QString m_rateFile;
    mutable int m_rate = 0;
};
