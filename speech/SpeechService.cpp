#include "speech/SpeechService.h"

#include "speech/EspeakBackend.h"
#include "speech/KanaReader.h"
#include "speech/OpenJTalkBackend.h"
#include "speech/SpeechInput.h"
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

void SpeechService::fail(const Job& job, const QString& why)
{
    post(*job.delivery, [generation = job.generation, why](VoiceEngine& e) {
        e.deliverEnd(generation, false, why);
    });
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
        fail(job, m_outcome.get());
    else
        m_wake.notify_one();
}

void SpeechService::run(const Data& data, std::promise<QString>& started)
{
    QString why;
    std::unique_ptr<KanaReader> reader =
        KanaReader::create(data.userReadings, &why, data.dictionaryFolder);
    if (!reader) {
        // What waited for the start ends as a failed synthesis, and so does what comes later.
        std::deque<Job> waiting;
        {
            std::lock_guard lock(m_mutex);
            m_failed = true;
            waiting.swap(m_queue);
        }
        // The outcome first: an engine told of the failure that starts again finds it.
        why = QStringLiteral("読みの辞書を開けません: %1").arg(why);
        started.set_value(why);
        for (const Job& job : waiting)
            fail(job, why);
        return;
    }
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
        QString failure;
        if (SpeechBackend* backend = backendFor(job, data, &failure))
            work(job, *reader, *backend, data);
        else
            fail(job, failure);
    }
    // The synthesisers and the reader end here, on their own thread.
    m_openJTalk.reset();
    m_espeak.reset();
}

SpeechBackend* SpeechService::backendFor(const Job& job, const Data& data, QString* error)
{
    if (Synthesisers::fromId(job.params.engine) == Synthesiser::OpenJTalk) {
        // Cheap to make, and made again after a failure (the program may be back) or for
        // an engine that runs it otherwise.
        if (!m_openJTalk || !(m_openJTalkSetup == job.openJTalk)) {
            m_openJTalk = OpenJTalkBackend::create(job.openJTalk, error);
            m_openJTalkSetup = job.openJTalk;
        }
        return m_openJTalk.get();
    }
    return espeak(data, error);
}

EspeakBackend* SpeechService::espeak(const Data& data, QString* error)
{
    if (!m_espeak && m_espeakFailure.isEmpty()) {
        m_espeak = EspeakBackend::create(&m_espeakFailure, data.voiceFolder);
        if (m_espeak)
            m_espeakFailure.clear();
    }
    if (!m_espeak)
        *error = m_espeakFailure;
    return m_espeak.get();
}

void SpeechService::work(const Job& job, KanaReader& reader, SpeechBackend& backend,
                         const Data& data)
{
    Delivery& delivery = *job.delivery;
    const auto wanted = [&] { return delivery.current.load() == job.generation; };
    if (!wanted())
        return;
    reader.refreshUserTable();
    const Synthesiser synthesiser =
        Synthesisers::fromId(job.params.engine).value_or(Synthesiser::Espeak);
    const QString input = SpeechInput::forSynthesiser(reader, job.text, synthesiser);
    const quint64 generation = job.generation;
    // The synthesiser is many times faster than speech. Sound is handed over no further
    // ahead of the clock than the job's lead (LeadMs), so that the UI thread takes it in small
    // pieces as it plays instead of a whole long announcement at once.
    int rate = backend.sampleRate(job.params);
    double deliveredMs = 0;
    std::chrono::steady_clock::time_point first;
    const auto sink = [&](const qint16* pcm, qsizetype n) {
        if (m_stopping || !wanted())
            return false;
        if (n == 0)
            return true; // asked while the synthesiser works: still wanted
        if (deliveredMs == 0) {
            first = std::chrono::steady_clock::now();
        } else {
            const double playedMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first)
                    .count();
            const double aheadMs = deliveredMs - playedMs;
            if (aheadMs > job.leadMs) {
                std::unique_lock lock(m_mutex);
                m_wake.wait_for(lock,
                                std::chrono::duration<double, std::milli>(aheadMs - job.leadMs),
                                [&] { return m_stopping || !wanted(); });
            }
            if (m_stopping || !wanted())
                return false;
        }
        // One piece at a time to the UI thread, so that it takes them between its other
        // events instead of many in one turn.
        if (delivery.piecesWaiting >= MaxPiecesWaiting) {
            std::unique_lock lock(m_mutex);
            while (!m_stopping && wanted() && delivery.piecesWaiting >= MaxPiecesWaiting)
                m_wake.wait_for(lock, std::chrono::milliseconds(50));
            if (m_stopping || !wanted())
                return false;
        }
        deliveredMs += 1000.0 * double(n) / rate;
        ++delivery.piecesWaiting;
        return post(delivery, [this, generation, rate, shared = job.delivery,
                               piece = std::vector<qint16>(pcm, pcm + n)](VoiceEngine& e) {
            e.deliverSound(generation, piece, rate);
            --shared->piecesWaiting;
            wake();
        });
    };
    QString why;
    const bool ok = rate > 0 && backend.synthesize(input, job.params, sink, &why);
    if (rate <= 0)
        why = QStringLiteral("声 %1 を読めません").arg(job.params.voice);
    // The English follows in the same speech, so that a stop ends both; when it cannot be
    // spoken, the Japanese stands as it was.
    if (ok && !job.english.isEmpty() && !m_stopping && wanted()) {
        QString unused;
        if (EspeakBackend* english = espeak(data, &unused)) {
            rate = english->sampleRate(job.params);
            english->synthesizeEnglish(job.english, job.params, sink, &unused);
        }
    }
    post(delivery, [generation, ok, why](VoiceEngine& e) { e.deliverEnd(generation, ok, why); });
}
