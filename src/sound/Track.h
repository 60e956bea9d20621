// Track: one OpenAL source playing a Sound once or in a loop, at full gain and
// normal pitch, at the listener's position.
#pragma once

#include <AL/al.h>

class Sound;

class Track {
public:
    // Creates the source and starts it; a source that cannot be created is
    // logged and the track stays silent. Without a device (audible false) the
    // track is silent from the start and nothing is tried or logged.
    Track(Sound* sound, bool loop, bool audible);
    // Stops and deletes the source.
    ~Track();

    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    Sound* sound;      // not owned
    bool loop;
    ALuint source = 0; // 0 when it could not be created
};
