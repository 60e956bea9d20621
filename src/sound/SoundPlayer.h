// SoundPlayer: the named sounds of a level and the tracks started from them.
//
// The first player constructed in the process opens the OpenAL device and
// context; they stay open until the process exits, when every live player is
// cleared and the context and device are closed.
#pragma once

#include <map>
#include <string>
#include <vector>

class Sound;
class Track;

class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();

    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Decodes "audio/" + fileName and stores it under name, replacing (and
    // freeing) an earlier sound of that name together with its tracks. The
    // sound is stored even when loading failed; it then plays silence.
    void load(const std::string& name, const std::string& fileName);

    // Starts a new track of the sound stored under name; null (and an error
    // entry) when no sound has that name.
    Track* play(const std::string& name, bool loop);

    // Stops and frees every track, then frees every sound.
    void clear();

    std::map<std::string, Sound*> soundsByName;  // owned
    std::vector<Track*> tracks;                  // owned, in start order

private:
    void releaseTracksOf(const Sound* sound);
};
