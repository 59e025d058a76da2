/*
 * Takes one text at a time, has a speech service turn it into sound and plays the blocks that come
 * back. speak() settles the synthesiser and voice from the catalogue and sends the request with
 * the current m_generation; a new text or a stop raises that number, and deliverSound and
 * deliverEnd drop whatever carries an older one. They also move m_state, which QueryStatus reads
 * together with the sound player. The settings are read at construction and written by the two
 * setters, while the service is not obtained before it is first needed.
 */
#include "speech/VoiceEngine.h"

#include "base/ModalSection.h"
#include "base/RegularFile.h"
#include "sound/mdlSndAPI.h"
#include "speech/VoiceAdjustDialog.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The voice settings are a small file of ours. QSettings reads it whole, before a write
// too, and would wait on a pipe for ever: anything there but a regular file of a sane size
// (or nothing yet) is neither read nor written.
constexpr qint64 MaxSettingsBytes = 64 * 1024;

bool settingsUsable(const QString& file)
{
    if (file.isEmpty())
        return false;
    // Asking for 0 bytes brings back the status and the size without reading the contents.
    const RegularFile::Read probe = RegularFile::read(file, 0);
    return probe.status == RegularFile::Status::Missing ||
           (probe.ok() && probe.fileSize <= MaxSettingsBytes);
}

// Renaming one of these keys makes the value a user saved under the old name fall back to its
// default.
const QString RateKey = QStringLiteral("Voice/Rate");
const QString PitchKey = QStringLiteral("Voice/Pitch");
const QString VolumeKey = QStringLiteral("Voice/Volume");
const QString NameKey = QStringLiteral("Voice/Name");
const QString EngineKey = QStringLiteral("Voice/Engine");
const QString FolderKey = QStringLiteral("Voice/Folder");

} // namespace

VoiceEngine::Config VoiceEngine::defaultConfig()
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    Config config;
    config.settingsFile = folder.filePath(QStringLiteral("voice.conf"));
    config.userReadings = folder.filePath(QStringLiteral("readings.tsv"));
    return config;
}

// error may be null and is written only on failure. One usable synthesiser is enough for an
// engine, whichever one the settings name.
std::unique_ptr<VoiceEngine> VoiceEngine::create(const Config& config, QString* error)
{
    std::unique_ptr<VoiceEngine> engine(new VoiceEngine(config));
    if (!engine->m_catalogue.anyUsable()) {
        if (error)
            *error = engine->m_catalogue.whyUnusable();
        return nullptr;
    }
    return engine;
}

// Members are initialised in the order the class declares them, whatever this list shows: m_config
// must be declared before the two that read its settings file, and m_chosenFolder before
// m_catalogue.
VoiceEngine::VoiceEngine(Config config)
    : m_delivery(std::make_shared<SpeechService::Delivery>())
    , m_config(std::move(config))
    , m_params(loadParams(m_config.settingsFile))
    , m_chosenFolder(loadChosenVoiceFolder(m_config.settingsFile))
    , m_catalogue(catalogue(m_chosenFolder))
{
    // Requests share the delivery, so it can outlive this object; the destructor clears the
    // pointer for that case.
    m_delivery->engine = this;
}

VoiceCatalogue VoiceEngine::lookFor(const Config& config, const QString& chosenFolder)
{
    QStringList folders = config.htsVoiceFolders;
    if (!chosenFolder.isEmpty())
        folders.prepend(chosenFolder);
    // Places is filled by position and six of its fields are QString, so two swapped arguments
    // would still compile. The user's own folder was put in front of the configured ones to be
    // searched first.
    return VoiceCatalogue::look({config.readerLibrary, config.dictionaryFolder,
                                 config.espeakLibrary, config.voiceFolder, config.openJTalkProgram,
                                 config.openJTalkDictionary, folders});
}

VoiceEngine::~VoiceEngine()
{
    StopSpeaking();
    // From here on the speech thread posts nothing more to this object; what it posted
    // already is dropped with it.
    std::lock_guard lock(m_delivery->mutex);
    m_delivery->engine = nullptr;
}

SpeechBackend::Params VoiceEngine::loadParams(const QString& settingsFile)
{
    SpeechBackend::Params p;
    if (!settingsUsable(settingsFile))
        return p;
    const QSettings settings(settingsFile, QSettings::IniFormat);
    // Text that is no number gives the default; a number out of range gives the nearer limit, so a
    // rate above MaxRate becomes MaxRate.
    const auto number = [&](const QString& key, int fallback, int low, int high) {
        bool ok = false;
        const int value = settings.value(key, fallback).toInt(&ok);
        return ok ? qBound(low, value, high) : fallback;
    };
    p.rate = number(RateKey, p.rate, SpeechBackend::MinRate, SpeechBackend::MaxRate);
    p.pitch = number(PitchKey, p.pitch, SpeechBackend::MinPitch, SpeechBackend::MaxPitch);
    p.volume = number(VolumeKey, p.volume, SpeechBackend::MinVolume, SpeechBackend::MaxVolume);
    // The two names are taken as they are; resolve() and voice() deal with unknown ones when a
    // text is spoken.
    p.voice = settings.value(NameKey).toString();
    p.engine = settings.value(EngineKey).toString();
    return p;
}

QString VoiceEngine::loadChosenVoiceFolder(const QString& settingsFile)
{
    if (!settingsUsable(settingsFile))
        return {};
    return QSettings(settingsFile, QSettings::IniFormat).value(FolderKey).toString();
}

// The values hold from the next text on, even when the file cannot be written. The text being
// spoken keeps those it was sent with.
void VoiceEngine::setParams(const SpeechBackend::Params& params)
{
    m_params = params;
    if (!settingsUsable(m_config.settingsFile))
        return;
    QSettings settings(m_config.settingsFile, QSettings::IniFormat);
    settings.setValue(RateKey, params.rate);
    settings.setValue(PitchKey, params.pitch);
    settings.setValue(VolumeKey, params.volume);
    settings.setValue(NameKey, params.voice);
    settings.setValue(EngineKey, params.engine);
}

void VoiceEngine::setChosenVoiceFolder(const QString& folder)
{
    // The disk is looked at again only for a different folder, but the setting is written either
    // way.
    if (folder != m_chosenFolder) {
        m_chosenFolder = folder;
        m_catalogue = catalogue(folder);
    }
    if (!settingsUsable(m_config.settingsFile))
        return;
    QSettings settings(m_config.settingsFile, QSettings::IniFormat);
    settings.setValue(FolderKey, folder);
}

SpeechService& VoiceEngine::service()
{
    // A service that failed to start is replaced at the next call, so one bad start does not
    // silence the engine for good. Don't keep the returned reference, since a later call may
    // replace the service.
    if (!m_service || m_service->startFailed()) {
        m_service = SpeechService::obtain(
            {m_config.userReadings, m_config.dictionaryFolder, m_config.voiceFolder});
    }
    return *m_service;
}

void VoiceEngine::Prepare()
{
    service();
}

QList<SpeechBackend::Voice> VoiceEngine::voices()
{
    const std::optional<Synthesiser> s = m_catalogue.resolve(m_params.engine);
    return s ? m_catalogue.engine(*s).voices : QList<SpeechBackend::Voice>();
}

bool VoiceEngine::Speak(const QString& text)
{
    return speak(text, m_params, m_catalogue);
}

bool VoiceEngine::SpeakWithEnglish(const QString& text, const QString& english)
{
    return speak(text, m_params, m_catalogue, english);
}

bool VoiceEngine::speakWith(const QString& text, const SpeechBackend::Params& params)
{
    return speak(text, params, m_catalogue);
}

quint64 VoiceEngine::speakSample(const QString& text, const SpeechBackend::Params& params,
                                 const QString& chosenFolder)
{
    // A folder not yet saved gets a catalogue for this one text; m_catalogue and m_chosenFolder
    // stay as they are.
    const bool handed = chosenFolder == m_chosenFolder
                            ? speak(text, params, m_catalogue)
                            : speak(text, params, catalogue(chosenFolder));
    // Idle here means the text was blank, so there is no sample to stop and 0 is returned. A
    // sample that found no voice still has its number, and stopping it clears the Failed state.
    return handed && m_state != State::Idle ? m_generation : 0;
}

// Empty after a good start and also while no service has been needed. waitStarted() is asked only
// once the start is known to have failed.
QString VoiceEngine::startFailure() const
{
    return m_service && m_service->startFailed() ? m_service->waitStarted() : QString();
}

// If the sample got number 7 and an announcement has since made it 8, stopSample(7) does nothing
// and the announcement goes on.
void VoiceEngine::stopSample(quint64 sample)
{
    if (sample != 0 && sample == m_generation)
        StopSpeaking();
}

// The result is true on every path; a failure shows in QueryStatus() and lastFailure(). A blank
// text just stops what is speaking. When no voice is found, Failed is set at once and soundEnded
// is not emitted.
bool VoiceEngine::speak(const QString& text, const SpeechBackend::Params& params,
                        const VoiceCatalogue& catalogue, const QString& english)
{
    StopSpeaking();
    if (text.trimmed().isEmpty())
        return true;
    // The synthesiser asked for, else the one that can speak, with its voice as it takes it.
    const std::optional<Synthesiser> synthesiser = catalogue.resolve(params.engine);
    const std::optional<SpeechBackend::Voice> voice =
        synthesiser ? catalogue.voice(*synthesiser, params.voice) : std::nullopt;
    if (!voice) {
        m_lastFailure = catalogue.whyUnusable();
        m_state = State::Failed;
        return true;
    }
    SpeechBackend::Params resolved = params;
    resolved.engine = Synthesisers::id(*synthesiser);
    // A voice that comes with a file is passed by its path, one without by its id.
    resolved.voice = voice->file.isEmpty() ? voice->id : voice->file;
    m_state = State::Preparing;
    service().submit(
        {m_generation,
         text,
         resolved,
         {m_config.openJTalkProgram, m_config.openJTalkDictionary, m_config.openJTalkTimeLimitMs},
         m_delivery,
         m_config.leadMs,
         english});
    return true;
}

void VoiceEngine::StopSpeaking()
{
    // A new generation: whatever the speech thread still makes for the old one is
    // dropped, there and here.
    ++m_generation;
    // The new number must be in the delivery before wake(), so that the woken thread finds its
    // work out of date.
    m_delivery->current = m_generation;
    if (m_service)
        m_service->wake();
    if (m_started || m_state != State::Idle)
        SndSpeechStop();
    m_started = false;
    m_state = State::Idle;
}

// While blocks are still coming the answer is Speaking, even if the player has run dry for a
// moment. Once they have all been delivered the player may still be busy, so SndSpeechPlaying()
// decides when it is over.
qint32 VoiceEngine::QueryStatus() const
{
    switch (m_state) {
    case State::Failed:
        return Failed;
    case State::Preparing:
        return Preparing;
    case State::Streaming:
        return Speaking;
    case State::Delivered:
    case State::Idle:
        break;
    }
    return m_started && SndSpeechPlaying() ? Speaking : Idle;
}

void VoiceEngine::deliverSound(quint64 generation, const std::vector<qint16>& pcm, int sampleRate)
{
    // An empty block is dropped as well, so the state stays Preparing until there is something to
    // hear.
    if (generation != m_generation || pcm.empty())
        return;
    if (!m_started)
        SndSpeechPlay(pcm.data(), qsizetype(pcm.size()), sampleRate);
    else
        SndSpeechAppend(pcm.data(), qsizetype(pcm.size()), sampleRate);
    // Set before soundStarted goes out, so a slot that asks QueryStatus() gets Speaking. The
    // signal comes last because a slot may stop this text or start another, and nothing here may
    // then overwrite the new state.
    m_state = State::Streaming;
    if (!m_started) {
        m_started = true;
        Q_EMIT soundStarted();
    }
}

void VoiceEngine::deliverEnd(quint64 generation, bool ok, const QString& why)
{
    // A text that was stopped or replaced ends without a soundEnded. For the current one the state
    // and the failure are set before the signal, so that its slots read the outcome; a success
    // clears the last failure.
    if (generation != m_generation)
        return;
    m_state = ok ? State::Delivered : State::Failed;
    m_lastFailure = ok ? QString() : why;
    Q_EMIT soundEnded(ok);
}

void VoiceEngine::AdjustDialog(QWidget* owner, const QString& title)
{
    VoiceAdjustDialog dialog(*this, owner);
    dialog.setWindowTitle(title);
    // The dialog runs its own event loop: remote calls wait for it to close rather than
    // run inside the click that opened it.
    const ModalSection section;
    // The dialog's finished signal has stopped its sample by the time exec() returns. The new
    // folder renews m_catalogue, so the next text can find a voice chosen from it; after キャンセル
    // neither setter runs.
    if (dialog.exec() == QDialog::Accepted) {
        setChosenVoiceFolder(dialog.chosenVoiceFolder());
        setParams(dialog.params());
    }
}
