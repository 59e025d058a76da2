#include "WaveFile.h"

#include <QtEndian>

namespace WaveFile {

QByteArray encode(const std::vector<qint16>& samples, int sampleRate)
{
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray out;
    out.reserve(44 + int(dataBytes));
    const auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF", 4);
    u32(36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    u32(16);                      // size of the format chunk
    u16(1);                       // PCM
    u16(1);                       // mono
    u32(quint32(sampleRate));     // frames per second
    u32(quint32(sampleRate) * 2); // bytes per second
    u16(2);                       // bytes per frame
    u16(16);                      // bits per sample
    out.append("data", 4);
    u32(dataBytes);
    for (const qint16 s : samples)
        u16(quint16(s));
    return out;
}

} // namespace WaveFile
