/*
 * Passes texts to the speech thread and feeds the returned sound to the player's speech channel.
 * Each request carries the generation current at its submission, and StopSpeaking raises that
 * number, so pieces of an abandoned text no longer match and are ignored. The Delivery object is
 * shared with the speech side and holds the way back to this engine until the destructor clears
 * it. m_state and m_started together give the status that callers poll.
 */
#include "speech/VoiceEngine.h"

#include "sound/mdlSndAPI.h"
#include "speech/VoiceAdjustDialog.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString RateKey = QStringLiteral("Voice/Rate");
const QString PitchKey = QStringLiteral("Voice/Pitch");
const QString VolumeKey = QStringLiteral("Voice/Volume");
const QString NameKey = QStringLiteral("Voice/Name");

} // namespace

VoiceEngine::Config VoiceEngine::defaultConfig()
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    // The two folders are not given here and take the default initialisers of Config.
    return {folder.filePath(QStringLiteral("voice.conf")),
            folder.filePath(QStringLiteral("readings.tsv"))};
}

std::unique_ptr<VoiceEngine> VoiceEngine::create(const Config& config, QString* error)
{
    const QString missing = VoiceData::missing(config.dictionaryFolder, config.voiceFolder);
    if (!missing.isEmpty()) {
        if (error)
            *error = missing;
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<VoiceEngine>(new VoiceEngine(config));
}

// The parameters are read through m_config, not config, which has been moved from by then; this
// relies on m_config being declared before m_params.
VoiceEngine::VoiceEngine(Config config)
    : m_delivery(std::make_shared<SpeechService::Delivery>())
    , m_config(std::move(config))
    , m_params(loadParams(m_config.settingsFile))
{
    m_delivery->engine = this;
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
    if (settingsFile.isEmpty())
        return p;
    const QSettings settings(settingsFile, QSettings::IniFormat);
    const auto number = [&](const QString& key, int fallback, int low, int high) {
        bool ok = false;
        const int value = settings.value(key, fallback).toInt(&ok);
        // Text that is no integer gives the default, while an integer out of range gives the
        // nearest bound.
        return ok ? qBound(low, value, high) : fallback;
    };
    p.rate = number(RateKey, p.rate, SpeechBackend::MinRate, SpeechBackend::MaxRate);
    p.pitch = number(PitchKey, p.pitch, SpeechBackend::MinPitch, SpeechBackend::MaxPitch);
    p.volume = number(VolumeKey, p.volume, SpeechBackend::MinVolume, SpeechBackend::MaxVolume);
    p.voice = settings.value(NameKey).toString();
    return p;
}

void VoiceEngine::setParams(const SpeechBackend::Params& params)
{
    m_params = params;
    // Without a settings file the values last only as long as this object.
    if (m_config.settingsFile.isEmpty())
        return;
    QSettings settings(m_config.settingsFile, QSettings::IniFormat);
    settings.setValue(RateKey, params.rate);
    settings.setValue(PitchKey, params.pitch);
    settings.setValue(VolumeKey, params.volume);
    settings.setValue(NameKey, params.voice);
}

SpeechService& VoiceEngine::service()
{
    // A service whose start failed is replaced on the next use, so a later attempt can still
    // succeed.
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
    service().waitStarted();
    // m_service is read directly: after a failed start, a second service() call would request
    // another one that nobody has waited for.
    return m_service->voices();
}

bool VoiceEngine::Speak(const QString& text)
{
    return speakWith(text, m_params);
}

// Stopping first also supplies the new number: at generation 4 the stop makes it 5, the request
// carries 5, and a late piece marked 4 is dropped. Blank text counts as success with nothing
// submitted and no signal sent. A true result means accepted only; a later failure shows in
// QueryStatus and soundEnded.
bool VoiceEngine::speakWith(const QString& text, const SpeechBackend::Params& params)
{
    StopSpeaking();
    if (text.trimmed().isEmpty())
        return true;
    m_state = State::Preparing;
    service().submit({m_generation, text, params, m_delivery});
    return true;
}

void VoiceEngine::StopSpeaking()
{
    // A new generation: whatever the speech thread still makes for the old one is
    // dropped, there and here.
    ++m_generation;
    // The new number is published before the wake, so the woken thread can see that its work is
    // outdated.
    m_delivery->current = m_generation;
    if (m_service)
        m_service->wake();
    if (m_started || m_state != State::Idle)
        SndSpeechStop();
    m_started = false;
    m_state = State::Idle;
}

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
    // Delivered means handed over, not heard: the channel may still be playing the last pieces, so
    // the player decides. During Streaming the answer is Speaking even if the channel runs dry
    // between pieces.
    return m_started && SndSpeechPlaying() ? Speaking : Idle;
}

void VoiceEngine::deliverSound(quint64 generation, const std::vector<qint16>& pcm)
{
    // An empty piece must not count as the first one, or soundStarted would be sent without sound.
    if (generation != m_generation || pcm.empty())
        return;
    if (!m_started)
        SndSpeechPlay(pcm.data(), qsizetype(pcm.size()), m_service->sampleRate());
    else
        SndSpeechAppend(pcm.data(), qsizetype(pcm.size()), m_service->sampleRate());
    // State and flag are set before the signal, so a slot that asks for the status or stops the
    // speech finds them up to date.
    m_state = State::Streaming;
    if (!m_started) {
        m_started = true;
        Q_EMIT soundStarted();
    }
}

void VoiceEngine::deliverEnd(quint64 generation, bool ok)
{
    if (generation != m_generation)
        return;
    // Failed stays until the next StopSpeaking, which Speak also calls.
    m_state = ok ? State::Delivered : State::Failed;
    Q_EMIT soundEnded(ok);
}

void VoiceEngine::AdjustDialog(QWidget* owner, const QString& title)
{
    VoiceAdjustDialog dialog(*this, owner);
    dialog.setWindowTitle(title);
    // exec() runs its own event loop, so sample sound still arrives while the dialog is open.
    if (dialog.exec() == QDialog::Accepted)
        setParams(dialog.params());
}
