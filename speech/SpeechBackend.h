#pragma once

#include <QList>
#include <QString>

#include <functional>

// A synthesiser that speaks katakana. The engine keeps it behind this interface so that
// another one can take its place; a back end is used from one thread only.
class SpeechBackend
{
public:
    struct Voice
    {
        QString id;    // what Params::voice names
        QString label; // what the adjustment dialog shows
    };

    // Speed, pitch and volume on the synthesiser's own scales, see the ranges below.
    struct Params
    {
        int rate = 175;
        int pitch = 50;
        int volume = 100;
        QString voice;

        bool operator==(const Params&) const = default;
    };
    static constexpr int MinRate = 80, MaxRate = 450;
    static constexpr int MinPitch = 0, MaxPitch = 100;
    static constexpr int MinVolume = 0, MaxVolume = 200;

    // Receives mono 16-bit samples as they are made; false stops the synthesis.
    using Sink = std::function<bool(const qint16* pcm, qsizetype frames)>;

    virtual ~SpeechBackend() = default;

    virtual int sampleRate() const = 0;
    // The voices to choose from, the default first.
    virtual QList<Voice> voices() const = 0;
    // Speaks kana into sink. False when the synthesiser failed (a stop by the sink is no
    // failure).
    virtual bool synthesize(const QString& kana, const Params& params, const Sink& sink) = 0;
};
