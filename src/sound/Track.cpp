// Track: an OpenAL source bound to one Sound's buffer.
#include "sound/Track.h"

#include "log/Log.h"
#include "sound/Sound.h"

// Starts one OpenAL source per track; while source is 0, setGain, pause and the destructor do
// nothing, and held stays false, so resume does nothing either.
Track::Track(Sound* sound, bool loop, bool audible, float gain) : sound(sound), loop(loop)
{
    if (!audible) return;
    // Drops an error left by earlier calls, so the check below sees only alGenSources.
    alGetError();
    ALuint created = 0;
    alGenSources(1, &created);
    if (alGetError() != AL_NO_ERROR) {
        Log::error("alGenSource", "Unable to create Source");
        return;
    }
    source = created;
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, gain);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(sound->buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
}

void Track::setGain(float gain)
{
    if (source != 0) alSourcef(source, AL_GAIN, gain);
}

Track::~Track()
{
    if (source == 0) return;
    alSourceStop(source);
    alDeleteSources(1, &source);
}

bool Track::pause()
{
    if (source == 0) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // A finished track leaves here with held false, so resume cannot restart it; a second pause
    // returns false but keeps held true.
    if (state != AL_PLAYING) return false;
    alSourcePause(source);
    held = true;
    return true;
}

void Track::resume()
{
    if (!held) return;
    held = false;
    alSourcePlay(source);  // a paused source plays on from where it was
}
