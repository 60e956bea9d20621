// Starts a program of the game (by default build/game/turbine, in the game's
// directory) as a child process on a given X display, finds its window, drives it
// with xdotool and collects its exit code and output. A child that outlives its
// time-out is killed, so no test can hang on it.
//
// Tests that grab or inject X input share one display with the rest of the suite,
// and a grabbing window takes every key and click: such tests pass `EXCLUSIVE` to
// turbine_add_test (the lock every test with a window or the log port takes), so
// CTest never runs two of them at once.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace TestSupport {

struct CommandResult {
    int exitCode = -1;  // -1 when it could not run or timed out
    std::string output;  // standard output
};

// Runs argv[0] (looked up in PATH) and waits at most `timeout`.
CommandResult runCommand(const std::vector<std::string>& argv,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Runs a game executable the way GameDriver starts one (its environment, with
// the sanitizer build's leak check off in the child and a fresh config folder)
// and waits at most `timeout`.
CommandResult runGame(const std::vector<std::string>& argv,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

class GameDriver {
public:
    // Exit code reported when the child had to be killed.
    static constexpr int TIMED_OUT = -1;

    explicit GameDriver(std::string executable = defaultExecutable(), std::string workingDirectory = defaultDirectory());
    ~GameDriver();  // kills a child still running

    // Starts the child with `args` on `display` (empty: DISPLAY unset); extra
    // environment entries are "NAME=value". Unless they name XDG_CONFIG_HOME,
    // the child's config folder is a fresh empty one of this driver's (removed
    // with it), never the test's or the player's.
    bool start(const std::vector<std::string>& args = {}, const std::string& display = currentDisplay(),
               const std::vector<std::string>& environment = {});

    // The first visible window whose name matches the regular expression, or 0.
    unsigned long waitForWindow(const std::string& namePattern,
                                std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::string windowName(unsigned long window);
    // Focuses the window, then types the keys (xdotool key names, e.g. "Escape"; several apart by spaces).
    bool key(unsigned long window, const std::string& keys);
    // What a player presses to end the game: Escape opens the pause menu, Up
    // goes from Resume round to Quit, Return chooses it.
    static constexpr const char* QUIT_KEYS = "Escape Up Return";

    // Presses `keys` until the child ends (a key sent before the game grabbed the
    // keyboard can be lost) and returns its exit code, or TIMED_OUT after killing it.
    int pressUntilExit(unsigned long window, const std::string& keys = QUIT_KEYS,
                       std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Any xdotool command on the child's display.
    CommandResult xdotool(const std::vector<std::string>& args);

    bool running();
    // True with `exitCode` set when the child ended within `timeout`.
    bool waitForExit(std::chrono::milliseconds timeout, int& exitCode);
    // Waits, then kills on time-out; the exit code (128 + signal when killed by one)
    // or TIMED_OUT.
    int finish(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Ends the child now (SIGTERM, then SIGKILL) and returns its exit code.
    int stop();

    // Everything the child wrote to standard output and standard error so far.
    std::string output() const;
    pid_t pid() const { return child; }

    static std::string currentDisplay();
    // Test targets define TURBINE_GAME_DIR: build/game, the game's working directory.
#ifdef TURBINE_GAME_DIR
    static std::string defaultExecutable() { return std::string(TURBINE_GAME_DIR) + "/turbine"; }
    static std::string defaultDirectory() { return TURBINE_GAME_DIR; }
#else
    static std::string defaultExecutable() { return "./turbine"; }
    static std::string defaultDirectory() { return "."; }
#endif

private:
    std::string executable;
    std::string workingDirectory;
    std::string display;
    std::string outputPath;
    std::string configHome;  // the children's XDG_CONFIG_HOME; owned, removed with the driver
    pid_t child = -1;
    int exitCode = TIMED_OUT;
};

}  // namespace TestSupport
