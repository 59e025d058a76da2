/*
 * Speaks text through eSpeak NG's global, synchronous interface and hands the samples to the
 * caller's sink as they are made. Creation claims the library, initialises it and registers one
 * callback; destruction undoes this. Each request first sets voice and parameters, then passes its
 * sink through the library's user data to the callback, which can end the synthesis early. The
 * Japanese path remembers its last settings, and the English path invalidates that memory because
 * both change the same library state.
 */
#include "speech/EspeakBackend.h"

#include "base/RuntimeLibrary.h"
#include "speech/SpeechLibraries.h"

#include <QFile>

#include <espeak-ng/speak_lib.h>

#include <atomic>

namespace {

// The library's state is global: this says whether a back end owns it.
std::atomic<bool> g_inUse{false};

// Milliseconds of sound per call of the sink: short, so the first sound comes early.
constexpr int ChunkMs = 60;

// Lives on the stack of speak() for one synthesis; the sink is borrowed, which works because
// synchronous mode delivers all samples before espeak_Synth returns.
struct Synthesis
{
    const SpeechBackend::Sink* sink;
    bool stopped = false;
};

// Returning 0 lets the library go on and 1 makes it stop. A call without samples, such as the
// closing one, passes over the sink and returns 0.
int onSamples(short* wav, int frames, espeak_EVENT* events)
{
    auto* synthesis = static_cast<Synthesis*>(events ? events->user_data : nullptr);
    if (!synthesis || synthesis->stopped)
        return 1;
    if (wav && frames > 0 && !(*synthesis->sink)(wav, frames)) {
        synthesis->stopped = true;
        return 1;
    }
    return 0;
}

} // namespace

std::unique_ptr<EspeakBackend> EspeakBackend::create(QString* error, const QString& dataFolder)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    QString why;
    if (!SpeechLibraries::espeak().load(&why))
        return fail(QStringLiteral("eSpeak NG のライブラリーを読み込めません: %1").arg(why));
    // Claims the library in one atomic step. From here on, each failing exit must release the
    // flag, or no later create() could succeed.
    if (g_inUse.exchange(true))
        return fail(QStringLiteral("eSpeak NG はほかで使われています"));
    const QByteArray path = QFile::encodeName(dataFolder);
    // The result is the sample rate in Hz, or negative on failure. Without DONT_EXIT the library
    // would end the whole process when its data is missing.
    const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, ChunkMs,
                          path.isEmpty() ? nullptr : path.constData(), espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        g_inUse = false;
        return fail(QStringLiteral("eSpeak NG を始められません（データが欠けています）"));
    }
    if (espeak_SetVoiceByName(Language) != EE_OK) {
        espeak_Terminate();
        g_inUse = false;
        return fail(QStringLiteral("eSpeak NG に日本語の声がありません"));
    }
    espeak_SetSynthCallback(onSamples);
    std::unique_ptr<EspeakBackend> backend(new EspeakBackend(rate));
    return backend;
}

EspeakBackend::EspeakBackend(int rate)
    : m_rate(rate)
{
}

EspeakBackend::~EspeakBackend()
{
    // Terminate comes before the flag is released, so that a new back end cannot initialise the
    // library while this one is still closing it.
    espeak_Terminate();
    g_inUse = false;
}

bool EspeakBackend::select(const Params& params)
{
    if (m_anySelected && params == m_selected)
        return true;
    // Only the Japanese voice and its variants ("ja+f2"): another language would read the
    // kana as foreign letters.
    const QString& voice = params.voice;
    const bool japanese =
        voice == QLatin1String(Language) || voice.startsWith(QLatin1String(Language) + u'+');
    if (!japanese || espeak_SetVoiceByName(voice.toLatin1().constData()) != EE_OK) {
        if (espeak_SetVoiceByName(Language) != EE_OK)
            return false;
    }
    espeak_SetParameter(espeakRATE, qBound(MinRate, params.rate, MaxRate), 0);
    espeak_SetParameter(espeakPITCH, qBound(MinPitch, params.pitch, MaxPitch), 0);
    espeak_SetParameter(espeakVOLUME, qBound(MinVolume, params.volume, MaxVolume), 0);
    // The requested parameters are kept, not the clamped or substituted ones, so repeating a
    // request with an unknown voice matches at once and skips the failed lookup.
    m_selected = params;
    m_anySelected = true;
    return true;
}

bool EspeakBackend::synthesize(const QString& kana, const Params& params, const Sink& sink,
                               QString* error)
{
    if (!select(params)) {
        if (error)
            *error = QStringLiteral("eSpeak NG の日本語の声を選べません");
        return false;
    }
    return speak(kana, sink, error);
}

bool EspeakBackend::synthesizeEnglish(const QString& text, const Params& params, const Sink& sink,
                                      QString* error)
{
    // The Japanese voice is chosen again by the next Japanese text.
    m_anySelected = false;
    if (espeak_SetVoiceByName(EnglishVoice) != EE_OK) {
        if (error)
            *error = QStringLiteral("eSpeak NG に英語の声がありません");
        return false;
    }
    espeak_SetParameter(espeakRATE, qBound(MinRate, params.rate, MaxRate), 0);
    espeak_SetParameter(espeakPITCH, qBound(MinPitch, params.pitch, MaxPitch), 0);
    espeak_SetParameter(espeakVOLUME, qBound(MinVolume, params.volume, MaxVolume), 0);
    return speak(text, sink, error);
}

bool EspeakBackend::speak(const QString& text, const Sink& sink, QString* error)
{
    if (text.isEmpty())
        return true;
    const QByteArray utf8 = text.toUtf8();
    Synthesis synthesis{&sink};
    // The size counts the terminating zero byte: "あ" is 3 bytes in UTF-8, so 4 are passed.
    const espeak_ERROR result =
        espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                     espeakCHARS_UTF8, nullptr, &synthesis);
    // A sink that refuses more samples has ended the speech on purpose, so this counts as success
    // whatever code the library returns.
    if (result == EE_OK || synthesis.stopped)
        return true;
    if (error)
        *error = QStringLiteral("eSpeak NG が失敗しました（%1）").arg(int(result));
    return false;
}
