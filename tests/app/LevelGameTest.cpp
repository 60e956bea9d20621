// The level game driven frame by frame with fixed frame times and scripted input,
// on fixture levels (tests/data/app/levels) in a game folder of its own.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/InputDelivery.h"
#include "app/LevelGame.h"
#include "app/Window.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/KinematicCharacterController.h"
#include "physics/RigidBody.h"
#include "platform/KeyPlaces.h"
#include "player/PlayerController.h"
#include "render/ModelLoader.h"
#include "render/View.h"
#include "script/Interpreter.h"
#include "sound/SoundPlayer.h"
#include "support/GLContext.h"
#include "support/GameFixture.h"
#include "support/GameFolder.h"
#include "support/LoopbackReceiver.h"

using TestSupport::GLContext;
using TestSupport::Pixel;

namespace {

const float FRAME = 1.0f / 60.0f;

// The game prunes the kept records at every level load: the test reads the
// records as the lodestone does, from the stream.
class LogStream {
public:
    LogStream() {
        Log::setOutputMode(Log::OUTPUT_GL | Log::OUTPUT_LODESTONE);
        Log::connect();
    }
    ~LogStream() {
        Log::disconnect();
        Log::setOutputMode(Log::OUTPUT_GL);
        Log::clearEntries();
    }
    bool listening() const { return receiver.listening() && Log::isConnected(); }
    // Everything since the last clear, once every earlier record has arrived.
    std::vector<std::string> lines() {
        const std::string marker = "info|sync|" + std::to_string(++syncs);
        Log::info("sync", std::to_string(syncs));
        EXPECT_TRUE(receiver.waitForLine(marker));
        std::vector<std::string> all = receiver.lines();
        std::vector<std::string> result;
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].rfind("info|sync|", 0) != 0) result.push_back(all[i]);
        return result;
    }
    // After a clear a record is whole again, even one the log was counting.
    void clear() {
        Log::flushRepeats();
        lines();
        from = receiver.lines().size();
    }

private:
    TestSupport::LoopbackReceiver receiver;
    int syncs = 0;
    size_t from = 0;
};

std::vector<std::string> debugLines(const std::vector<std::string>& lines) {
    std::vector<std::string> result;
    for (const std::string& line : lines)
        if (line.rfind("debug|", 0) == 0) result.push_back(line);
    return result;
}

// How often a record was made: the log sends a record that repeats once and
// then as "<record> (repeated N times)".
int count(const std::vector<std::string>& lines, const std::string& line) {
    const std::string repeated = line + " (repeated ";
    int n = 0;
    for (const std::string& l : lines) {
        if (l == line)
            ++n;
        else if (l.rfind(repeated, 0) == 0)
            n += std::stoi(l.substr(repeated.size()));
    }
    return n;
}

// Keeps what each loading frame showed: whether the screen's upper and lower
// middle were drawn over (not the clear colour).
class RecordingLoader : public LevelGame {
public:
    using LevelGame::LevelGame;
    struct LoadingFrame {
        bool upperDrawn, lowerDrawn;
    };
    std::vector<LoadingFrame> loadingFrames;
    // A fault (as an out-of-memory would arrive) thrown at this stage of this level.
    std::string faultyLevel, faultStage;

protected:
    void faultCheck(const char* stage) override {
        if (levelName() == faultyLevel && faultStage == stage) throw std::bad_alloc();
    }
    void loadingFrameDrawn() override {
        auto drawn = [](int y) {
            const Pixel p = GLContext::readPixel(400, y);
            return !(p.r == 0 && p.g >= 126 && p.g <= 129 && p.b == 0);
        };
        loadingFrames.push_back({drawn(500), drawn(100)});
    }
};

// The fixture levels in a game folder with the game's other data; the records as the lodestone receives them.
class LevelGameTest : public TestSupport::GameFixture<RecordingLoader> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (IsSkipped()) return;
        log.reset(new LogStream());
        ASSERT_TRUE(log->listening()) << "port 49935 is taken";
        folder.reset(new TestSupport::GameFolder(std::string(TURBINE_TEST_DATA_DIR) + "/app/levels"));
    }
    void TearDown() override {
        GameFixture::TearDown();
        log.reset();
    }
    std::vector<std::string> logLines() { return log->lines(); }

    void start(const std::string& level) { GameFixture::start(std::make_unique<RecordingLoader>(level)); }
    PlayerController& player() { return *game->currentPlayer(); }
    Player& playerBody() { return *game->currentPlayer(); }

    std::unique_ptr<LogStream> log;
};

TEST_F(LevelGameTest, InitLoadsTheLevelAndSaysLoaded) {
    start("plain.lvl");
    const std::vector<std::string> lines = logLines();
    auto loaded = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.rfind("info|Loaded|in ", 0) == 0; });
    ASSERT_NE(loaded, lines.end());
    EXPECT_LT(std::find(lines.begin(), lines.end(), "debug|plain.lvl|"), loaded) << "the level is loaded first";
    EXPECT_EQ(game->levelName(), "plain.lvl");
    EXPECT_EQ(game->mainView()->camera, player().camera.get());
}

// A raycast trigger arms in the check that finds its collider looked at and runs
// its word from the next check on: the word runs in the second frame only when
// the first frame's check already saw this frame's look-at result.
TEST_F(LevelGameTest, TriggersSeeTheColliderLookedAtInTheSameFrame) {
    start("seen.lvl");
    log->clear();
    update();
    update();
    EXPECT_EQ(count(logLines(), "debug|seen|"), 1);
}

TEST_F(LevelGameTest, LoadLevelInATriggerSwitchesAtTheStartOfTheNextUpdateAndSkipsTheOneAfter) {
    start("switch.lvl");
    log->clear();
    update();
    // The word ran to its end; the level waits for the next update (the loading frame comes between).
    EXPECT_EQ(game->levelName(), "switch.lvl");
    EXPECT_EQ(game->requestedLevel(), "plain.lvl");
    EXPECT_EQ(debugLines(logLines()), (std::vector<std::string>{"debug|go-before|", "debug|go-after|"}));
    log->clear();
    update();
    // The new level was built and plays in the same update.
    EXPECT_EQ(game->levelName(), "plain.lvl");
    EXPECT_EQ(debugLines(logLines()), (std::vector<std::string>{"debug|plain.lvl|", "debug|tick|"}));
    log->clear();
    update();
    EXPECT_EQ(count(logLines(), "debug|tick|"), 0) << "the frame after a switch performs no update";
    update();
    EXPECT_EQ(count(logLines(), "debug|tick|"), 1);
}

TEST_F(LevelGameTest, ALevelAskedForInTheFirstFrameOfANewLevelIsBuiltAfterTheSkippedUpdate) {
    start("again.lvl");
    log->clear();
    update();  // asks for itself
    EXPECT_EQ(count(logLines(), "debug|again.lvl|"), 0);
    update();  // built; its first frame asks again at once
    EXPECT_EQ(count(logLines(), "debug|again.lvl|"), 1);
    update();  // skipped
    EXPECT_EQ(count(logLines(), "debug|again.lvl|"), 1);
    update();  // the waiting request
    EXPECT_EQ(count(logLines(), "debug|again.lvl|"), 2);
}

// The walk re-reads the count: a trigger made by a trigger word gets its first
// check in the same frame, after the others.
TEST_F(LevelGameTest, TriggersMadeByATriggerWordAreCheckedInTheSameFrameAfterTheOthers) {
    start("spawn.lvl");
    EXPECT_EQ(game->level()->triggers.size(), 1u);
    log->clear();
    update();
    EXPECT_EQ(game->level()->triggers.size(), 2u);
    EXPECT_EQ(debugLines(logLines()), (std::vector<std::string>{"debug|parent|", "debug|child|"}));
    log->clear();
    update();
    EXPECT_EQ(debugLines(logLines()), (std::vector<std::string>{"debug|parent|", "debug|child|"}));
}

// Releasing F12 asks for level 04; the next update runs the old level's
// triggers and ends in the loading frame; the one after builds and plays the
// new level; the update after that does nothing and the one after it runs again.
TEST_F(LevelGameTest, F12SwitchesToLevelFourAfterTheLoadingFrameAndTheUpdateAfterIsSkipped) {
    start("plain.lvl");
    update();
    log->clear();
    game->keyUp(SDLK_F12);
    EXPECT_EQ(game->levelName(), "plain.lvl");
    EXPECT_EQ(game->levelEnvironment().nextLevel, "gamma/level04.lvl");
    update();
    EXPECT_EQ(game->levelName(), "plain.lvl");
    EXPECT_EQ(game->requestedLevel(), "gamma/level04.lvl");
    update();
    EXPECT_EQ(game->levelName(), "gamma/level04.lvl");
    EXPECT_EQ(debugLines(logLines()),
              (std::vector<std::string>{"debug|tick|", "debug|gamma/level04.lvl|", "debug|tick04|"}));
    log->clear();
    update();
    EXPECT_EQ(count(logLines(), "debug|tick04|"), 0) << "the update after the switch is skipped";
    update();
    EXPECT_EQ(count(logLines(), "debug|tick04|"), 1);
    EXPECT_EQ(game->levelName(), "gamma/level04.lvl");
}

TEST_F(LevelGameTest, FallingBelowMinusThirtyRestartsThePlayerStandingAtTheStart) {
    start("plain.lvl");
    frame();
    for (float y : {-30.0f, -30.001f}) {
        SCOPED_TRACE(y);
        log->clear();
        playerBody().position.y = y;
        playerBody().invalidate();
        update();
        const bool died = count(logLines(), "error|You Died|Try again!") == 1;
        EXPECT_EQ(died, y < -30.0f);
    }
    // Back at the start, the feet on the floor: the capsule is put where
    // construction puts it, not sunk by the eye offset.
    playerBody().updateWorldMatrix();
    EXPECT_NEAR(playerBody().getWorldMatrix()[3].y, 0.0f, 0.01f);
}

// The keys go by their place, whatever the layout types on them: a French
// (AZERTY) keyboard's events carry its symbols (& é " ' in the digit row, z q in
// the places of w a) and the US places (X keycodes). Played through the window's
// input delivery, they do what the US keys in those places do; a French w (in
// the US place of z) walks nowhere.
TEST_F(LevelGameTest, KeysGoByTheirPlaceUnderAFrenchLayout) {
    start("plain.lvl");
    frame();
    window.current = game.get();
    InputDelivery delivery;
    InputFrame input;
    auto play = [&](std::vector<InputEvent> events, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            input.clear();
            input.seconds = FRAME;
            if (i == 0) input.events = events;
            delivery.deliver(input, window);
            game->update(FRAME);
        }
    };
    const int AMPERSAND = '&', EACUTE = 233, QUOTE = '"', APOSTROPHE = '\'';
    const int PLACE_1 = 10, PLACE_2 = 11, PLACE_3 = 12, PLACE_4 = 13, PLACE_W = 25, PLACE_Z = 52, PLACE_LSHIFT = 50;

    // The digit row, unshifted: the gun's phases.
    play({{InputEvent::KeyDown, EACUTE, PLACE_2}, {InputEvent::KeyUp, EACUTE, PLACE_2}});
    EXPECT_EQ(player().gunPhase, glm::vec3(0, 1, 0));
    play({{InputEvent::KeyDown, QUOTE, PLACE_3}, {InputEvent::KeyUp, QUOTE, PLACE_3}});
    EXPECT_EQ(player().gunPhase, glm::vec3(0, 0, 1));
    play({{InputEvent::KeyDown, AMPERSAND, PLACE_1}, {InputEvent::KeyUp, AMPERSAND, PLACE_1}});
    EXPECT_EQ(player().gunPhase, glm::vec3(1, 0, 0));
    // With Shift held: the player's own phase, the fourth key giving all three.
    play({{InputEvent::KeyDown, SDLK_LSHIFT, PLACE_LSHIFT}, {InputEvent::KeyDown, EACUTE, PLACE_2}});
    EXPECT_EQ(player().phase, glm::vec3(0, 1, 0));
    play({{InputEvent::KeyDown, APOSTROPHE, PLACE_4}, {InputEvent::KeyUp, SDLK_LSHIFT, PLACE_LSHIFT}});
    EXPECT_EQ(player().phase, glm::vec3(1, 1, 1));
    EXPECT_EQ(player().gunPhase, glm::vec3(1, 0, 0)) << "shifted, the digit row leaves the gun's phase";

    // z in the place of w walks forward (held: the key state by place).
    playerBody().updateWorldMatrix();
    const glm::vec3 start = playerBody().getWorldMatrix()[3];
    const glm::vec3 forward = playerBody().forward();
    play({{InputEvent::KeyDown, 'z', PLACE_W}}, 30);
    play({{InputEvent::KeyUp, 'z', PLACE_W}}, 5);
    playerBody().updateWorldMatrix();
    const glm::vec3 walked = glm::vec3(playerBody().getWorldMatrix()[3]) - start;
    EXPECT_GT(glm::dot(walked, forward), 1.0f) << "z in the place of w did not walk forward";
    // w in the place of z does nothing.
    const glm::vec3 before = playerBody().getWorldMatrix()[3];
    play({{InputEvent::KeyDown, 'w', PLACE_Z}}, 30);
    play({{InputEvent::KeyUp, 'w', PLACE_Z}}, 5);
    playerBody().updateWorldMatrix();
    EXPECT_LT(glm::length(glm::vec3(playerBody().getWorldMatrix()[3]) - before), 0.01f)
        << "a French w (the US place of z) walked";
    window.current = nullptr;
}

// A game handed its input by hand (a tool, a test) keeps the places that
// setKeyPlaces gave it: the place of w held walks, whatever the symbols say.
TEST_F(LevelGameTest, InputHandedByHandKeepsTheKeysHeldByPlace) {
    start("plain.lvl");
    frame();
    std::uint8_t places[KeyPlaces::PLACE_LIMIT] = {};
    places[25] = 1;  // the US w's place
    game->setKeyPlaces(places);
    playerBody().updateWorldMatrix();
    const glm::vec3 start = playerBody().getWorldMatrix()[3];
    for (int i = 0; i < 30; ++i) {
        game->setInput(keys, 400, 300, 0, 0, 0);
        game->update(FRAME);
    }
    game->setKeyPlaces(nullptr);
    playerBody().updateWorldMatrix();
    const glm::vec3 walked = glm::vec3(playerBody().getWorldMatrix()[3]) - start;
    EXPECT_GT(glm::dot(walked, playerBody().forward()), 1.0f);
}

TEST_F(LevelGameTest, LeftClickShootsWithSoundExceptInNoclip) {
    start("plain.lvl");
    frame();
    SoundPlayer& sounds = *game->mainView()->sounds;
    const size_t tracks = sounds.tracks.size();
    game->mouseDown(3);
    EXPECT_FALSE(game->levelEnvironment().shotFired) << "only the left button shoots";
    game->mouseDown(1);
    EXPECT_TRUE(game->levelEnvironment().shotFired);
    EXPECT_EQ(sounds.tracks.size(), tracks + 1);
    // The shot gave the box straight ahead the gun's phase.
    Physics::Collider* box = game->levelEnvironment().lookedAtCollider;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->phase, glm::vec3(1, 0, 0));
    frame();
    EXPECT_FALSE(game->levelEnvironment().shotFired) << "cleared at the end of the update";

    game->keyDown(SDLK_F10);
    game->mouseDown(1);
    EXPECT_FALSE(game->levelEnvironment().shotFired);
    EXPECT_EQ(sounds.tracks.size(), tracks + 1);
}

TEST_F(LevelGameTest, LeftClickWhileCarryingThrowsWithoutAShot) {
    start("carry.lvl");
    frame();
    game->keyDown('e');
    ASSERT_NE(player().held, nullptr) << "the crate is within reach";
    SoundPlayer& sounds = *game->mainView()->sounds;
    const size_t tracks = sounds.tracks.size();
    game->mouseDown(1);
    EXPECT_EQ(player().held, nullptr);
    EXPECT_FALSE(game->levelEnvironment().shotFired);
    EXPECT_EQ(sounds.tracks.size(), tracks);
}

TEST_F(LevelGameTest, ALevelWithoutStartOrGunIsPlayedFromTheOriginWithoutAGun) {
    start("bare.lvl");
    const std::vector<std::string> lines = logLines();
    EXPECT_EQ(count(lines, "error|Player start not defined|bare.lvl: the player starts at the origin"), 1);
    EXPECT_EQ(count(lines, "error|Gun not defined|bare.lvl: no group \"gun\", playing without a gun"), 1);
    EXPECT_EQ(player().gun, nullptr);
    frame();
    game->mouseDown(1);
    frame();
}

TEST_F(LevelGameTest, EachSwitchDrawsTheLoadingFrameWithTheOldLevel) {
    start("below.lvl");
    frame();
    game->levelEnvironment().nextLevel = "above.lvl";
    frame();  // the loading frame over below.lvl
    frame();  // above.lvl built and played
    frame();  // the skipped update
    game->levelEnvironment().nextLevel = "below.lvl";
    frame();
    ASSERT_EQ(game->loadingFrames.size(), 2u);
    EXPECT_FALSE(game->loadingFrames[0].upperDrawn);
    EXPECT_TRUE(game->loadingFrames[0].lowerDrawn);
    EXPECT_TRUE(game->loadingFrames[1].upperDrawn);
    EXPECT_FALSE(game->loadingFrames[1].lowerDrawn);
}

// Pixels of the HUD in a colour: the phase bracket's outer columns, the crosshair's middle.
enum class Hue { Red, Green, Blue };
bool hasHue(const Pixel& p, Hue hue) {
    switch (hue) {
    case Hue::Red: return p.r > p.g + 80 && p.r > p.b + 60;
    // Neither the green clear colour (no blue) nor pale HUD white over it (red high).
    case Hue::Green: return p.r < 60 && p.g > p.r + 50 && p.g > p.b + 30 && p.b > 20;
    case Hue::Blue: return p.b > p.r + 30 && p.b > p.g + 30;
    }
    return false;
}
int hued(int x, int width, Hue hue) {
    int n = 0;
    for (const Pixel& p : GLContext::readPixels(x, 230, width, 100)) n += hasHue(p, hue);
    return n;
}

TEST_F(LevelGameTest, CrosshairOverAShiftableColliderTakesTheGunPhaseColour) {
    start("plain.lvl");
    struct Case {
        int key;
        Hue hue;
    };
    for (const Case& c : {Case{'2', Hue::Green}, Case{'3', Hue::Blue}, Case{'1', Hue::Red}}) {
        game->keyDown(c.key);
        frame();
        EXPECT_GT(hued(385, 30, c.hue), 5) << c.key;
    }
}

// The crosshair shows what a shot reaches: through a trigger volume to the box
// behind it, and never the player's own capsule (rising in a jump, looking down,
// the eye is above the tucked capsule).
TEST_F(LevelGameTest, CrosshairShowsWhatAShotReachesThroughTriggerVolumesNeverThePlayer) {
    start("ghosted.lvl");
    frame();
    const Physics::Collider* box = game->crosshairTarget();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->shiftable) << "the box, not the trigger volume in front of it";
    EXPECT_GT(hued(385, 30, Hue::Red), 5) << "the crosshair in the gun's colour";
    game->keyDown('2');
    game->mouseDown(1);
    EXPECT_EQ(box->phase, glm::vec3(0, 1, 0));
    EXPECT_EQ(game->levelEnvironment().lookedAtCollider, box);

    game->keyDown(SDLK_SPACE);
    for (int i = 0; i < 3; ++i) frame();
    game->setInput(keys, 400, 300, 0, 300, 0);  // 30 degrees down
    game->update(FRAME);
    ASSERT_GT(player().controller->getVerticalVelocity(), 0.0f);
    const Physics::Collider* below = game->crosshairTarget();
    EXPECT_NE(below, static_cast<const Physics::Collider*>(&player()));
    ASSERT_NE(below, nullptr);
    EXPECT_TRUE(below->shiftable) << "the floor";
    game->clear();
    game->render3D();
    game->render2D();
    EXPECT_GT(hued(385, 30, Hue::Green), 5);
}

// The frame's one view ray lets go: looking from the box over it at the open
// sky, the crosshair and the shot triggers read that nothing is looked at.
TEST_F(LevelGameTest, TheCrosshairLetsGoOfTheBoxOnceTheViewLooksAtNothing) {
    start("ghosted.lvl");
    frame();
    ASSERT_NE(game->crosshairTarget(), nullptr);
    game->setInput(keys, 400, 300, 0, -300, 0);  // 30 degrees up, over the box
    game->update(FRAME);
    EXPECT_EQ(game->crosshairTarget(), nullptr);
    EXPECT_EQ(game->levelEnvironment().lookedAtCollider, nullptr);
}

// The frame's one timer: the update and the 2-D pass are the game's, the
// render passes between them the level's, the clear the window's frame's; the
// overlay reads the last whole frame.
TEST_F(LevelGameTest, TheFrameTimerChargesTheUpdateTheLevelsPassesAndThe2DPassEachToItself) {
    start("plain.lvl");
    frame();
    frame();  // its start makes the first frame whole
    const PassTimer& timer = *game->passTimer();
    for (PassTimer::Pass pass : {PassTimer::UPDATE, PassTimer::CLEAR, PassTimer::LIT_GROUPS, PassTimer::TEXT})
        EXPECT_GT(timer.lastFrame(pass), 0.0) << PassTimer::name(pass);
}

TEST_F(LevelGameTest, PhaseBracketsFollowThePlayersOwnPhase) {
    start("plain.lvl");
    frame();
    const int left = hued(350, 20, Hue::Green), right = hued(440, 20, Hue::Green);
    game->keyDown(SDLK_LSHIFT);
    game->keyDown('2');
    frame();
    EXPECT_GT(hued(350, 20, Hue::Green), left + 20);
    EXPECT_GT(hued(440, 20, Hue::Green), right + 20);
}

// The game's own start levels, from the game's folder: each loads and plays some
// frames without an error record (level 03 starts in noclip without a gun).
TEST(StartLevels, EachLoadsAndPlaysWithoutErrors) {
    TURBINE_REQUIRE_GL();
    LogStream log;
    ASSERT_TRUE(log.listening()) << "port 49935 is taken";
    Window window(0, 800, 600, "test", "");
    uint8_t keys[SDLK_LAST] = {};
    for (const char* level : {"gamma/level01.lvl", "gamma/level03PlainParticles.lvl", "gamma/level04.lvl"}) {
        SCOPED_TRACE(level);
        log.clear();
        LevelGame game(level);
        game.init(&window);
        for (int i = 0; i < 20; ++i) {
            game.setInput(keys, 400, 300, 0, 0, 0);
            game.update(FRAME);
            game.clear();
            game.render3D();
            game.render2D();
        }
        const std::vector<std::string> lines = log.lines();
        std::vector<std::string> errors;
        for (const std::string& line : lines)
            if (line.rfind("error|", 0) == 0) errors.push_back(line);
        EXPECT_EQ(errors, std::vector<std::string>{});
        EXPECT_EQ(count(lines, std::string("debug|") + level + "|"), 1);
        EXPECT_EQ(game.currentPlayer()->gun != nullptr, std::string(level) != "gamma/level03PlainParticles.lvl");
        EXPECT_EQ(game.currentPlayer()->noclip, std::string(level) == "gamma/level03PlainParticles.lvl");
        game.release();
    }
}

// The drop tier: an exception other than the language's own that escapes a
// level's build or frame drops that level with one record, and the start level
// is built and played.
TEST_F(LevelGameTest, AFaultInALevelsBuildOrFrameDropsItAndTheStartLevelPlays) {
    for (const char* stage : {"build", "frame"}) {
        SCOPED_TRACE(stage);
        start("plain.lvl");
        game->faultyLevel = "bare.lvl";
        game->faultStage = stage;
        update();
        log->clear();
        game->levelEnvironment().nextLevel = "bare.lvl";
        update();  // the request; the loading frame would follow
        update();  // built; its first frame
        const std::vector<std::string> lines = logLines();
        EXPECT_EQ(count(lines, "error|Level dropped|bare.lvl: std::bad_alloc"), 1);
        EXPECT_EQ(count(lines, "debug|plain.lvl|"), 1) << "the start level was built again";
        ASSERT_NE(game->level(), nullptr);
        EXPECT_EQ(game->levelName(), "plain.lvl");
        EXPECT_EQ(game->level()->name(), "plain.lvl");
        EXPECT_EQ(game->mainView()->camera, player().camera.get()) << "the new level's player is looked through";
        for (int i = 0; i < 3; ++i) frame();
        log->clear();
        frame();
        EXPECT_EQ(count(logLines(), "debug|tick|"), 1) << "the start level plays";
        game->release();
        game.reset();
    }
}

// Every build in an update is followed by a skipped update, so the time the
// build took never reaches the level as one step: a switch, the start level
// built again after a drop (in a level's build or in a later frame of it), and
// a build asked for outside an update (a tool's loadLevel).
TEST_F(LevelGameTest, TheUpdateAfterEveryBuildIsSkipped) {
    for (const char* how : {"switch", "drop in the build", "drop in a later frame", "loadLevel"}) {
        SCOPED_TRACE(how);
        const std::string way = how;
        start("plain.lvl");
        update();
        if (way == "loadLevel") {
            game->loadLevel("plain.lvl");
        } else {
            if (way == "drop in the build") {
                game->faultyLevel = "bare.lvl";
                game->faultStage = "build";
            }
            game->levelEnvironment().nextLevel = "bare.lvl";
            update();  // the request
            update();  // bare.lvl built (or dropped at once)
            if (way == "drop in a later frame") {
                update();  // the update after the switch
                update();
                game->faultyLevel = "bare.lvl";
                game->faultStage = "frame";
                update();  // dropped: plain.lvl built again
            }
        }
        ASSERT_EQ(game->levelName(), way == "switch" ? "bare.lvl" : "plain.lvl");
        log->clear();
        const float time = game->mainView()->time;
        game->setInput(keys, 400, 300, 0, 0, 0);
        game->update(2.5f);  // what the build took
        EXPECT_EQ(game->mainView()->time, time) << "the update after the build is skipped";
        EXPECT_EQ(count(logLines(), "debug|tick|"), 0);
        update();
        EXPECT_FLOAT_EQ(game->mainView()->time, time + FRAME);
        game->release();
        game.reset();
    }
}

// A start level that drops cannot be replaced: the fatal report and exit code 1.
// The campaign's first level is the last resort: when it drops at the start the
// game cannot go on.
TEST(LevelGameDrop, TheCampaignsFirstLevelDroppingAtTheStartIsFatal) {
    TURBINE_REQUIRE_GL();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto scenario = [] {
        TestSupport::GameFolder folder(std::string(TURBINE_GAME_DIR) + "/levels");
        Log::setOutputMode(Log::OUTPUT_GL);
        unsetenv("DISPLAY");  // the report goes to standard error only, no box waits
        Window window{0, 800, 600, "test", ""};
        RecordingLoader game("gamma/level01.lvl");
        game.faultyLevel = "gamma/level01.lvl";
        game.faultStage = "build";
        game.init(&window);
        std::exit(0);
    };
    EXPECT_EXIT(scenario(), ::testing::ExitedWithCode(1),
                "Level dropped\nThe start level gamma/level01.lvl cannot be played: std::bad_alloc");
}

// Any other start level (the last one reached, --level) that drops gives way to
// the campaign's first, so a level that broke once does not end every start.
TEST(LevelGameDrop, AnotherStartLevelThatDropsGivesWayToTheCampaignsFirst) {
    TURBINE_REQUIRE_GL();
    Log::setOutputMode(Log::OUTPUT_GL);
    Log::clearEntries();
    TestSupport::GameFolder folder(std::string(TURBINE_GAME_DIR) + "/levels");
    Window window{0, 800, 600, "test", ""};
    RecordingLoader game("gamma/level02.lvl");
    game.faultyLevel = "gamma/level02.lvl";
    game.faultStage = "build";
    game.init(&window);
    EXPECT_EQ(game.levelName(), "gamma/level01.lvl");
    ASSERT_NE(game.currentPlayer(), nullptr);
    bool named = false;
    for (const LogEntry* entry : Log::entries())
        named = named || (entry->caption == "Level dropped" && entry->message == "gamma/level02.lvl: std::bad_alloc");
    EXPECT_TRUE(named);
    game.release();
    Log::clearEntries();
}

// The state digest a recording notes and a replay checks covers the player's
// place, heading and pitch, its phase, the gun's phase, the body it holds and
// the place and phase of every body: a change in any of them changes it, so a
// replay that went another way there is caught. No lodestone needed.
TEST(StateDigest, AChangeInEachPartOfTheStateItCoversChangesIt) {
    TURBINE_REQUIRE_GL();
    Log::setOutputMode(Log::OUTPUT_GL);
    TestSupport::GameFolder folder(std::string(TURBINE_TEST_DATA_DIR) + "/app/levels");
    Window window{0, 800, 600, "test", ""};
    LevelGame game("carry.lvl");  // a floor, a pedestal and a crate
    game.init(&window);
    game.activate();
    uint8_t keys[SDLK_LAST] = {};
    game.setInput(keys, 400, 300, 0, 0, 0);
    game.update(FRAME);
    PlayerController& player = *game.currentPlayer();
    Player& body = player;
    const auto& bodies = game.level()->colliders;
    ASSERT_EQ(bodies.size(), 3u);
    auto flip = [](glm::vec3& phase) { phase = glm::vec3(1.0f) - phase; };

    std::vector<std::pair<std::string, std::function<void()>>> parts = {
        {"the player's place", [&] { body.position.x += 0.25f; body.invalidate(); }},
        {"the player's heading", [&] { player.turn(10.0f); }},
        {"the player's pitch", [&] { player.tilt(10.0f); }},
        {"the player's phase", [&] { flip(static_cast<Physics::Collider&>(player).phase); }},
        {"the gun's phase", [&] { flip(player.gunPhase); }},
        {"the body held", [&] { player.held = static_cast<Physics::RigidBody*>(bodies[2].get()); }},
    };
    for (size_t k = 0; k < bodies.size(); ++k) {
        Physics::Collider* collider = bodies[k].get();
        parts.push_back({"the place of body " + std::to_string(k),
                         [collider] { collider->translate(0.0f, 0.25f, 0.0f, Transform::SPACE_WORLD); }});
        parts.push_back({"the phase of body " + std::to_string(k), [collider, flip] { flip(collider->phase); }});
    }
    for (const auto& [part, change] : parts) {
        std::uint64_t before = 0, after = 0;
        ASSERT_TRUE(game.stateDigest(before));
        change();
        ASSERT_TRUE(game.stateDigest(after));
        EXPECT_NE(before, after) << part;
    }
    player.held = nullptr;  // held by the test alone: nothing to let go of
    game.release();
}

// The model cache keeps what the next level uses and frees the rest at the switch.
TEST_F(LevelGameTest, ASwitchFreesTheModelsOnlyTheOldLevelUsedAndKeepsTheShared) {
    start("plain.lvl");  // floor and crate
    EXPECT_TRUE(isModelCached("crate.obj"));
    EXPECT_TRUE(isModelCached("floor.obj"));
    log->clear();
    game->levelEnvironment().nextLevel = "above.lvl";  // the floor only
    update();
    update();
    ASSERT_EQ(game->levelName(), "above.lvl");
    EXPECT_FALSE(isModelCached("crate.obj"));
    EXPECT_TRUE(isModelCached("floor.obj"));
    EXPECT_EQ(count(logLines(), "info|Loading Model|floor.obj"), 0) << "the shared model was not read again";
}

}  // namespace
