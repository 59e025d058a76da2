/*
 * Estimates pitch frame by frame: the samples are thinned, quiet frames are skipped, and each
 * remaining frame is compared with itself shifted by every candidate period. Frames without a
 * clear period add nothing, so list positions are not time positions.
 */
#include "PitchTrack.h"

#include <algorithm>
#include <cmath>

QList<double> pitchTrack(const std::vector<qint16>& samples, int rate)
{
    // 48000 Hz gives step 4 and r 12000, hence lags 12 to 150; 22050 Hz keeps step 1.
    const int step = std::max(1, rate / 12000);
    const double r = double(rate) / step;
    std::vector<double> x;
    for (std::size_t i = 0; i + std::size_t(step) <= samples.size(); i += std::size_t(step))
        x.push_back(samples[i]);
    const int frame = int(0.04 * r), hop = int(0.02 * r);
    const int minLag = int(r / 1000), maxLag = int(r / 80);
    QList<double> f0;
    // The shifted copy reads up to maxLag samples past the frame, so those must exist too.
    for (std::size_t start = 0; start + std::size_t(frame + maxLag) < x.size();
         start += std::size_t(hop)) {
        const double* f = x.data() + start;
        double energy = 0;
        for (int i = 0; i < frame; ++i)
            energy += f[i] * f[i];
        if (energy / frame < 1000.0 * 1000.0)
            continue; // silence or a soft consonant
        std::vector<double> correlation(std::size_t(maxLag + 1), 0.0);
        double best = 0;
        for (int lag = minLag; lag <= maxLag; ++lag) {
            double c = 0, e = 0;
            for (int i = 0; i < frame; ++i) {
                c += f[i] * f[i + lag];
                e += f[i + lag] * f[i + lag];
            }
            // The added 1 keeps the divisor above zero when the shifted stretch is all zeros.
            correlation[std::size_t(lag)] = c / std::sqrt(energy * e + 1);
            best = std::max(best, correlation[std::size_t(lag)]);
        }
        if (best < 0.7)
            continue;
        // The period, not a multiple of it: the first peak nearly as high as the highest.
        for (int lag = minLag + 1; lag < maxLag; ++lag) {
            const double c = correlation[std::size_t(lag)];
            if (c >= 0.9 * best && c >= correlation[std::size_t(lag - 1)] &&
                c >= correlation[std::size_t(lag + 1)]) {
                f0 << r / lag;
                break;
            }
        }
    }
    return f0;
}

double quantile(QList<double> values, double share)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Share 1 of ten values gives index 10, held to 9.
    return values[std::min(values.size() - 1, qsizetype(share * double(values.size())))];
}
