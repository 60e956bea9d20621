// Sound: one named sound, decoded completely from an Ogg Vorbis file under
// "audio/" into memory and uploaded into a single OpenAL buffer.
//
// A file is taken when its name ends in ".ogg" or ".oga" and its first Ogg page
// holds a Vorbis identification header. A sound that failed to load keeps
// buffer 0, so every track of it plays silence.
#pragma once

#include <AL/al.h>

#include <cstdint>
#include <string>
#include <vector>

class Sound {
public:
    // Decodes and uploads "audio/" + fileName; failures are logged, never thrown.
    // Without a device (audible false) the file is only checked, so a level's
    // faults are still reported, and nothing is decoded or uploaded.
    Sound(const std::string& fileName, bool audible);
    ~Sound();

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    std::vector<uint8_t> pcm;  // interleaved signed 16-bit little-endian samples
    ALuint buffer = 0;         // 0 when loading failed
    ALenum format = AL_FORMAT_MONO16;
    int frequency = 0;

private:
    bool decode(const std::string& fileName, bool audible);
    void upload();
};
