#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A stop name's other forms: its reading in kana and its English name.
struct StopNameForms
{
    QString name;    // as the fare file writes it (kanji)
    QString kana;    // the reading in hiragana, empty when the file gives none
    QString english; // printable ASCII, empty when the file gives none

    friend bool operator==(const StopNameForms&, const StopNameForms&) = default;
};

// The names sidecar of a fare file, <route>names.csv beside <route>.hy3: one row a stop,
// three fields, the name as the fare file has it, its kana and its English name. Either of
// the last two may be empty. Written by "hy3 gtfs" and editable by hand, so it is read in
// either encoding an editor keeps: UTF-8 with a byte-order mark, else code page 932 (a file
// without the mark that reads as UTF-8 throughout is refused as a whole: read as code page
// 932 its names would match no stop). A first
// row "name,kana,english" is a header. Fields are separated by commas; a field in double
// quotes may hold commas, and "" in it stands for one quote. Lines end with CR LF or LF.
//
// The reader is bounded (a file, a line and a field have their limits) and takes what it
// can: a row that does not fit is left out and named, with its line and why, and the other
// rows are kept. English names keep to what the dot display draws half-width: accents and
// full-width letters become their plain ASCII letters ("Chūō" reads "Chuo").
namespace StopNamesFile {

constexpr qint64 MaxFileBytes = 256 * 1024;
constexpr int MaxRows = 2000;
constexpr int MaxLineBytes = 2048;
constexpr int MaxFieldChars = 200;

struct Read
{
    bool opened = false;             // a regular file was read (false: none, or unusable)
    QString error;                   // why the file as a whole was not read
    std::vector<StopNameForms> rows; // the rows taken, in file order
    QStringList rejected;            // "<line>行目: why" for every row left out
};

// The rows of the file's bytes.
Read parse(const QByteArray& bytes);
// folder + route + "names.csv" (or a case-insensitive match of that name in the folder),
// read when it is a regular file of at most MaxFileBytes; a missing file is no error.
Read readFile(const QString& path);
QString filePath(const QString& folder, const QString& route);

// A reading in hiragana: katakana become hiragana (ヴ and the small ヵ ヶ too); the long
// vowel mark and everything else stay.
QString hiragana(const QString& kana);

// A reading as the file's kana column takes it: in hiragana, or empty when it holds a kanji
// or a character code page 932 does not have.
QString usableKana(const QString& reading);

// The rows of a route's stops for the file: each name once (the first), only those with a
// kana or an English form, each form as the reader takes it.
std::vector<StopNameForms> rowsFor(const std::vector<StopNameForms>& stops);

// An English name as the display draws it: accents and full-width forms folded to ASCII;
// empty when something else is left.
QString plainEnglish(const QString& english);

// The file's bytes: the UTF-8 byte-order mark, the header, one row a stop, CR LF line ends,
// a field quoted when it holds a comma or a quote. Line breaks in a field become blanks.
QByteArray encode(const std::vector<StopNameForms>& rows);

} // namespace StopNamesFile
