#include "speech/SpeechService.h"

#include "speech/EspeakBackend.h"
#include "speech/KanaReader.h"
#include "speech/VoiceEngine.h"

#include <QMetaObject>

#include <chrono>
#include <utility>

namespace {

// The one service of the process. The synthesiser's state is global, and the library
// cannot be started again once it has been ended in a process (its second end never
// returns), so the service, once started, stays until the program ends; an engine that
// is released only lets go of its share.
std::mutex g_serviceMutex;
std::shared_ptr<SpeechService> g_service;

// Hands call(engine) to the engine's thread, unless the engine is gone. The lock keeps the
// engine from going away while the call is posted; once posted, a call to an engine that
// is destroyed is dropped with it.
template <typename Call>
bool post(SpeechService::Delivery& delivery, Call call)
{
    std::lock_guard lock(delivery.mutex);
    VoiceEngine* engine = delivery.engine;
    if (!engine)
        return false;
    QMetaObject::invokeMethod(
        engine, [engine, call = std::move(call)] { call(*engine); }, Qt::QueuedConnection);
    return true;
}

} // namespace

std::shared_ptr<SpeechService> SpeechService::start(const Data& data)
{
    std::shared_ptr<SpeechService> service(new SpeechService);
    // Shared with the thread, which answers after start() has returned.
    auto started = std::make_shared<std::promise<QString>>();
    service->m_outcome = started->get_future().share();
    service->m_thread =
        std::thread([raw = service.get(), data, started] { raw->run(data, *started); });
    return service;
}

std::shared_ptr<SpeechService> SpeechService::obtain(const Data& data)
{
    std::lock_guard lock(g_serviceMutex);
    if (!g_service || g_service->startFailed())
        g_service = start(data);
    return g_service;
}

bool SpeechService::anyStarted()
{
    std::lock_guard lock(g_serviceMutex);
    return g_service != nullptr;
}

QString SpeechService::waitStarted() const
{
    return m_outcome.get();
}

bool SpeechService::startFailed() const
{
    return m_outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
           !m_outcome.get().isEmpty();
}

void SpeechService::fail(const Job& job)
{
    post(*job.delivery,
         [generation = job.generation](VoiceEngine& e) { e.deliverEnd(generation, false); });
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
    bool failed = false;
    {
        std::lock_guard lock(m_mutex);
        failed = m_failed;
        if (!failed) {
            std::erase_if(m_queue,
                          [&](const Job& queued) { return queued.delivery == job.delivery; });
            m_queue.push_back(std::move(job));
        }
    }
    if (failed)
        fail(job);
    else
        m_wake.notify_one();
}

void SpeechService::run(const Data& data, std::promise<QString>& started)
{
    QString why;
    std::unique_ptr<KanaReader> reader =
        KanaReader::create(data.userReadings, &why, data.dictionaryFolder);
    std::unique_ptr<EspeakBackend> backend =
        reader ? EspeakBackend::create(&why, data.voiceFolder) : nullptr;
    if (!reader || !backend) {
        // What waited for the start ends as a failed synthesis, and so does what comes later.
        std::deque<Job> waiting;
        {
            std::lock_guard lock(m_mutex);
            m_failed = true;
            waiting.swap(m_queue);
        }
        // The outcome first: an engine told of the failure that starts again finds it.
        started.set_value(why.isEmpty() ? QStringLiteral("speech cannot be started") : why);
        for (const Job& job : waiting)
            fail(job);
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
        return post(delivery, [generation, piece = std::vector<qint16>(pcm, pcm + n)](
                                  VoiceEngine& e) { e.deliverSound(generation, piece); });
    });
    post(delivery, [generation, ok](VoiceEngine& e) { e.deliverEnd(generation, ok); });
}
