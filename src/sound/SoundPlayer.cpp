// SoundPlayer: named sounds and their tracks, and the process-wide OpenAL
// device and context shared by every player.
#include "sound/SoundPlayer.h"

#include "log/Log.h"
#include "sound/Sound.h"
#include "sound/Track.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>

namespace {

ALCdevice* device = nullptr;
ALCcontext* context = nullptr;
bool deviceOpened = false;  // tried once per process, successful or not

// Every live player, so that the exit handler can free their sources and
// buffers before the context goes away.
std::vector<SoundPlayer*>& registry()
{
    static std::vector<SoundPlayer*> players;
    return players;
}

void closeDevice()
{
    for (SoundPlayer* player : registry()) player->clear();
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

// Without a device (a machine with no sound card) the game plays silently: one
// warning says so, and no sound or track tries OpenAL again, since every call
// would fail and report the same thing.
void openDevice()
{
    deviceOpened = true;
    device = alcOpenDevice(nullptr);
    if (!device) {
        Log::warning("Mixer Device failed", "Unable to open device, playing without sound");
        return;
    }
    context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        Log::warning("Mixer Device failed", "Unable to create context, playing without sound");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        return;
    }
    alGetError();
    std::atexit(closeDevice);
}

}  // namespace

SoundPlayer::SoundPlayer()
{
    // Touch the registry first: it must outlive the exit handler openDevice registers.
    std::vector<SoundPlayer*>& players = registry();
    if (!deviceOpened) openDevice();
    players.push_back(this);
    // Room for a level's worth of tracks, so that play does not grow the list.
    tracks.reserve(64);
}

SoundPlayer::~SoundPlayer()
{
    clear();
    std::vector<SoundPlayer*>& players = registry();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
}

void SoundPlayer::load(const std::string& name, const std::string& fileName)
{
    Sound* sound = new Sound(fileName, context != nullptr);
    auto found = soundsByName.find(name);
    if (found == soundsByName.end()) {
        soundsByName.emplace(name, sound);
        return;
    }
    // A buffer still attached to a source cannot be deleted, and the tracks
    // would point at a freed sound: they go with it.
    releaseTracksOf(found->second);
    delete found->second;
    found->second = sound;
}

Track* SoundPlayer::play(const std::string& name, bool loop)
{
    auto found = soundsByName.find(name);
    if (found == soundsByName.end()) {
        Log::error("Unknown Sound Name", name);
        return nullptr;
    }
    reapFinishedTracks();
    Track* track = new Track(found->second, loop, context != nullptr, loop ? musicGain : effectsGain);
    tracks.push_back(track);
    return track;
}

void SoundPlayer::setVolumes(float music, float effects)
{
    musicGain = music;
    effectsGain = effects;
    for (Track* track : tracks) track->setGain(track->loop ? musicGain : effectsGain);
}

void SoundPlayer::clear()
{
    for (Track* track : tracks) delete track;
    tracks.clear();
    for (auto& entry : soundsByName) delete entry.second;
    soundsByName.clear();
}

void SoundPlayer::pause()
{
    for (Track* track : tracks) track->pause();
}

void SoundPlayer::resume()
{
    for (Track* track : tracks) track->resume();
}

void SoundPlayer::releaseTracksOf(const Sound* sound)
{
    auto kept = std::remove_if(tracks.begin(), tracks.end(), [sound](Track* track) {
        if (track->sound != sound) return false;
        delete track;
        return true;
    });
    tracks.erase(kept, tracks.end());
}

void SoundPlayer::reapFinishedTracks()
{
    auto kept = std::remove_if(tracks.begin(), tracks.end(), [](Track* track) {
        if (track->loop) return false;
        if (track->source != 0) {
            ALint state = AL_STOPPED;
            alGetSourcei(track->source, AL_SOURCE_STATE, &state);
            if (state != AL_STOPPED) return false;
        }
        delete track;
        return true;
    });
    tracks.erase(kept, tracks.end());
}
