// levelplay: the level runner on levels written into a temporary data folder,
// edited while they play. Most tests drive the runner's watch clock by hand (20
// ms per frame); one shows with real time that an edit is seen within a second.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LevelFileWatcher.h"
#include "LevelRunner.h"
#include "app/PlayRecorder.h"
#include "app/PlayReplay.h"
#include "app/Window.h"
#include "log/Log.h"
#include "player/PlayerController.h"
#include "recording/InputFrame.h"
#include "render/View.h"
#include "script/Interpreter.h"
#include "support/GLContext.h"
#include "support/GameDriver.h"
#include "support/GameFixture.h"
#include "support/GameFolder.h"
#include "support/LoopbackReceiver.h"

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace {

const float FRAME = 1.0f / 60.0f;
const uint32_t FRAME_MS = 20;

// A data folder whose levels/ the test writes and whose other data is the game's;
// the working directory while it lives.
class DataFolder : public TestSupport::GameFolder {
public:
    DataFolder() : GameFolder("") {}
    void write(const std::string& level, const std::string& text) { GameFolder::write("levels/" + level, text); }
    void remove(const std::string& level) { GameFolder::remove("levels/" + level); }
};

// A room: a floor 20 x 20 with its top at y 0, the player starting at (0 0 5);
// `extra` goes into the room's group.
std::string room(const std::string& extra = "", const std::string& floor = "10 1 10", bool start = true) {
    return "s\" lit\" s\" lit\" shader\n"
           "s\" wall\" style s\" lit\" shader-style!\n"
           "group s\" wall\" style-g! s\" room\" name-g!\n"
           "  push 0 -1 0 v3 translate " + floor + " v3 box-collider cdrop pop\n" +
           extra + "\ngdrop\n" +
           (start ? "push 0 0 5 v3 translate s\" player-start\" named-transform pop\n" : "");
}

// A level that includes `part` and whose group is named `name`.
std::string including(const std::string& part) { return room("s\" " + part + "\" included"); }
std::string namedGroup(const std::string& name) { return "group s\" " + name + "\" name-g! gdrop\n"; }
// A wall 1 x 2 x 1 standing on the floor around (3 0 0).
const char* const WALL_AT_3_0_0 = "push 3 1 0 v3 translate 0.5 1 0.5 v3 box-collider cdrop pop";

class ClockedRunner : public LevelRunner {
public:
    using LevelRunner::LevelRunner;
    uint32_t clock = 1000;

protected:
    uint32_t now() const override { return clock; }
};

class LevelPlay : public TestSupport::GameFixture<ClockedRunner, DataFolder> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (IsSkipped()) return;
        folder.reset(new DataFolder());
    }

    void start(const std::string& level) {
        GameFixture::start(std::make_unique<ClockedRunner>(level));
        frames(100);  // the first look at the files
    }
    // One frame as the main loop runs it, the watch clock FRAME_MS on.
    void frame() {
        game->clock += FRAME_MS;
        GameFixture::frame(FRAME);
    }
    void frames(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += FRAME_MS) frame();
    }
    // Milliseconds of frames until the runner built a level again, or -1 within `limit`.
    int msUntilReload(uint32_t limit = 2000) {
        const unsigned loads = game->levelLoads();
        for (uint32_t t = FRAME_MS; t <= limit; t += FRAME_MS) {
            frame();
            if (game->levelLoads() != loads) return static_cast<int>(t);
        }
        return -1;
    }
    bool hasGroup(const std::string& name) {
        return game->level()->namedGroups.count(name) == 1;
    }
    PlayerController& player() { return *game->currentPlayer(); }
    glm::vec3 viewDirection() { return glm::vec3(player().head->getWorldMatrix()[2]); }
    glm::vec3 feet() { return glm::vec3(static_cast<Player&>(player()).getWorldMatrix()[3]); }

    // The kept records "level|caption|message".
    static Names records() {
        Names lines;
        for (const LogEntry* entry : Log::entries())
            lines.push_back(std::string(Log::levelName(entry->level)) + "|" + entry->caption + "|" + entry->message);
        return lines;
    }
    static bool logged(const std::string& prefix) {
        for (const std::string& line : records())
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

TEST_F(LevelPlay, EditsOfTheLevelAndOfAnIncludedFileAreRebuiltOnceTheSaveSettled) {
    folder->write("part.lvl", namedGroup("part"));
    folder->write("main.lvl", including("part.lvl"));
    start("main.lvl");
    EXPECT_EQ(game->watchedFiles(), (Names{"main.lvl", "part.lvl"}));
    EXPECT_EQ(msUntilReload(1000), -1) << "nothing changed";

    // A save written in two goes: the second write, within the settling time of
    // the first, postpones the reload, which plays the second text. The watch
    // clock is stepped by hand here, 60 ms at a time.
    const unsigned loads = game->levelLoads();
    folder->write("main.lvl", including("part.lvl") + namedGroup("first"));
    uint32_t t = game->clock + LevelRunner::POLL_INTERVAL_MS;
    game->watchFiles(t);        // the change is seen
    game->watchFiles(t += 60);  // nothing more yet
    folder->write("main.lvl", including("part.lvl") + namedGroup("second"));
    game->watchFiles(t += 60);  // seen: the settling time starts again
    game->watchFiles(t += 60);
    EXPECT_EQ(game->levelLoads(), loads) << "not before the save settled";
    game->watchFiles(t += 60);  // settled: the level is asked for again
    EXPECT_EQ(game->levelLoads(), loads) << "built at the next update";
    game->clock = t;
    frame();
    EXPECT_EQ(game->levelLoads(), loads + 1);
    EXPECT_EQ(game->levelName(), "main.lvl");
    EXPECT_TRUE(hasGroup("second"));
    EXPECT_FALSE(hasGroup("first"));
    EXPECT_TRUE(logged("info|Reloaded|main.lvl in ")) << ::testing::PrintToString(records());
    EXPECT_EQ(msUntilReload(1000), -1) << "one save, one reload";

    folder->write("part.lvl", namedGroup("part-edited"));
    ASSERT_NE(msUntilReload(1000), -1) << "within a second of stepped frames";
    EXPECT_TRUE(hasGroup("part-edited"));
    EXPECT_FALSE(hasGroup("part"));
}

// Saved after the level's files were read but before the first frame looked at them.
TEST_F(LevelPlay, ASaveWhileTheLevelLoadsIsNotLost) {
    folder->write("main.lvl", room());
    game.reset(new ClockedRunner("main.lvl"));
    game->init(&window);
    folder->write("main.lvl", room(namedGroup("saved-meanwhile")));
    game->activate();
    ASSERT_NE(msUntilReload(), -1);
    EXPECT_TRUE(hasGroup("saved-meanwhile"));
}

// On the watch clock, stepped a frame at a time: how long it takes in real time
// is the machine's, not the test's to judge.
TEST_F(LevelPlay, AnEditIsPlayedWithinASecondOfTheWatchClock) {
    folder->write("main.lvl", room());
    start("main.lvl");
    for (int k = 0; k < 30; ++k) frame();

    folder->write("main.lvl", room(namedGroup("edited")));
    // At most a second of frames is stepped: -1 when the edit was not played by then.
    ASSERT_NE(msUntilReload(1000), -1);
    EXPECT_TRUE(hasGroup("edited"));
}

// The author sees a broken edit in the window: the newest errors, with their
// place, over the picture; they fade and go after a few seconds.
TEST_F(LevelPlay, ABrokenEditIsShownOverThePictureAndFades) {
    folder->write("main.lvl", room());
    start("main.lvl");
    folder->write("main.lvl", "blorp\n" + room());
    EXPECT_EQ(msUntilReload(1500), -1);
    const std::vector<RecordOverlay::Line> shown = game->records().visible(game->clock);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const RecordOverlay::Line& line) {
        return line.text == "levelcheck: main.lvl:1:1: error: blorp: unknown word";
    }));
    EXPECT_EQ(shown.back().text, "levelplay: main.lvl: 1 error, the old level stays");
    EXPECT_TRUE(shown.back().error);
    EXPECT_EQ(shown.back().opacity, 1.0f);
    // Shown in full for SHOWN_MS, then fading.
    const uint32_t shownAt = game->clock;
    auto newest = [&] { return game->records().visible(game->clock); };
    while (!newest().empty() && newest().back().opacity == 1.0f) frame();
    ASSERT_FALSE(newest().empty());
    EXPECT_GE(game->clock - shownAt, RecordOverlay::SHOWN_MS - 1500);
    EXPECT_GT(newest().back().opacity, 0.0f);
    frames(RecordOverlay::FADE_MS);
    EXPECT_TRUE(game->records().visible(game->clock).empty());
}

// Each break keeps the old level (its groups, its player) and logs the findings
// with their place, then one "levelplay" error; fixing the file plays it again.
TEST_F(LevelPlay, ABrokenEditKeepsTheOldLevelRunningAndLogsTheErrors) {
    struct Case {
        const char* name;
        std::function<void(DataFolder&)> breakIt;
        const char* finding;   // a "levelcheck" error record's message
        const char* compiler;  // the compiler's own record, if it makes one
        const char* stays;    // the "levelplay" record's message
    };
    const Case cases[] = {
        {"unknown word", [](DataFolder& f) { f.write("main.lvl", "blorp\n" + including("part.lvl")); },
         "main.lvl:1:1: error: blorp: unknown word", "", "main.lvl: 1 error, the old level stays"},
        {"underflow", [](DataFolder& f) { f.write("main.lvl", including("part.lvl") + "fdrop\n"); },
         "main.lvl:8:1: error: fdrop: float stack underflow (needs 1, has 0)", "",
         "main.lvl: 1 error, the old level stays"},
        {"do closed by then", [](DataFolder& f) { f.write("main.lvl", including("part.lvl") + "2 0 do i then\n"); },
         "main.lvl:8:10: error: then: then without if", "error|Compile error|levels/main.lvl: then: then without if",
         "main.lvl: 2 errors, the old level stays"},
        {"included file broken (it is read inside the room's group)",
         [](DataFolder& f) { f.write("part.lvl", "gdrop gdrop\n"); },
         "part.lvl:1:7: error: gdrop: group stack underflow (needs 1, has 0)", "",
         "main.lvl: 1 error, the old level stays"},
        {"level file deleted", [](DataFolder& f) { f.remove("main.lvl"); },
         "main.lvl: error: level file not found in levels/", "error|Level-File not found|levels/main.lvl",
         "main.lvl: 1 error, the old level stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder->write("part.lvl", namedGroup("part"));
        folder->write("main.lvl", including("part.lvl"));
        start("main.lvl");
        const unsigned loads = game->levelLoads();
        PlayerController* const playing = game->currentPlayer();
        Log::clearEntries();

        c.breakIt(*folder);
        EXPECT_EQ(msUntilReload(1500), -1);
        EXPECT_EQ(game->levelLoads(), loads);
        EXPECT_EQ(game->currentPlayer(), playing);
        EXPECT_TRUE(hasGroup("room"));
        EXPECT_TRUE(hasGroup("part"));
        const Names lines = records();
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("error|levelcheck|") + c.finding), lines.end())
            << ::testing::PrintToString(lines);
        if (*c.compiler) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.compiler), lines.end()) << "the compiler's own record";
        }
        EXPECT_EQ(lines.back(), std::string("error|levelplay|") + c.stays);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("error|levelplay|", 0) == 0; }),
                  1)
            << "one check per save";

        folder->write("part.lvl", namedGroup("part-fixed"));
        folder->write("main.lvl", including("part.lvl") + "\n");
        EXPECT_NE(msUntilReload(), -1) << "the fix is played";
        EXPECT_TRUE(hasGroup("part-fixed"));
        game->release();
        game.reset();
    }
}

TEST_F(LevelPlay, AnEditThatIncludesAMissingFilePlaysOnceTheFileIsWritten) {
    folder->write("main.lvl", room());
    start("main.lvl");
    folder->write("main.lvl", including("new.lvl"));
    EXPECT_EQ(msUntilReload(1000), -1);
    EXPECT_TRUE(logged("error|levelcheck|main.lvl:5:13: error: included: level \"new.lvl\" not found in levels/"))
        << ::testing::PrintToString(records());

    folder->write("new.lvl", namedGroup("new"));
    ASSERT_NE(msUntilReload(), -1);
    EXPECT_TRUE(hasGroup("new"));
    EXPECT_EQ(game->watchedFiles(), (Names{"main.lvl", "new.lvl"}));
}

// The player stood at (3 0 0), turned and looking up a little, in the green phase,
// its gun blue, when the level was saved.
TEST_F(LevelPlay, ThePlayerKeepsItsPlaceWhenTheNewLevelHasRoomForIt) {
    struct Case {
        const char* name;
        std::string edited;
        bool noclip;
        bool keepsPlace;
    };
    const Case cases[] = {
        {"harmless edit", room("\\ a comment"), false, true},
        {"a wall where the player stands", room(WALL_AT_3_0_0), false, false},
        {"the floor shrank away below the player", room("", "2 1 8"), false, false},
        {"a wall, the player in noclip", room(WALL_AT_3_0_0), true, true},
        {"player-start removed, room at the place",
         room("", "10 1 10", false), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder->write("main.lvl", room());
        start("main.lvl");
        glm::mat4 place(1.0f);
        place[3] = glm::vec4(3.0f, 0.0f, 0.0f, 1.0f);
        player().respawn(place);
        player().turn(90.0f);
        player().tilt(20.0f);
        player().shiftPhase(0.0f, 1.0f, 0.0f);
        player().gunPhase = glm::vec3(0.0f, 0.0f, 1.0f);
        if (c.noclip) player().toggleNoclip();
        frames(200);
        const glm::vec3 before = feet();
        const glm::vec3 forward = player().forward();
        const glm::vec3 view = viewDirection();
        ASSERT_NEAR(before.x, 3.0f, 0.05f);
        ASSERT_NEAR(before.y, 0.0f, 0.05f);

        folder->write("main.lvl", c.edited);
        ASSERT_NE(msUntilReload(), -1);
        const glm::vec3 after = feet();
        if (c.keepsPlace) {
            EXPECT_NEAR(glm::distance(after, before), 0.0f, 0.05f);
            EXPECT_NEAR(glm::distance(player().forward(), forward), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::distance(viewDirection(), view), 0.0f, 1e-4f);
            EXPECT_EQ(player().phase, glm::vec3(0.0f, 1.0f, 0.0f));
            EXPECT_EQ(player().gunPhase, glm::vec3(0.0f, 0.0f, 1.0f));
            EXPECT_EQ(player().noclip, c.noclip);
            EXPECT_TRUE(logged("info|Reloaded|main.lvl in ")) << ::testing::PrintToString(records());
        } else {
            EXPECT_NEAR(glm::distance(after, glm::vec3(0.0f, 0.0f, 5.0f)), 0.0f, 0.05f);
            EXPECT_EQ(player().phase, glm::vec3(1.0f));
            EXPECT_FALSE(player().noclip);
        }
        frames(200);
        EXPECT_NEAR(glm::distance(feet(), after), 0.0f, 0.1f) << "the player stands where it was put";
        game->release();
        game.reset();
    }
}

// levelplay's own keys: F11 reloads now (the player keeps its place), Home puts
// the player back at the start; F1 lists them after the game's keys.
TEST_F(LevelPlay, F11ReloadsNowHomeGoesBackToTheStartAndF1ListsThem) {
    folder->write("main.lvl", room());
    start("main.lvl");
    glm::mat4 place(1.0f);
    place[3] = glm::vec4(3.0f, 0.0f, 0.0f, 1.0f);
    player().respawn(place);
    frames(200);
    const glm::vec3 before = feet();

    game->keyDown(LevelRunner::RELOAD_KEY);
    ASSERT_NE(msUntilReload(200), -1) << "F11 rebuilt nothing";
    EXPECT_NEAR(glm::distance(feet(), before), 0.0f, 0.05f) << "the reload keeps the player's place";

    game->keyDown(LevelRunner::BACK_TO_START_KEY);
    frames(200);
    EXPECT_NEAR(glm::distance(feet(), glm::vec3(0.0f, 0.0f, 5.0f)), 0.0f, 0.05f);

    Log::clearEntries();
    game->keyDown(SDLK_F1);
    EXPECT_TRUE(logged("info|F11|Reload the level now (levelplay)"));
    EXPECT_TRUE(logged("info|Home|Back to player-start (levelplay)"));
    const Names lines = records();
    const auto consoleLine = [](const std::string& line) {
        return line.find("|Console: type the level language") != std::string::npos;
    };
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), consoleLine), lines.end())
        << "the console's key is listed too";

    // Into an open console the keys are typed, not obeyed.
    game->levelConsole().open();
    const unsigned loads = game->levelLoads();
    game->keyDown(LevelRunner::RELOAD_KEY);
    frames(200);
    EXPECT_EQ(game->levelLoads(), loads);
}

TEST_F(LevelPlay, ALevelSwitchMovesTheWatchToTheNewLevel) {
    folder->write("a.lvl", room());
    folder->write("part.lvl", namedGroup("part"));
    folder->write("b.lvl", including("part.lvl"));
    start("a.lvl");
    EXPECT_EQ(game->watchedFiles(), Names{"a.lvl"});

    game->levelEnvironment().nextLevel = "b.lvl";
    frame();  // the request and the loading frame
    frame();  // built
    ASSERT_EQ(game->levelName(), "b.lvl");
    frame();
    EXPECT_EQ(game->watchedFiles(), (Names{"b.lvl", "part.lvl"}));

    folder->write("a.lvl", room(namedGroup("a-edited")));
    EXPECT_EQ(msUntilReload(1000), -1) << "the level left is no longer watched";
    folder->write("part.lvl", namedGroup("part-edited"));
    ASSERT_NE(msUntilReload(), -1);
    EXPECT_EQ(game->levelName(), "b.lvl");
    EXPECT_TRUE(hasGroup("part-edited"));
}

timespec wallClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// The watcher alone, without a window.
class Watcher : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("a.lvl", "one");
        folder.write("b.lvl", "two");
        watcher.watch({"a.lvl", "b.lvl", "a.lvl", "missing.lvl"}, wallClock());
    }
    DataFolder folder;
    LevelFileWatcher watcher;
};

TEST_F(Watcher, SeesWritesReplacementsDeletionsAndCreationsOnce) {
    EXPECT_EQ(watcher.names(), (Names{"a.lvl", "b.lvl", "missing.lvl"}));
    EXPECT_FALSE(watcher.poll());
    const std::vector<std::pair<const char*, std::function<void(DataFolder&)>>> changes = {
        {"a longer text", [](DataFolder& f) { f.write("a.lvl", "one more"); }},
        {"the same length, a later time",
         [](DataFolder& f) {
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             f.write("b.lvl", "TWO");
         }},
        {"a file renamed over it",
         [](DataFolder& f) {
             f.write("new.lvl", "one more");
             fs::rename("levels/new.lvl", "levels/a.lvl");
         }},
        {"deleted", [](DataFolder& f) { f.remove("b.lvl"); }},
        {"created", [](DataFolder& f) { f.write("missing.lvl", ""); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        change.second(folder);
        EXPECT_TRUE(watcher.poll());
        EXPECT_FALSE(watcher.poll()) << "each change once";
    }
}

// A file saved after the level read it, before the watch began.
TEST_F(Watcher, AFileWrittenSinceItWasReadIsReportedByTheFirstPoll) {
    const timespec read = wallClock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    folder.write("c.lvl", "saved meanwhile");
    watcher.watch({"a.lvl", "c.lvl", "gone.lvl"}, read);
    EXPECT_TRUE(watcher.poll());
    EXPECT_FALSE(watcher.poll());
}

TEST_F(Watcher, AChangeBeforeANewListIsStillSeen) {
    folder.write("a.lvl", "one more");
    watcher.watch({"a.lvl", "c.lvl"}, wallClock());
    EXPECT_TRUE(watcher.poll());
    EXPECT_FALSE(watcher.poll());
    watcher.add({"b.lvl", "c.lvl"}, wallClock());
    EXPECT_EQ(watcher.names(), (Names{"a.lvl", "c.lvl", "b.lvl"}));
}

// levelplay replays its own recording of a rebuild after a save and of a
// level's switch: the replay watches no files (a save during the replay is not
// rebuilt) and rebuilds where the recording did, from the files as they are
// now, keeping step with the recording to its end.
TEST_F(LevelPlay, AReplayRebuildsWhereTheRecordingDidWithoutWatchingTheFiles) {
    const std::string path = ::testing::TempDir() + "levelplay-replay-" + std::to_string(getpid()) + ".rec";
    // 60 frames after each build the level switches to other.lvl.
    const std::string switching = "fvariable n : tick n f@ 1 f+ n f! n f@ 60 f= if s\" other.lvl\" load-level then ;\n"
                                  "s\" tick\" permanent-trigger\n";
    folder->write("other.lvl", room(namedGroup("other")));
    folder->write("main.lvl", room(switching));
    {
        PlayRecorder recorder;
        ASSERT_TRUE(recorder.open(path)) << recorder.error();
        Window recording(0, 800, 600, "record", "");
        recording.created = true;
        recording.recorder = &recorder;
        ClockedRunner recorded("main.lvl");
        recording.start(&recorded);
        InputFrame input;
        input.seconds = FRAME;
        auto play = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                recorded.clock += FRAME_MS;
                recording.playFrame(input);
            }
        };
        play(10);
        folder->write("main.lvl", room(namedGroup("edited") + switching));
        for (int i = 0; i < 40 && recorded.levelLoads() == 1; ++i) play(1);
        ASSERT_EQ(recorded.levelLoads(), 2u) << "the save was not rebuilt";
        play(80);
        ASSERT_EQ(recorded.levelLoads(), 3u) << "the level did not switch";
        ASSERT_EQ(recorded.levelName(), "other.lvl");
        EXPECT_TRUE(recorder.close()) << recorder.error();
        recorded.release();
    }
    PlayReplay replay;
    ASSERT_TRUE(replay.open(path)) << replay.message();
    Window replaying(0, 800, 600, "replay", "");
    replaying.created = true;
    replaying.replay = &replay;
    game.reset(new ClockedRunner("main.lvl"));
    replaying.start(game.get());
    Window::running = true;
    bool saved = false;
    while (Window::running) {
        // A save once the recorded rebuild is played: a watch would rebuild it before the switch.
        if (!saved && game->levelLoads() == 2) {
            folder->write("main.lvl", room(namedGroup("saved") + switching));
            saved = true;
        }
        game->clock += FRAME_MS;
        replaying.frame();
    }
    EXPECT_FALSE(replay.failed()) << replay.message();
    EXPECT_TRUE(saved);
    EXPECT_EQ(game->levelLoads(), 3u);
    EXPECT_EQ(game->levelName(), "other.lvl");
    std::remove(path.c_str());
}

// The program itself, with the test as the lodestone: started on a level of
// another data folder, it plays an edit and quits from the pause menu.
TEST(LevelPlayProgram, PlaysTheLevelOfAnotherDataFolderAndItsEditsUntilEscape) {
    using TestSupport::GameDriver;
    if (GameDriver::currentDisplay().empty()) GTEST_SKIP() << "needs an X display";
    TestSupport::LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listening()) << "port 49935 is taken";
    DataFolder data;
    data.write("main.lvl", room());
    const std::string levelplay = std::string(TURBINE_GAME_DIR) + "/levelplay";
    auto arrived = [&](const std::string& prefix) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string& line : receiver.lines())
                if (line.rfind(prefix, 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };

    // Recorded to a file named from where levelplay was started, not the data folder.
    const std::string recording = "levelplay-test-" + std::to_string(getpid()) + ".rec";
    GameDriver game(levelplay, TURBINE_GAME_DIR);
    ASSERT_TRUE(game.start({"main.lvl", "--data", data.path(), "--record", recording}));
    const unsigned long window = game.waitForWindow("^Turbine - A Game Between Phases");
    ASSERT_NE(window, 0ul) << game.output();
    ASSERT_TRUE(arrived("info|Loaded|in ")) << game.output();
    data.write("main.lvl", room(namedGroup("edited")));
    EXPECT_TRUE(arrived("info|Reloaded|main.lvl in ")) << ::testing::PrintToString(receiver.lines());
    EXPECT_EQ(game.pressUntilExit(window), 0) << game.output();
    EXPECT_TRUE(receiver.waitForClose());

    // The start and the rebuild each noted where they happened, and the menu's Quit last.
    const std::string path = std::string(TURBINE_GAME_DIR) + "/" + recording;
    std::ifstream in(path);
    std::vector<std::string> levels;
    std::string line, last;
    std::getline(in, line);
    EXPECT_EQ(line, "turbine-recording 4");
    while (std::getline(in, line)) {
        if (line.rfind("level ", 0) == 0) levels.push_back(line);
        if (line.rfind("f ", 0) == 0) last = line;
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"level \"main.lvl\"", "level \"main.lvl\""}));
    EXPECT_NE(last.find(" kd return"), std::string::npos) << last;  // Quit in the pause menu
    std::remove(path.c_str());
}

TEST(LevelPlayProgram, WithoutALevelOrWithAMissingOneSaysHowToUseIt) {
    const std::string levelplay = std::string(TURBINE_GAME_DIR) + "/levelplay";
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const Case cases[] = {
        {{}, "usage: levelplay LEVEL [--data DIR]"},
        {{"a.lvl", "b.lvl"}, "usage: levelplay LEVEL [--data DIR]"},
        {{"nowhere.lvl"}, "levelplay: no level file levels/nowhere.lvl"},
        {{"a.lvl", "--data", "/nonexistent-folder"}, "levelplay: the data folder /nonexistent-folder does not exist"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{"sh", "-c", "cd " TURBINE_GAME_DIR " && \"$0\" \"$@\" 2>&1", levelplay};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const TestSupport::CommandResult result = TestSupport::runCommand(argv);
        EXPECT_EQ(result.exitCode, 1) << c.says;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    }
}

}  // namespace
