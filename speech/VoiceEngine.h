#pragma once

#include "speech/SpeechBackend.h"
#include "speech/SpeechEngine.h"
#include "speech/SpeechService.h"
#include "speech/VoiceData.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// The program's speech engine: Speak hands the text to the speech thread and returns at
// once; the sound comes back in pieces and goes into the sound player's speech channel,
// the first piece while the rest is still being made. Speed, pitch, volume and voice are
// kept in the user's configuration (a QSettings file), never in the unit's settings file.
// Lives on the UI thread.
//
// Creating the engine only looks whether the dictionary and the Japanese voice are on the
// disk; the speech thread, the libraries and their data start when the voice buttons
// become usable (Prepare), or else with the first text to speak or the first look at the
// voices, so a run that never speaks never loads them.
class VoiceEngine final : public QObject, public SpeechEngine
{
    Q_OBJECT
public:
    struct Config
    {
        QString settingsFile; // QSettings in INI form: [Voice] Rate, Pitch, Volume, Name
        QString userReadings; // the user's readings.tsv
        QString dictionaryFolder = VoiceData::dictionaryFolder();
        QString voiceFolder = VoiceData::voiceFolder();
    };
    // In the user's configuration folder: voice.conf and readings.tsv.
    static Config defaultConfig();

    // nullptr, with a reason, when no Japanese voice or no dictionary can be found.
    static std::unique_ptr<VoiceEngine> create(const Config& config, QString* error = nullptr);
    ~VoiceEngine() override;

    bool Speak(const QString& text) override;
    void StopSpeaking() override;
    qint32 QueryStatus() const override;
    void AdjustDialog(QWidget* owner, const QString& title) override;
    // Starts the speech thread (returns at once).
    void Prepare() override;

    // What the adjustment dialog works with (waits for the speech thread's start: empty
    // when it could not start).
    QList<SpeechBackend::Voice> voices();
    SpeechBackend::Params params() const { return m_params; }
    // Keeps params for every later Speak and writes them to the settings file.
    void setParams(const SpeechBackend::Params& params);
    // Speaks text with params, without keeping them (the dialog's "試聴").
    bool speakWith(const QString& text, const SpeechBackend::Params& params);

    static SpeechBackend::Params loadParams(const QString& settingsFile);

    // Called on this object's thread by the speech thread's queued calls.
    void deliverSound(quint64 generation, const std::vector<qint16>& pcm);
    void deliverEnd(quint64 generation, bool ok);

Q_SIGNALS:
    // The first piece of a text's sound went into the speech channel.
    void soundStarted();
    // The last piece of a text's sound went into the speech channel (ok false: it failed).
    void soundEnded(bool ok);

private:
    enum class State
    {
        Idle,
        Preparing,
        Streaming,
        Delivered,
        Failed
    };

    explicit VoiceEngine(Config config);
    // The speech thread, started on the first call; again after a start that failed.
    SpeechService& service();

    std::shared_ptr<SpeechService> m_service;
    std::shared_ptr<SpeechService::Delivery> m_delivery;
    Config m_config;
    SpeechBackend::Params m_params;
    quint64 m_generation = 0;
    State m_state = State::Idle;
    bool m_started = false; // the current text's first piece has been played
};
