#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The synthesisers the program can speak with. Open JTalk analyses Japanese text itself and
// gives it its pitch accent; eSpeak NG speaks the kana it is given and is the fallback.
enum class Synthesiser
{
    OpenJTalk,
    Espeak
};

namespace Synthesisers {

// Open JTalk first: it is the one chosen when nothing else is asked for.
inline constexpr Synthesiser All[] = {Synthesiser::OpenJTalk, Synthesiser::Espeak};

// "open-jtalk", "espeak": the names in the voice settings and on tp's command line.
QString id(Synthesiser s);
std::optional<Synthesiser> fromId(const QString& id);
// "Open JTalk", "eSpeak NG": what the adjustment dialog shows.
QString name(Synthesiser s);

} // namespace Synthesisers

// A synthesiser behind one interface, so that the speech thread, the tool and the tests
// use either the same way; a back end is used from one thread only.
class SpeechBackend
{
public:
    struct Voice
    {
        QString id;    // what Params::voice names (kept in the voice settings)
        QString label; // what the adjustment dialog shows
        QString file;  // the voice's file, for a synthesiser that reads one (else empty)
    };

    // Speed, pitch and volume on the dialog's scales (see the ranges below), which each back
    // end maps onto its own controls across the whole range. engine: the synthesiser's id,
    // empty for the default one; voice: a Voice::id of that synthesiser, empty for its
    // default (a back end that reads voice files takes the file instead, see its header).
    struct Params
    {
        int rate = 175;
        int pitch = 50;
        int volume = 100;
        QString voice;
        QString engine;

        bool operator==(const Params&) const = default;
    };
    static constexpr int MinRate = 80, MaxRate = 450;
    static constexpr int MinPitch = 0, MaxPitch = 100;
    static constexpr int MinVolume = 0, MaxVolume = 200;

    // Receives mono 16-bit samples as they are made; false stops the synthesis. A back end
    // that waits on its synthesiser calls it now and then with no samples (frames 0), so
    // that a stop is seen while nothing is made.
    using Sink = std::function<bool(const qint16* pcm, qsizetype frames)>;

    virtual ~SpeechBackend() = default;

    // The rate of the samples synthesize gives with params (the voice's own), 0 when the
    // voice cannot be read.
    virtual int sampleRate(const Params& params) const = 0;
    // Speaks text (what SpeechInput made for this synthesiser) into sink. False, with the
    // reason in error, when the synthesiser failed; a stop by the sink is no failure.
    virtual bool synthesize(const QString& text, const Params& params, const Sink& sink,
                            QString* error) = 0;
};
