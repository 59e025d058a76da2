#pragma once

#include "speech/AnnouncementRow.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The broadcast file <route>tp.csv, read and written here over one row type: code page 932
// text, one announcement per line (CR LF, LF or CR), three fields a line: the text,
// DataFlag and SoundFlag. Blanks before a field are skipped; a field in double quotes
// loses them and may hold commas; the two flags are decimal integers from -32768 to
// 32767. An empty line is an empty announcement. A file that starts with the UTF-8
// byte-order mark is read as UTF-8 instead.
namespace BroadcastFile {

// Bounds of what is read at all: no route has more stops than a fare file holds, so a
// file far beyond these is not a broadcast file and is refused instead of being read.
constexpr qint64 MaxFileBytes = 1 << 20;
constexpr int MaxLines = 10000;
constexpr int MaxLineBytes = 4096;

// How far a read got. The load keeps what it had reached when it failed: the line count
// once the file was counted, and the rows before the failing line (its fields read before
// the bad one too).
enum class Stage
{
    Opened,  // nothing was counted: no file, not a regular file, unreadable or too large
    Counted, // lines counted; a line failed (index says which)
    Done     // every line read
};

struct Read
{
    Stage stage = Stage::Opened;
    int count = 0;                     // lines of the file, when counted
    int index = 0;                     // the line being read when it failed (1-based)
    std::vector<AnnouncementRow> rows; // rows 1..count, filled as far as reached
    QString error;                     // why it failed; empty on success
    bool utf8 = false;                 // read as UTF-8, the file starting with its byte-order mark
    // A file read as Shift-JIS whose text looks like UTF-8 (it is spoken garbled): the
    // first line that holds UTF-8 characters, else 0.
    int utf8Line = 0;

    bool ok() const { return stage == Stage::Done; }
};

// Reads the file's bytes. Failures name the line and the reason in error.
Read parse(const QByteArray& bytes);

// What to tell of a file whose text looks like UTF-8 (Read::utf8Line).
QString looksLikeUtf8Text(int line);

// Opens path (only a regular file, at most MaxFileBytes of it) and parses it.
Read readFile(const QString& path);

// folder + route + "tp.csv", or a case-insensitive match of that name in the folder.
QString filePath(const QString& folder, const QString& route);

// A text as the reader takes it back unchanged: line breaks become blanks, blanks at
// either end go (the reader skips leading ones), and double quotes go (the reader ends a
// quoted text at the next one and has no escape for it).
QString cleanText(const QString& text);

// The file's bytes, CR LF line ends, each text cleaned as cleanText does and quoted when
// it holds a comma. std::nullopt, with *error naming the line, when a text has no exact
// code page 932 form.
std::optional<QByteArray> encode(const std::vector<AnnouncementRow>& rows, QString* error);

} // namespace BroadcastFile
