#pragma once

// Small sound files made by the tests themselves: tones written as WAV through
// libsndfile, and standard MIDI files assembled byte by byte.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace SoundFixtures {

// A sine tone as 16-bit samples (mono unless channels is 2, then both sides alike).
inline std::vector<qint16> tone(double hz, int ms, int rate, double level, int channels = 1)
{
    const int frames = rate * ms / 1000;
    std::vector<qint16> samples;
    samples.reserve(size_t(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const double v = level * std::sin(2.0 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; ++c)
            samples.push_back(qint16(std::lround(v * 32767.0)));
    }
    return samples;
}

inline bool writeWav(const QString& path, const std::vector<qint16>& samples, int rate,
                     int channels = 1)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t frames = sf_count_t(samples.size()) / channels;
    const bool ok = sf_writef_short(file, samples.data(), frames) == frames;
    sf_close(file);
    return ok;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The value a 16-bit sample has in the mixer.
inline float asFloat(qint16 sample)
{
    return float(sample) / 32768.0f;
}

inline QByteArray be32(quint32 v)
{
    QByteArray b;
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((v >> shift) & 0xFF));
    return b;
}

inline QByteArray vlq(quint32 v)
{
    QByteArray b;
    b.prepend(char(v & 0x7F));
    while (v >>= 7)
        b.prepend(char(0x80 | (v & 0x7F)));
    return b;
}

inline QByteArray midiHeader(int format, int tracks, int division)
{
    QByteArray b("MThd");
    b += be32(6);
    b.append(char(format >> 8)).append(char(format));
    b.append(char(tracks >> 8)).append(char(tracks));
    b.append(char(division >> 8)).append(char(division));
    return b;
}

inline QByteArray midiTrack(const QByteArray& events)
{
    return QByteArray("MTrk") + be32(quint32(events.size())) + events;
}

// Format 0, 480 ticks a quarter at 120 bpm: a piano (program 0) plays middle C and then
// E for one quarter each, so its events end after one second.
inline QByteArray twoNoteMelody()
{
    QByteArray e;
    e += vlq(0) + QByteArray("\xC0\x00", 2);       // program change: piano
    e += vlq(0) + QByteArray("\x90\x3C\x64", 3);   // C on
    e += vlq(480) + QByteArray("\x80\x3C\x40", 3); // C off
    e += vlq(0) + QByteArray("\x90\x40\x64", 3);   // E on
    e += vlq(480) + QByteArray("\x40\x00", 2);     // E off (running status, vel 0)
    e += vlq(0) + QByteArray("\xFF\x2F\x00", 3);   // end of track
    return midiHeader(0, 1, 480) + midiTrack(e);
}

} // namespace SoundFixtures
