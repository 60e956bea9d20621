// SoundPlayer, Sound and Track against openal-soft's silent null backend:
// decoding, formats, the load and play failures, track settings and clear.
#include "AudioFolder.h"

#include "log/Log.h"
#include "sound/Sound.h"
#include "sound/SoundPlayer.h"
#include "sound/Track.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

namespace {

// One folder and one null device for the whole process: the device is opened
// by the first player and shared by all.
class NullDevice : public ::testing::Environment {
public:
    // Runs before the first test, so the relative "audio/..." paths and the null backend are in
    // place when the first fixture creates its player.
    void SetUp() override { folder.enter("null"); }
    AudioFolder folder;
};
::testing::Environment* const nullDevice = ::testing::AddGlobalTestEnvironment(new NullDevice);

// Returns the whole file unchanged. A file that cannot be opened gives an empty string, not an
// error.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes audio/name (the working directory is the test folder).
void writeAudio(const std::string& name, const std::string& bytes)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a test loads it.
    std::ofstream("audio/" + name, std::ios::binary) << bytes;
}

class SoundPlayerTest : public ::testing::Test {
protected:
    // The log is shared by the whole process. The player member is built before SetUp, so entries
    // from its construction are dropped here as well.
    void SetUp() override { Log::clearEntries(); }
    void TearDown() override { Log::clearEntries(); }

    // The error entries logged since the test started, as "caption|message".
    std::vector<std::string> errors() const
    {
        // Warnings and other levels are left out, so a test that expects no errors can still pass
        // when something milder was logged.
        std::vector<std::string> found;
        for (const LogEntry* entry : Log::entries())
            if (entry->level == LOG_ERROR) found.push_back(entry->caption + "|" + entry->message);
        return found;
    }

    static ALint sourceInt(ALuint source, ALenum what)
    {
        // A failed OpenAL query leaves its output untouched, so an invalid source reads as 0.
        ALint value = 0;
        alGetSourcei(source, what, &value);
        return value;
    }

    // A new player for each test, with no sounds or tracks left from the one before.
    SoundPlayer player;
};

TEST_F(SoundPlayerTest, DecodesMonoAndStereoAsSigned16BitWithTheFileRate)
{
    struct Case { const char* file; ALenum format; int frequency; int channels; };
    for (Case c : {Case{"tone-mono.ogg", AL_FORMAT_MONO16, 22050, 1}, Case{"tone-stereo.ogg", AL_FORMAT_STEREO16, 48000, 2}}) {
        SCOPED_TRACE(c.file);
        player.load("tone", c.file);
        const Sound* sound = player.soundsByName.at("tone");
        EXPECT_EQ(c.format, sound->format);
        EXPECT_EQ(c.frequency, sound->frequency);
        EXPECT_NE(0u, sound->buffer);
        // 0.6 s of a -6 dB sine: the whole stream, centred on zero (signed samples).
        ASSERT_EQ(size_t(c.frequency * 6 / 10 * c.channels * 2), sound->pcm.size());
        const int16_t* samples = reinterpret_cast<const int16_t*>(sound->pcm.data());
        // Two bytes per sample, channels counted separately: mono has 22050 * 0.6 = 13230 samples
        // in 26460 bytes, stereo 48000 * 0.6 * 2 = 57600 samples in 115200 bytes.
        size_t count = sound->pcm.size() / 2;
        double sum = 0;
        int peak = 0;
        for (size_t i = 0; i < count; ++i) {
            sum += samples[i];
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        EXPECT_NEAR(0.0, sum / count, 200.0);
        // -6 dB is about half of full scale, a peak near 16400. Unsigned samples read as signed
        // would reach 32768 and break the upper bound, even where their mean stays near zero.
        EXPECT_GT(peak, 12000);
        EXPECT_LT(peak, 20000);
        ALint size = 0;
        alGetBufferi(sound->buffer, AL_SIZE, &size);
        // AL_SIZE is in bytes, so equality shows that the whole decoded stream reached the OpenAL
        // buffer.
        EXPECT_EQ(ALint(sound->pcm.size()), size);
    }
    EXPECT_TRUE(errors().empty());
}

// What decides is the content: an Ogg Vorbis stream named .ogg or .oga loads.
TEST_F(SoundPlayerTest, OggVorbisLoadsUnderEitherName)
{
    writeAudio("tone.oga", bytesOf("audio/tone-mono.ogg"));
    for (const char* file : {"tone-mono.ogg", "tone.oga"}) {
        SCOPED_TRACE(file);
        player.load("tone", file);
        const Sound* sound = player.soundsByName.at("tone");
        EXPECT_NE(0u, sound->buffer);
        EXPECT_EQ(22050, sound->frequency);
        EXPECT_EQ(size_t(22050 * 6 / 10 * 2), sound->pcm.size());
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(SoundPlayerTest, FailedLoadsAreLoggedAndStoredSilent)
{
    const std::string vorbis = bytesOf("audio/tone-mono.ogg");
    // The content is good Vorbis, so only the extension can be the reason for refusing this file.
    writeAudio("tone.wav", vorbis);
    writeAudio("text.oga", "This is plain text, not an Ogg Vorbis stream.\n");
    // An Ogg first page that holds some other codec's header.
    std::string otherCodec = vorbis;
    // Both strings are 7 bytes long, so the page keeps its length and only the codec's signature
    // changes. If the signature were not found, replace would throw and end the test here.
    otherCodec.replace(otherCodec.find("\x01vorbis"), 7, "OpusHea");
    writeAudio("other-codec.oga", otherCodec);
    // A stream that does not start with its first page.
    writeAudio("late-start.oga", "junk" + vorbis);
    // The file exists but holds nothing, so it must be reported as not Ogg Vorbis rather than as
    // not found.
    writeAudio("empty.oga", "");

    struct Case { const char* file; const char* error; };
    // The extension is judged before the file is looked for: tone-mono.wav does not exist, yet the
    // error names its extension. The match is case-sensitive, and a name without a dot is reported
    // whole.
    const Case cases[] = {
        {"other-codec.oga", "Sound-File not Ogg Vorbis|audio/other-codec.oga"},
        {"text.oga", "Sound-File not Ogg Vorbis|audio/text.oga"},
        {"late-start.oga", "Sound-File not Ogg Vorbis|audio/late-start.oga"},
        {"empty.oga", "Sound-File not Ogg Vorbis|audio/empty.oga"},
        {"tone.wav", "Unknown Sound-Extension|wav"},
        {"tone-mono.OGA", "Unknown Sound-Extension|OGA"},
        {"tone-mono.OGG", "Unknown Sound-Extension|OGG"},
        {"tone-mono", "Unknown Sound-Extension|tone-mono"},
        {"tone-mono.wav", "Unknown Sound-Extension|wav"},
        {"missing.ogg", "Sound-File not found|audio/missing.ogg"},
        {"not-vorbis.ogg", "Sound-File not Ogg Vorbis|audio/not-vorbis.ogg"},
        // Names stay inside the audio folder, even when the file is there.
        {"../audio/tone-mono.ogg", "Sound-File not found|audio/../audio/tone-mono.ogg"},
        {"sub/../tone-mono.ogg", "Sound-File not found|audio/sub/../tone-mono.ogg"},
        {"/tmp/../etc/tone.ogg", "Sound-File not found|audio//tmp/../etc/tone.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // errors() returns what has piled up in the log, so it is emptied for each case to let the
        // check below demand exactly one entry.
        Log::clearEntries();
        // The name is the same in each pass, so this load also replaces the failed sound of the
        // previous case and the looping track that played it.
        player.load("broken", c.file);
        EXPECT_EQ(std::vector<std::string>{c.error}, errors());
        // This must stop the test on failure: operator[] on the next line would insert a null
        // sound for a missing name, and reading its buffer would crash.
        ASSERT_EQ(1u, player.soundsByName.count("broken"));
        EXPECT_EQ(0u, player.soundsByName["broken"]->buffer);
        // Playing it still makes a track, bound to no buffer.
        Track* track = player.play("broken", true);
        ASSERT_NE(nullptr, track);
        EXPECT_EQ(0, sourceInt(track->source, AL_BUFFER));
        // Still the one entry from load: playing a silent sound adds no error of its own.
        EXPECT_EQ(1u, errors().size());
    }
}

TEST_F(SoundPlayerTest, PlaySetsUpAndStartsTheSource)
{
    player.load("tone", "tone-mono.ogg");
    // The single track comes first and is still playing when the looping one starts. A play frees
    // only ended tracks, so both are there for the count after the loop.
    for (bool loop : {false, true}) {
        Track* track = player.play("tone", loop);
        ASSERT_NE(nullptr, track);
        EXPECT_EQ(loop, track->loop);
        EXPECT_EQ(player.soundsByName["tone"], track->sound);
        ALfloat pitch = 0, gain = 0;
        alGetSourcef(track->source, AL_PITCH, &pitch);
        alGetSourcef(track->source, AL_GAIN, &gain);
        EXPECT_EQ(1.0f, pitch);
        EXPECT_EQ(1.0f, gain);
        EXPECT_EQ(ALint(track->sound->buffer), sourceInt(track->source, AL_BUFFER));
        EXPECT_EQ(loop ? AL_TRUE : AL_FALSE, sourceInt(track->source, AL_LOOPING));
        EXPECT_EQ(AL_PLAYING, sourceInt(track->source, AL_SOURCE_STATE));
    }
    EXPECT_EQ(2u, player.tracks.size());
    EXPECT_TRUE(errors().empty());
}

TEST_F(SoundPlayerTest, TwoPlaysOfOneSoundAreTwoTracks)
{
    player.load("jump", "jump.ogg");
    Track* first = player.play("jump", false);
    Track* second = player.play("jump", false);
    // Tracks are kept in the order they were played. The extra parentheses keep the macro from
    // splitting its arguments at the comma inside the braces.
    ASSERT_EQ((std::vector<Track*>{first, second}), player.tracks);
    EXPECT_NE(first->source, second->source);
    EXPECT_EQ(AL_PLAYING, sourceInt(first->source, AL_SOURCE_STATE));
    EXPECT_EQ(AL_PLAYING, sourceInt(second->source, AL_SOURCE_STATE));
}

// With a device, OpenAL's own failures are still reported: past its 256
// sources a looping track gets none.
TEST_F(SoundPlayerTest, ADeviceOutOfSourcesIsReported)
{
    player.load("tone", "tone-mono.ogg");
    Track* track = nullptr;
    // Looping tracks do not end, so none is freed to give its source back. 300 tries are more than
    // the 256 sources, and the loop stops at the first track without one; !track lets the first
    // pass in.
    for (int i = 0; i < 300 && (!track || track->source != 0); ++i) track = player.play("tone", true);
    ASSERT_EQ(0u, track->source);
    ASSERT_FALSE(errors().empty());
    // The first entry is the one checked, since a track without a source may lead to further
    // errors after it.
    EXPECT_EQ("alGenSource|Unable to create Source", errors().front());
}

TEST_F(SoundPlayerTest, UnknownNamePlaysNothing)
{
    EXPECT_EQ(nullptr, player.play("jump", false));
    EXPECT_EQ(std::vector<std::string>{"Unknown Sound Name|jump"}, errors());
    EXPECT_TRUE(player.tracks.empty());
}

TEST_F(SoundPlayerTest, ASingleTrackEndsAndStaysStopped)
{
    player.load("tone", "tone-mono.ogg");
    Track* track = player.play("tone", false);
    // Started while the single track plays, so this play does not free it. It also serves as a
    // control: it must still be playing when the other has stopped.
    Track* looping = player.play("tone", true);
    // The tone lasts 0.6 s; a busy machine may delay the mixer a little.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Polls the state instead of sleeping for a fixed time. The deadline keeps a source that does
    // not stop from hanging the test; the check after the loop then fails.
    while (sourceInt(track->source, AL_SOURCE_STATE) == AL_PLAYING && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(AL_STOPPED, sourceInt(track->source, AL_SOURCE_STATE));
    EXPECT_EQ(AL_PLAYING, sourceInt(looping->source, AL_SOURCE_STATE));
    // An ended track stays in the list until a later play frees it, so its pointer is still valid
    // here.
    EXPECT_EQ(2u, player.tracks.size());
}

// The game's pause: what plays holds where it is and plays on from there; what
// had ended stays ended.
TEST_F(SoundPlayerTest, PauseHoldsPlayingTracksWhereTheyAreAndResumePlaysThemOn)
{
    player.load("tone", "tone-mono.ogg");
    // One track ends before the pause (the others start while it plays: a play
    // frees the tracks that have ended), one is 0.1 s into its 0.6 s, one loops.
    Track* ended = player.play("tone", false);
    // Gives up after 3 s without failing by itself; the expectations further down then report the
    // state that was not reached.
    auto waitFor = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    // The tone has 13230 samples. At 10000, about 0.45 s in, some 0.15 s are left to start the
    // other two tracks before this one ends and a play would free it.
    waitFor([&] { return sourceInt(ended->source, AL_SAMPLE_OFFSET) >= 10000; });
    Track* single = player.play("tone", false);
    Track* looping = player.play("tone", true);
    waitFor([&] { return sourceInt(ended->source, AL_SOURCE_STATE) == AL_STOPPED; });
    // 2000 samples are about 0.09 s at 22050 Hz, well short of the end, so the pause catches this
    // track in mid-play.
    waitFor([&] { return sourceInt(single->source, AL_SAMPLE_OFFSET) >= 2000; });

    player.pause();
    // Read after the pause, when the offsets should no longer move, so that they can be compared
    // exactly.
    const ALint singleAt = sourceInt(single->source, AL_SAMPLE_OFFSET);
    const ALint loopingAt = sourceInt(looping->source, AL_SAMPLE_OFFSET);
    EXPECT_EQ(AL_PAUSED, sourceInt(single->source, AL_SOURCE_STATE));
    EXPECT_EQ(AL_PAUSED, sourceInt(looping->source, AL_SOURCE_STATE));
    EXPECT_EQ(AL_STOPPED, sourceInt(ended->source, AL_SOURCE_STATE));
    EXPECT_GE(singleAt, 2000);
    // A source still playing would move about 6600 samples in this time. That is half of the
    // 13230-sample loop, so the looping track could not come round to the same offset unnoticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(singleAt, sourceInt(single->source, AL_SAMPLE_OFFSET));
    EXPECT_EQ(loopingAt, sourceInt(looping->source, AL_SAMPLE_OFFSET));

    player.resume();
    EXPECT_EQ(AL_PLAYING, sourceInt(single->source, AL_SOURCE_STATE));
    EXPECT_EQ(AL_PLAYING, sourceInt(looping->source, AL_SOURCE_STATE));
    // OpenAL plays a stopped source from its beginning, so resume has to start only the paused
    // ones. Otherwise this ended tone would be heard again.
    EXPECT_EQ(AL_STOPPED, sourceInt(ended->source, AL_SOURCE_STATE));
    // The mixer may already have moved on, so the offset can be larger. A restart from the
    // beginning would read near 0, below singleAt.
    EXPECT_GE(sourceInt(single->source, AL_SAMPLE_OFFSET), singleAt);
    // A second resume changes nothing.
    player.resume();
    EXPECT_EQ(AL_PLAYING, sourceInt(single->source, AL_SOURCE_STATE));
}

TEST_F(SoundPlayerTest, ClearFreesEverySourceAndBufferAndForgetsTheNames)
{
    player.load("music", "music.ogg");
    player.load("shot", "shot.ogg");
    // The ids are copied now because clear empties the map and the track list through which they
    // are reached.
    ALuint buffers[] = {player.soundsByName["music"]->buffer, player.soundsByName["shot"]->buffer};
    ALuint sources[] = {player.play("music", true)->source, player.play("shot", false)->source};
    // OpenAL refuses to delete a buffer that is still attached to a source, so the sources have to
    // be released before the buffers.
    player.clear();
    EXPECT_TRUE(player.tracks.empty());
    EXPECT_TRUE(player.soundsByName.empty());
    for (ALuint buffer : buffers) EXPECT_FALSE(alIsBuffer(buffer));
    for (ALuint source : sources) EXPECT_FALSE(alIsSource(source));
    EXPECT_EQ(AL_NO_ERROR, alGetError());

    EXPECT_EQ(nullptr, player.play("music", true));
    EXPECT_EQ(std::vector<std::string>{"Unknown Sound Name|music"}, errors());
    // Only the names are gone: the same player can load and play again after clear.
    player.load("music", "music.ogg");
    EXPECT_NE(nullptr, player.play("music", true));
}

TEST_F(SoundPlayerTest, LoadingANameAgainReplacesTheSoundAndItsTracks)
{
    player.load("tone", "tone-mono.ogg");
    // Kept as plain ids, because the reload discards the sound and the track that own them.
    ALuint oldBuffer = player.soundsByName["tone"]->buffer;
    player.load("other", "jump.ogg");
    // It loops, so it is surely still playing when its sound is replaced; the reload has to remove
    // a live track, not one that had ended.
    ALuint oldSource = player.play("tone", true)->source;
    Track* other = player.play("other", false);

    player.load("tone", "tone-stereo.ogg");
    EXPECT_EQ(AL_FORMAT_STEREO16, player.soundsByName["tone"]->format);
    EXPECT_EQ(2u, player.soundsByName.size());
    // The old sound is gone with its buffer and the track that played it.
    EXPECT_FALSE(alIsBuffer(oldBuffer));
    EXPECT_FALSE(alIsSource(oldSource));
    // Only tracks of the replaced sound are removed; the one playing another sound keeps its place
    // and its pointer.
    EXPECT_EQ(std::vector<Track*>{other}, player.tracks);
    EXPECT_EQ(AL_NO_ERROR, alGetError());
    EXPECT_TRUE(errors().empty());
}

TEST_F(SoundPlayerTest, EveryPlayerSharesTheOneDevice)
{
    // The fixture's player already exists here, so this one has to work with a device that is
    // already open.
    SoundPlayer second;
    second.load("jump", "jump.ogg");
    EXPECT_NE(0u, second.soundsByName["jump"]->buffer);
    EXPECT_NE(nullptr, second.play("jump", false));
    EXPECT_TRUE(errors().empty());
}

}  // namespace
