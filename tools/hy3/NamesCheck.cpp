/*
 * Checks the names file beside a fare file: reads it, builds a lookup from the fare file's stop
 * names, and looks up each row in it. A file that cannot be read ends the check at once; rejected
 * rows and unknown names are all listed first and then decide the result together.
 */
#include "NamesCheck.h"

#include "route/StopNames.h"
#include "route/StopNamesFile.h"

#include <QFileInfo>

namespace NamesCheck {

bool checkBeside(const QString& fareFile, const QStringList& stopNames, QTextStream& out)
{
    const QFileInfo fare(fareFile);
    const QString path = StopNamesFile::filePath(fare.absolutePath(), fare.completeBaseName());
    if (!QFileInfo::exists(path))
        return true;
    const QString name = QFileInfo(path).fileName();
    const StopNamesFile::Read read = StopNamesFile::readFile(path);
    if (!read.error.isEmpty()) {
        out << "停留所名 " << name << ": " << read.error << Qt::endl;
        return false;
    }
    // Looked up as the unit looks them up: by the fare file's form of each name.
    const StopNames stops([&stopNames] {
        // Only the names are filled in, since the lookup is asked just whether a stop exists.
        std::vector<StopNameForms> rows;
        for (const QString& stop : stopNames)
            rows.push_back({stop, {}, {}});
        return rows;
    }());
    QStringList unknown;
    int kana = 0;
    int english = 0;
    for (const StopNameForms& row : read.rows) {
        if (!stops.find(row.name))
            unknown << row.name;
        // Adds 1 for a non-empty text, else 0.
        kana += !row.kana.isEmpty();
        english += !row.english.isEmpty();
    }
    out << "停留所名 " << name << ": " << read.rows.size() << " 行（かな " << kana << "、英語 "
        << english << "）" << Qt::endl;
    for (const QString& rejected : read.rejected)
        out << "  " << rejected << "（使いません）" << Qt::endl;
    for (const QString& stop : unknown)
        out << "  「" << stop << "」は運賃データの停留所にありません" << Qt::endl;
    return read.rejected.isEmpty() && unknown.isEmpty();
}

} // namespace NamesCheck
