#pragma once

#include "speech/SpeechBackend.h"
#include "speech/SpeechEngine.h"
#include "speech/SpeechService.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// The program's speech engine: Speak hands the text to the speech thread and returns at
// once; the sound comes back in pieces and goes into the sound player's speech channel,
// the first piece while the rest is still being made. Speed, pitch, volume and voice are
// kept in the user's configuration (a QSettings file), never in the unit's settings file.
// Lives on the UI thread.
class VoiceEngine final : public QObject, public SpeechEngine
{
    Q_OBJECT
public:
    struct Config
    {
        QString settingsFile; // QSettings in INI form: [Voice] Rate, Pitch, Volume, Name
        QString userReadings; // the user's readings.tsv
    };
    // In the user's configuration folder: voice.conf and readings.tsv.
    static Config defaultConfig();

    // nullptr, with a reason, when no Japanese voice or no dictionary can be loaded.
    static std::unique_ptr<VoiceEngine> create(const Config& config, QString* error = nullptr);
    // Begins opening the dictionary and the voice in the background, so that a create()
    // later in the start finds them ready instead of waiting for them.
    static void startEarly(const Config& config);
    ~VoiceEngine() override;

    bool Speak(const QString& text) override;
    void StopSpeaking() override;
    qint32 QueryStatus() const override;
    void AdjustDialog(QWidget* owner, const QString& title) override;

    // What the adjustment dialog works with.
    QList<SpeechBackend::Voice> voices() const;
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

    VoiceEngine(std::shared_ptr<SpeechService> service, Config config);

    std::shared_ptr<SpeechService> m_service;
    std::shared_ptr<SpeechService::Delivery> m_delivery;
    Config m_config;
    SpeechBackend::Params m_params;
    quint64 m_generation = 0;
    State m_state = State::Idle;
    bool m_started = false; // the current text's first piece has been played
};
