#include "playthrough/PlaythroughRunner.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "recording/BuildVersion.h"
#include "app/ConsoleInput.h"
#include "app/LevelGame.h"
#include "app/Settings.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "platform/DataFolder.h"
#include "platform/KeyPlaces.h"
#include "player/PlayerController.h"
#include "script/Interpreter.h"
#include "support/GLContext.h"

namespace Playthrough {

namespace {

const float FRAME_SECONDS = 1.0f / FRAMES_PER_SECOND;
// 15 frames, a quarter of a second at the fixed frame time.
const int TRACE_FRAMES = FRAMES_PER_SECOND / 4;
const char* const DEATH_CAPTION = "You Died";
// The text shader fails validation at link time (its two sampler types share unit
// 0 then) in every game: a fault of the text rendering, not of any level.
const char* const TEXT_SHADER_CAPTION = "Linkingshaders/Font3";
// An error record is passed over only when both this message and the caption above match, so other
// shader errors still fail the run.
const char* const TEXT_SHADER_MESSAGE = "Invalid Shader Program";

// Values below half of the last printed digit become plain zero: with two decimals -0.004 prints
// as "0.00", while -0.006 still prints as "-0.01".
std::string fixed(float value, int decimals = 2) {
    // No "-0.00" for a value that rounds to zero.
    if (std::fabs(value) < 0.5f * std::pow(10.0f, static_cast<float>(-decimals))) value = 0.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

std::string triple(const glm::vec3& v, int decimals = 2) {
    return fixed(v.x, decimals) + " " + fixed(v.y, decimals) + " " + fixed(v.z, decimals);
}

}  // namespace

// The script is kept by reference and must outlive the runner. The window takes its size from
// `this->options` because the parameter has been moved from by then. This relies on the header
// declaring `options` before `window`, and `window` before the pointer's place, which starts at
// the window's centre.
PlaythroughRunner::PlaythroughRunner(const PlayScript& script, RunOptions options, std::ostream& out)
    : script(script), options(std::move(options)), out(out),
      window(0, this->options.width, this->options.height, "playthrough", ""), pointerX(window.centerX),
      pointerY(window.centerY) {}

// `game` is null when start() failed before making it. The log is shared by the whole process, so
// it is emptied last; otherwise a later runner could meet records from this one.
PlaythroughRunner::~PlaythroughRunner() {
    if (game) game->release();
    game.reset();
    Log::clearEntries();
}

bool PlaythroughRunner::run() {
    if (start()) {
        for (const Step& step : script.steps) {
            if (outcome != Outcome::Running) break;
            perform(step);
        }
        // The script is over; the keys stay as it left them until the switch or the time-out.
        while (outcome == Outcome::Running) frame();
        // Must come before the recording is closed, as it writes one more frame and the next
        // level's name.
        if (outcome == Outcome::Passed) recordSwitch();
    }
    if (recording.isOpen() && !recording.close()) fail(recording.error());
    if (outcome == Outcome::Passed) {
        out << "passed: " << script.level << " asked for " << script.expect << " after " << seconds()
            << " s of game time\n";
        // The outcome is set directly because fail() ignores a run that is already settled. The
        // "passed" line has been written by then, so the return value is what counts.
        if (!options.screenshotPath.empty() && !saveScreenshot()) outcome = Outcome::Failed;
    }
    return outcome == Outcome::Passed;
}

bool PlaythroughRunner::start() {
    // The runner sits in the build's tests/playthrough/, the game's data in game/.
    std::string error;
    if (!Platform::DataFolder::setUp(options.dataDir, Platform::DataFolder::Given::AuthorFolder, error,
                                     {"../../game"})) {
        fail(error);
        return false;
    }
    if (!Platform::DataFolder::holds("levels/" + script.level)) {
        fail(script.fileName + ":" + std::to_string(script.levelLineNumber()) + ": the level " + script.level +
             " is not in " + (options.dataDir.empty() ? "" : options.dataDir + "/levels nor in ") +
             "the game's levels/");
        return false;
    }
    if (!TestSupport::GLContext::ensure(options.width, options.height)) {
        fail("no GL context: " + TestSupport::GLContext::error());
        return false;
    }
    Log::setOutputMode(Log::OUTPUT_GL);
    Log::clearEntries();
    game.reset(new LevelGame(script.level));
    Settings look = game->settings();
    std::string lookError;
    if (!look.setText(Settings::Graphics, options.graphics, lookError)) {
        fail("--graphics: " + lookError);
        return false;
    }
    game->applySettings(look);
    window.games.push_back(game.get());
    window.current = game.get();
    game->init(&window);
    game->activate();
    if (!options.recordPath.empty()) {
        if (!recording.open(options.recordPath, buildVersion())) {
            fail(recording.error());
            return false;
        }
        recordLevel();
    }
    if (!options.screenshotPath.empty()) {
        // A picture exists even when the exit comes before the first drawn frame.
        render();
        captureScreen();
    }
    readLog();
    if (outcome == Outcome::Running) checkLevel();
    return outcome == Outcome::Running;
}

void PlaythroughRunner::typeText(const std::string& text) { ConsoleInput::appendTyping(text, pending); }

void PlaythroughRunner::perform(const Step& step) {
    switch (step.kind) {
    case Step::Hold:
    case Step::Release:
    case Step::Tap:
        // A script names keys by their US symbols; they are pressed at the US places.
        for (int key : step.keys) {
            const bool down = step.kind != Step::Release;
            pending.push_back({down ? InputEvent::KeyDown : InputEvent::KeyUp, key, KeyPlaces::usPlace(key)});
        }
        if (step.kind != Step::Tap) break;
        frame();
        for (int key : step.keys) pending.push_back({InputEvent::KeyUp, key, KeyPlaces::usPlace(key)});
        break;
    case Step::Wait:
        for (int i = 0; i < step.frames && outcome == Outcome::Running; ++i) frame();
        break;
    case Step::Type:
        typeText(step.name);
        frame();
        break;
    case Step::Look:
        // Its own frame, like a tap: two looks in a row are two movements.
        pendingDX = step.dx;
        pendingDY = step.dy;
        frame();
        break;
    case Step::Click: {
        const uint8_t mask = static_cast<uint8_t>(SDL_BUTTON(step.button));
        pending.push_back({InputEvent::MouseDown, step.button});
        buttons |= mask;
        frame();
        pending.push_back({InputEvent::MouseUp, step.button});
        buttons &= static_cast<uint8_t>(~mask);
        break;
    }
    case Step::Screenshot:
        render();
        captureScreen();
        if (!step.name.empty()) {
            const std::string dir = options.shotsDir.empty() ? std::string(".") : options.shotsDir;
            if (!savePicture(dir + "/" + step.name + ".png")) fail("cannot write the screenshot " + step.name);
            break;
        }
        screenTaken = true;
        if (options.trace) out << seconds() << "  screenshot\n";
        break;
    case Step::Point:
        pointerX = step.dx;
        pointerY = step.dy;
        break;
    case Step::FocusLost:
        pending.push_back({InputEvent::FocusLost, 0});
        break;
    case Step::Frame:
        pending.insert(pending.end(), step.input.events.begin(), step.input.events.end());
        pendingDX = step.input.dx;
        pendingDY = step.input.dy;
        buttons = step.input.buttons;
        if (step.input.consoleRecorded) pendingConsole = &step.input;
        // A free pointer goes where the recording had it (held, it stays at the centre).
        if (step.input.pointerFree) {
            pointerX = step.input.pointerX;
            pointerY = step.input.pointerY;
        }
        frame(step.input.seconds);
        break;
    }
}

// One frame through the window's own frame (Window::playFrame): the frame's
// input as the window gathers it, noted in the recording, delivered, the
// update; then (some frames) the drawing.
void PlaythroughRunner::frame(float frameSeconds) {
    if (frames >= script.timeoutFrames()) {
        fail("time-out after " + seconds() + " s of game time: " + script.expect + " was not asked for; " +
             playerPlace());
        return;
    }
    gatherFrame(frameSeconds);
    if (recording.isOpen() && !recording.frame(input)) fail(recording.error());
    Window::running = true;
    window.playFrame(input, Window::Drawing::Undrawn);
    if (!Window::running) fail("the script chose Quit in the pause menu, which ends the game");
    gameSeconds += frameSeconds;
    ++frames;
    recordConsole();
    recordLevel();
    readLog();
    checkLevel();
    if (outcome != Outcome::Running) return;

    if (frames % options.renderEvery == 0) {
        render();
        // Without a screenshot step the picture is the last one drawn before the switch.
        if (!options.screenshotPath.empty() && !screenTaken) captureScreen();
        window.showFrame();
        readLog();
    }
    if (options.trace && frames % TRACE_FRAMES == 0) traceState();
}

// The events, motion and buttons the steps left, and the pointer: free while
// the menus are open, as the game's window has it when it gathers a frame.
void PlaythroughRunner::gatherFrame(float frameSeconds) {
    input.clear();
    input.seconds = frameSeconds;
    input.dx = pendingDX;
    input.dy = pendingDY;
    input.buttons = buttons;
    input.pointerFree = game->paused();
    input.pointerX = input.pointerFree ? pointerX : 0;
    input.pointerY = input.pointerFree ? pointerY : 0;
    input.events.assign(pending.begin(), pending.end());
    // A replayed frame's console lines run in place of what its keys type.
    if (pendingConsole) {
        input.consoleRecorded = true;
        input.consoleLines = pendingConsole->consoleLines;
    }
    pendingConsole = nullptr;
    pending.clear();
    pendingDX = pendingDY = 0;
}

void PlaythroughRunner::recordConsole() {
    if (!recording.isOpen()) return;
    for (const std::string& text : game->consoleLinesRun())
        if (!recording.consoleLine(text)) fail(recording.error());
}

void PlaythroughRunner::recordLevel() {
    // Compares the count of loads, not the name, so a reset that builds the same level again is
    // recorded too.
    if (!recording.isOpen() || game->levelLoads() == recordedLoads) return;
    recordedLoads = game->levelLoads();
    if (!recording.level(game->levelName())) fail(recording.error());
}

// The game builds the level asked for at the start of the next update (unless
// the frame that passed built it already: a level chosen in the menus).
void PlaythroughRunner::recordSwitch() {
    if (!recording.isOpen() || game->requestedLevel().empty()) return;
    pending.clear();
    pendingDX = pendingDY = 0;
    gatherFrame(FRAME_SECONDS);
    if (!recording.frame(input)) fail(recording.error());
    window.playFrame(input, Window::Drawing::Undrawn);
    recordLevel();
    // The next level's records are its own playthrough's to judge.
    Log::clearEntries();
}

void PlaythroughRunner::render() {
    window.drawFrame();
    glFinish();
}

// The level asked for decides: the expected one passes, the played one again
// (a reset) plays on, any other fails. From the request on, the records are the
// next level's.
void PlaythroughRunner::checkLevel() {
    if (outcome != Outcome::Running) return;
    const std::string& asked = game->requestedLevel();
    // Without a request the level now loaded is judged, so a switch already carried out counts as
    // well. With level01 played and level02 expected, a request for level02 passes, level01 plays
    // on and level03 fails.
    const std::string& now = asked.empty() ? game->levelName() : asked;
    if (!asked.empty()) {
        // Read before the flag is set, since these records belong to the played level; with the
        // flag set, readRecord() would only note their errors.
        readLog();
        leftPlayedLevel = true;
    }
    if (now == script.level) {
        // After a reset the records are the played level's again, so its errors count once more.
        leftPlayedLevel = false;
        return;
    }
    if (now == script.expect) {
        outcome = Outcome::Passed;
        return;
    }
    fail("the game switched to " + now + ", not to the expected " + script.expect + " (at " + seconds() + " s)");
}

// The entries are freed after reading, so each record is judged once. readRecord() must not log
// anything itself, as the list is being walked.
void PlaythroughRunner::readLog() {
    for (const LogEntry* entry : Log::entries()) readRecord(*entry);
    Log::clearEntries();
}

// The trace shows records of every level, but only errors are judged. The exceptions are tested
// first, and an error that none of them covers fails the run.
void PlaythroughRunner::readRecord(const LogEntry& entry) {
    const std::string line = std::string(Log::levelName(entry.level)) + " " + entry.caption + ": " + entry.message;
    if (options.trace) out << seconds() << "  " << line << "\n";
    if (entry.level != LOG_ERROR) return;
    if (leftPlayedLevel) {
        // The next level's faults are its own playthrough's to report.
        out << "note: the next level logged " << line << "\n";
        return;
    }
    if (script.allowDeaths && entry.caption == DEATH_CAPTION) return;
    if (entry.caption == TEXT_SHADER_CAPTION && entry.message == TEXT_SHADER_MESSAGE) return;
    fail("an error record at " + seconds() + " s in " + script.level + ": " + line);
}

void PlaythroughRunner::captureScreen() {
    // Three bytes a pixel: 800 by 600 takes 1,440,000 bytes. The cast makes the product a size_t
    // from the first factor on.
    screen.resize(static_cast<size_t>(options.width) * options.height * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, to fit the buffer. With GL's default alignment of 4, a
    // width of 801 would need 2404 bytes a row instead of 2403 and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, options.width, options.height, GL_RGB, GL_UNSIGNED_BYTE, screen.data());
}

bool PlaythroughRunner::saveScreenshot() {
    if (screen.empty()) {
        out << "no frame was drawn for the screenshot\n";
        return false;
    }
    if (!savePicture(options.screenshotPath)) return false;
    out << "screenshot: " << options.screenshotPath << "\n";
    return true;
}

bool PlaythroughRunner::savePicture(const std::string& path) {
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    bool saved = ilTexImage(static_cast<ILuint>(options.width), static_cast<ILuint>(options.height), 1, 3, IL_RGB,
                            IL_UNSIGNED_BYTE, screen.data()) == IL_TRUE;
    if (saved) {
        // Without this DevIL refuses to save over an existing file, so a second run could not
        // replace its picture.
        ilEnable(IL_FILE_OVERWRITE);
        saved = ilSave(IL_PNG, path.c_str()) == IL_TRUE;
    }
    // Deleted whether or not the save worked, so repeated screenshots do not pile up images.
    ilDeleteImages(1, &image);
    if (!saved) out << "cannot write the screenshot " << path << "\n";
    return saved;
}

void PlaythroughRunner::traceState() {
    PlayerController& player = *game->currentPlayer();
    const glm::vec3 forward = player.forward();
    const glm::mat4 head = player.head->getWorldMatrix();
    // The third column is the head's z axis in the world. The view runs along its negative side,
    // as is usual in OpenGL.
    const glm::vec3 view = -glm::normalize(glm::vec3(head[2]));
    // Yaw is 0 when facing -z and 90 when facing +x.
    const float yaw = glm::degrees(std::atan2(forward.x, -forward.z));
    // The clamp keeps rounding from pushing the value outside asin's range, which would give NaN.
    // Looking down counts as positive: a `view.y` of -0.5 prints as 30.
    const float pitchDown = -glm::degrees(std::asin(std::max(-1.0f, std::min(1.0f, view.y))));
    const Physics::Collider* held = player.held;
    out << seconds() << "  " << playerPlace() << "  yaw " << fixed(yaw, 1) << " pitch " << fixed(pitchDown, 1)
        << "  own " << triple(static_cast<Physics::Collider&>(player).phase, 0) << "  gun "
        << triple(player.gunPhase, 0) << "  held " << (held ? describeCollider(held) : "-") << "  looking at "
        << (game->levelEnvironment().lookedAtCollider ? describeCollider(game->levelEnvironment().lookedAtCollider)
                                                      : "-")
        << (player.noclip ? "  noclip" : "") << "\n";
}

// Finds the collider by comparing addresses with those the level owns. The pointer passed in is
// never followed, so one that the level does not own is still described, without a number. The
// number is its index in the level's list.
std::string PlaythroughRunner::describeCollider(const Physics::Collider* collider) const {
    const auto& all = game->level()->colliders;
    const auto found =
        std::find_if(all.begin(), all.end(), [collider](const Level::OwnedCollider& made) { return made.get() == collider; });
    if (found == all.end()) return "a collider";
    Physics::Collider& c = **found;
    return "collider #" + std::to_string(found - all.begin()) + " at " + triple(glm::vec3(c.getWorldMatrix()[3]), 1) +
           " phase " + triple(c.phase, 0);
}

std::string PlaythroughRunner::playerPlace() const {
    Player& body = *game->currentPlayer();
    return "in " + game->levelName() + " feet at " + triple(glm::vec3(body.getWorldMatrix()[3]));
}

// The time is summed as a double, so adding many small frame times loses little, and is narrowed
// only for printing.
std::string PlaythroughRunner::seconds() const { return fixed(static_cast<float>(gameSeconds)); }

// The first fault decides: once the run is settled, later calls neither change the outcome nor
// print.
void PlaythroughRunner::fail(const std::string& message) {
    if (outcome != Outcome::Running) return;
    outcome = Outcome::Failed;
    out << "FAILED: " << message << "\n";
}

}  // namespace Playthrough
