#pragma once

#include "speech/HtsVoices.h"
#include "speech/OpenJTalkBackend.h"
#include "speech/SpeechBackend.h"
#include "speech/SpeechEngine.h"
#include "speech/SpeechLibraries.h"
#include "speech/SpeechService.h"
#include "speech/VoiceCatalogue.h"
#include "speech/VoiceData.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// The program's speech engine: Speak hands the text to the speech thread and returns at
// once; the sound comes back in pieces, at the voice's own rate, and goes into the sound
// player's speech channel, the first piece while the rest is still being made. The
// synthesiser (Open JTalk, else eSpeak NG), its voice, speed, pitch, volume and the folder
// of the user's own voices are kept in the user's configuration (a QSettings file), never
// in the unit's settings file. Lives on the UI thread.
//
// Creating the engine only looks on the disk which synthesisers can speak (their programs,
// libraries, dictionaries and voices, VoiceCatalogue); the speech thread, the libraries
// and their data start when the voice buttons become usable (Prepare), or else with the
// first text to speak, so a run that never speaks never loads them. A synthesiser asked
// for that cannot speak gives way to the other; a text the synthesiser fails on ends as
// failed (QueryStatus -1), and the next text tries again.
class VoiceEngine final : public QObject, public SpeechEngine
{
    Q_OBJECT
public:
    struct Config
    {
        // QSettings in INI form: [Voice] Engine, Name, Rate, Pitch, Volume, Folder.
        QString settingsFile;
        QString userReadings; // the user's readings.tsv
        QString dictionaryFolder = VoiceData::dictionaryFolder();
        QString voiceFolder = VoiceData::voiceFolder(); // eSpeak NG's data
        QString openJTalkProgram = VoiceData::openJTalkProgram();
        QString openJTalkDictionary = QString::fromLatin1(OpenJTalkBackend::DictionaryFolder);
        int openJTalkTimeLimitMs = OpenJTalkBackend::Setup().timeLimitMs; // for one clause
        // How far the sound may be handed over ahead of its playing (tests that pull the
        // mixer themselves take it as fast as it is made).
        double leadMs = SpeechService::LeadMs;
        // Where Open JTalk's voices are looked for after the folder the user chose.
        QStringList htsVoiceFolders = HtsVoices::searchOrder(QString());
        QString readerLibrary = SpeechLibraries::mecabName();
        QString espeakLibrary = SpeechLibraries::espeakName();
    };
    // In the user's configuration folder: voice.conf and readings.tsv.
    static Config defaultConfig();

    // nullptr, with a reason, when no synthesiser can speak (or the reader cannot read).
    static std::unique_ptr<VoiceEngine> create(const Config& config, QString* error = nullptr);
    ~VoiceEngine() override;

    bool Speak(const QString& text) override;
    bool SpeakWithEnglish(const QString& text, const QString& english) override;
    void StopSpeaking() override;
    qint32 QueryStatus() const override;
    void AdjustDialog(QWidget* owner, const QString& title) override;
    // Starts the speech thread (returns at once).
    void Prepare() override;

    // What the adjustment dialog works with.
    // The synthesisers and their voices as found with the voice folder chosen (the user's
    // own, empty for none); looked at on the disk, nothing is started.
    VoiceCatalogue catalogue(const QString& chosenFolder) const
    {
        return lookFor(m_config, chosenFolder);
    }
    static VoiceCatalogue lookFor(const Config& config, const QString& chosenFolder);
    const VoiceCatalogue& catalogue() const { return m_catalogue; }
    // The voices of the synthesiser params would speak with (as catalogue() found them).
    QList<SpeechBackend::Voice> voices();
    SpeechBackend::Params params() const { return m_params; }
    QString chosenVoiceFolder() const { return m_chosenFolder; }
    // Keeps params (and the chosen voice folder) for every later Speak and writes them to
    // the settings file.
    void setParams(const SpeechBackend::Params& params);
    void setChosenVoiceFolder(const QString& folder);
    // Speaks text with params, without keeping them.
    bool speakWith(const QString& text, const SpeechBackend::Params& params);
    // The dialog's "試聴": speaks text with params and the voices of chosenFolder, and gives
    // the sample's mark for stopSample (0 when nothing was handed over).
    quint64 speakSample(const QString& text, const SpeechBackend::Params& params,
                        const QString& chosenFolder);
    // Ends the sample marked sample if it is what is speaking; anything spoken since is left.
    void stopSample(quint64 sample);
    // Why the last text failed, empty when it did not (or nothing failed yet).
    const QString& lastFailure() const { return m_lastFailure; }
    // Why the speech thread could not start, empty when it runs or has not been started.
    QString startFailure() const;

    static SpeechBackend::Params loadParams(const QString& settingsFile);
    static QString loadChosenVoiceFolder(const QString& settingsFile);

    // Called on this object's thread by the speech thread's queued calls.
    void deliverSound(quint64 generation, const std::vector<qint16>& pcm, int sampleRate);
    void deliverEnd(quint64 generation, bool ok, const QString& why);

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
    // Hands text over to be spoken with params, as catalogue resolves them.
    bool speak(const QString& text, const SpeechBackend::Params& params,
               const VoiceCatalogue& catalogue, const QString& english = QString());

    std::shared_ptr<SpeechService> m_service;
    std::shared_ptr<SpeechService::Delivery> m_delivery;
    Config m_config;
    SpeechBackend::Params m_params;
    QString m_chosenFolder;
    VoiceCatalogue m_catalogue; // with m_chosenFolder
    QString m_lastFailure;
    quint64 m_generation = 0;
    State m_state = State::Idle;
    bool m_started = false; // the current text's first piece has been played
};
