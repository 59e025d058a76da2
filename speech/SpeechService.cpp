#include "speech/SpeechService.h"

#include "speech/EspeakBackend.h"
#include "speech/KanaReader.h"
#include "speech/VoiceEngine.h"

#include <QMetaObject>

#include <chrono>
#include <optional>
#include <utility>

namespace {

// The one service of the process. The synthesiser's state is global, and the library
// cannot be started again once it has been ended in a process (its second end never
// returns), so the service, once started, stays until the program ends; an engine that
// is released only lets go of its share.
std::mutex g_serviceMutex;
std::shared_ptr<SpeechService> g_service;
// Started early and not yet collected by acquire().
std::optional<std::pair<std::shared_ptr<SpeechService>, std::future<QString>>> g_starting;

} // namespace

SpeechService::Starting SpeechService::start(const QString& userReadings)
{
    std::shared_ptr<SpeechService> service(new SpeechService);
    // Shared with the thread: an early start returns before the thread has answered.
    auto started = std::make_shared<std::promise<QString>>();
    std::future<QString> outcome = started->get_future();
    service->m_thread = std::thread(
        [raw = service.get(), userReadings, started] { raw->run(userReadings, *started); });
    return {std::move(service), std::move(outcome)};
}

void SpeechService::startEarly(const QString& userReadings)
{
    std::lock_guard lock(g_serviceMutex);
    if (g_service || g_starting)
        return;
    Starting starting = start(userReadings);
    g_starting.emplace(std::move(starting.service), std::move(starting.outcome));
}

std::shared_ptr<SpeechService> SpeechService::acquire(const QString& userReadings, QString* error)
{
    std::lock_guard lock(g_serviceMutex);
    if (g_service)
        return g_service;
    Starting starting;
    if (g_starting) {
        starting = {std::move(g_starting->first), std::move(g_starting->second)};
        g_starting.reset();
    } else {
        starting = start(userReadings);
    }
    // Starting takes a few milliseconds (dictionary and voice data are mapped, not read).
    const QString why = starting.outcome.get();
    if (!why.isEmpty()) {
        starting.service->m_thread.join();
        if (error)
            *error = why;
        return nullptr;
    }
    g_service = starting.service;
    return g_service;
}

SpeechService::~SpeechService()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SpeechService::wake()
{
    // Taking the lock orders the caller's change (a cancelled generation) before the
    // wait's look at it.
    {
        std::lock_guard lock(m_mutex);
    }
    m_wake.notify_all();
}

void SpeechService::submit(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_queue, [&](const Job& queued) { return queued.delivery == job.delivery; });
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SpeechService::run(const QString& userReadings, std::promise<QString>& started)
{
    QString why;
    std::unique_ptr<KanaReader> reader = KanaReader::create(userReadings, &why);
    std::unique_ptr<EspeakBackend> backend = reader ? EspeakBackend::create(&why) : nullptr;
    if (!reader || !backend) {
        started.set_value(why.isEmpty() ? QStringLiteral("speech cannot be started") : why);
        return;
    }
    m_sampleRate = backend->sampleRate();
    m_voices = backend->voices();
    started.set_value(QString());

    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                break;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        work(job, *reader, *backend);
    }
    // The synthesiser and the reader end here, on their own thread.
}

void SpeechService::work(const Job& job, KanaReader& reader, SpeechBackend& backend)
{
    Delivery& delivery = *job.delivery;
    const auto wanted = [&] { return delivery.current.load() == job.generation; };
    // Hands call(engine) to the engine's thread, unless the engine is gone. The lock
    // keeps the engine from going away while the call is posted; once posted, a call to an
    // engine that is destroyed is dropped with it.
    const auto post = [&](auto call) {
        std::lock_guard lock(delivery.mutex);
        VoiceEngine* engine = delivery.engine;
        if (!engine)
            return false;
        QMetaObject::invokeMethod(
            engine, [engine, call = std::move(call)] { call(*engine); }, Qt::QueuedConnection);
        return true;
    };
    if (!wanted())
        return;
    reader.refreshUserTable();
    const QString kana = reader.read(job.text);
    const quint64 generation = job.generation;
    // The synthesiser is many times faster than speech. Sound is handed over no further
    // ahead of the clock than LeadMs, so that the UI thread takes it in small pieces as it
    // plays instead of a whole long announcement at once.
    const double rate = backend.sampleRate();
    double deliveredMs = 0;
    std::chrono::steady_clock::time_point first;
    const bool ok = backend.synthesize(kana, job.params, [&](const qint16* pcm, qsizetype n) {
        if (!wanted())
            return false;
        if (deliveredMs == 0) {
            first = std::chrono::steady_clock::now();
        } else {
            const double playedMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first)
                    .count();
            const double aheadMs = deliveredMs - playedMs;
            if (aheadMs > LeadMs) {
                std::unique_lock lock(m_mutex);
                m_wake.wait_for(lock, std::chrono::duration<double, std::milli>(aheadMs - LeadMs),
                                [&] { return m_stopping || !wanted(); });
            }
            if (m_stopping || !wanted())
                return false;
        }
        deliveredMs += 1000.0 * double(n) / rate;
        return post([generation, piece = std::vector<qint16>(pcm, pcm + n)](VoiceEngine& e) {
            e.deliverSound(generation, piece);
        });
    });
    post([generation, ok](VoiceEngine& e) { e.deliverEnd(generation, ok); });
}
