#pragma once

#include <QList>
#include <QString>

// What "karimoa --version" tells: the program's name and version, the libraries it opens
// while it runs and whether this system has them, Qt's Japanese translations, and the
// settings file it reads and writes.
namespace ProgramInfo {

struct Library
{
    QString role;   // what the program uses it for
    QString soname; // the file the dynamic loader looks for
    bool found = false;
    QString reason; // the loader's, when not found
};

// Every library the program opens at run time, each opened now to see whether it is there.
QList<Library> libraries();

// The text, every line ended by a newline; translations is the catalogue of Qt's own
// Japanese texts, which is told with whether it is there.
QString versionText(const QList<Library>& libraries, const QString& settingsPath,
                    bool settingsExist, const QString& translations);

} // namespace ProgramInfo
