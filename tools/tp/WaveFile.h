#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace WaveFile {

// A RIFF WAVE file of 16-bit mono PCM samples at sampleRate.
QByteArray encode(const std::vector<qint16>& samples, int sampleRate);

} // namespace WaveFile
