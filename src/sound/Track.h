// Track: one OpenAL source playing a Sound once or in a loop, at the gain its
// player gives it (full by default) and normal pitch, at the listener's position.
#pragma once

#include <AL/al.h>

class Sound;

class Track {
public:
    // Creates the source and starts it; a source that cannot be created is
    // logged and the track stays silent. Without a device (audible false) the
    // track is silent from the start and nothing is tried or logged.
    Track(Sound* sound, bool loop, bool audible, float gain = 1.0f);
    // Stops and deletes the source.
    ~Track();

    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    // The source's gain from now on (0 silent, 1 full).
    void setGain(float gain);
    // Holds the track where it is when it is playing (true); play resumes it there.
    bool pause();
    void resume();

    Sound* sound;      // not owned
    bool loop;
    ALuint source = 0; // 0 when it could not be created
    bool held = false; // paused by pause, to be resumed
};
