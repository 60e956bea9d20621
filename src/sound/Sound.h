// Sound: one named sound, decoded completely from an Ogg Vorbis file under
// "audio/" into memory and uploaded into a single OpenAL buffer.
//
// A sound that failed to load keeps buffer 0, so every track of it plays silence.
#pragma once

#include <AL/al.h>

#include <cstdint>
#include <string>
#include <vector>

class Sound {
public:
    // Decodes and uploads "audio/" + fileName; failures are logged, never thrown.
    explicit Sound(const std::string& fileName);
    ~Sound();

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    std::vector<uint8_t> pcm;  // interleaved signed 16-bit little-endian samples
    ALuint buffer = 0;         // 0 when loading failed
    ALenum format = AL_FORMAT_MONO16;
    int frequency = 0;

private:
    bool decode(const std::string& fileName);
    void upload();
};
