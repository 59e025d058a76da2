#pragma once

#include "gtfs/GtfsImport.h"
#include "gtfs/ImportFiles.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// The import of a feed as a window runs it: the reading and converting on a thread of its
// own, so that the window goes on drawing and can be told to stop, and what it found
// handed back to the thread that owns the job. An import writes every file beside its
// target as it goes, and puts them in place only when commit() is called on the owner's
// thread after ready(): cancelled or dropped before that, it leaves every folder as it
// was. One job at a time; a new one, or cancel(), ends the one running, whose results are
// then never delivered.
class ImportJob : public QObject
{
    Q_OBJECT
public:
    explicit ImportJob(QObject* parent = nullptr);
    ~ImportJob() override;

    bool busy() const { return m_thread.joinable() && !m_done; }

    // Reads the feed and converts every route and direction, writing nothing: listed().
    void list(const QString& feed, const std::optional<QString>& zipFolder);

    struct Import
    {
        QString feed;
        std::optional<QString> zipFolder;
        std::vector<std::pair<QString, int>> chosen; // route_id, direction
        QString fareFolder;
        QString broadcastFolder;
        QString licence;
    };
    // Converts the chosen directions and writes their files beside their targets: ready().
    void import(const Import& import);

    // Ends the job running; an import's files written so far are removed.
    void cancel();

    // After ready(): puts the import's files in place; *written lists them.
    bool commit(QStringList* written, QString* error);

    // The last outcome delivered (listed() or ready()).
    const GtfsImport::Outcome& outcome() const { return m_outcome; }
    // Of a ready import: the file numbers made, in order.
    const std::vector<GtfsImport::Item>& made() const { return m_made; }

Q_SIGNALS:
    void progress(double fraction);
    void listed();
    void ready();
    // The feed could not be read, writing failed or the job was cancelled.
    void failed(const QString& error);

private:
    struct Run;
    void start(std::function<void(Run&)> work);
    void stop();

    std::thread m_thread;
    std::shared_ptr<std::atomic_bool> m_cancel;
    std::atomic_bool m_done{true};
    quint64 m_generation = 0;
    GtfsImport::Outcome m_outcome;
    std::vector<GtfsImport::Item> m_made;
    std::unique_ptr<ImportFiles> m_files; // of a ready import
};
