#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A standard MIDI file checked from end to end before it is played: header, every track
// chunk and every event must be well formed and lie inside the file. The check also works
// out how long the sequence plays (all tempo changes applied), so that a waited play knows
// when the last event is due.
class MidiFile
{
public:
    // Refuses anything over this size; the unit's melodies are a few kilobytes.
    static constexpr qsizetype MaxBytes = 4 * 1024 * 1024;
    // Refuses a sequence that plays longer than this, as the WAV reader keeps no more: the
    // unit's sounds are chimes and short melodies, and a waited play of a file whose
    // times multiply to hours or days would hold the panel for all of them.
    static constexpr int MaxSeconds = 180;

    [[nodiscard]] static std::optional<MidiFile> parse(const QByteArray& bytes);
    [[nodiscard]] static std::optional<MidiFile> load(const QString& path);

    const QByteArray& bytes() const { return m_bytes; }
    // Time from the start to the last event of the longest track, in microseconds; at
    // most MaxSeconds.
    qint64 durationUs() const { return m_durationUs; }
    int format() const { return m_format; }
    int trackCount() const { return m_tracks; }

private:
    MidiFile() = default;

    QByteArray m_bytes;
    qint64 m_durationUs = 0;
    int m_format = 0;
    int m_tracks = 0;
};
