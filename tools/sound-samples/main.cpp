// Writes the sample sounds of samples/sounds/: bell-like chimes synthesised here and
// saved as 16-bit mono WAV through libsndfile, and a short melody as a format-0 standard
// MIDI file assembled byte by byte.
//
//   sound-samples <output folder>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

struct Strike
{
    double startSeconds;
    double hz;
    double level;
    double decaySeconds; // time for the tone to fall to 1/e
};

// Adds one struck bell: a fundamental with a few partials, a 3 ms attack and an
// exponential decay (the upper partials die faster, as on a real chime bar).
void strike(std::vector<double>& out, const Strike& s)
{
    struct Partial
    {
        double ratio;
        double level;
        double decay;
    };
    static const Partial partials[] = {
        {1.0, 1.0, 1.0}, {2.0, 0.35, 0.6}, {3.0, 0.12, 0.4}, {4.2, 0.06, 0.25}};
    const size_t begin = size_t(s.startSeconds * Rate);
    const size_t length = size_t(s.decaySeconds * 5.0 * Rate);
    if (out.size() < begin + length)
        out.resize(begin + length, 0.0);
    for (size_t i = 0; i < length; ++i) {
        const double t = double(i) / Rate;
        const double attack = std::min(1.0, t / 0.003);
        double v = 0.0;
        for (const Partial& p : partials)
            v += p.level * std::exp(-t / (s.decaySeconds * p.decay)) *
                 std::sin(2.0 * Pi * s.hz * p.ratio * t);
        out[begin + i] += s.level * attack * v;
    }
}

std::vector<double> chime(const std::vector<Strike>& strikes)
{
    std::vector<double> out;
    for (const Strike& s : strikes)
        strike(out, s);
    return out;
}

std::vector<double> click()
{
    // A short filtered noise burst, like the tick of a membrane key.
    std::vector<double> out(size_t(Rate * 0.03));
    std::uint32_t seed = 12345;
    double low = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
        low += 0.35 * (noise - low);
        const double t = double(i) / Rate;
        out[i] = 0.8 * std::exp(-t / 0.004) * (noise - low) +
                 0.3 * std::exp(-t / 0.006) * std::sin(2.0 * Pi * 2400.0 * t);
    }
    return out;
}

bool writeWav(const std::string& path, std::vector<double> samples)
{
    // Normalise to 0.8 of full scale and fade the last 10 ms so the end cannot click.
    double peak = 0.0;
    for (double v : samples)
        peak = std::max(peak, std::fabs(v));
    const size_t fade = std::min(samples.size(), size_t(Rate / 100));
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        double v = peak > 0.0 ? samples[i] * 0.8 / peak : 0.0;
        const size_t left = samples.size() - i;
        if (left < fade)
            v *= double(left) / double(fade);
        pcm[i] = short(std::lround(v * 32767.0));
    }
    SF_INFO info{};
    info.samplerate = Rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const bool ok =
        sf_writef_short(file, pcm.data(), sf_count_t(pcm.size())) == sf_count_t(pcm.size());
    sf_close(file);
    return ok;
}

void put32(std::string& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b += char((v >> shift) & 0xFF);
}

void putVarLength(std::string& b, std::uint32_t v)
{
    std::string bytes(1, char(v & 0x7F));
    while (v >>= 7)
        bytes.insert(bytes.begin(), char(0x80 | (v & 0x7F)));
    b += bytes;
}

// A short tune on the glockenspiel, 96 ticks a quarter at 132 bpm.
bool writeMelody(const std::string& path)
{
    struct Note
    {
        int key;
        int quarters8; // length in eighths
    };
    static const Note tune[] = {{76, 1}, {79, 1}, {84, 2}, {83, 1}, {79, 1}, {81, 2},
                                {79, 1}, {76, 1}, {77, 1}, {74, 1}, {72, 4}};
    std::string track;
    putVarLength(track, 0);
    track += "\xFF\x51\x03";
    const std::uint32_t tempo = 60000000 / 132;
    track += char(tempo >> 16);
    track += char(tempo >> 8);
    track += char(tempo);
    putVarLength(track, 0);
    track += "\xC0\x09"; // program 10: glockenspiel
    for (const Note& n : tune) {
        putVarLength(track, 0);
        track += char(0x90);
        track += char(n.key);
        track += char(96);
        putVarLength(track, std::uint32_t(48 * n.quarters8));
        track += char(0x80);
        track += char(n.key);
        track += char(64);
    }
    putVarLength(track, 0);
    track += std::string("\xFF\x2F\x00", 3);

    std::string file = "MThd";
    put32(file, 6);
    file += std::string("\x00\x00\x00\x01\x00\x60", 6); // format 0, one track, 96 ticks
    file += "MTrk";
    put32(file, std::uint32_t(track.size()));
    file += track;
    std::ofstream out(path, std::ios::binary);
    out.write(file.data(), std::streamsize(file.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound-samples <output folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    // Note frequencies: C6 1046.5, D6 1174.7, E6 1318.5, G5 784.0, G6 1568.0, A5 880.0,
    // F6 1396.9, A6 1760.0.
    const bool ok =
        writeWav(dir + "set.wav", chime({{0.0, 880.0, 1.0, 0.12}, {0.12, 1174.7, 1.0, 0.16}})) &&
        writeWav(dir + "key.wav", click()) &&
        writeWav(dir + "step.wav", chime({{0.0, 1318.5, 1.0, 0.14}})) &&
        writeWav(dir + "pinpon1.wav",
                 chime({{0.0, 1318.5, 1.0, 0.22}, {0.45, 1046.5, 1.0, 0.26}})) &&
        writeWav(dir + "pinpon2.wav", chime({{0.0, 1046.5, 1.0, 0.18},
                                             {0.3, 1318.5, 1.0, 0.18},
                                             {0.6, 1568.0, 1.0, 0.24}})) &&
        writeWav(dir + "pinpon3.wav", chime({{0.0, 1568.0, 1.0, 0.14},
                                             {0.25, 1318.5, 1.0, 0.14},
                                             {0.5, 1046.5, 1.0, 0.14},
                                             {0.75, 784.0, 1.0, 0.22}})) &&
        // A rider's stop button: a short bright "pin", then a ringing "pon" a third lower.
        writeWav(dir + "stop.wav", chime({{0.0, 1760.0, 1.0, 0.09}, {0.16, 1396.9, 1.0, 0.28}})) &&
        writeMelody(dir + "melody.mid");
    if (!ok) {
        std::fprintf(stderr, "sound-samples: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
