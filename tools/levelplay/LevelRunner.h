// LevelRunner: the level game for level authors. It plays a level and rebuilds
// it when the level file or a file it included changes on disk.
//
// A few times a second (POLL_INTERVAL_MS) it looks at the modification times of
// the watched files; once a change has settled (no further change for
// SETTLE_MS, so an editor's save is complete) it checks the level headless, as
// levelcheck does. With errors the old level keeps running and the log gets
// every finding and one "levelplay" error; otherwise the level is asked for
// again, rebuilt by the level game at its next update, and the player keeps its place when
// the new level has room for it (see PlayerPlace), else starts at
// "player-start". A level switch (load-level, F12) moves the watch to the new
// level. The newest errors and warnings are shown over the picture for a few
// seconds (RecordOverlay).
//
// Its own keys, listed by F1 after the game's: F11 reloads the level now (checked
// first, as a save is), Home puts the player back at "player-start".
//
// In a replay (the window plays a recording) the files are not watched: the
// level is rebuilt where the recording says it was, from the files as they are
// now, at the point of the frame where the watch had asked for it.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "LevelFileWatcher.h"
#include "PlayerPlace.h"
#include "RecordOverlay.h"
#include "app/LevelGame.h"
#include "log/Log.h"

class PlayReplay;

class LevelRunner : public LevelGame {
public:
    static constexpr uint32_t POLL_INTERVAL_MS = 200;
    static constexpr uint32_t SETTLE_MS = 100;
    // While a change settles the files are looked at this often.
    static constexpr uint32_t SETTLE_POLL_MS = 50;

    explicit LevelRunner(std::string levelPath);
    ~LevelRunner() override;

    // Watches the files, or, when the window replays a recording, follows it.
    void init(Window* window) override;
    // The level game's HUD, then the newest errors and warnings over it.
    void render2D() override;
    // The level game's frame, then the watch step (in a replay: the recording's rebuild).
    void update(float seconds) override;
    // F11 and Home in play (not in the menus, not into the console), and their lines of F1's help.
    void keyDown(int key, int place = 0, int character = 0) override;
    static constexpr int RELOAD_KEY = 292;         // SDLK_F11
    static constexpr int BACK_TO_START_KEY = 278;  // SDLK_HOME
    // Puts the player back at "player-start" (the origin without one), as after a fall.
    void backToStart();

    // One watch step at `nowMs` (a millisecond clock): polls when a poll is due,
    // reloads once a change has settled.
    void watchFiles(uint32_t nowMs);
    // Checks the current level and asks for it again when the check finds no
    // error (it is rebuilt at the next update); false when the old level stays.
    bool reload();

    // Names below levels/ of the files watched now.
    std::vector<std::string> watchedFiles() const { return watcher.names(); }
    // The errors and warnings shown over the picture.
    const RecordOverlay& records() const { return overlay; }

protected:
    // The clock of the watch step: SDL's milliseconds.
    virtual uint32_t now() const;
    // Watches the new level's files; after a reload, gives the player its old place.
    void levelBuilt() override;

private:
    // Now, for the time a level's files are read.
    static timespec wallClock();

    static void observeRecord(void* runner, const LogEntry& entry);
    // Asks for the current level again, the player's place kept for it; `read`
    // is when its files were read.
    void askForRebuild(const timespec& read);
    // In a replay: asks for the rebuild the recording made in the next frame,
    // where the game does not ask for that level itself.
    void followRecordedRebuild();

    LevelFileWatcher watcher;
    RecordOverlay overlay;
    timespec levelRead{};       // when the files of the last level built were read
    unsigned watchedLoad = 0;   // the levelLoads() whose files are watched
    uint32_t nextPoll = 0;
    uint32_t changedAt = 0;
    bool changePending = false;
    timespec frameStart{};      // when the current update began (a build in it read its files then)
    // Asked for by reload and not built yet: where the player stood, when the
    // check read the files, and when the reload began.
    std::unique_ptr<PlayerPlace> reloadPlace;
    timespec reloadRead{};
    uint32_t reloadStart = 0;
    PlayReplay* replay = nullptr;  // the window's, in a replay; not owned
    std::string recordedRebuild;   // followRecordedRebuild's look-ahead, reused
};
