// What the player really hears: each case runs its sounds in a child process
// whose openal-soft writes the mix to a wave file in real time (or has no
// device at all), then measures the written samples over the marked moments.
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
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const double SILENT = 1e-4;   // RMS of a silent span (the mix is exactly 0 there)
const double HEARD = 0.03;    // RMS of a span where a fixture tone plays

// The child's side: a clock started just before the first player opens the
// device (the wave file starts there too) and a list of checks.
class Scenario {
public:
    double now() const { return std::chrono::duration<double>(Clock::now() - start).count(); }
    void mark() { marks.push_back(now()); }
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

    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now();
    std::vector<double> marks;
    bool failed = false;
};

class SoundOutputTest : public ::testing::Test {
protected:
    // Runs scenario in a child with the given openal-soft drivers; returns its marks.
    std::vector<double> run(const std::string& drivers, const std::function<void(Scenario&)>& scenario)
    {
        int channel[2];
        EXPECT_EQ(0, pipe(channel));
        pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            folder.enter(drivers);
            Scenario s;
            scenario(s);
            ssize_t size = ssize_t(s.marks.size() * sizeof(double));
            bool sent = write(channel[1], s.marks.data(), size_t(size)) == size;
            // exit, not _exit: the device is closed (and the wave file finished) at exit.
            std::exit(s.failed || !sent ? 2 : 0);
        }
        close(channel[1]);
        std::vector<double> marks;
        double mark;
        while (read(channel[0], &mark, sizeof mark) == ssize_t(sizeof mark)) marks.push_back(mark);
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        return marks;
    }

    AudioFolder folder;
};

TEST_F(SoundOutputTest, ASingleTrackIsHeardWhileItPlaysAndSilentAfterItsEnd)
{
    std::vector<double> at = run("wave", [](Scenario& s) {
        SoundPlayer player;
        player.load("tone", "tone-mono.ogg");
        s.sleep(0.3);
        s.mark();
        player.play("tone", false);
        s.sleep(1.3);
    });
    ASSERT_EQ(1u, at.size());
    WaveFile wave(folder.wavePath());
    ASSERT_GE(wave.seconds(), at[0] + 1.2);
    EXPECT_LT(wave.rms(0.0, at[0] - 0.1), SILENT);
    EXPECT_GT(wave.rms(at[0] + 0.15, 0.3), HEARD);
    EXPECT_LT(wave.rms(at[0] + 0.9, 0.3), SILENT);
}

TEST_F(SoundOutputTest, ALoopingTrackStillPlaysAfterItsLength)
{
    std::vector<double> at = run("wave", [](Scenario& s) {
        SoundPlayer player;
        player.load("tone", "tone-stereo.ogg");
        s.mark();
        player.play("tone", true);
        s.sleep(1.7);
    });
    ASSERT_EQ(1u, at.size());
    WaveFile wave(folder.wavePath());
    ASSERT_GE(wave.seconds(), at[0] + 1.6);
    EXPECT_GT(wave.rms(at[0] + 0.15, 0.3), HEARD);
    EXPECT_GT(wave.rms(at[0] + 0.75, 0.3), HEARD);
    EXPECT_GT(wave.rms(at[0] + 1.3, 0.25), HEARD);
}

TEST_F(SoundOutputTest, TwoJumpsInARowOverlap)
{
    std::vector<double> at = run("wave", [](Scenario& s) {
        SoundPlayer player;
        player.load("jump", "jump.ogg");
        s.sleep(0.2);
        s.mark();
        player.play("jump", false);
        s.sleep(0.7);
        s.mark();
        player.play("jump", false);
        player.play("jump", false);
        s.sleep(0.9);
        s.check(player.tracks.size() == 3, "three tracks");
    });
    ASSERT_EQ(2u, at.size());
    WaveFile wave(folder.wavePath());
    ASSERT_GE(wave.seconds(), at[1] + 0.8);
    double single = wave.rms(at[0] + 0.02, 0.12);
    double both = wave.rms(at[1] + 0.02, 0.12);
    EXPECT_GT(single, HEARD);
    // Together, not one after the other: louder, and over as soon as one jump is.
    EXPECT_GT(both, 1.3 * single);
    EXPECT_LT(wave.rms(at[1] + 0.4, 0.3), SILENT);
}

TEST_F(SoundOutputTest, ClearStopsEveryTrack)
{
    std::vector<double> at = run("wave", [](Scenario& s) {
        SoundPlayer player;
        player.load("music", "music.ogg");
        player.load("tone", "tone-mono.ogg");
        s.sleep(0.1);
        s.mark();
        player.play("music", true);
        player.play("tone", true);
        s.sleep(0.5);
        s.mark();
        player.clear();
        s.sleep(0.7);
    });
    ASSERT_EQ(2u, at.size());
    WaveFile wave(folder.wavePath());
    ASSERT_GE(wave.seconds(), at[1] + 0.6);
    EXPECT_GT(wave.rms(at[0] + 0.15, 0.25), HEARD);
    EXPECT_LT(wave.rms(at[1] + 0.15, 0.4), SILENT);
}

TEST_F(SoundOutputTest, AFailedSoundPlaysSilence)
{
    std::vector<double> at = run("wave", [](Scenario& s) {
        SoundPlayer player;
        for (const char* file : {"tone-mono.OGG", "not-vorbis.ogg", "missing.ogg"}) {
            player.load(file, file);
            s.check(player.play(file, true) != nullptr, "a track for a failed sound");
        }
        s.mark();
        s.sleep(0.6);
        // The device itself works: a good sound is heard afterwards.
        player.load("tone", "tone-mono.ogg");
        s.mark();
        player.play("tone", false);
        s.sleep(0.5);
    });
    ASSERT_EQ(2u, at.size());
    WaveFile wave(folder.wavePath());
    ASSERT_GE(wave.seconds(), at[1] + 0.4);
    EXPECT_LT(wave.rms(0.0, at[1] - 0.05), SILENT);
    EXPECT_GT(wave.rms(at[1] + 0.15, 0.2), HEARD);
}

TEST_F(SoundOutputTest, WithoutAnyDevicePlayKeepsWorkingAndReports)
{
    run("none", [](Scenario& s) {
        SoundPlayer player;
        s.check(s.logged("Mixer Device failed", "Unable to open device"), "device failure logged");
        player.load("jump", "jump.ogg");
        s.check(player.soundsByName.at("jump")->buffer == 0, "no buffer");
        s.check(s.logged("alGenBuffer", "Unable to create Buffer"), "buffer failure logged");
        Track* track = player.play("jump", false);
        s.check(track != nullptr && track->source == 0, "a silent track");
        s.check(s.logged("alGenSource", "Unable to create Source"), "source failure logged");
        s.check(player.play("shot", false) == nullptr, "unknown names still refused");
        player.play("jump", true);
        s.check(player.tracks.size() == 2, "tracks kept");

        // The device is tried once per process, not by every player.
        Log::clearEntries();
        SoundPlayer second;
        s.check(!s.logged("Mixer Device failed", "Unable to open device"), "device tried once");
        player.clear();
        s.check(player.tracks.empty() && player.soundsByName.empty(), "cleared");
    });
    EXPECT_EQ(0.0, WaveFile(folder.wavePath()).seconds());
}

}  // namespace
