// sound-new, add-track and add-looping-track, heard: the level runs in a child
// process whose openal-soft writes the mix to a wave file in real time.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "../sound/AudioFolder.h"
#include "../sound/WaveFile.h"
#include "LevelPlay.h"
#include "LevelRun.h"
#include "log/Log.h"
#include "script/Compiler.h"
#include "sound/SoundPlayer.h"

namespace {

const double SILENT = 1e-4;
const double HEARD = 0.03;

class SoundWords : public ::testing::Test {
protected:
    // Runs `text` as a level's main program in a child process with the wave
    // backend, then waits `seconds`; the child fails when `check` does.
    void play(const std::string& text, double seconds,
        const std::function<bool(ScriptTest::LevelPlay&)>& check = nullptr) {
        pid_t child = fork();
        ASSERT_NE(-1, child);
        if (child == 0) {
            folder.enter("wave");
            bool ok = true;
            {
                SoundPlayer sounds;  // the game's, set on its main view
                ScriptTest::LevelPlay level;
                level.view.sounds = &sounds;
                level.level->compileText(text);
                level.level->runMainProgram();
                std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
                if (check) ok = check(level);
            }
            std::exit(ok ? 0 : 2);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }

    AudioFolder folder;
};

TEST_F(SoundWords, ASingleTrackPlaysItsSoundOnce) {
    play("s\" tone-mono.ogg\" s\" tone\" sound-new s\" tone\" add-track s\" nothing\" add-track", 1.4,
        [](ScriptTest::LevelPlay& level) {
            return ScriptTest::logLines() == std::vector<std::string>{"error|Unknown Sound Name|nothing"} &&
                   level.view.sounds->tracks.size() == 1;
        });
    WaveFile wave(folder.wavePath());
    const double on = wave.soundFrom(0.0, SILENT);
    ASSERT_GE(on, 0.0);
    EXPECT_GT(wave.rms(on + 0.1, 0.4), HEARD);
    const double off = wave.silenceFrom(on, SILENT);
    EXPECT_NEAR(0.6, off - on, 0.05);  // the fixture tone's length
    EXPECT_LT(wave.soundFrom(off, SILENT), 0.0);
}

TEST_F(SoundWords, ALoopingTrackGoesOnPastItsSound) {
    play("s\" tone-stereo.ogg\" s\" tone\" sound-new s\" tone\" add-looping-track", 1.8);
    WaveFile wave(folder.wavePath());
    const double on = wave.soundFrom(0.0, SILENT);
    ASSERT_GE(on, 0.0);
    ASSERT_GE(wave.seconds(), on + 1.4);
    EXPECT_GT(wave.rms(on + 0.9, 0.4), HEARD);
}

// OpenAL hands out 256 sources: a trigger word that plays "shot" again and again
// must not run the level out of them. 999 plays in volleys of 111 frames, a
// pause after each, then the 1,000th alone: it is still heard.
TEST_F(SoundWords, AThousandShotsFromATriggerWordAndTheLastIsStillHeard) {
    const int VOLLEYS = 9, PER_VOLLEY = 111;
    play("s\" shot.ogg\" s\" shot\" sound-new : fire s\" shot\" add-track ; s\" fire\" permanent-trigger", 0.0,
        [&](ScriptTest::LevelPlay& level) {
            for (int volley = 0; volley < VOLLEYS; ++volley) {
                level.frames(PER_VOLLEY);
                std::this_thread::sleep_for(std::chrono::milliseconds(600));  // a shot lasts 0.35 s
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            level.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            return ScriptTest::logLines().empty() && level.view.sounds->tracks.size() <= size_t(PER_VOLLEY);
        });
    WaveFile wave(folder.wavePath());
    const std::vector<WaveFile::Burst> bursts = wave.bursts(SILENT);
    EXPECT_EQ(size_t(VOLLEYS + 1), bursts.size());
    ASSERT_FALSE(bursts.empty());
    EXPECT_GT(wave.rms(bursts.back().on + 0.05, 0.2), HEARD);
    EXPECT_NEAR(0.35, bursts.back().off - bursts.back().on, 0.05);
}

}  // namespace
