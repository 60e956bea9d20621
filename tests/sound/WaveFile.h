// WaveFile: reads a RIFF WAVE file as written by openal-soft's wave backend
// (32-bit float or 16-bit integer, any channel count) to measure loudness.
#pragma once

#include <string>
#include <vector>

class WaveFile {
public:
    // Empty (no frames) when the file is missing or not a WAVE file.
    explicit WaveFile(const std::string& path);

    // Root mean square of every channel over [start, start + length) seconds,
    // in full-scale units (1.0 = loudest); 0 for a span outside the file.
    double rms(double start, double length) const;

    // Start of the first 5 ms block at or after `from` whose RMS is above
    // (sound) or at most (silence) `level`; -1 when there is none.
    double soundFrom(double from, double level) const { return findBlock(from, level, true); }
    double silenceFrom(double from, double level) const { return findBlock(from, level, false); }

    // One sound between silences: where it starts and where the silence after it
    // does (-1 when it lasts to the file's end).
    struct Burst {
        double on, off;
    };
    // Every burst in order, silence being a block at most `level`.
    std::vector<Burst> bursts(double level) const;

    double seconds() const { return rate ? double(frames()) / rate : 0.0; }
    size_t frames() const { return channels ? samples.size() / channels : 0; }

    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
    bool finished = false;       // the writer filled in the data size when it closed

private:
    double findBlock(double from, double level, bool loud) const;
};
