// Recorded play replays exactly: scripted play through the real level game
// (walking, jumping, a level's exit, a shot that shifts a target, F12, carrying)
// is recorded through the window's frame, then replayed in a fresh game through
// the window's frame from the file alone; the player's state (and every
// collider's) after every update must be the same to the bit. A replay whose
// game goes another way than its recording stops with a desync.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/ConsoleHistory.h"
#include "app/ConsoleInput.h"
#include "app/LevelGame.h"
#include "app/PlayRecorder.h"
#include "app/PlayReplay.h"
#include "app/Settings.h"
#include "app/Window.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "platform/KeyPlaces.h"
#include "player/PlayerController.h"
#include "playthrough/PlayScript.h"
#include "playthrough/RecordedPlaythrough.h"
#include "support/GLContext.h"
#include "support/GameDriver.h"
#include "support/FileText.h"

namespace {

// A step of a script that presses `key` (tap, hold or release).
Playthrough::Step keyStep(Playthrough::Step::Kind kind, int key) {
    Playthrough::Step step;
    step.kind = kind;
    step.keys = {key};
    return step;
}

const int WIDTH = 320, HEIGHT = 240;
const float FRAME_SECONDS = 1.0f / Playthrough::FRAMES_PER_SECOND;

// What a frame left behind, compared byte for byte.
struct FrameState {
    float body[16];
    float head[16];
    float phase[3];
    float gunPhase[3];
    int held;  // index of the held body among the level's colliders; -1: none
    unsigned loads;
    unsigned char crouched, noclip;
    // Every collider's place and phase, folded (FNV-1a over their bytes).
    uint64_t colliders;
    uint64_t colliderPhases;
};

uint64_t fold(uint64_t hash, const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

class CapturingGame : public LevelGame {
public:
    CapturingGame(const std::string& level, std::vector<FrameState>& states) : LevelGame(level), states(states) {}

    void update(float seconds) override {
        LevelGame::update(seconds);
        FrameState state;
        std::memset(&state, 0, sizeof state);  // the padding too: states are compared whole
        PlayerController& player = *currentPlayer();
        const glm::mat4 body = static_cast<Player&>(player).getWorldMatrix();
        const glm::mat4 head = player.head->getWorldMatrix();
        std::memcpy(state.body, &body[0][0], sizeof state.body);
        std::memcpy(state.head, &head[0][0], sizeof state.head);
        std::memcpy(state.phase, &static_cast<Physics::Collider&>(player).phase[0], sizeof state.phase);
        std::memcpy(state.gunPhase, &player.gunPhase[0], sizeof state.gunPhase);
        const std::vector<Level::OwnedCollider>& colliders = level()->colliders;
        state.held = -1;
        state.colliders = state.colliderPhases = 14695981039346656037ull;
        for (size_t i = 0; i < colliders.size(); ++i) {
            if (colliders[i].get() == player.held) state.held = static_cast<int>(i);
            const glm::mat4 place = colliders[i]->getWorldMatrix();
            state.colliders = fold(state.colliders, &place[0][0], sizeof place);
            state.colliderPhases = fold(state.colliderPhases, &colliders[i]->phase[0], sizeof(glm::vec3));
        }
        state.loads = levelLoads();
        state.crouched = player.crouched;
        state.noclip = player.noclip;
        states.push_back(state);
    }

private:
    std::vector<FrameState>& states;
};

// Plays the steps of a play script as input frames through the window's frame.
class ScriptedInput {
public:
    explicit ScriptedInput(Window& window) : window(window) {}

    void play(const std::vector<Playthrough::Step>& steps) {
        for (const Playthrough::Step& step : steps) perform(step);
    }

    void perform(const Playthrough::Step& step) {
        using Playthrough::Step;
        switch (step.kind) {
        case Step::Hold:
        case Step::Release:
        case Step::Tap:
            for (int key : step.keys)
                input.events.push_back({step.kind == Step::Release ? InputEvent::KeyUp : InputEvent::KeyDown, key});
            if (step.kind != Step::Tap) break;
            frame();
            for (int key : step.keys) input.events.push_back({InputEvent::KeyUp, key});
            break;
        case Step::Wait: frames(step.frames); break;
        case Step::Look:
            input.dx = step.dx;
            input.dy = step.dy;
            frame();
            break;
        case Step::Click: {
            const uint8_t mask = static_cast<uint8_t>(SDL_BUTTON(step.button));
            input.events.push_back({InputEvent::MouseDown, step.button});
            input.buttons |= mask;
            frame();
            input.events.push_back({InputEvent::MouseUp, step.button});
            input.buttons &= static_cast<uint8_t>(~mask);
            break;
        }
        case Step::Point: pointAt(step.dx, step.dy); break;
        case Step::FocusLost: add({InputEvent::FocusLost, 0}); break;
        case Step::Type:
            ConsoleInput::appendTyping(step.name, input.events);
            frame();
            break;
        case Step::Screenshot:
        case Step::Frame:  // only recordings hold these; the scripts here are written
            break;
        }
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    // Frames until `done` holds (at most `limit`); false when it never did.
    bool until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    void frame() {
        input.seconds = FRAME_SECONDS;
        window.playFrame(input);
        input.events.clear();
        input.dx = input.dy = 0;
        ++played;
    }

    // The free pointer's place in the frames from now on (x < 0: held at the centre).
    void pointAt(int x, int y) {
        input.pointerFree = x >= 0;
        input.pointerX = x >= 0 ? x : 0;
        input.pointerY = x >= 0 ? y : 0;
    }
    // Events for the next frame.
    void add(InputEvent event) { input.events.push_back(event); }
    // Escape, then Quit (the pause menu's last item, one up from the first), as a player ends a game.
    void quitFromThePauseMenu() {
        perform(keyStep(Playthrough::Step::Tap, SDLK_ESCAPE));
        perform(keyStep(Playthrough::Step::Tap, SDLK_UP));
        perform(keyStep(Playthrough::Step::Tap, SDLK_RETURN));
    }

    int played = 0;

private:
    Window& window;
    InputFrame input;
};

std::vector<Playthrough::Step> stepsOf(const std::string& script, size_t count = SIZE_MAX) {
    Playthrough::PlayScript play;
    EXPECT_TRUE(play.load(std::string(TURBINE_SOURCE_DIR) + "/tests/playthrough/" + script)) << play.error();
    if (play.steps.size() > count) play.steps.resize(count);
    return play.steps;
}

// The index of the step after the `nth` step of `kind` (1 = the first).
size_t after(const std::vector<Playthrough::Step>& steps, Playthrough::Step::Kind kind, int nth) {
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].kind == kind && --nth == 0) return i + 1;
    ADD_FAILURE() << "the script has no such step";
    return steps.size();
}

using TestSupport::readFile;

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

void expectSameStates(const std::vector<FrameState>& recorded, const std::vector<FrameState>& replayed);

class RecordedPlay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestSupport::GLContext::ensure(WIDTH, HEIGHT))
            GTEST_SKIP() << "no GL context: " << TestSupport::GLContext::error();
        Log::setOutputMode(Log::OUTPUT_GL);
        Log::clearEntries();
    }
    void TearDown() override {
        Log::clearEntries();
        // KEEP_RECORDING=1 leaves the last recording in the temporary folder, to read.
        if (!getenv("KEEP_RECORDING")) std::remove(path.c_str());
    }

    // Replays `recording` in a fresh game through the window's frame, to its end,
    // with the settings it was recorded with (as the game does), or the defaults.
    void replay(const std::string& recording, std::vector<FrameState>& states, PlayReplay& player,
                bool recordedSettings = true) {
        ASSERT_TRUE(player.open(recording)) << player.message();
        Window window(0, WIDTH, HEIGHT, "replay", "");
        window.created = true;
        window.replay = &player;
        CapturingGame game(player.startLevel(), states);
        if (recordedSettings) game.applySettings(player.settings());
        window.start(&game);
        Window::running = true;
        while (Window::running) window.frame();
        game.release();
    }

    // The recording at `path` replayed to its end, every frame as recorded.
    void expectReplayRepeats(const std::vector<FrameState>& recorded) {
        std::vector<FrameState> replayed;
        PlayReplay player;
        replay(path, replayed, player);
        EXPECT_FALSE(player.failed()) << player.message();
        expectSameStates(recorded, replayed);
    }

    const std::string path = ::testing::TempDir() + "recorded-play-" + std::to_string(getpid()) + ".rec";
};

// Level01 started in a window that records every frame to `path`, played with
// `settings` (null: the defaults).
struct RecordingRun {
    RecordingRun(const std::string& path, std::vector<FrameState>& states, const Settings* settings = nullptr)
        : game("gamma/level01.lvl", states) {
        if (settings) game.applySettings(*settings);
        EXPECT_TRUE(recorder.open(path, settings)) << recorder.error();
        window.created = true;
        window.recorder = &recorder;
        window.start(&game);
        Window::running = true;
    }
    ~RecordingRun() {
        EXPECT_TRUE(recorder.close()) << recorder.error();
        game.release();
    }

    PlayRecorder recorder;
    Window window{0, WIDTH, HEIGHT, "record", ""};
    CapturingGame game;
    ScriptedInput input{window};
};

// The recording at `path` converted to a play script (its text; empty when it does not load).
std::string convertedScript(const std::string& path) {
    Playthrough::RecordedPlaythrough converted;
    EXPECT_TRUE(converted.load(path, "")) << converted.error();
    return converted.playText();
}

// The converted script parses and, played from level01 (recorded again to
// `path`), reaches the level it expects.
void expectConvertedScriptReachesItsLevel(const std::string& path, const std::string& text) {
    Playthrough::PlayScript script;
    ASSERT_TRUE(script.parse(text, "converted.play")) << script.error();
    std::vector<FrameState> again;
    RecordingRun run(path, again);
    run.input.play(script.steps);
    run.input.frames(30);
    EXPECT_EQ(run.game.levelName(), script.expect);
    run.input.quitFromThePauseMenu();
}

// The scripted play, recorded through the window's frame; the states it left.
std::vector<FrameState> recordScriptedPlay(const std::string& path, std::vector<std::string>& levelsPlayed,
                                           bool& shotShifted) {
    std::vector<FrameState> states;
    RecordingRun run(path, states);
    CapturingGame& game = run.game;
    ScriptedInput& input = run.input;
    auto switchedTo = [&](const char* level) {
        return input.until([&] { return game.levelName() == level && game.requestedLevel().empty(); }, 600);
    };

    // Walking, jumping, crouching, and level01's exit.
    input.play(stepsOf("level01.play"));
    EXPECT_TRUE(switchedTo("gamma/level02.lvl")) << "level01's exit was not reached";
    levelsPlayed.push_back(game.levelName());
    input.frames(30);

    // The shot at the drawbridge shifts it into the gun's phase.
    const std::vector<Playthrough::Step> level02 = stepsOf("level02.play");
    const size_t toShot = after(level02, Playthrough::Step::Click, 1);
    input.play(std::vector<Playthrough::Step>(level02.begin(), level02.begin() + static_cast<long>(toShot - 1)));
    const uint64_t phasesBeforeShot = states.back().colliderPhases;
    input.perform(level02[toShot - 1]);
    input.frames(60);
    shotShifted = states.back().colliderPhases != phasesBeforeShot;

    // F12 to the carrying level: a crate picked up, carried and put down.
    input.perform(keyStep(Playthrough::Step::Tap, SDLK_F12));
    EXPECT_TRUE(switchedTo("gamma/level04.lvl")) << "F12 did not switch";
    levelsPlayed.push_back(game.levelName());
    input.frames(30);
    const std::vector<Playthrough::Step> level04 = stepsOf("level04.play");
    const size_t toPutDown = after(level04, Playthrough::Step::Tap, 2);
    input.play(std::vector<Playthrough::Step>(level04.begin(), level04.begin() + static_cast<long>(toPutDown)));
    input.frames(30);
    // Quit from the pause menu, as a player ends a game: the replay ends there too.
    input.quitFromThePauseMenu();
    EXPECT_FALSE(Window::running);
    return states;
}

// True when some frame of the first level has a collider more or less than the frame before.
bool madeACollider(const std::vector<FrameState>& recorded) {
    for (size_t i = 1; i < recorded.size(); ++i)
        if (recorded[i].loads == recorded[0].loads && recorded[i].colliders != recorded[i - 1].colliders) return true;
    return false;
}

void expectSameStates(const std::vector<FrameState>& recorded, const std::vector<FrameState>& replayed) {
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        const FrameState& a = recorded[i];
        const FrameState& b = replayed[i];
        if (std::memcmp(&a, &b, sizeof a) == 0) continue;
        ADD_FAILURE() << "frame " << i << " differs:" << (std::memcmp(a.body, b.body, sizeof a.body) ? " body" : "")
                      << (std::memcmp(a.head, b.head, sizeof a.head) ? " head" : "")
                      << (std::memcmp(a.phase, b.phase, sizeof a.phase) ? " phase" : "")
                      << (std::memcmp(a.gunPhase, b.gunPhase, sizeof a.gunPhase) ? " gun phase" : "")
                      << (a.held != b.held ? " held" : "") << (a.loads != b.loads ? " level" : "")
                      << (a.colliders != b.colliders ? " colliders" : "")
                      << (a.colliderPhases != b.colliderPhases ? " collider phases" : "") << " (feet at "
                      << a.body[12] << " " << a.body[13] << " " << a.body[14] << " recorded, " << b.body[12] << " "
                      << b.body[13] << " " << b.body[14] << " replayed)";
        return;
    }
}

}  // namespace

TEST_F(RecordedPlay, AReplayRepeatsTheRecordedPlayBitForBit) {
    std::vector<std::string> levels;
    bool shotShifted = false;
    const std::vector<FrameState> recorded = recordScriptedPlay(path, levels, shotShifted);
    // The play did what it is meant to cover.
    EXPECT_EQ(levels, (std::vector<std::string>{"gamma/level02.lvl", "gamma/level04.lvl"}));
    EXPECT_TRUE(shotShifted) << "the shot shifted nothing";
    bool carried = false, jumped = false, crouched = false;
    for (const FrameState& state : recorded) {
        carried = carried || state.held >= 0;
        crouched = crouched || state.crouched;
        jumped = jumped || (&state != &recorded.front() && state.body[13] > recorded.front().body[13] + 0.5f &&
                            state.loads == recorded.front().loads);
    }
    EXPECT_TRUE(carried && crouched && jumped) << carried << crouched << jumped;

    expectReplayRepeats(recorded);

    // One frame time changed by the least a float can: the replay goes elsewhere.
    std::string text = readFile(path);
    const std::string plain = "\nf 0.0166666675 s ";
    const size_t line = text.find(plain, text.size() / 3);
    ASSERT_NE(line, std::string::npos);
    text.replace(line, plain.size(), "\nf 0.0166666694 s ");
    writeFile(path, text);
    std::vector<FrameState> perturbed;
    PlayReplay perturbedPlayer;
    replay(path, perturbed, perturbedPlayer);
    // The replay sees it itself and stops: the next frame's state is not the recorded one.
    EXPECT_LT(perturbed.size(), recorded.size()) << "the changed frame time changed nothing";
    EXPECT_TRUE(perturbedPlayer.failed());
    EXPECT_NE(perturbedPlayer.message().find("are not where the recording had them"), std::string::npos)
        << perturbedPlayer.message();
}

TEST_F(RecordedPlay, AGameThatBuildsAnotherLevelThanTheRecordingIsADesync) {
    const std::string frames = "f 0.0166666675\nf 0.0166666675 kd f12\nf 0.0166666675 ku f12\nf 0.0166666675\n";
    const struct {
        std::string afterF12;
        const char* message;
    } cases[] = {
        // The game builds level04 (F12) where the recording says level03.
        {"level gamma/level03.lvl\nf 0.0166666675\n", "it built gamma/level03.lvl here, the game built gamma/level04.lvl"},
        // The game builds level04 where the recording built nothing.
        {"f 0.0166666675\nf 0.0166666675\n", "the game built gamma/level04.lvl where the recording built no level"},
        // The player is not where the recording had it.
        {"level gamma/level04.lvl\nf 0.0166666675\nf 0.0166666675 s 1\n", "are not where the recording had them"},
    };
    for (const auto& c : cases) {
        writeFile(path, "turbine-recording 1\nbuild test\nlevel gamma/level01.lvl\n" + frames + c.afterF12);
        std::vector<FrameState> states;
        PlayReplay player;
        replay(path, states, player);
        EXPECT_TRUE(player.failed());
        EXPECT_NE(player.message().find("the replay lost step with the recording: "), std::string::npos);
        EXPECT_NE(player.message().find(c.message), std::string::npos) << player.message();
    }
}

// The settings that change play travel in the recording's head: the replay
// plays with them, not with the replaying player's (the defaults here), and
// the same input under the defaults goes elsewhere.
TEST_F(RecordedPlay, ARecordingMadeWithOtherSettingsReplaysWithThem) {
    Settings other;
    other.mouseSensitivity = 2.5f;
    other.invertLook = true;
    other.fieldOfView = 100;
    other.keys.bind(KeyBindings::Action::WalkForward, KeyPlaces::usPlace('i'));
    std::vector<FrameState> recorded;
    {
        RecordingRun run(path, recorded, &other);
        ScriptedInput& input = run.input;
        input.frames(10);
        Playthrough::Step look;
        look.kind = Playthrough::Step::Look;
        look.dx = 40;
        look.dy = -30;
        input.perform(look);
        input.perform(keyStep(Playthrough::Step::Hold, 'i'));
        input.frames(40);
        input.perform(keyStep(Playthrough::Step::Release, 'i'));
        input.perform(look);
        input.frames(10);
        input.perform(keyStep(Playthrough::Step::Tap, SDLK_ESCAPE));
    }
    const std::string text = readFile(path);
    for (const char* line : {"\nsetting mouse-sensitivity 2.5\n", "\nsetting invert-look yes\n",
                             "\nsetting field-of-view 100\n", "\nsetting key-walk-forward i\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    expectReplayRepeats(recorded);

    std::vector<FrameState> withDefaults;
    PlayReplay defaultsPlayer;
    replay(path, withDefaults, defaultsPlayer, false);
    EXPECT_NE(defaultsPlayer.message().find("are not where the recording had them"), std::string::npos)
        << "the defaults replayed it as well: the settings changed nothing";

    // The game, with a player's config of its own (the defaults), replays it exactly.
    const TestSupport::CommandResult result = TestSupport::runGame(
        {"sh", "-c", "exec \"$0\" --replay \"$1\" 2>&1", std::string(TURBINE_GAME_DIR) + "/turbine", path},
        std::chrono::seconds(120));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("lost step"), std::string::npos) << result.output;
}

// Pauses in the middle of play (Escape, the focus lost, the menus worked by keys
// and by the pointer, W held all along) record and replay to the bit, the level
// stands still while paused, and the menu's Quit ends the replay where it ended
// the play.
TEST_F(RecordedPlay, APlayWithPausesReplaysExactly) {
    std::vector<FrameState> recorded;
    size_t pausedFrom = 0, pausedTo = 0;
    {
        RecordingRun run(path, recorded);
        ScriptedInput& input = run.input;
        input.perform(keyStep(Playthrough::Step::Hold, 'w'));
        input.frames(20);
        input.perform(keyStep(Playthrough::Step::Tap, SDLK_ESCAPE));
        ASSERT_TRUE(run.game.paused());
        pausedFrom = recorded.size();
        input.pointAt(WIDTH / 2, HEIGHT / 2);
        input.frames(30);
        input.perform(keyStep(Playthrough::Step::Tap, SDLK_DOWN));
        input.add({InputEvent::FocusLost, 0});
        input.frames(30);
        input.pointAt(5, 5);
        input.perform(keyStep(Playthrough::Step::Tap, SDLK_UP));  // back to Resume
        input.add({InputEvent::MouseDown, 1});                       // off the menu: nothing
        input.frame();
        pausedTo = recorded.size();
        input.perform(keyStep(Playthrough::Step::Tap, SDLK_RETURN));  // Resume
        input.pointAt(-1, -1);
        EXPECT_FALSE(run.game.paused());
        input.frames(20);
        // The focus lost pauses too; a click on Resume plays on.
        input.add({InputEvent::FocusLost, 0});
        input.frame();
        ASSERT_TRUE(run.game.paused());
        int left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_TRUE(run.game.menus().menu().rowOf(0, left, top, right, bottom));
        input.pointAt(left + 10, top + 10);
        input.frame();
        input.add({InputEvent::MouseDown, 1});
        input.frame();
        input.pointAt(-1, -1);
        EXPECT_FALSE(run.game.paused());
        input.frames(20);
        // Quit from the menu, as a player ends a game.
        input.quitFromThePauseMenu();
        EXPECT_FALSE(Window::running);
    }
    // W held all along: nothing moved while paused, and it walked before and after.
    ASSERT_LT(pausedTo, recorded.size());
    for (size_t i = pausedFrom; i < pausedTo; ++i)
        EXPECT_EQ(0, std::memcmp(&recorded[i], &recorded[pausedFrom - 1], sizeof(FrameState))) << "paused frame " << i;
    EXPECT_NE(recorded[pausedFrom - 1].body[14], recorded[pausedFrom - 20].body[14]);
    EXPECT_NE(recorded.back().body[14], recorded[pausedTo].body[14]);
    const std::string text = readFile(path);
    EXPECT_NE(text.find(" fl"), std::string::npos);
    EXPECT_NE(text.find(" p 5 5"), std::string::npos);

    expectReplayRepeats(recorded);
}

// A console session is replayed from the keys typed: each line runs in the
// frame it ran in, the crate it makes falls the same way, and the level it asks
// for is built in the same frame. Converted, it is a script that passes.
TEST_F(RecordedPlay, AConsoleSessionReplaysExactlyAndConvertsToAPassingScript) {
    std::vector<FrameState> recorded;
    {
        RecordingRun run(path, recorded);
        run.input.play(stepsOf("console.play"));
        run.input.frames(30);
        EXPECT_EQ(run.game.levelName(), "gamma/level02.lvl") << "the typed load-level did not switch";
        run.input.quitFromThePauseMenu();
    }
    // The crate is a collider more from the frame its line ran in.
    const bool made = madeACollider(recorded);
    EXPECT_TRUE(made);

    expectReplayRepeats(recorded);

    // Converted, the lines are type steps, and the script plays to the next level.
    const std::string text = convertedScript(path);
    EXPECT_NE(text.find("\ntype : lift  0 0.5 0 v3 translate ;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ntype s\" gamma/level02.lvl\" load-level\n"), std::string::npos) << text;
    expectConvertedScriptReachesItsLevel(path, text);
}

// A line recalled from the history (which a replay does not have) and a line
// typed a key a frame: the recording holds the lines run, so the replay runs
// them in their frames whatever its keys type, and the converted script types
// each one where it ran, without the keys that typed it.
TEST_F(RecordedPlay, ALineRecalledFromTheHistoryReplaysExactlyAndConvertsToTheLineRun) {
    const std::string folder = ::testing::TempDir() + "recalled-" + std::to_string(getpid());
    const std::string crate = "push 0 0 2 v3 translate 0.3 0.3 0.3 v3 box-rigid-body s\" crate.obj\" model cdrop pop";
    const std::string load = "s\" gamma/level02.lvl\" load-level";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    writeFile(folder + "/" + ConsoleHistory::FILE_NAME, crate + "\n");
    std::vector<FrameState> recorded;
    {
        RecordingRun run(path, recorded);
        run.game.levelConsole().keepHistoryIn(folder);
        run.input.frames(30);
        run.input.perform(keyStep(Playthrough::Step::Tap, SDLK_BACKQUOTE));
        run.input.perform(keyStep(Playthrough::Step::Tap, SDLK_UP));
        run.input.perform(keyStep(Playthrough::Step::Tap, SDLK_RETURN));
        run.input.frames(60);
        std::vector<InputEvent> typing;
        ConsoleInput::appendTyping(load, typing);
        for (const InputEvent& event : typing) {
            run.input.add(event);
            run.input.frame();
        }
        run.input.frames(30);
        EXPECT_EQ(run.game.levelName(), "gamma/level02.lvl") << "the typed load-level did not switch";
    }
    std::remove((folder + "/" + ConsoleHistory::FILE_NAME).c_str());
    const bool made = madeACollider(recorded);
    EXPECT_TRUE(made) << "the recalled line made no crate";
    const std::string file = readFile(path);
    EXPECT_NE(file.find("\nc \"push 0 0 2 v3 translate 0.3 0.3 0.3 v3 box-rigid-body s\\\" crate.obj\\\" model cdrop "
                        "pop\"\n"),
              std::string::npos)
        << file;

    expectReplayRepeats(recorded);

    const std::string text = convertedScript(path);
    EXPECT_NE(text.find("\ntype " + crate + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ntype " + load + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("up"), std::string::npos) << "the keys that typed the lines are left out:\n" << text;
    expectConvertedScriptReachesItsLevel(path, text);
}

// The game itself replays a recording made in another process (other addresses,
// fresh caches, its own window size): every frame's state digest must match.
TEST_F(RecordedPlay, TheGameReplaysARecordingFromAnotherProcessExactly) {
    {
        std::vector<FrameState> states;
        RecordingRun run(path, states);
        ScriptedInput& input = run.input;
        // Looking, walking and the first jump, then F12 to the carrying level.
        const std::vector<Playthrough::Step> level01 = stepsOf("level01.play");
        input.play(std::vector<Playthrough::Step>(
            level01.begin(), level01.begin() + static_cast<long>(after(level01, Playthrough::Step::Tap, 1) + 1)));
        input.perform(keyStep(Playthrough::Step::Tap, SDLK_F12));
        input.frames(60);
        input.perform(keyStep(Playthrough::Step::Hold, 'w'));
        input.frames(30);
        EXPECT_EQ(run.game.levelName(), "gamma/level04.lvl");
    }
    const TestSupport::CommandResult result = TestSupport::runGame(
        {"sh", "-c", "exec \"$0\" --replay \"$1\" 2>&1", std::string(TURBINE_GAME_DIR) + "/turbine", path},
        std::chrono::seconds(240));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("lost step"), std::string::npos) << result.output;
}
