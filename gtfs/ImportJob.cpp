/*
 * Runs the reading of a feed on a thread of its own and hands the result to the owner's thread.
 * start() ends any earlier run, gives the new one a generation number and a cancel flag, and posts
 * its Run back through the event loop, where failed, ready or listed is emitted. list() reads
 * without writing, import() also stages files, and commit() puts those in place after ready. Both
 * the flag and the number are needed: the flag ends the work early, and the number discards a
 * result that was already posted.
 */
#include "gtfs/ImportJob.h"

#include <QDate>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

// What one run works with and hands back; it lives on the job's thread until delivered.
struct ImportJob::Run
{
    // Compared with the job's number on delivery; a difference means that the job was cancelled or
    // started again.
    quint64 generation = 0;
    // Shared with the job, so the flag outlives the feed, which is given a bare pointer to it.
    std::shared_ptr<std::atomic_bool> cancel;
    GtfsImport::Outcome outcome;
    std::vector<GtfsImport::Item> made;
    std::unique_ptr<ImportFiles> files;
    QString error;
};

ImportJob::ImportJob(QObject* parent)
    : QObject(parent)
{
}

ImportJob::~ImportJob()
{
    stop();
}

// Blocks until the thread has ended, then drops the staged files. Resetting them leaves the
// targets as they were.
void ImportJob::stop()
{
    if (m_cancel)
        m_cancel->store(true);
    // The reading sees the flag at its next chunk of a table.
    if (m_thread.joinable())
        m_thread.join();
    m_files.reset();
}

void ImportJob::cancel()
{
    ++m_generation; // whatever the run still delivers is dropped
    stop();
}

void ImportJob::start(std::function<void(Run&)> work)
{
    // Must come first: assigning to a std::thread that is still joinable ends the program, and
    // cancel() joins it.
    cancel();
    m_outcome = {};
    m_made.clear();
    // A new flag for each run; the old one stays set for whoever still holds it, such as a
    // progress function.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    m_done = false;
    const quint64 generation = m_generation;
    QPointer<ImportJob> self(this);
    m_thread = std::thread([this, self, generation, cancel = m_cancel, work = std::move(work)] {
        auto run = std::make_shared<Run>();
        run->generation = generation;
        run->cancel = cancel;
        work(*run);
        m_done = true;
        // Handed to the owner's thread; dropped there when the job has moved on. The job
        // joins this thread before it goes, so self is only looked at over there.
        QMetaObject::invokeMethod(
            this,
            [self, run] {
                if (!self || run->generation != self->m_generation)
                    return;
                // Stored before the signals, so a slot can read the outcome even when the run
                // failed.
                self->m_outcome = std::move(run->outcome);
                self->m_made = std::move(run->made);
                if (!run->error.isEmpty()) {
                    Q_EMIT self->failed(run->error);
                } else if (run->files) {
                    // Taken over before ready() is emitted, so that a slot may call commit() at
                    // once. A run without files and without an error was a listing.
                    self->m_files = std::move(run->files);
                    Q_EMIT self->ready();
                } else {
                    Q_EMIT self->listed();
                }
            },
            Qt::QueuedConnection);
    });
}

namespace {

// Progress from the reading thread, at most a hundred times in all.
std::function<void(double)> progressTo(ImportJob* job,
                                       const std::shared_ptr<std::atomic_bool>& cancel)
{
    // Held by pointer because std::function may copy the lambda, and the copies must share one
    // count. Starting at -1 lets 0 percent through.
    auto last = std::make_shared<int>(-1);
    QPointer<ImportJob> self(job);
    return [job, self, last, cancel](double fraction) {
        // Whole percents thin out the events: 0.251 and 0.257 both give 25, and the second posts
        // nothing.
        const int percent = int(fraction * 100);
        if (percent == *last || cancel->load())
            return;
        *last = percent;
        QMetaObject::invokeMethod(
            job,
            [self, fraction] {
                if (self)
                    Q_EMIT self->progress(fraction);
            },
            Qt::QueuedConnection);
    };
}

} // namespace

void ImportJob::list(const QString& feedPath, const std::optional<QString>& zipFolder)
{
    start([this, feedPath, zipFolder](Run& run) {
        QString error;
        const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(feedPath, &error, zipFolder);
        if (!feed) {
            run.error = error;
            return;
        }
        feed->setCancel(run.cancel.get());
        GtfsImport::Request request;
        request.progress = progressTo(this, run.cancel);
        // No callback is passed, so conversions are not staged. run.files stays null, which makes
        // the delivery emit listed().
        run.outcome = GtfsImport::run(*feed, request);
        run.error = run.outcome.error;
    });
}

void ImportJob::import(const Import& import)
{
    // The request is copied into the lambda, as the caller's object may be gone while the thread
    // still works.
    start([this, import](Run& run) {
        QString error;
        const std::unique_ptr<GtfsFeed> feed =
            GtfsFeed::open(import.feed, &error, import.zipFolder);
        if (!feed) {
            run.error = error;
            return;
        }
        feed->setCancel(run.cancel.get());
        auto files = std::make_unique<ImportFiles>(import.fareFolder, import.broadcastFolder);
        GtfsImport::Request request;
        request.only = import.chosen;
        request.progress = progressTo(this, run.cancel);
        QString writeError;
        run.outcome = GtfsImport::run(
            *feed, request,
            [&](const GtfsImport::Item& item, const GtfsRoute::Conversion& conversion) {
                // After the first failure add() is not called again, although the reading goes on
                // to its end. run.made therefore holds just the items staged without error.
                if (writeError.isEmpty() && files->add(item, conversion, &writeError))
                    run.made.push_back(item);
            });
        // A reading error is reported ahead of a write error. On every early return here files is
        // destroyed, and the staged files go with it.
        if (!run.outcome.ok()) {
            run.error = run.outcome.error;
            return;
        }
        if (!writeError.isEmpty()) {
            run.error = writeError;
            return;
        }
        if (run.made.empty()) {
            run.error = QStringLiteral("取り込めた系統がありません");
            return;
        }
        // Called here on the run's thread, so the slow writing does not hold up the owner;
        // commit() has only the renaming left to do.
        if (!files->finish(QFileInfo(import.feed).fileName(), run.outcome.feed, import.licence,
                           QDate::currentDate(), &error)) {
            run.error = error;
            return;
        }
        // Asked once more because finish() does not look at the flag, and a cancel may have come
        // while it was writing.
        if (run.cancel->load()) {
            run.error = GtfsFeed::cancelledText();
            return;
        }
        run.files = std::move(files);
    });
}

bool ImportJob::commit(QStringList* written, QString* error)
{
    // Also the answer to a second commit(), as the first one takes the files away.
    if (!m_files) {
        *error = QStringLiteral("取り込むものがありません");
        return false;
    }
    if (m_thread.joinable())
        m_thread.join(); // done already: ready() came after the run's end
    // Moved to a local so that the staging ends with this call, whether the renaming works or not;
    // another try needs a new import.
    const std::unique_ptr<ImportFiles> files = std::move(m_files);
    return files->putInPlace(written, error);
}
