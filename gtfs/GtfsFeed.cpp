/*
 * Opens a timetable feed, either a folder or a ZIP file, and reads its tables row by row. For a
 * ZIP file, open() settles on one folder inside and indexes its entries by table name; the other
 * methods look tables up there. readTable() pulls chunks from either source into a TableParser,
 * whose CsvReader splits them into records; the first record maps the columns and the later ones
 * reach the caller as a Row. readTableBytes() runs the same parser on bytes already in memory.
 * Failures come back as false or null with a text in *error.
 */
#include "gtfs/GtfsFeed.h"

#include "base/RegularFile.h"
#include "base/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Progress and cancelling are looked at once per chunk, so this size also sets how often.
constexpr qint64 ChunkBytes = 256 * 1024;

// The result is a view into the same bytes, so it lives no longer than they do.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// libzip's reason in the words the import shows: Japanese for what a damaged or unusual
// archive does, the system's reason where it failed underneath, libzip's own words else.
QString zipErrorText(const zip_error_t* error)
{
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("ZIP ファイルではありません");
    case ZIP_ER_INCONS:
        return QStringLiteral("ZIP ファイルの中身が食い違っています");
    case ZIP_ER_CRC:
        return QStringLiteral("中身の検査値（CRC）が合いません");
    case ZIP_ER_EOF:
        return QStringLiteral("ZIP ファイルが途中で終わっています");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("使えない圧縮方式です");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("暗号化されています");
    case ZIP_ER_ZLIB:
        return QStringLiteral("圧縮されたデータが壊れています");
    case ZIP_ER_MEMORY:
        return QStringLiteral("メモリーが足りません");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_OPEN:
        // Without a system code behind the failure, the case falls out to libzip's own text below.
        if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
            return SystemError::text(zip_error_code_system(error));
        break;
    default:
        break;
    }
    // libzip keeps this text inside the error object, hence the cast from const; the QString
    // copies it.
    return QString::fromUtf8(zip_error_strerror(const_cast<zip_error_t*>(error)));
}

QString zipErrorText(int code)
{
    zip_error_t error;
    // For codes that stand for a system failure libzip takes the current errno, so nothing that
    // may change errno should come between the failed call and this one.
    zip_error_init_with_code(&error, code);
    // The text has to be made before zip_error_fini(), which frees what the error object holds.
    const QString text = zipErrorText(&error);
    zip_error_fini(&error);
    return text;
}

QString systemErrorText(const QString& path, int code)
{
    if (code == ENOENT)
        return QStringLiteral("%1 がありません").arg(path);
    return QStringLiteral("%1 を開けません（%2）").arg(path, SystemError::text(code));
}

// Opens a path for reading only when it is a regular file.
RegularFile::Opened openRegular(const QString& path, QString* error)
{
    // The result is returned whatever its status, so callers test ok(); *error is written for the
    // failures only.
    RegularFile::Opened file = RegularFile::open(path);
    switch (file.status()) {
    case RegularFile::Status::Ok:
        break;
    case RegularFile::Status::Missing:
        *error = QStringLiteral("%1 がありません").arg(path);
        break;
    case RegularFile::Status::NotRegular:
        *error = QStringLiteral("%1 は通常のファイルではありません").arg(path);
        break;
    case RegularFile::Status::OpenFailed:
    case RegularFile::Status::ReadFailed:
        *error = QStringLiteral("%1 を開けません（%2）").arg(path, file.errorString());
        break;
    }
    return file;
}

} // namespace

// Owns the open archive: once it is stored here, an early return closes it. The entry numbers hold
// for this archive only, so the two stay together.
struct GtfsFeed::Zip
{
    zip_t* archive = nullptr;
    // Table name -> entry, of the one folder that holds the feed (the top level, or the
    // folder a feed was zipped in: "feed/stops.txt").
    std::map<std::string, zip_uint64_t, std::less<>> entries;

    ~Zip()
    {
        if (archive)
            zip_discard(archive); // read only: nothing to write back
    }
};

GtfsFeed::GtfsFeed(QString path, std::unique_ptr<Zip> zip)
    : m_path(std::move(path))
    , m_zip(std::move(zip))
{
}

// The destructor and the moves are defaulted here, where Zip is a complete type, because the
// unique_ptr holding it must be able to delete it.
GtfsFeed::~GtfsFeed() = default;
GtfsFeed::GtfsFeed(GtfsFeed&&) noexcept = default;
GtfsFeed& GtfsFeed::operator=(GtfsFeed&&) noexcept = default;

bool GtfsFeed::isZip() const
{
    // A null m_zip is what marks a feed as a folder; the table methods branch on the same pointer.
    return m_zip != nullptr;
}

namespace {

// The tables that make a folder of a ZIP file a feed: any of those a feed cannot lack.
bool isFeedTable(std::string_view base)
{
    return base == "routes.txt" || base == "trips.txt" || base == "stop_times.txt" ||
           base == "stops.txt";
}

struct ZipEntry
{
    std::string folder; // "" at the top level, else "a/b" without its last slash
    std::string base;
    zip_uint64_t index;
};

std::vector<ZipEntry> zipEntries(zip_t* archive)
{
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, zip_uint64_t(i), 0);
        // An entry whose name libzip cannot give is passed over; its index is still counted, as
        // the indexes must be the archive's own.
        if (!name)
            continue;
        const std::string_view full(name);
        const std::size_t slash = full.rfind('/');
        const bool top = slash == std::string_view::npos;
        // The split is at the last slash: "a/b/stops.txt" gives the folder "a/b" and the base
        // "stops.txt".
        ZipEntry entry{top ? std::string() : std::string(full.substr(0, slash)),
                       std::string(top ? full : full.substr(slash + 1)), zip_uint64_t(i)};
        // An entry for a folder itself, such as "feed/", has nothing after its slash and is
        // dropped.
        if (!entry.base.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

QStringList feedFolders(const std::vector<ZipEntry>& entries)
{
    QStringList folders;
    for (const ZipEntry& entry : entries) {
        const QString folder = QString::fromStdString(entry.folder);
        if (isFeedTable(entry.base) && !folders.contains(folder))
            folders << folder;
    }
    // Sorting makes the list in the messages independent of the order of entries in the archive.
    folders.sort();
    return folders;
}

QString folderList(const QStringList& folders)
{
    QStringList shown;
    for (const QString& folder : folders)
        shown << (folder.isEmpty() ? QStringLiteral("（最上位）") : folder + QLatin1Char('/'));
    return shown.join(QStringLiteral("、"));
}

zip_t* openZip(const QString& path, QString* error)
{
    RegularFile::Opened file = openRegular(path, error);
    if (!file.ok())
        return nullptr;
    int code = 0;
    // On failure the descriptor stays with file. On success libzip closes it itself, so file has
    // to let go of it below or it would be closed twice.
    zip_t* archive = zip_fdopen(file.descriptor(), 0, &code);
    if (!archive) {
        *error = code == ZIP_ER_NOZIP
                     ? QStringLiteral("%1 は ZIP ファイルでもフォルダーでもありません").arg(path)
                     : QStringLiteral("%1 を ZIP ファイルとして読めません（%2）")
                           .arg(path, zipErrorText(code));
        return nullptr;
    }
    file.release(); // libzip owns it now
    return archive;
}

} // namespace

std::unique_ptr<GtfsFeed> GtfsFeed::open(const QString& path, QString* error,
                                         const std::optional<QString>& zipFolder)
{
    struct stat st;
    // stat() follows symbolic links, so a link to a folder is treated as a folder.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        *error = systemErrorText(path, errno);
        return nullptr;
    }
    // A folder is taken without a look at its tables and zipFolder plays no part; a table that is
    // not there comes up in readTable().
    if (S_ISDIR(st.st_mode))
        return std::unique_ptr<GtfsFeed>(new GtfsFeed(path, nullptr));

    zip_t* archive = openZip(path, error);
    if (!archive)
        return nullptr;
    auto zip = std::make_unique<Zip>();
    // From here on zip closes the archive, also on the error returns below.
    zip->archive = archive;
    const std::vector<ZipEntry> entries = zipEntries(archive);
    const QStringList folders = feedFolders(entries);
    QString folder;
    if (zipFolder) {
        folder = *zipFolder;
        // Folder names are kept without their last slash, so "feed/" must become "feed" to be
        // found, and "/" becomes the top level.
        while (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        if (!folders.contains(folder)) {
            *error =
                QStringLiteral("%1 のフォルダー %2 にフィードの表がありません（表のあるフォルダー: "
                               "%3）")
                    .arg(path, folder.isEmpty() ? QStringLiteral("（最上位）") : folder,
                         folders.isEmpty() ? QStringLiteral("なし") : folderList(folders));
            return nullptr;
        }
    } else if (folders.size() > 1) {
        // Two feeds side by side would give one feed's trips the other's stops.
        *error = QStringLiteral(
                     "%1 には %2 つのフィードがあります（%3）: 読むフォルダーを選んでください")
                     .arg(path)
                     .arg(folders.size())
                     .arg(folderList(folders));
        return nullptr;
    } else if (!folders.isEmpty()) {
        folder = folders.front();
    }
    // When no folder holds a feed table, the name is still empty here: the archive opens with its
    // top level, and readTable() reports what it does not find.
    const std::string wanted = folder.toStdString();
    for (const ZipEntry& entry : entries) {
        // Only entries directly in the folder count, not those in folders below it. If two have
        // the same name, emplace() keeps the first.
        if (entry.folder == wanted)
            zip->entries.emplace(entry.base, entry.index);
    }
    auto feed = std::unique_ptr<GtfsFeed>(new GtfsFeed(path, std::move(zip)));
    feed->m_zipFolder = folder;
    return feed;
}

// A path that is a folder, is absent or cannot be read as a ZIP file gives an empty list; the
// reason is dropped.
QStringList GtfsFeed::zipFeedFolders(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return {};
    QString error;
    zip_t* archive = openZip(path, &error);
    if (!archive)
        return {};
    const QStringList folders = feedFolders(zipEntries(archive));
    // No Zip object owns the archive here, so it is closed by hand once the names are copied out.
    zip_discard(archive);
    return folders;
}

QString GtfsFeed::cancelledText()
{
    return QStringLiteral("取り消しました");
}

// The size before any reading, unpacked in the case of a ZIP entry. It is 0 when the table is
// absent or its size unknown, and no more than MaxTableBytes, beyond which readTable() refuses a
// table.
qint64 GtfsFeed::tableBytes(const std::string& name) const
{
    if (m_zip) {
        const auto it = m_zip->entries.find(name);
        if (it == m_zip->entries.end())
            return 0;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip->archive, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return 0;
        // The minimum is taken while still unsigned, so a huge declared size cannot turn negative
        // in the conversion.
        return qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(MaxTableBytes)));
    }
    const QFileInfo info(QDir(m_path).filePath(QString::fromStdString(name)));
    return info.isFile() ? std::min(info.size(), MaxTableBytes) : 0;
}

bool GtfsFeed::hasTable(const std::string& name) const
{
    if (m_zip)
        return m_zip->entries.count(name) > 0;
    return QFileInfo(QDir(m_path).filePath(QString::fromStdString(name))).exists();
}

std::string_view GtfsFeed::Row::operator[](std::size_t column) const
{
    // The column is the caller's, counted in the order it asked for them; m_map turns it into the
    // place in the record.
    const int index = m_map[column];
    // An optional column the header lacks (-1) and a record too short to reach the column both
    // read as an empty field.
    if (index < 0 || std::size_t(index) >= m_fields.size())
        return {};
    return trimmed(m_fields[std::size_t(index)]);
}

QString GtfsFeed::Row::text(std::size_t column) const
{
    const std::string_view field = (*this)[column];
    // Bytes that are not UTF-8 become replacement characters without an error; isUtf8() tells
    // whether that happened.
    return QString::fromUtf8(field.data(), qsizetype(field.size()));
}

bool GtfsFeed::Row::isUtf8(std::size_t column) const
{
    const std::string_view field = (*this)[column];
    // Plain ASCII, quick to test, skips the decoder. The cast matters where char is signed: a byte
    // from 0x80 up would be negative and pass the comparison.
    if (std::all_of(field.begin(), field.end(), [](char c) { return uchar(c) < 0x80; }))
        return true;
    // Stateless makes a character cut off at the field's end an error instead of one waiting for
    // more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text is made only when asked for, and the error known only after.
    const QString decoded = decoder.decode(QByteArrayView(field.data(), qsizetype(field.size())));
    return !decoder.hasError();
}

// A table's text as it comes: the header line maps the columns asked for, every further
// record goes to the caller as a Row.
class GtfsFeed::TableParser
{
public:
    TableParser(const std::string& name, std::initializer_list<Column> columns, const RowFn& onRow)
        : m_table(QString::fromStdString(name))
        , m_columns(columns)
        , m_onRow(onRow)
        , m_reader([this](const CsvReader::Record& record) { return take(record); })
    {
    }
    TableParser(const TableParser&) = delete; // its reader calls back into this object
    TableParser& operator=(const TableParser&) = delete;

    const QString& table() const { return m_table; }
    bool feed(std::string_view bytes) { return m_reader.feed(bytes); }

    // Ends the text; false with *error set when anything went wrong on the way.
    bool finish(QString* error)
    {
        // This can still deliver a last record without a line break, even the header, so the
        // errors are looked at only afterwards.
        if (!m_reader.stopped() && m_reader.error().isEmpty())
            m_reader.finish();
        // The row error comes first: a callback that stops leaves the reader without an error of
        // its own. With neither set, an early stop counts as success.
        if (!m_rowError.isEmpty()) {
            *error = m_rowError;
            return false;
        }
        if (!m_reader.error().isEmpty()) {
            *error = QStringLiteral("%1 %2").arg(m_table, m_reader.error());
            return false;
        }
        // The flag is cleared by the first record, so if it is still set the text held no record
        // at all.
        if (m_header) {
            *error = QStringLiteral("%1 が空です（見出しの行もありません）").arg(m_table);
            return false;
        }
        return true;
    }

private:
    bool take(const CsvReader::Record& record)
    {
        if (m_header) {
            m_header = false;
            return mapColumns(record.fields);
        }
        // The callback writes its bare message into m_rowError, which is then wrapped with the
        // table and the line.
        if (!m_onRow(Row(record.fields, m_map, record.line), &m_rowError)) {
            // Stopping without an error only ends the reading early.
            if (!m_rowError.isEmpty())
                m_rowError =
                    QStringLiteral("%1 %2 行目: %3").arg(m_table).arg(record.line).arg(m_rowError);
            return false;
        }
        return true;
    }

    bool mapColumns(const std::vector<std::string_view>& fields)
    {
        // These views last only as long as the header record, so m_map keeps positions and not
        // names.
        std::vector<std::string_view> names;
        for (std::string_view field : fields)
            names.push_back(trimmed(field));
        // A byte-order mark belongs to the text, not to the first column's name.
        if (!names.empty() && names[0].substr(0, 3) == "\xEF\xBB\xBF")
            names[0] = trimmed(names[0].substr(3));
        // One entry per column asked for, in that order: stop_id and stop_name asked of the header
        // "stop_name,stop_id" give 1 and 0. Of two columns with one name the first is used.
        for (const Column& column : m_columns) {
            const auto found = std::find(names.begin(), names.end(), column.name);
            if (found == names.end() && column.required) {
                m_rowError = QStringLiteral("%1 に列 %2 がありません").arg(m_table, column.name);
                return false;
            }
            m_map.push_back(found == names.end() ? -1 : int(found - names.begin()));
        }
        return true;
    }

    QString m_table;
    std::vector<Column> m_columns;
    // Held by reference, so the callback must outlive the parser.
    const RowFn& m_onRow;
    CsvReader m_reader;
    std::vector<int> m_map;
    bool m_header = true;
    QString m_rowError;
};

bool GtfsFeed::readTableBytes(std::string_view bytes, const std::string& name,
                              std::initializer_list<Column> columns, const RowFn& onRow,
                              QString* error)
{
    TableParser parser(name, columns, onRow);
    // The result can be left aside because finish() reports whatever went wrong here.
    parser.feed(bytes);
    return parser.finish(error);
}

namespace {

QString tooLarge(const QString& table)
{
    return QStringLiteral("%1 が %2 バイトを超えています").arg(table).arg(GtfsFeed::MaxTableBytes);
}

} // namespace

// The two sources differ only in how pull is set up; the loop below serves both. Rows are handed
// over while reading, so a false result may come after the caller has already taken some.
bool GtfsFeed::readTable(const std::string& name, std::initializer_list<Column> columns,
                         const RowFn& onRow, QString* error) const
{
    TableParser parser(name, columns, onRow);
    const QString& table = parser.table();

    // Pulls the next chunk into buffer: its length, 0 at the end, -1 on a read error.
    std::function<qint64(char*)> pull;
    // The open entry and the open file are declared outside the branches because pull refers to
    // them until the loop ends.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> zipFile(nullptr, zip_fclose);
    RegularFile::Opened file;
    if (m_zip) {
        const auto it = m_zip->entries.find(name);
        if (it == m_zip->entries.end()) {
            *error = QStringLiteral("%1 に %2 がありません").arg(m_path, table);
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // A declared size over the limit is refused before anything is unpacked. The running total
        // below still covers sizes that are unknown or declared too small.
        if (zip_stat_index(m_zip->archive, it->second, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            st.size > zip_uint64_t(MaxTableBytes)) {
            *error = tooLarge(table);
            return false;
        }
        zipFile.reset(zip_fopen_index(m_zip->archive, it->second, 0));
        if (!zipFile) {
            *error = QStringLiteral("%1 を読めません（%2）")
                         .arg(table, zipErrorText(zip_get_error(m_zip->archive)));
            return false;
        }
        pull = [&](char* buffer) -> qint64 {
            return zip_fread(zipFile.get(), buffer, zip_uint64_t(ChunkBytes));
        };
    } else {
        const QString path = QDir(m_path).filePath(table);
        // Checked first so that the message names the feed and the table, as it does for a ZIP
        // file.
        if (!QFileInfo::exists(path)) {
            *error = QStringLiteral("%1 に %2 がありません").arg(m_path, table);
            return false;
        }
        file = openRegular(path, error);
        if (!file.ok())
            return false;
        pull = [&](char* buffer) -> qint64 {
            for (;;) {
                const ssize_t n = ::read(file.descriptor(), buffer, std::size_t(ChunkBytes));
                // A read interrupted by a signal before any data came is tried again; other
                // failures go back as -1 with errno set.
                if (n >= 0 || errno != EINTR)
                    return n;
            }
        };
    }

    // Each pull overwrites this buffer. The reader keeps its own copy of a record cut by the
    // chunk's end, and the fields of a Row must not be kept after its callback.
    std::vector<char> buffer(static_cast<std::size_t>(ChunkBytes));
    qint64 total = 0;
    for (;;) {
        const qint64 n = pull(buffer.data());
        if (n < 0) {
            *error = QStringLiteral("%1 を読めません（%2）")
                         .arg(table, m_zip ? zipErrorText(zip_file_get_error(zipFile.get()))
                                           : SystemError::text(errno));
            return false;
        }
        if (n == 0)
            break;
        total += n;
        // total is for this table alone, while m_bytesRead runs on over the tables read from the
        // feed, so progress does not start again with each.
        m_bytesRead += n;
        if (total > MaxTableBytes) {
            *error = tooLarge(table);
            return false;
        }
        // false means bad input or a callback that stopped; finish() tells the two apart, so the
        // loop only ends here.
        if (!parser.feed(std::string_view(buffer.data(), std::size_t(n))))
            break;
        if (m_progress)
            m_progress(m_bytesRead);
        // Asked after the chunk's rows are delivered, so a cancelled reading ends within one chunk
        // and those rows have already reached the caller.
        if (cancelled()) {
            *error = cancelledText();
            return false;
        }
    }
    return parser.finish(error);
}
