#pragma once

#include <QList>
#include <QtGlobal>

#include <vector>

// The fundamental frequency of each voiced 40 ms frame of 16-bit mono speech, by the
// autocorrelation of the frame (80 to 1000 Hz), on a copy brought down to about 12 kHz:
// enough to tell whether a voice rises and falls, and how high it speaks.
QList<double> pitchTrack(const std::vector<qint16>& samples, int rate);

// The value below which share (0 to 1) of values lie; 0 for none.
double quantile(QList<double> values, double share);
