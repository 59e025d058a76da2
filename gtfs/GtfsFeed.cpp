#include "gtfs/GtfsFeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qint64 ChunkBytes = 256 * 1024;

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// A file descriptor closed on every way out.
class Fd
{
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// Opens a path for reading only when it is a regular file. O_NONBLOCK keeps a FIFO from
// holding the open; fstat then looks at what was really opened.
int openRegular(const QString& path, QString* error)
{
    const QByteArray native = QFile::encodeName(path);
    Fd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = QStringLiteral("%1: not a regular file").arg(path);
        return -1;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd.release();
}

} // namespace

struct GtfsFeed::Zip
{
    zip_t* archive = nullptr;
    // Table name -> entry. Tables at the top level win; a feed zipped with its folder
    // ("feed/stops.txt") is read too.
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

GtfsFeed::~GtfsFeed() = default;
GtfsFeed::GtfsFeed(GtfsFeed&&) noexcept = default;
GtfsFeed& GtfsFeed::operator=(GtfsFeed&&) noexcept = default;

bool GtfsFeed::isZip() const
{
    return m_zip != nullptr;
}

std::unique_ptr<GtfsFeed> GtfsFeed::open(const QString& path, QString* error)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    if (S_ISDIR(st.st_mode))
        return std::unique_ptr<GtfsFeed>(new GtfsFeed(path, nullptr));

    Fd fd(openRegular(path, error));
    if (fd.get() < 0)
        return nullptr;
    int code = 0;
    zip_t* archive = zip_fdopen(fd.get(), 0, &code);
    if (!archive) {
        *error =
            QStringLiteral("%1: not a ZIP file or a folder (%2)").arg(path, zipErrorText(code));
        return nullptr;
    }
    fd.release(); // libzip owns it now
    auto zip = std::make_unique<Zip>();
    zip->archive = archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, zip_uint64_t(i), 0);
        if (!name)
            continue;
        const std::string_view full(name);
        const std::size_t slash = full.rfind('/');
        const bool top = slash == std::string_view::npos;
        const std::string base(top ? full : full.substr(slash + 1));
        if (base.empty())
            continue;
        const auto it = zip->entries.find(base);
        if (it == zip->entries.end())
            zip->entries.emplace(base, zip_uint64_t(i));
        else if (top)
            it->second = zip_uint64_t(i);
    }
    return std::unique_ptr<GtfsFeed>(new GtfsFeed(path, std::move(zip)));
}

bool GtfsFeed::hasTable(const std::string& name) const
{
    if (m_zip)
        return m_zip->entries.count(name) > 0;
    return QFileInfo(QDir(m_path).filePath(QString::fromStdString(name))).exists();
}

std::string_view GtfsFeed::Row::operator[](std::size_t column) const
{
    const int index = m_map[column];
    if (index < 0 || std::size_t(index) >= m_fields.size())
        return {};
    return trimmed(m_fields[std::size_t(index)]);
}

QString GtfsFeed::Row::text(std::size_t column) const
{
    const std::string_view field = (*this)[column];
    return QString::fromUtf8(field.data(), qsizetype(field.size()));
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
        if (!m_reader.stopped() && m_reader.error().isEmpty())
            m_reader.finish();
        if (!m_rowError.isEmpty()) {
            *error = m_rowError;
            return false;
        }
        if (!m_reader.error().isEmpty()) {
            *error = QStringLiteral("%1 %2").arg(m_table, m_reader.error());
            return false;
        }
        if (m_header) {
            *error = QStringLiteral("%1: empty, not even a header line").arg(m_table);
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
        if (!m_onRow(Row(record.fields, m_map, record.line), &m_rowError)) {
            // Stopping without an error only ends the reading early.
            if (!m_rowError.isEmpty())
                m_rowError =
                    QStringLiteral("%1 line %2: %3").arg(m_table).arg(record.line).arg(m_rowError);
            return false;
        }
        return true;
    }

    bool mapColumns(const std::vector<std::string_view>& fields)
    {
        std::vector<std::string_view> names;
        for (std::string_view field : fields)
            names.push_back(trimmed(field));
        // A byte-order mark belongs to the text, not to the first column's name.
        if (!names.empty() && names[0].substr(0, 3) == "\xEF\xBB\xBF")
            names[0] = trimmed(names[0].substr(3));
        for (const Column& column : m_columns) {
            const auto found = std::find(names.begin(), names.end(), column.name);
            if (found == names.end() && column.required) {
                m_rowError = QStringLiteral("%1: no column %2").arg(m_table, column.name);
                return false;
            }
            m_map.push_back(found == names.end() ? -1 : int(found - names.begin()));
        }
        return true;
    }

    QString m_table;
    std::vector<Column> m_columns;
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
    parser.feed(bytes);
    return parser.finish(error);
}

bool GtfsFeed::readTable(const std::string& name, std::initializer_list<Column> columns,
                         const RowFn& onRow, QString* error) const
{
    TableParser parser(name, columns, onRow);
    const QString& table = parser.table();

    // Pulls the next chunk into buffer: its length, 0 at the end, -1 on a read error.
    std::function<qint64(char*)> pull;
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> zipFile(nullptr, zip_fclose);
    Fd fd(-1);
    if (m_zip) {
        const auto it = m_zip->entries.find(name);
        if (it == m_zip->entries.end()) {
            *error = QStringLiteral("%1 has no %2").arg(m_path, table);
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip->archive, it->second, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            st.size > zip_uint64_t(MaxTableBytes)) {
            *error = QStringLiteral("%1: larger than %2 bytes").arg(table).arg(MaxTableBytes);
            return false;
        }
        zipFile.reset(zip_fopen_index(m_zip->archive, it->second, 0));
        if (!zipFile) {
            *error = QStringLiteral("%1: %2").arg(
                table, QString::fromUtf8(zip_error_strerror(zip_get_error(m_zip->archive))));
            return false;
        }
        pull = [&](char* buffer) -> qint64 {
            return zip_fread(zipFile.get(), buffer, zip_uint64_t(ChunkBytes));
        };
    } else {
        const QString path = QDir(m_path).filePath(table);
        if (!QFileInfo::exists(path)) {
            *error = QStringLiteral("%1 has no %2").arg(m_path, table);
            return false;
        }
        fd.reset(openRegular(path, error));
        if (fd.get() < 0)
            return false;
        pull = [&](char* buffer) -> qint64 {
            for (;;) {
                const ssize_t n = ::read(fd.get(), buffer, std::size_t(ChunkBytes));
                if (n >= 0 || errno != EINTR)
                    return n;
            }
        };
    }

    std::vector<char> buffer(static_cast<std::size_t>(ChunkBytes));
    qint64 total = 0;
    for (;;) {
        const qint64 n = pull(buffer.data());
        if (n < 0) {
            *error = m_zip ? QStringLiteral("%1: %2").arg(
                                 table, QString::fromUtf8(zip_file_strerror(zipFile.get())))
                           : QStringLiteral("%1: %2").arg(
                                 table, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (n == 0)
            break;
        total += n;
        m_bytesRead += n;
        if (total > MaxTableBytes) {
            *error = QStringLiteral("%1: larger than %2 bytes").arg(table).arg(MaxTableBytes);
            return false;
        }
        if (!parser.feed(std::string_view(buffer.data(), std::size_t(n))))
            break;
    }
    return parser.finish(error);
}
