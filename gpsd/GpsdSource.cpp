#include "gpsd/GpsdSource.h"

#include "base/RuntimeLibrary.h"
#include "gpsd/GpsdLibrary.h"

#include <gps.h>

#include <QPointer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// What the worker thread and the source share. The thread keeps it alive for as long as
// it runs; the source lets go of it when it stops, so a thread still held up in a connect
// (to a host that does not answer) ends on its own later without keeping anything else.
struct GpsdSource::Worker
{
    QString host;
    int port = 0;
    quint64 generation = 0;
    std::atomic<bool> stopping{false};
    int wakeFd = -1;
    std::thread thread;
    std::future<void> finished;

    // The source to tell, cleared under the mutex when it stops: nothing is posted to it
    // afterwards, and a post under way is over before the source goes.
    std::mutex mutex;
    GpsdSource* target = nullptr;
    Status lastStatus = Status::Stopped;

    ~Worker()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void post(Status status, const QString& why)
    {
        const std::lock_guard lock(mutex);
        if (!target || status == lastStatus)
            return;
        lastStatus = status;
        const quint64 g = generation;
        QMetaObject::invokeMethod(
            target,
            [source = target, g, status, why] {
                if (source->m_generation == g)
                    Q_EMIT source->statusChanged(status, why);
            },
            Qt::QueuedConnection);
    }

    void post(const GeoPoint& place)
    {
        post(Status::Fix, QStringLiteral("GPS の位置を受けています"));
        const std::lock_guard lock(mutex);
        if (!target)
            return;
        const quint64 g = generation;
        QMetaObject::invokeMethod(
            target,
            [source = target, g, place] {
                if (source->m_generation == g)
                    Q_EMIT source->position(place);
            },
            Qt::QueuedConnection);
    }

    // Sleeps ms milliseconds or until told to stop. True when told to stop.
    bool sleep(int ms)
    {
        pollfd fd{wakeFd, POLLIN, 0};
        ::poll(&fd, 1, ms);
        return stopping.load();
    }

    QString where() const { return QStringLiteral("%1:%2").arg(host).arg(port); }

    void run();
    // Reads reports until the connection ends (false) or the source stops (true).
    bool stream(gps_data_t& data);
};

void GpsdSource::Worker::run()
{
    QString missing;
    if (!GpsdLibrary::library().load(&missing)) {
        post(Status::Unreachable, QStringLiteral("libgps がありません (%1)").arg(missing));
        return;
    }
    const QByteArray hostBytes = host.toLatin1();
    const QByteArray portBytes = QByteArray::number(port);
    int retryMs = FirstRetryMs;
    auto data = std::make_unique<gps_data_t>();
    while (!stopping) {
        post(Status::Connecting, QStringLiteral("gpsd (%1) に接続しています").arg(where()));
        *data = gps_data_t{};
        if (gps_open(hostBytes.constData(), portBytes.constData(), data.get()) != 0) {
            post(Status::Unreachable,
                 QStringLiteral("gpsd (%1) に接続できません: %2。%3 秒後にもう一度接続します")
                     .arg(where(), QString::fromLatin1(gps_errstr(errno)))
                     .arg(retryMs / 1000));
            if (sleep(retryMs))
                return;
            retryMs = std::min(retryMs * 2, LastRetryMs);
            continue;
        }
        post(Status::NoFix,
             QStringLiteral("gpsd (%1) に接続しました。位置を待っています").arg(where()));
        gps_stream(data.get(), WATCH_ENABLE | WATCH_JSON, nullptr);
        const bool stopped = stream(*data);
        gps_close(data.get());
        if (stopped)
            return;
        // A connection that worked starts the next round of tries from the beginning.
        retryMs = FirstRetryMs;
        post(Status::Unreachable,
             QStringLiteral("gpsd (%1) との接続が切れました。%2 秒後にもう一度接続します")
                 .arg(where())
                 .arg(retryMs / 1000));
        if (sleep(retryMs))
            return;
        retryMs = std::min(retryMs * 2, LastRetryMs);
    }
}

bool GpsdSource::Worker::stream(gps_data_t& data)
{
    while (!stopping) {
        pollfd fds[2] = {{data.gps_fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (fds[1].revents != 0 || stopping)
            return true;
        if (fds[0].revents == 0)
            continue;
        // libgps may have read more than one report into its buffer: every one is taken
        // before the next sleep.
        do {
            data.set = 0;
            if (gps_read(&data, nullptr, 0) < 0)
                return false;
            if ((data.set & MODE_SET) == 0)
                continue; // not a position report (the sky, the device, the version)
            if (data.fix.mode >= MODE_2D && std::isfinite(data.fix.latitude) &&
                std::isfinite(data.fix.longitude))
                post(GeoPoint{data.fix.latitude, data.fix.longitude});
            else
                post(Status::NoFix,
                     QStringLiteral("測位できていません (GPS の電波を待っています)"));
        } while (!stopping && gps_waiting(&data, 0));
    }
    return true;
}

GpsdSource::GpsdSource(QObject* parent)
    : PositionSource(parent)
{
}

GpsdSource::~GpsdSource()
{
    stop();
}

void GpsdSource::start(const QString& host, int port)
{
    stop();
    auto worker = std::make_shared<Worker>();
    worker->host = host;
    worker->port = port;
    worker->generation = ++m_generation;
    worker->target = this;
    worker->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::promise<void> done;
    worker->finished = done.get_future();
    worker->thread = std::thread([worker, done = std::move(done)]() mutable {
        worker->run();
        done.set_value();
    });
    m_worker = std::move(worker);
}

void GpsdSource::stop()
{
    if (!m_worker)
        return;
    const std::shared_ptr<Worker> worker = std::move(m_worker);
    ++m_generation; // whatever is still queued from it is dropped
    {
        const std::lock_guard lock(worker->mutex);
        worker->target = nullptr;
    }
    worker->stopping = true;
    const quint64 one = 1;
    if (worker->wakeFd >= 0)
        (void)::write(worker->wakeFd, &one, sizeof one);
    // A thread in poll() ends at once; one still inside a connect that hangs is left to
    // end by itself rather than holding up the user-interface thread.
    if (worker->finished.wait_for(std::chrono::milliseconds(200)) == std::future_status::ready)
        worker->thread.join();
    else
        worker->thread.detach();
}
