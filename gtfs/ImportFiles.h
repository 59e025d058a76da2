#pragma once

#include "base/FileSave.h"
#include "gtfs/GtfsImport.h"
#include "gtfs/SourceNote.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

// The files of one import: every converted direction's fare file <n>.hy3 in the fare
// folder (with its names file <n>names.csv beside it when the feed names its stops in kana
// or English, and its trip file <n>trip.csv when the feed gives the stops' places and the
// trip's times) and broadcast file <n>tp.csv in the broadcast folder, each read back with the
// unit's own readers and written whole beside its target (base/FileSave), then SOURCE.txt
// in each folder; only when every one is written are they all renamed into place.
// Dropped before commit(), it leaves every folder as it was.
class ImportFiles
{
public:
    // An empty folder is the working folder, as for the unit.
    ImportFiles(QString fareFolder, QString broadcastFolder);

    // The two targets of file number n. A file of either name in another case (12.HY3),
    // which the unit would find, is the one replaced.
    QString farePath(int number) const;
    QString broadcastPath(int number) const;
    QString namesPath(int number) const;
    QString tripPath(int number) const;
    // Those of the files that exist already (the names file and the trip file too when
    // names and trip say so).
    QStringList existing(int number, bool names = true, bool trip = true) const;

    // Stages the conversion's files; false with *error when either cannot be written
    // whole or reads back otherwise than meant.
    bool add(const GtfsImport::Item& item, const GtfsRoute::Conversion& conversion, QString* error);
    std::size_t count() const { return m_made.size(); }

    // Adds a section to SOURCE.txt in each folder that received files and writes every
    // file not yet written beside its target; nothing is in place yet.
    bool finish(const QString& feedName, const GtfsImport::FeedInfo& feed, const QString& licence,
                const QDate& date, QString* error);
    // Renames every file written into place; *written lists the paths, in order.
    bool putInPlace(QStringList* written, QString* error);
    // finish() and putInPlace().
    bool commit(const QString& feedName, const GtfsImport::FeedInfo& feed, const QString& licence,
                const QDate& date, QStringList* written, QString* error)
    {
        return finish(feedName, feed, licence, date, error) && putInPlace(written, error);
    }

private:
    struct Queued
    {
        QString target;
        QByteArray bytes;
    };
    // Writes the queued files beside their targets, several at a time.
    bool writeQueued(QString* error);

    // The folder's file of this name in any case: name itself when there is none.
    QString resolve(const QString& folder, const QString& name) const;

    QString m_fareFolder;
    QString m_broadcastFolder;
    std::vector<Queued> m_queue;
    qint64 m_queuedBytes = 0;
    std::vector<std::unique_ptr<FileSave::Pending>> m_pending; // written, not yet in place
    std::vector<SourceNote::Made> m_made;
    // Each folder's names, read once: looked up for every file of a thousand-route import.
    mutable std::map<QString, std::map<QString, QString>> m_names; // folder -> lower -> name
};
