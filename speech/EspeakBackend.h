#pragma once

#include "speech/SpeechBackend.h"

#include <memory>

// The eSpeak NG synthesiser with its Japanese voice, through the library (no command is
// run). eSpeak NG keeps global state, so at most one back end exists in a process, and it
// is made, used and destroyed on one thread.
class EspeakBackend final : public SpeechBackend
{
public:
    static constexpr const char* Language = "ja";
    static constexpr const char* EnglishVoice = "en";

    // nullptr, with a reason, when the library or its Japanese voice cannot be loaded, or
    // when another back end exists. dataFolder: the synthesiser's data folder (empty: the
    // one the library finds itself).
    static std::unique_ptr<EspeakBackend> create(QString* error,
                                                 const QString& dataFolder = QString());
    ~EspeakBackend() override;

    int sampleRate(const Params&) const override { return m_rate; }
    // Speaks kana; a voice the library does not know speaks as the Japanese voice.
    bool synthesize(const QString& kana, const Params& params, const Sink& sink,
                    QString* error) override;
    // Speaks English text, as written, with the English voice at the speed, pitch and
    // volume of params; the next synthesize() is Japanese again.
    bool synthesizeEnglish(const QString& text, const Params& params, const Sink& sink,
                           QString* error);

private:
    explicit EspeakBackend(int rate);
    bool select(const Params& params);
    bool speak(const QString& text, const Sink& sink, QString* error);

    int m_rate;
    Params m_selected; // what the library was last set to
    bool m_anySelected = false;
};
