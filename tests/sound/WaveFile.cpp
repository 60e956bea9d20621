// WaveFile: a small RIFF WAVE reader for the sound output tests.
#include "WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Builds the value from little-endian bytes whatever the host's order: 44 AC 00 00 gives 44100.
// The cast keeps the top byte from being shifted into the sign bit of an int.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

WaveFile::WaveFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file reads as no bytes and also returns here, leaving the object without samples.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4)) return;
    int bits = 0;
    bool isFloat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        size_t size = le32(chunk + 4);
        size_t bodyAt = at + 8;
        // Offsets count from the chunk's start, including its 8-byte header. The format must come
        // before the data chunk, which is decoded with it and ends the reading.
        if (!std::memcmp(chunk, "fmt ", 4) && size >= 16) {
            uint16_t tag = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = int(le32(chunk + 12));
            bits = le16(chunk + 22);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format GUID.
            if (tag == 0xFFFE && size >= 40) tag = le16(chunk + 32);
            isFloat = tag == 3;
        } else if (!std::memcmp(chunk, "data", 4)) {
            // A writer still running leaves the size unset: read to the end.
            size_t available = bytes.size() - bodyAt;
            finished = size == available;
            if (size == 0 || size > available) size = available;
            const unsigned char* data = bytes.data() + bodyAt;
            // Floats are copied as they are; 16-bit samples are scaled to the same range, so 16384
            // becomes 0.5. Other formats leave samples empty.
            if (isFloat && bits == 32) {
                samples.resize(size / 4);
                std::memcpy(samples.data(), data, samples.size() * 4);
            } else if (bits == 16) {
                samples.resize(size / 2);
                for (size_t i = 0; i < samples.size(); ++i)
                    samples[i] = int16_t(le16(data + 2 * i)) / 32768.0f;
            }
            return;
        }
        // Chunks are padded to an even length: a 5-byte body at 20 puts the next chunk at 26.
        at = bodyAt + size + (size & 1);
    }
}

double WaveFile::rms(double start, double length) const
{
    if (!channels || !rate) return 0.0;
    // Times become whole frames, cut to the file's ends: at 44100 Hz, 0.1 s for 0.4 s covers
    // frames 4410 to 22049. An empty span counts as silent.
    size_t first = size_t(std::max(0.0, start) * rate);
    size_t last = std::min(frames(), size_t(std::max(0.0, start + length) * rate));
    if (first >= last) return 0.0;
    double sum = 0.0;
    for (size_t i = first * channels; i < last * channels; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double((last - first) * channels));
}

double WaveFile::findBlock(double from, double level, bool loud) const
{
    // Long enough that a tone's zero crossings do not pass for silence; found times are exact to
    // about this step. A shorter rest at the end is not examined.
    const double block = 0.005;
    for (double at = std::max(0.0, from); at + block <= seconds(); at += block)
        if ((rms(at, block) > level) == loud) return at;
    return -1.0;
}

std::vector<WaveFile::Burst> WaveFile::bursts(double level) const
{
    std::vector<Burst> found;
    for (double on = soundFrom(0.0, level); on >= 0.0; on = soundFrom(found.back().off, level)) {
        found.push_back({on, silenceFrom(on, level)});
        // The sound lasts to the end of the file, so off stays -1.0. Searching on from there would
        // start at 0 again and find the first burst without end.
        if (found.back().off < 0.0) break;
    }
    return found;
}
