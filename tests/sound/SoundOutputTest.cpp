// What the player really hears: each case runs its sounds in a child process
// whose openal-soft writes the mix to a wave file in real time (or has no
// device at all), then measures the written samples.
#include "AudioFolder.h"
#include "WaveFile.h"

#include "log/Log.h"
#include "sound/Sound.h"
#include "sound/SoundPlayer.h"
#include "sound/Track.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const double SILENT = 1e-4;   // RMS of a silent span (the mix is exactly 0 there)
const double HEARD = 0.03;    // RMS of a span where a fixture tone plays

// The child's side: waiting and checks whose failure fails the case.
class Scenario {
public:
    void sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
    void check(bool ok, const char* what)
    {
        if (ok) return;
        std::fprintf(stderr, "scenario check failed: %s\n", what);
        failed = true;
    }
    bool logged(const std::string& caption, const std::string& message) const
    {
        for (const LogEntry* entry : Log::entries())
            if (entry->caption == caption && entry->message == message) return true;
        return false;
    }

    bool failed = false;
};

// The wave backend mixes in real time, but a starved mixer catches up later
// with the sources as they are then, so the file's clock can run ahead of the
// program's by a fraction of a second. The checks therefore measure from the
// sounds found in the file, not from when the program started them.
class SoundOutputTest : public ::testing::Test {
protected:
    // Runs scenario in a child process with the given openal-soft drivers.
    void run(const std::string& drivers, const std::function<void(Scenario&)>& scenario)
    {
        pid_t child = fork();
        ASSERT_NE(-1, child);
        if (child == 0) {
            folder.enter(drivers);
            Scenario s;
            scenario(s);
            Log::clearEntries();
            // exit, not _exit: the device is closed (and the wave file finished) at exit.
            std::exit(s.failed ? 2 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }

    AudioFolder folder;
};

TEST_F(SoundOutputTest, ASingleTrackIsHeardForItsLengthThenSilent)
{
    run("wave", [](Scenario& s) {
        SoundPlayer player;
        player.load("tone", "tone-mono.ogg");
        s.sleep(0.3);
        player.play("tone", false);
        s.sleep(1.4);
    });
    WaveFile wave(folder.wavePath());
    double on = wave.soundFrom(0.0, SILENT);
    ASSERT_GE(on, 0.0);
    EXPECT_GT(wave.rms(on + 0.1, 0.4), HEARD);
    double off = wave.silenceFrom(on, SILENT);
    EXPECT_NEAR(0.6, off - on, 0.05);
    EXPECT_GT(wave.seconds() - off, 0.5);
    EXPECT_LT(wave.soundFrom(off, SILENT), 0.0);
    // The device was closed at exit: the writer finished its file.
    EXPECT_TRUE(wave.finished);
}

TEST_F(SoundOutputTest, ALoopingTrackStillPlaysAfterItsLength)
{
    run("wave", [](Scenario& s) {
        SoundPlayer player;
        player.load("tone", "tone-stereo.ogg");
        player.play("tone", true);
        s.sleep(2.0);
    });
    WaveFile wave(folder.wavePath());
    double on = wave.soundFrom(0.0, SILENT);
    ASSERT_GE(on, 0.0);
    ASSERT_GE(wave.seconds(), on + 1.5);
    EXPECT_GT(wave.rms(on + 0.1, 0.4), HEARD);
    EXPECT_GT(wave.rms(on + 0.7, 0.4), HEARD);
    EXPECT_GT(wave.rms(on + 1.2, 0.3), HEARD);
    // No gap while it loops (the player's end may stop it before the file ends).
    double gap = wave.silenceFrom(on, SILENT);
    EXPECT_TRUE(gap < 0.0 || gap > on + 1.5) << "silent from " << gap;
}

TEST_F(SoundOutputTest, TwoJumpsInARowOverlap)
{
    run("wave", [](Scenario& s) {
        SoundPlayer player;
        player.load("jump", "jump.ogg");
        s.sleep(0.2);
        player.play("jump", false);
        s.sleep(0.7);
        player.play("jump", false);
        player.play("jump", false);
        s.sleep(0.9);
        // The first jump had finished: the next play freed it.
        s.check(player.tracks.size() == 2, "two tracks");
    });
    WaveFile wave(folder.wavePath());
    double on = wave.soundFrom(0.0, SILENT);
    double off = wave.silenceFrom(on, SILENT);
    double bothOn = wave.soundFrom(off, SILENT);
    double bothOff = wave.silenceFrom(bothOn, SILENT);
    ASSERT_TRUE(on >= 0 && off >= 0 && bothOn >= 0 && bothOff >= 0);
    EXPECT_NEAR(0.22, off - on, 0.05);
    // Together, not one after the other: louder, and over as soon as one jump is.
    EXPECT_NEAR(0.22, bothOff - bothOn, 0.05);
    EXPECT_GT(wave.rms(bothOn, 0.12), 1.3 * wave.rms(on, 0.12));
    EXPECT_GT(wave.rms(on, 0.12), HEARD);
    EXPECT_LT(wave.soundFrom(bothOff, SILENT), 0.0);
}

// OpenAL has 256 sources: without freeing finished tracks the third volley would
// already fail ("alGenSource") and every later shot, the last one too, be silent.
TEST_F(SoundOutputTest, AThousandShotsInOneLevelAndTheLastIsStillHeard)
{
    const int VOLLEYS = 9, PER_VOLLEY = 111;  // 999 shots, then the 1,000th alone
    run("wave", [&](Scenario& s) {
        SoundPlayer player;
        player.load("shot", "shot.ogg");
        for (int volley = 0; volley < VOLLEYS; ++volley) {
            for (int i = 0; i < PER_VOLLEY; ++i) player.play("shot", false);
            s.sleep(0.6);  // the shot lasts 0.35 s
        }
        s.sleep(0.3);
        player.play("shot", false);
        s.sleep(0.7);
        s.check(!s.logged("alGenSource", "Unable to create Source"), "every shot had a source");
        s.check(player.tracks.size() <= size_t(PER_VOLLEY), "finished shots freed");
    });
    WaveFile wave(folder.wavePath());
    const std::vector<WaveFile::Burst> bursts = wave.bursts(SILENT);
    EXPECT_EQ(size_t(VOLLEYS + 1), bursts.size());
    ASSERT_FALSE(bursts.empty());
    EXPECT_GT(wave.rms(bursts.back().on + 0.05, 0.2), HEARD);
    EXPECT_NEAR(0.35, bursts.back().off - bursts.back().on, 0.05);
}

// The player's volumes: music (looping tracks) and effects (single tracks) apart,
// taken at once by the tracks playing and by the ones started later.
TEST_F(SoundOutputTest, VolumesSetMusicAndEffectsApartAndAtOnce)
{
    run("wave", [](Scenario& s) {
        SoundPlayer player;
        player.load("tone", "tone-stereo.ogg");
        player.play("tone", true);
        s.sleep(0.8);
        player.setVolumes(0.25f, 1.0f);  // the music at a quarter
        s.sleep(0.8);
        player.setVolumes(0.0f, 0.0f);   // silent, and so is a new single track
        player.play("tone", false);
        s.sleep(0.8);
    });
    WaveFile wave(folder.wavePath());
    const double on = wave.soundFrom(0.0, SILENT);
    ASSERT_GE(on, 0.0);
    const double full = wave.rms(on + 0.2, 0.4);
    const double quarter = wave.rms(on + 1.0, 0.4);
    EXPECT_GT(full, HEARD);
    EXPECT_NEAR(quarter / full, 0.25, 0.05);
    const double off = wave.silenceFrom(on, SILENT);
    ASSERT_GE(off, 0.0);
    EXPECT_NEAR(off - on, 1.6, 0.15);
    EXPECT_LT(wave.soundFrom(off, SILENT), 0.0) << "the single track started at effects volume 0 was heard";
}

TEST_F(SoundOutputTest, ClearStopsEveryTrack)
{
    run("wave", [](Scenario& s) {
        SoundPlayer player;
        player.load("music", "music.ogg");
        player.load("tone", "tone-mono.ogg");
        player.play("music", true);
        player.play("tone", true);
        s.sleep(0.5);
        player.clear();
        s.sleep(0.8);
    });
    WaveFile wave(folder.wavePath());
    double on = wave.soundFrom(0.0, SILENT);
    ASSERT_GE(on, 0.0);
    EXPECT_GT(wave.rms(on + 0.05, 0.2), HEARD);
    // Both loops would go on to the end of the file; clear ended them at once.
    double off = wave.silenceFrom(on, SILENT);
    ASSERT_GE(off, 0.0);
    EXPECT_LT(off - on, 0.9);
    EXPECT_GT(wave.seconds() - off, 0.4);
    EXPECT_LT(wave.soundFrom(off, SILENT), 0.0);
}

TEST_F(SoundOutputTest, AFailedSoundPlaysSilence)
{
    run("wave", [](Scenario& s) {
        SoundPlayer player;
        for (const char* file : {"tone-mono.OGG", "not-vorbis.ogg", "missing.ogg"}) {
            player.load(file, file);
            s.check(player.play(file, true) != nullptr, "a track for a failed sound");
        }
        s.sleep(0.7);
        // The device itself works: a good sound is heard afterwards.
        player.load("tone", "tone-mono.ogg");
        player.play("tone", false);
        s.sleep(0.8);
    });
    WaveFile wave(folder.wavePath());
    double on = wave.soundFrom(0.0, SILENT);
    ASSERT_GE(on, 0.0);
    // The first thing heard is the good tone, well after the failed tracks started.
    EXPECT_GT(on, 0.4);
    EXPECT_NEAR(0.6, wave.silenceFrom(on, SILENT) - on, 0.05);
}

// A machine without a sound card: a drivers line naming no backend makes
// alcOpenDevice fail as it does there. One warning, then silence: loading,
// playing and clearing report nothing more, while a level's own faults (a
// missing file, an unknown name) are still reported.
TEST_F(SoundOutputTest, WithoutAnyDeviceOneWarningThenSilence)
{
    run("nonexistent", [](Scenario& s) {
        auto records = [] {
            std::vector<std::string> found;
            for (const LogEntry* entry : Log::entries())
                found.push_back(std::string(Log::levelName(entry->level)) + "|" + entry->caption + "|" + entry->message);
            return found;
        };
        SoundPlayer player;
        s.check(records() == std::vector<std::string>{"warning|Mixer Device failed|Unable to open device, playing without sound"},
                "one warning for the device");
        Log::clearEntries();
        player.load("jump", "jump.ogg");
        player.load("music", "music.ogg");
        s.check(player.soundsByName.at("jump")->buffer == 0, "no buffer");
        for (int shot = 0; shot < 300; ++shot) player.play("jump", false);
        Track* track = player.play("music", true);
        s.check(track != nullptr && track->source == 0, "a silent track");
        // The silent single tracks never played: each play freed the earlier ones.
        s.check(player.tracks.size() == 1 && player.tracks[0]->loop, "the looping track kept");
        SoundPlayer second;
        second.load("shot", "shot.ogg");
        second.play("shot", true);
        player.clear();
        s.check(player.tracks.empty() && player.soundsByName.empty(), "cleared");
        s.check(records().empty(), "nothing more about the device");

        player.load("gone", "missing.ogg");
        s.check(player.play("nothing", false) == nullptr, "unknown names still refused");
        s.check(records() == std::vector<std::string>{"error|Sound-File not found|audio/missing.ogg",
                                                      "error|Unknown Sound Name|nothing"},
                "the level's faults reported");
    });
    EXPECT_EQ(0.0, WaveFile(folder.wavePath()).seconds());
}

}  // namespace
