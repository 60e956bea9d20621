// SoundPlayer: the named sounds of a level and the tracks started from them.
//
// The first player constructed in the process opens the OpenAL device and
// context; they stay open until the process exits, when every live player is
// cleared and the context and device are closed. Without a device every player
// plays silently after one warning.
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
    // entry) when no sound has that name. Single tracks that have finished
    // (or never got a source) are freed first, so a level that plays a sound
    // again and again never runs out of OpenAL sources: the returned track is
    // valid until a later play once it has finished, or until clear.
    Track* play(const std::string& name, bool loop);

    // The gains of music (looping tracks) and of effects (single tracks), 0 to 1;
    // tracks playing take them at once, and so do the tracks started later.
    // Both are 1 until set; they stay through clear.
    void setVolumes(float music, float effects);
    float musicVolume() const { return musicGain; }
    float effectsVolume() const { return effectsGain; }

    // Stops and frees every track, then frees every sound.
    void clear();

    // The game is paused: every track that is playing holds where it is, and
    // resume plays those on from there. A track that had ended stays ended.
    void pause();
    void resume();

    std::map<std::string, Sound*> soundsByName;  // owned
    std::vector<Track*> tracks;                  // owned, in start order; finished single ones until the next play

private:
    float musicGain = 1.0f;
    float effectsGain = 1.0f;
    void releaseTracksOf(const Sound* sound);
    void reapFinishedTracks();
};
