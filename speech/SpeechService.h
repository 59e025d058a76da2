#pragma once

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

class VoiceEngine;

// The thread that reads and synthesises. It owns the reader and the synthesiser, which
// live and die on it (the synthesiser has global state and must stay on one thread), and
// works through the texts handed to it one at a time. The sound goes back to the UI
// thread piece by piece as queued calls, so the UI thread never waits for synthesis.
// One service per process, started by the first engine and kept until the program ends.
class SpeechService
{
public:
    // Where one engine's sound goes. The engine clears engine (under mutex) before it
    // goes away, and moves current on to cancel what it no longer wants.
    struct Delivery
    {
        std::mutex mutex;
        VoiceEngine* engine = nullptr;
        std::atomic<quint64> current{0};
    };

    struct Job
    {
        quint64 generation = 0;
        QString text;
        SpeechBackend::Params params;
        std::shared_ptr<Delivery> delivery;
    };

    // The running service, started on first use. userReadings: the user's reading table
    // (taken from the first caller). nullptr with a reason when the reader or the
    // synthesiser cannot be made (a later call tries again).
    static std::shared_ptr<SpeechService> acquire(const QString& userReadings, QString* error);
    // Starts the service's thread now without waiting for it, so that opening the
    // dictionary and the voice data overlaps with the rest of the program's start; the first
    // acquire() then only collects the outcome. Does nothing once a service runs or starts.
    static void startEarly(const QString& userReadings);
    ~SpeechService();
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;

    int sampleRate() const { return m_sampleRate; }
    QList<SpeechBackend::Voice> voices() const { return m_voices; }

    // How far ahead of its playing the sound of a text is handed to the UI thread.
    static constexpr double LeadMs = 1000;

    // Queues job; a job of the same delivery still waiting is dropped for it.
    void submit(Job job);
    // A delivery's generation has moved on: a synthesis waiting for its sound to play
    // looks again at once.
    void wake();

private:
    // A service whose thread has been started, and the outcome of its start (empty: it runs).
    struct Starting
    {
        std::shared_ptr<SpeechService> service;
        std::future<QString> outcome;
    };

    SpeechService() = default;
    static Starting start(const QString& userReadings);
    void run(const QString& userReadings, std::promise<QString>& started);
    void work(const Job& job, class KanaReader& reader, SpeechBackend& backend);

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    bool m_stopping = false;
    int m_sampleRate = 0;
    QList<SpeechBackend::Voice> m_voices;
};
