/*
 * Runs raw bytes through the program's parsers and aborts the process when a promised property
 * breaks. A refused input is a normal outcome: the target returns, or first checks that the
 * refusal gives a reason. For accepted input the checks are bounds on what was read and, for
 * several formats, a round trip that must give equal data. The Targets table ties names to
 * functions; a caller picks one through find or all, calls initialize before the first input, then
 * calls run for each input.
 */
#include "FuzzTargets.h"

#include "FareCsv.h"
#include "GtfsCommand.h"
#include "base/Cp932.h"
#include "gtfs/CsvReader.h"
#include "gtfs/GtfsFeed.h"
#include "preview/PlgInfo.h"
#include "preview/TicketPainter.h"
#include "preview/TicketPlugin.h"
#include "route/FareFile.h"
#include "settings/SettingsCodec.h"
#include "sound/MidiFile.h"
#include "sound/WavDecoder.h"
#include "speech/BroadcastFile.h"
#include "speech/ReadingTable.h"
#include "trip/TripFile.h"
#include "windows/Backlight.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace FuzzTargets {

namespace {

// A property that must hold for every input.
void expect(bool holds, const char* what)
{
    // Unlike assert, this check stays in builds that define NDEBUG.
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

void fareFile(const QByteArray& bytes)
{
    const std::optional<qint16> count = FareFile::readCount(bytes);
    if (!count)
        return;
    const FareFile::Records records = FareFile::readRecords(bytes, *count);
    if (!records.ok())
        return;
    // The count is signed and may be negative, which must read as an empty table: a count of -5
    // expects 0 rows.
    expect(int(records.value().size()) == std::max<int>(*count, 0), "one row per counted record");
    // What was read writes back to a file that reads the same rows.
    const FareFile::Encoded encoded = FareFile::encode(records.value());
    if (!encoded.ok())
        return; // a name whose bytes had no exact character form
    const FareFile::Records again =
        FareFile::readRecords(encoded.bytes, int(records.value().size()));
    expect(again.ok() && again.value() == records.value(), "fare file read, written, read again");
}

void fareCsv(const QByteArray& bytes)
{
    const FareCsv::Parsed parsed = FareCsv::parse(bytes);
    if (!parsed.ok())
        return;
    expect(parsed.rows.size() <= size_t(FareFile::MaxRows), "no more stops than a table holds");
    QString error;
    // Not every parsed table can be written as CSV, so the round trip is checked only when write
    // reports no error. The fare file check below does not depend on it.
    const QByteArray csv = FareCsv::write(parsed.rows, &error);
    if (error.isEmpty()) {
        const FareCsv::Parsed again = FareCsv::parse(csv);
        expect(again.ok() && again.rows == parsed.rows, "CSV read, written, read again");
    }
    const FareFile::Encoded encoded = FareFile::encode(parsed.rows);
    if (encoded.ok()) {
        const FareFile::Records read =
            FareFile::readRecords(encoded.bytes, int(parsed.rows.size()));
        expect(read.ok() && read.value() == parsed.rows, "CSV imported, fare file read back");
    }
}

void settings(const QByteArray& bytes)
{
    // The input itself is not compared with the first encoding, because arbitrary bytes need not
    // be in the form that Serialize writes. Once encoded, though, the settings must stay the same
    // through another decoding and encoding.
    const QByteArray first = SettingsCodec::Serialize(SettingsCodec::Deserialize(bytes));
    const QByteArray second = SettingsCodec::Serialize(SettingsCodec::Deserialize(first));
    expect(first == second, "settings decoded, encoded, decoded, encoded: the same bytes");
}

void midi(const QByteArray& bytes)
{
    const std::optional<MidiFile> file = MidiFile::parse(bytes);
    if (!file)
        return;
    // The bound is widened to 64 bits before the multiplication: in microseconds, a 32-bit int
    // would overflow after about 2147 seconds.
    expect(file->durationUs() >= 0 && file->durationUs() <= qint64(MidiFile::MaxSeconds) * 1000000,
           "MIDI length within its bound");
    expect(file->trackCount() >= 1 && file->format() >= 0 && file->format() <= 2,
           "MIDI header within range");
}

void wav(const QByteArray& bytes)
{
    constexpr int Rate = 44100;
    const std::optional<PcmBuffer> pcm = WavDecoder::decodeBytes(bytes, Rate);
    if (!pcm)
        return;
    expect(pcm->channels == 1 || pcm->channels == 2, "one or two channels");
    expect(pcm->sampleRate == Rate, "converted to the mixer's rate");
    // The resampler may add a few frames at the end; the cut is at MaxSeconds.
    expect(pcm->frames() <= qsizetype(Rate) * (WavDecoder::MaxSeconds + 1), "length cut");
    // The decoder clamps to full scale before the rate conversion; a band-limited
    // conversion rings past full scale at sharp full-scale edges (20 % at an 8 kHz square
    // wave; the mixer clamps its sum). What must hold: no NaN or infinity, and nothing far
    // beyond full scale.
    for (float sample : pcm->samples)
        expect(std::isfinite(sample) && std::fabs(sample) <= 4.0f, "samples near full scale");
}

void cp932(const QByteArray& bytes)
{
    const QString text = Cp932::decode(bytes);
    expect(text.size() <= bytes.size(), "no more characters than bytes");
    // Text is compared here, not bytes: CP932 has more than one code for some characters, so the
    // encoding may differ from the input and still be right. Text that encode cannot represent
    // skips this check.
    if (const std::optional<QByteArray> encoded = Cp932::encode(text))
        expect(Cp932::decode(*encoded) == text, "decoded text encodes and decodes unchanged");
    const QByteArray lossy = Cp932::encodeLossy(text);
    // The bound is the reverse of the one above: 3 characters may give up to 6 bytes.
    expect(lossy.size() <= 2 * text.size(), "at most two bytes a character");
}

void panelPicture(const QByteArray& bytes)
{
    // QBuffer wants a non-const array and keeps a pointer to it, so the copy is declared first and
    // outlives the buffer.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImage picture;
    const int error = Backlight::readUserPanel(buffer, picture);
    expect(error == 0 || error == 75 || error == 481, "a known error number");
    if (error == 0)
        expect(!picture.isNull() && picture.format() == QImage::Format_RGB32, "a picture");
}

void broadcastFile(const QByteArray& bytes)
{
    const BroadcastFile::Read read = BroadcastFile::parse(bytes);
    expect(read.ok() == read.error.isEmpty(), "a failed read says why");
    expect(read.count >= 0 && read.count <= BroadcastFile::MaxLines, "line count within its bound");
    // A failed read may leave fewer rows than its count; only a successful one must have exactly
    // as many.
    expect(read.rows.size() <= size_t(std::max(read.count, 0)), "no more rows than lines");
    if (read.ok())
        expect(int(read.rows.size()) == read.count, "one row per line");
}

void tripFile(const QByteArray& bytes)
{
    const TripFile::Read read = TripFile::parse(bytes);
    if (!read.ok()) {
        expect(!read.refusal().reason.isEmpty(), "a refused trip file says why");
        expect(read.refusal().where >= 0, "a line number or the whole file");
        return;
    }
    const std::vector<TripStop>& stops = read.value();
    expect(stops.size() >= 2 && stops.size() <= std::size_t(TripFile::MaxStops),
           "stop count within its bounds");
    // Together these checks put all times in one rising chain: arrival, departure, next arrival. A
    // stop at 100 to 130 may be followed by an arrival at 130 but not at 120. Bounding the
    // departure bounds the arrival too.
    for (std::size_t i = 0; i < stops.size(); ++i) {
        expect(stops[i].order == int(i) + 1, "stops in order");
        expect(stops[i].arrival <= stops[i].departure && stops[i].departure <= TripFile::MaxSeconds,
               "times within their bounds");
        expect(i == 0 || stops[i - 1].departure <= stops[i].arrival, "times in order");
    }
    // What is read is written back and read again alike, the coordinates to seven decimals.
    const TripFile::Read again = TripFile::parse(TripFile::encode(stops));
    // The size must be checked before the loop, which indexes both lists with the same i.
    expect(again.ok() && again.value().size() == stops.size(), "a trip read is written back");
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const TripStop& a = stops[i];
        const TripStop& b = again.value()[i];
        // Rounding to seven decimals moves a coordinate by at most 0.00000005, half of the
        // tolerance allowed here. Names and times must match exactly.
        expect(a.name == b.name && a.arrival == b.arrival && a.departure == b.departure &&
                   std::abs(a.latitude - b.latitude) <= 1e-7 &&
                   std::abs(a.longitude - b.longitude) <= 1e-7,
               "a stop written back reads the same");
    }
}

// The same bytes serve as the table and, up to the first 256, as the text to search, so written
// forms from the table have a chance to occur in it. Problems in the table are collected but are
// no failure.
void readingTable(const QByteArray& bytes)
{
    QStringList problems;
    const ReadingTable table = ReadingTable::parse(bytes, &problems);
    // Every entry is found again at the start of its own written form.
    const QString text = Cp932::decode(bytes.left(256));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const ReadingTable::Entry* entry = table.match(text, i))
            expect(!entry->written.isEmpty() && text.mid(i).startsWith(entry->written),
                   "a match is the written form at that place");
    }
}

using Records = std::vector<std::pair<qint64, std::vector<std::string>>>;

// split must lie between 0 and the input's size, since substr throws beyond the end; at the size
// itself the second piece is empty.
bool readCsv(const QByteArray& bytes, qsizetype split, Records& records, QString& error)
{
    const CsvLimits limits{4096, 64}; // small, so that the limits are reached too
    CsvReader reader(
        [&records](const CsvReader::Record& r) {
            records.emplace_back(r.line,
                                 std::vector<std::string>(r.fields.begin(), r.fields.end()));
            return true;
        },
        limits);
    const std::string_view all(bytes.constData(), size_t(bytes.size()));
    // The first step that fails ends the reading, so finish runs only after both pieces were
    // accepted.
    const bool ok = reader.feed(all.substr(0, size_t(split))) &&
                    reader.feed(all.substr(size_t(split))) && reader.finish();
    error = reader.error();
    return ok;
}

void gtfsCsv(const QByteArray& bytes)
{
    // The same text in one piece and cut in two anywhere reads the same records.
    Records whole;
    Records cut;
    QString wholeError;
    QString cutError;
    const bool wholeOk = readCsv(bytes, bytes.size(), whole, wholeError);
    // The cut depends only on the input, so a failure can be replayed. With 'A' (65) first and 100
    // bytes in all, 65 * 7919 = 514735, and modulo 101 that cuts after byte 39. The + 1 lets the
    // cut fall at the very end, and empty input must not reach bytes[0].
    const qsizetype split = bytes.isEmpty() ? 0 : (uchar(bytes[0]) * 7919) % (bytes.size() + 1);
    const bool cutOk = readCsv(bytes, split, cut, cutError);
    expect(wholeOk == cutOk && whole == cut && wholeError == cutError,
           "CSV read whole and in two pieces alike");
}

void gtfsTable(const QByteArray& bytes)
{
    // A table through its header, as the import reads stops.txt: required and optional
    // columns, every field of every row looked at.
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    QString error;
    qint64 lastLine = 0;
    const bool ok = GtfsFeed::readTableBytes(
        text, "stops.txt", {{"stop_id"}, {"stop_name"}, {"zone_id", false}, {"stop_lat", false}},
        [&lastLine](const GtfsFeed::Row& row, QString*) {
            expect(row.line() > lastLine, "rows in line order");
            lastLine = row.line();
            // The text is fetched only to exercise the access, also for optional columns that the
            // header may lack.
            for (std::size_t c = 0; c < 4; ++c)
                (void)row.text(c);
            return true;
        },
        &error);
    expect(ok || !error.isEmpty(), "a failed table names its error");
}

void gtfsFeed(const QByteArray& bytes)
{
    // The feed comes as a ZIP file; the command reads it from its path.
    static QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("feed.zip"));
    const QString out = dir.filePath(QStringLiteral("out"));
    {
        // The block closes the file, and so flushes it, before the command opens it by path.
        QFile file(zip);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(bytes);
    }
    // The folder is shared by all inputs of the process, so it is emptied first; otherwise one
    // input's output could change how the next one runs.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QString text;
    QTextStream stream(&text);
    // The results are ignored, as a broken feed may rightly fail; these runs look for crashes. The
    // last one works in the same folder as the one before it, with whatever that run left there.
    GtfsCommand::run({zip, QStringLiteral("--list")}, stream, stream);
    GtfsCommand::run({zip, out, QStringLiteral("--route"), QStringLiteral("R1")}, stream, stream);
    GtfsCommand::run({zip, out, QStringLiteral("--all"), QStringLiteral("--force")}, stream,
                     stream);
}

void ticketPlugin(const QByteArray& bytes)
{
    const TicketPluginRead read = parseTicketPlugin(bytes);
    if (!read.ok()) {
        expect(!read.refusal().reason.isEmpty(), "a refused plug-in says why");
        return;
    }
    const TicketPlugin& plugin = read.value();
    expect(plugin.size.width() >= 1 && plugin.size.width() <= TicketPlugin::MaxSide &&
               plugin.size.height() >= 1 && plugin.size.height() <= TicketPlugin::MaxSide,
           "the ticket size within its bounds");
    expect(plugin.items.size() <= 256, "the drawing within its bound");
    expect(PlgInfo::of(plugin).propertyLines().size() >= 6, "six property lines or more");
    // Drawn into a small picture: what lies beyond it is cut off, nothing may break.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The data are the same for every input, so the drawing varies with the plug-in bytes alone.
    // -32768 is the lowest 16-bit number.
    FarePanel::TicketPreviewData data;
    data.stopName = QStringLiteral("県立図書館・美術館入口");
    data.dateText = QStringLiteral("01-11-2008");
    data.timeText = QStringLiteral("08:05:09");
    data.routeNumber = 99999;
    data.ticketNo = -32768;
    data.nIndex = 300;
    data.companyIndex = 0;
    TicketPainter::draw(plugin, image, data);
}

// A target that is not listed here cannot be reached through find or all. The array has static
// storage, so the span and the pointers handed out stay valid.
constexpr Target Targets[] = {
    {"fare_file", &fareFile},
    {"fare_csv", &fareCsv},
    {"settings", &settings},
    {"midi", &midi},
    {"wav", &wav},
    {"cp932", &cp932},
    {"panel_picture", &panelPicture},
    {"gtfs_csv", &gtfsCsv},
    {"gtfs_table", &gtfsTable},
    {"broadcast_file", &broadcastFile},
    {"reading_table", &readingTable},
    {"ticket_plugin", &ticketPlugin},
    {"trip_file", &tripFile},
    {"gtfs_feed", &gtfsFeed},
};

} // namespace

std::span<const Target> all()
{
    return Targets;
}

const Target* find(const char* name)
{
    for (const Target& t : Targets) {
        // The string_view compares the characters, not the pointers; name must not be null.
        if (std::string_view(t.name) == name)
            return &t;
    }
    return nullptr;
}

// A second call does nothing, nor does a call when an application object already exists. argc and
// argv must stay valid afterwards, because QGuiApplication keeps referring to them.
void initialize(int* argc, char*** argv)
{
    if (QCoreApplication::instance())
        return;
    // Qt picks its platform plug-in while the application object is constructed, so this must be
    // set before that; it replaces any value from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until the process ends, as the fuzzer's own state does.
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
}

} // namespace FuzzTargets
