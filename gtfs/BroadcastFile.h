#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Writing the broadcast file <route>tp.csv that the unit reads: one announcement per
// line, "text,DataFlag,SoundFlag", in code page 932 with CR LF line ends.
namespace BroadcastFile {

struct Line
{
    QString text;
    qint16 dataFlag = 0;  // 1: the fare data steps with the announcement
    qint16 soundFlag = 0; // 1 to 3: the chime played before it
};

// The text as the unit's reader takes it back unchanged: line breaks become blanks, blanks
// at either end go (the reader skips leading ones), and double quotes go (the reader
// ends a quoted text at the next one and has no escape for it).
QString cleanText(const QString& text);

// The file's bytes. A text holding a comma is quoted. std::nullopt, with *error naming the
// line, when a text has no exact code page 932 form.
std::optional<QByteArray> encode(const std::vector<Line>& lines, QString* error);

} // namespace BroadcastFile
