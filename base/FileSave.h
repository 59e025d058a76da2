#pragma once

#include <QByteArray>
#include <QString>

// Writing a file whole or not at all. The bytes go to a temporary file in the target's
// folder (named "<target>.XXXXXX"), which is flushed to the disk and checked to hold every
// byte before it is renamed over the target. A full disk, a file-size limit (SIGXFSZ is
// held back while writing, so the limit is an error, not the end of the process) or any
// other failure leaves the old file as it was and no temporary behind.
//
// Only a regular file, or nothing yet, is replaced: a folder, pipe, socket or device is
// refused before anything is opened, so nothing blocks on a pipe or streams into a device.
namespace FileSave {

enum class Status
{
    Ok,
    NotRegular,  // the target is a folder, pipe, socket or device (or, refused, a link)
    OpenFailed,  // no temporary file could be made beside the target (no folder, no right)
    WriteFailed, // writing or flushing failed, or fewer bytes landed than were given
    RenameFailed // the complete temporary file could not take the target's place
};

// What a symbolic link as the target means.
enum class Links
{
    Refuse, // a link is not replaced: the command-line tools' files
    Follow  // the file behind the link is replaced and the link stays: the settings file
};

struct Result
{
    Status status = Status::Ok;
    int systemError = 0; // errno of the failed step, 0 when none was involved
    QString errorString; // why, in a few words, for a message: "ディスクに空きがありません"
    bool ok() const { return status == Status::Ok; }
};

// A file written beside its target and not yet in its place. Destroyed before commit(),
// it removes its temporary file, so several files can be written first and then all put
// in place, or none.
class Pending
{
public:
    explicit Pending(const QString& target, Links links = Links::Refuse);
    ~Pending();
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    // Checks the target, writes bytes to a new temporary file and flushes it.
    Result write(const QByteArray& bytes);
    // Renames the written temporary file over the target.
    Result commit();

    // The name given.
    const QString& target() const { return m_target; }

private:
    void discard();

    QString m_target;
    Links m_links;
    QString m_final;
    QString m_temporary;
};

// A failed save as the program tells it: "out.wav はリンクなので置き換えません", or
// "out.wav: ディスクに空きがありません（書けませんでした。元のファイルはそのままです）".
QString failureText(const QString& path, const Result& result);

// Writes and commits one file.
Result save(const QString& path, const QByteArray& bytes, Links links = Links::Refuse);

// The temporary files a save into target would make are named like this; a save cut
// short by a crash or a kill may leave one behind.
bool isTemporaryOf(const QString& target, const QString& fileName);

// Removes what saves into target left behind when a crash or a kill cut them short:
// regular files named as its temporaries, last changed more than maxAgeSeconds ago (a save
// of another program running now is younger). Returns how many went.
int removeStaleTemporaries(const QString& target, qint64 maxAgeSeconds);

} // namespace FileSave
