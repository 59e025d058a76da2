#include "sound/SoundPlayer.h"

#include "sound/AudioOutput.h"
#include "sound/MidiFile.h"
#include "sound/MidiSource.h"
#include "sound/MidiSynth.h"
#include "sound/PcmSource.h"
#include "sound/Resampler.h"
#include "sound/SoundFont.h"
#include "sound/WavDecoder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace {

// How long a waited play may last beyond the sound's own length before the wait gives
// up: a device that stalls must not hold the program for ever.
constexpr qint64 WaveMarginMs = 2000;
constexpr qint64 SequencerMarginMs = 12000;
// While something sounds, how often the player looks whether the device can rest.
constexpr int IdleCheckMs = 250;

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString findExecutableName()
{
    const QString path = QCoreApplication::instance()
                             ? QCoreApplication::applicationFilePath()
                             : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(path).completeBaseName();
}

std::vector<float> toFloat(const qint16* pcm, qsizetype frames)
{
    std::vector<float> samples(static_cast<size_t>(std::max<qsizetype>(frames, 0)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(pcm[i]) / 32768.0f;
    return samples;
}

} // namespace

SoundPlayer::SoundPlayer(Clock& clock, Waits& waits)
    : m_clock(clock)
    , m_waits(waits)
    , m_executable(findExecutableName())
{
}

SoundPlayer::~SoundPlayer()
{
    // The timer belongs to the application and calls back into this player.
    delete m_idleTimer.data();
    // The device goes first, so the callback never sees a half-destroyed mixer.
    m_output.reset();
    dropAll();
}

SoundPlayer::FileKind SoundPlayer::kindOf(const QString& file)
{
    const QString type = trimBlanks(file.right(3)).toUpper();
    if (type == QLatin1String("WAV"))
        return FileKind::Wave;
    if (type == QLatin1String("MID"))
        return FileKind::Sequencer;
    return FileKind::None;
}

int SoundPlayer::channelOfAlias(const QString& alias) const
{
    for (int i = 0; i < int(m_channelNames.size()); ++i) {
        if (alias.compare(m_executable + m_channelNames[size_t(i)], Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool SoundPlayer::ensureMixer()
{
    if (m_mixer)
        return true;
    if (m_offline || m_deviceFailed)
        return false;
    auto output = std::make_unique<AudioOutput>();
    if (!output->open()) {
        m_deviceFailed = true; // no sound at all on this machine; stay silent from now on
        return false;
    }
    m_mixer = std::make_unique<Mixer>(output->sampleRate());
    m_mixer->setTap(m_tap);
    output->setMixer(m_mixer.get());
    // Sounds are in use: have the soundfont ready before the first MIDI play needs it.
    SoundFont::preload();
    m_output = std::move(output);
    return true;
}

std::unique_ptr<SoundSource> SoundPlayer::openSource(FileKind kind, const QString& file,
                                                     int channel, qint64& durationMs)
{
    const int rate = m_mixer->sampleRate();
    if (kind == FileKind::Wave) {
        std::optional<PcmBuffer> pcm = WavDecoder::decode(file, rate);
        if (!pcm)
            return nullptr;
        durationMs = pcm->frames() * 1000 / rate;
        return std::make_unique<PcmSource>(std::move(pcm->samples), pcm->channels);
    }
    std::optional<MidiFile> midi = MidiFile::load(file);
    if (!midi)
        return nullptr;
    auto& synth = m_synths[size_t(channel)];
    if (!synth || synth->sampleRate() != rate)
        synth = MidiSynth::create(rate);
    if (!synth)
        return nullptr;
    durationMs = midi->durationUs() / 1000;
    return MidiSource::create(synth, *midi);
}

void SoundPlayer::play(const QString& file, const QString& channel, bool wait, int pauseMs)
{
    // An empty setting or a missing file leaves the channel exactly as it is.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    const int index = channelOfAlias(alias(channel));
    close(index);
    const FileKind kind = kindOf(file);
    if (kind == FileKind::None)
        return;

    qint64 durationMs = 0;
    bool started = false;
    if (index >= 0 && ensureMixer()) {
        std::unique_ptr<SoundSource> source = openSource(kind, file, index, durationMs);
        if (source) {
            // close() above emptied the channel: nothing comes back.
            std::unique_ptr<SoundSource> old = m_mixer->exchange(index, std::move(source));
            started = true;
            followActivity();
        }
    }
    if (!wait)
        return;
    if (started) {
        const qint64 margin = kind == FileKind::Wave ? WaveMarginMs : SequencerMarginMs;
        const int timeout = int(std::min<qint64>(durationMs + margin, INT_MAX));
        // The mixer is done when the last sample has gone to the device; the listener hears
        // it one device buffer later. A device whose clock runs fast (the dummy driver
        // rounds its period down) must not shorten the sound either.
        const qint64 latencyMs =
            m_output ? qint64(m_output->bufferFrames()) * 1000 / m_output->sampleRate() : 0;
        const qint64 endsAt = m_clock.monotonicMs() + durationMs + latencyMs;
        Mixer* mixer = m_mixer.get();
        m_waits.waitUntil(
            [this, mixer, index, endsAt] {
                return !mixer->isPlaying(index) && m_clock.monotonicMs() >= endsAt;
            },
            timeout, PollMs);
        followActivity();
    }
    // A negative pause would be an endless sleep; it means none.
    m_waits.wait(std::max(pauseMs, 0));
}

void SoundPlayer::close(int channel)
{
    if (!m_mixer || channel < 0 || channel >= Mixer::ChannelCount)
        return;
    // The old source is destroyed here, outside the mixer's lock.
    std::unique_ptr<SoundSource> old = m_mixer->exchange(channel, nullptr);
    old.reset();
    followActivity();
}

void SoundPlayer::closeAll()
{
    for (int i = 0; i < int(m_channelNames.size()); ++i)
        close(i);
}

void SoundPlayer::speechPlay(const qint16* pcm, qsizetype frames, int sampleRate)
{
    speechStop();
    if (!pcm || frames <= 0 || sampleRate < 1000 || !ensureMixer())
        return;
    m_speechRate = sampleRate;
    m_speechResampler = std::make_unique<Resampler>(sampleRate, m_mixer->sampleRate(), 1);
    std::vector<float> samples;
    const std::vector<float> input = toFloat(pcm, frames);
    m_speechResampler->push(input.data(), frames, samples);
    // speechStop() above emptied the channel: nothing comes back.
    std::unique_ptr<SoundSource> old =
        m_mixer->exchange(SpeechChannel, std::make_unique<PcmSource>(std::move(samples), 1));
    followActivity();
}

void SoundPlayer::speechAppend(const qint16* pcm, qsizetype frames, int sampleRate)
{
    if (!pcm || frames <= 0)
        return;
    bool appended = false;
    if (m_mixer && m_speechResampler && sampleRate >= 1000) {
        std::vector<float> samples;
        if (sampleRate != m_speechRate) {
            // Another voice goes on where the last one stops (an English name after a
            // Japanese announcement): the last one's stream ends here, the new one's begins.
            m_speechResampler->finish(samples);
            m_speechResampler = std::make_unique<Resampler>(sampleRate, m_mixer->sampleRate(), 1);
            m_speechRate = sampleRate;
        }
        const std::vector<float> input = toFloat(pcm, frames);
        m_speechResampler->push(input.data(), frames, samples);
        appended = m_mixer->append(SpeechChannel, samples);
    }
    if (appended)
        followActivity();
    else
        speechPlay(pcm, frames, sampleRate);
}

void SoundPlayer::speechStop()
{
    m_speechResampler.reset();
    m_speechRate = 0;
    if (m_mixer) {
        std::unique_ptr<SoundSource> old = m_mixer->exchange(SpeechChannel, nullptr);
        old.reset();
        followActivity();
    }
}

bool SoundPlayer::speechPlaying() const
{
    return m_mixer && m_mixer->isPlaying(SpeechChannel);
}

void SoundPlayer::dropAll()
{
    if (m_mixer) {
        for (int i = 0; i < Mixer::ChannelCount; ++i) {
            std::unique_ptr<SoundSource> old = m_mixer->exchange(i, nullptr);
            old.reset(); // outside the mixer's lock
        }
    }
    m_speechResampler.reset();
    m_speechRate = 0;
}

void SoundPlayer::useOfflineOutput(int sampleRate)
{
    m_output.reset();
    dropAll();
    m_synths = {};
    m_offline = true;
    m_deviceFailed = false;
    m_mixer = std::make_unique<Mixer>(sampleRate);
    m_mixer->setTap(m_tap);
}

void SoundPlayer::setTap(MixerTap* tap)
{
    m_tap = tap;
    if (m_mixer)
        m_mixer->setTap(tap);
}

void SoundPlayer::useDeviceOutput()
{
    m_output.reset();
    dropAll();
    m_synths = {};
    m_mixer.reset();
    m_offline = false;
    m_deviceFailed = false;
}

bool SoundPlayer::deviceRunning() const
{
    return m_output && m_output->isOpen() && !m_output->isPaused();
}

void SoundPlayer::followActivity()
{
    if (!m_output)
        return;
    if (m_mixer->anyPlaying()) {
        m_idleSinceMs = -1;
        if (!m_output->resume()) {
            dropAll(); // the device is gone; nothing can sound
            return;
        }
    } else {
        m_output->pause();
        for (auto& source : m_mixer->takeFinished())
            source.reset();
        if (!m_output->isOpen())
            return;
    }
    // A timer on the UI thread pauses the device once every channel has ended, and lets
    // it rest after a while without sound.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    if (!m_idleTimer) {
        m_idleTimer = new QTimer(app);
        m_idleTimer->setInterval(IdleCheckMs);
        QObject::connect(m_idleTimer, &QTimer::timeout, app, [this] { checkIdle(); });
    }
    if (!m_idleTimer->isActive())
        m_idleTimer->start();
}

void SoundPlayer::checkIdle()
{
    if (m_mixer && m_mixer->anyPlaying()) {
        m_idleSinceMs = -1;
        return;
    }
    if (m_mixer) {
        for (auto& source : m_mixer->takeFinished())
            source.reset();
    }
    if (m_output)
        m_output->pause();
    const qint64 now = m_clock.monotonicMs();
    if (m_idleSinceMs < 0)
        m_idleSinceMs = now;
    if (now - m_idleSinceMs < DeviceRestMs)
        return;
    // Long enough without sound: close the device so that not even SDL's thread wakes.
    if (m_output)
        m_output->rest();
    if (m_idleTimer)
        m_idleTimer->stop();
}
