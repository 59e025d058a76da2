#pragma once

#include <QString>

// The settings of the unit's automatic running: which mode is on, how fast the timetable
// is played, when announcements come, where gpsd is. They live in the program's own INI
// file beside its settings file, group [Auto]; a value missing or out of its range reads
// as its first-start value, so a first start, and a file edited by hand, runs by hand.
struct AutoSettings
{
    enum class Mode
    {
        Off = 0,
        Timetable = 1,
        Gps = 2
    };

    // Larger than any INI file the program writes by far; a larger one is not read.
    static constexpr qint64 MaxFileBytes = 64 * 1024;
    static constexpr int MinSpeed = 1;
    static constexpr int MaxSpeed = 60;

    Mode mode = Mode::Off;
    int speed = 1;                // the timetable's, ×1 to ×60
    int announceLeadSeconds = 30; // the timetable mode announces this long before arrival
    int announceMetres = 300;     // the GPS mode announces this near the next stop
    QString gpsdHost = QStringLiteral("localhost");
    int gpsdPort = 2947;

    friend bool operator==(const AutoSettings&, const AutoSettings&) = default;

    // Reads group [Auto] of the INI file at path; a missing file, or one that is no regular
    // file or is larger than MaxFileBytes, gives the defaults.
    static AutoSettings load(const QString& path);
    // Writes group [Auto] of it, keeping the file's other groups. False when it could not
    // be written, or path names something that is not a regular file.
    bool save(const QString& path) const;

    // A host name or address that gpsd can be reached at: letters, digits, ".", "-", ":"
    // (IPv6), "_", at most 253 of them.
    static bool validHost(const QString& host);
};
