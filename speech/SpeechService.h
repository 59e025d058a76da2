#pragma once

#include "speech/OpenJTalkBackend.h"
#include "speech/SpeechBackend.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class EspeakBackend;
class VoiceEngine;

// The thread that reads and synthesises. It owns the reader and the synthesisers, which
// live and die on it (eSpeak NG has global state and must stay on one thread; Open JTalk's
// children are started, watched and ended by it), and works through the texts handed to it
// one at a time. The sound goes back to the UI
// thread piece by piece as queued calls, so the UI thread never waits for synthesis, nor
// for the start: the thread opens the reader's library and dictionary first, and texts
// handed to it meanwhile wait for them; a synthesiser is started by the first text that
// asks for it. One service per process, started by the
// first text to speak and kept until the program ends.
class SpeechService
{
public:
    // What the service's thread opens.
    struct Data
    {
        QString userReadings;     // the user's reading table
        QString dictionaryFolder; // the morphological dictionary
        QString voiceFolder;      // eSpeak NG's data
    };

    // How far ahead of its playing the sound of a text is handed to the UI thread.
    static constexpr double LeadMs = 1000;

    // Where one engine's sound goes. The engine clears engine (under mutex) before it
    // goes away, and moves current on to cancel what it no longer wants.
    struct Delivery
    {
        std::mutex mutex;
        VoiceEngine* engine = nullptr;
        std::atomic<quint64> current{0};
        std::atomic<int> piecesWaiting{0}; // handed to the UI thread, not yet taken
    };

    // Pieces of sound handed over and not yet taken by the UI thread: a synthesiser that
    // makes a whole clause at once would otherwise hand over a second of sound in one go,
    // which the UI thread would take in one turn of its event loop.
    static constexpr int MaxPiecesWaiting = 2;

    // params.engine names the synthesiser (VoiceEngine has chosen one that can speak) and
    // params.voice its voice as that synthesiser takes it (Open JTalk: the voice file);
    // openJTalk says how Open JTalk is run (each engine's own).
    struct Job
    {
        quint64 generation = 0;
        QString text;
        SpeechBackend::Params params;
        OpenJTalkBackend::Setup openJTalk;
        std::shared_ptr<Delivery> delivery;
        double leadMs = LeadMs; // see LeadMs
        // Spoken after text in the same speech, as written, by eSpeak NG's English voice;
        // empty for none.
        QString english;
    };

    // The process's service, running or still starting; a new one is started when none has
    // been yet or when the last one could not start (data taken from the caller that starts
    // it). Returns at once.
    static std::shared_ptr<SpeechService> obtain(const Data& data);
    // True when a service of this process has been started (whatever its outcome).
    static bool anyStarted();
    ~SpeechService();
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;

    // Waits for the start to be over: the empty text when the service runs, else why it
    // could not start.
    QString waitStarted() const;
    // True once the start is over and failed (does not wait).
    bool startFailed() const;

    // Queues job; a job of the same delivery still waiting is dropped for it. After a failed
    // start the job ends at once, as a failed synthesis does.
    void submit(Job job);
    // A delivery's generation has moved on: a synthesis waiting for its sound to play
    // looks again at once.
    void wake();

private:
    SpeechService() = default;
    static std::shared_ptr<SpeechService> start(const Data& data);
    void run(const Data& data, std::promise<QString>& started);
    void work(const Job& job, class KanaReader& reader, SpeechBackend& backend, const Data& data);
    // The synthesiser job asks for, started now if it is not yet; nullptr, with the reason,
    // when it cannot be.
    SpeechBackend* backendFor(const Job& job, const Data& data, QString* error);
    EspeakBackend* espeak(const Data& data, QString* error);
    // Posts job's end, failed for why, to its engine.
    static void fail(const Job& job, const QString& why);

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::atomic<bool> m_stopping{false};
    bool m_failed = false; // the start failed: nothing is queued any more
    std::shared_future<QString> m_outcome;
    // The synthesisers, made on the thread by the first text for each. eSpeak NG cannot be
    // started again in a process once it failed, so that failure is kept.
    std::unique_ptr<EspeakBackend> m_espeak;
    QString m_espeakFailure;
    std::unique_ptr<OpenJTalkBackend> m_openJTalk;
    OpenJTalkBackend::Setup m_openJTalkSetup; // what m_openJTalk was made with
};
