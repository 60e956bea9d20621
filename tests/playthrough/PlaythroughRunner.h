// PlaythroughRunner: plays a PlayScript in the real level game (LevelGame
// in a GL window) at a fixed frame time (a recorded frame at its own), playing
// the script's input through the window's own frame, and decides the run: passed
// when the game switches to the expected level, failed on a time-out, a switch
// elsewhere, or an error record. It can write the input it delivered as a
// recording of play.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "recording/InputFrame.h"
#include "app/LevelGame.h"
#include "recording/RecordingWriter.h"
#include "app/Window.h"
#include "playthrough/PlayScript.h"

struct LogEntry;
namespace Physics {
class Collider;
}

namespace Playthrough {


struct RunOptions {
    // An author's folder looked in before the game's data (found beside the
    // runner's build folder) for every file; empty: the game's data alone.
    std::string dataDir;
    bool trace = false;          // the player's state every 0.25 s and every record
    std::string screenshotPath;  // a PNG of the screenshot step (or the last frame); empty: none
    // Rendering every frame costs more than the rest of the frame on a software
    // GL driver: frames are drawn every `renderEvery` frames and at screenshots.
    int renderEvery = 4;
    int width = 800, height = 600;
    // Writes every frame's input, and the levels built, as a recording; empty: none.
    // When the run passes it plays one frame more, in which the game builds the
    // level asked for, so the recording names it as the game's would.
    std::string recordPath;
    // Where named screenshots (`screenshot NAME`) are written; empty: the working directory.
    std::string shotsDir;
    // The graphics look drawn ("full", "fast" or "custom"): the full look unless told otherwise.
    std::string graphics = "full";
};

class PlaythroughRunner {
public:
    PlaythroughRunner(const PlayScript& script, RunOptions options, std::ostream& out);
    ~PlaythroughRunner();

    // Plays the script; true when the run passed. What happened is written to `out`.
    bool run();

private:
    enum class Outcome { Running, Passed, Failed };

    bool start();
    void perform(const Step& step);
    // The key events of typing `text` and Return, into the frame's events.
    void typeText(const std::string& text);
    void frame(float seconds = 1.0f / FRAMES_PER_SECOND);
    // The frame about to be played, from what the steps left, into `input`.
    void gatherFrame(float seconds);
    // The level, when the game has built one since the last call.
    void recordLevel();
    void recordConsole();
    void recordSwitch();
    void render();
    void checkLevel();
    // Reads the records logged since the last call (and frees them), failing the
    // run on an error record of the played level.
    void readLog();
    void readRecord(const LogEntry& entry);
    void captureScreen();
    bool saveScreenshot();
    bool savePicture(const std::string& path);
    void traceState();
    void fail(const std::string& message);
    std::string seconds() const;
    std::string playerPlace() const;
    std::string describeCollider(const Physics::Collider* collider) const;



    const PlayScript& script;
    RunOptions options;
    std::ostream& out;
    Window window;
    std::unique_ptr<LevelGame> game;
    std::vector<InputEvent> pending;  // delivered at the start of the next frame
    int pendingDX = 0, pendingDY = 0;
    // A recorded frame's console lines, run in its update as a replay runs them.
    const InputFrame* pendingConsole = nullptr;
    int pointerX, pointerY;  // the free pointer's place while the menus are open
    uint8_t buttons = 0;
    int frames = 0;
    double gameSeconds = 0.0;
    Outcome outcome = Outcome::Running;
    bool leftPlayedLevel = false;  // the records from here on are the next level's
    std::vector<unsigned char> screen;  // the captured picture, RGB rows bottom up
    bool screenTaken = false;           // by a screenshot step: kept
    RecordingWriter recording;
    InputFrame input;  // the frame being played, as the window would gather it
    unsigned recordedLoads = 0;
};

}  // namespace Playthrough
