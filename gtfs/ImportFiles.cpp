/*
 * Stages the files of an import beside their targets and later renames them into place. add()
 * checks a conversion by reading its bytes back, then queues them; writeQueued() turns the queue
 * into pending saves whenever enough bytes have gathered, and finish() adds the source notes and
 * writes the rest. putInPlace() comes last and commits the pending saves in the order they were
 * queued. A failed write or an unreadable note drops all pending saves, those of earlier batches
 * included.
 */
#include "gtfs/ImportFiles.h"

#include "base/RegularFile.h"
#include "route/DataIo.h"
#include "route/FareFile.h"
#include "route/StopNamesFile.h"
#include "speech/BroadcastFile.h"
#include "trip/TripFile.h"

#include <QDir>
#include <QFileInfo>

#include <thread>

namespace {

// An empty path would not do for the path joining and mkpath() further on, so the working folder
// gets its explicit name.
QString folderOf(const QString& folder)
{
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

// A note of our own is small; one far beyond this is not one to add to.
constexpr qint64 MaxNoteBytes = 16 << 20;

} // namespace

ImportFiles::ImportFiles(QString fareFolder, QString broadcastFolder)
    : m_fareFolder(folderOf(fareFolder))
    , m_broadcastFolder(folderOf(broadcastFolder))
{
}

// Gives the path to write to. The folder's listing is read at the first question and kept, so a
// file that appears later under another case is not noticed; one with the exact name is, as that
// is asked of the disk each time.
QString ImportFiles::resolve(const QString& folder, const QString& name) const
{
    auto known = m_names.find(folder);
    if (known == m_names.end()) {
        std::map<QString, QString> names;
        // System is in the filter so that links to missing files are listed as well. The reversed
        // order lets the first name by sorting be stored last and so overwrite the others.
        for (const QString& entry : QDir(folder).entryList(
                 QDir::Files | QDir::System | QDir::Hidden, QDir::Name | QDir::Reversed))
            names[entry.toLower()] = entry; // among names equal but for case, the first wins
        known = m_names.emplace(folder, std::move(names)).first;
    }
    // The exact name first, as the unit looks for it.
    const QDir dir(folder);
    // exists() follows a link and is false when its target is gone; isSymLink() still finds such a
    // link, whose name is taken all the same.
    if (QFileInfo(dir.filePath(name)).exists() || QFileInfo(dir.filePath(name)).isSymLink())
        return dir.filePath(name);
    const auto found = known->second.find(name.toLower());
    return dir.filePath(found == known->second.end() ? name : found->second);
}

QString ImportFiles::farePath(int number) const
{
    return resolve(m_fareFolder, QStringLiteral("%1.hy3").arg(number));
}

QString ImportFiles::broadcastPath(int number) const
{
    return resolve(m_broadcastFolder, QStringLiteral("%1tp.csv").arg(number));
}

QString ImportFiles::namesPath(int number) const
{
    return resolve(m_fareFolder, QStringLiteral("%1names.csv").arg(number));
}

QString ImportFiles::tripPath(int number) const
{
    return resolve(m_fareFolder, QStringLiteral("%1trip.csv").arg(number));
}

// Lists paths as resolve() finds them, so 12.HY3 on disk is reported under that name. The fare and
// broadcast files are looked for whatever the flags say.
QStringList ImportFiles::existing(int number, bool names, bool trip) const
{
    QStringList found;
    QStringList paths{farePath(number), broadcastPath(number)};
    if (names)
        paths << namesPath(number);
    if (trip)
        paths << tripPath(number);
    for (const QString& path : std::as_const(paths)) {
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            found << path;
    }
    return found;
}

// All checks come before the first push to the queue, so a conversion that reads back wrongly
// leaves none of its files there. What earlier calls queued or wrote stays.
bool ImportFiles::add(const GtfsImport::Item& item, const GtfsRoute::Conversion& conversion,
                      QString* error)
{
    const QString fare = farePath(conversion.number);
    const QString broadcast = broadcastPath(conversion.number);
    // What the unit will read is what was meant: the bytes through its own readers.
    const FareFile::Records rows = FareFile::readRecords(
        conversion.fareFile, FareFile::readCount(conversion.fareFile).value_or(-1));
    // Compares the rows that were read, not just the success of reading: a name cut short or
    // altered by the encoding would still parse. A count that cannot be read goes in as -1.
    if (!rows.ok() || rows.value() != conversion.rows) {
        *error = QStringLiteral("%1 を読み戻すと違う内容です（%2）")
                     .arg(fare, rows.ok() ? QString() : rows.refusal().reason);
        return false;
    }
    const BroadcastFile::Read lines = BroadcastFile::parse(conversion.broadcastFile);
    if (!lines.ok() || lines.rows != conversion.announcements) {
        *error = QStringLiteral("%1 を読み戻すと違う内容です（%2）").arg(broadcast, lines.error);
        return false;
    }
    const QString names = namesPath(conversion.number);
    // Empty bytes mean that the conversion has no names file, which is no error. For one that
    // exists, a single rejected line is enough to refuse it, and the number of rows must match.
    if (!conversion.namesFile.isEmpty()) {
        const StopNamesFile::Read read = StopNamesFile::parse(conversion.namesFile);
        if (!read.error.isEmpty() || !read.rejected.isEmpty() ||
            int(read.rows.size()) != conversion.namedStops) {
            *error = QStringLiteral("%1 を読み戻すと違う内容です（%2）")
                         .arg(names, read.rejected.value(0, read.error));
            return false;
        }
    }
    const QString trip = tripPath(conversion.number);
    if (!conversion.tripFile.isEmpty()) {
        const TripFile::Read read = TripFile::parse(conversion.tripFile);
        // The trip file is held against the stop names of the fare rows, as the two must list the
        // same stops. The reason for a failed parse is put in the same list, so one test covers
        // both cases.
        QStringList stopNames;
        for (const RouteRow& row : conversion.rows)
            stopNames << row.StopName;
        const QStringList differences = read.ok() ? TripFile::compare(read.value(), stopNames)
                                                  : QStringList{TripFile::message(read.refusal())};
        if (!differences.isEmpty()) {
            *error =
                QStringLiteral("%1 を読み戻すと違う内容です（%2）").arg(trip, differences.first());
            return false;
        }
    }
    // Folders are made only once the checks have passed, so a conversion refused above creates
    // none.
    for (const QString& folder : {m_fareFolder, m_broadcastFolder}) {
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("フォルダー %1 を作れません").arg(folder);
            return false;
        }
    }
    m_queue.push_back(Queued{fare, conversion.fareFile});
    m_queue.push_back(Queued{broadcast, conversion.broadcastFile});
    m_queuedBytes += conversion.fareFile.size() + conversion.broadcastFile.size();
    // Taken from the resolved paths, so the source note lists the names the files really have on
    // disk.
    QStringList made{QFileInfo(fare).fileName(), QFileInfo(broadcast).fileName()};
    if (!conversion.namesFile.isEmpty()) {
        m_queue.push_back(Queued{names, conversion.namesFile});
        m_queuedBytes += conversion.namesFile.size();
        made << QFileInfo(names).fileName();
    }
    if (!conversion.tripFile.isEmpty()) {
        m_queue.push_back(Queued{trip, conversion.tripFile});
        m_queuedBytes += conversion.tripFile.size();
        made << QFileInfo(trip).fileName();
    }
    m_made.push_back(SourceNote::Made{made, conversion.routeId, conversion.routeTitle,
                                      item.direction, conversion.tripId});
    // The bytes wait in memory only so long: a feed of thousands of routes is written as
    // it goes.
    constexpr qint64 MaxQueuedBytes = 32 << 20;
    // Below the limit nothing is written yet and the answer is true; a disk error then shows up in
    // a later add() or in finish(). The call that reaches 32 MiB writes the whole queue, its own
    // files included.
    return m_queuedBytes < MaxQueuedBytes || writeQueued(error);
}

bool ImportFiles::writeQueued(QString* error)
{
    // Pending saves of earlier batches stay at the front, so file i of this queue belongs to
    // m_pending[first + i].
    const std::size_t first = m_pending.size();
    // All entries are made before the first thread starts. Growing the vector while threads index
    // into it would move its elements under them.
    for (const Queued& queued : m_queue)
        m_pending.push_back(std::make_unique<FileSave::Pending>(queued.target));
    // Each write waits for the disk: several at once, and the file system flushes them
    // together instead of one after the other.
    std::vector<FileSave::Result> results(m_queue.size());
    const std::size_t workers = std::min<std::size_t>(8, m_queue.size());
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
        threads.emplace_back([this, &results, first, w, workers] {
            // Every thread takes its own stride: with 20 files and 8 workers, worker 3 writes
            // files 3, 11 and 19. No index is shared, so results needs no lock.
            for (std::size_t i = w; i < m_queue.size(); i += workers)
                results[i] = m_pending[first + i]->write(m_queue[i].bytes);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The queue is moved out only after the threads are joined, since they read from it. The local
    // copy keeps the targets for the error text, and the member is empty again on either way out.
    const std::vector<Queued> queue = std::move(m_queue);
    m_queue.clear();
    m_queuedBytes = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (!results[i].ok()) {
            *error = FileSave::failureText(queue[i].target, results[i]);
            m_pending.clear(); // their temporaries go
            return false;
        }
    }
    return true;
}

bool ImportFiles::finish(const QString& feedName, const GtfsImport::FeedInfo& feed,
                         const QString& licence, const QDate& date, QString* error)
{
    if (!m_made.empty()) {
        const QString section = SourceNote::section(feedName, feed, licence, date, m_made);
        // Paths are made absolute so that one folder given as "." and by its full path counts
        // once; otherwise its note would be queued twice, and the second save would replace the
        // first.
        QStringList folders{QDir(m_fareFolder).absolutePath()};
        if (!folders.contains(QDir(m_broadcastFolder).absolutePath()))
            folders << QDir(m_broadcastFolder).absolutePath();
        for (const QString& folder : folders) {
            const QString path = QDir(folder).filePath(SourceNote::FileName);
            const RegularFile::Read old = RegularFile::read(path, MaxNoteBytes);
            // A missing note is fine and starts a new one. Any other failure stops here, because
            // writing would replace an existing note with the new section alone.
            if (old.status != RegularFile::Status::Ok &&
                old.status != RegularFile::Status::Missing) {
                *error = QStringLiteral("%1 を読めません。何も書いていません").arg(path);
                m_pending.clear();
                return false;
            }
            // The note is rewritten as a whole, old text and new section together. It is queued
            // behind the data files, so it is also renamed after them.
            m_queue.push_back(Queued{path, SourceNote::appended(old.bytes, section)});
        }
    }
    return m_queue.empty() || writeQueued(error);
}

// Commits one file after another and stops at the first failure. *written then holds the files
// already in place, and the saves still waiting are dropped.
bool ImportFiles::putInPlace(QStringList* written, QString* error)
{
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        const FileSave::Result result = m_pending[i]->commit();
        if (!result.ok()) {
            *error = FileSave::failureText(m_pending[i]->target(), result);
            m_pending.clear();
            return false;
        }
        *written << m_pending[i]->target();
    }
    m_pending.clear();
    m_made.clear();
    return true;
}
