/*
 * Plays a level through LevelGame and rebuilds it when its files change, with the player put back
 * where it was if there is room. update() leads to watchFiles(), which calls reload() once changes
 * have settled; reload() asks for a rebuild only if LevelChecker finds no errors, and levelBuilt()
 * finishes the job. With a replay the files are not watched, and rebuilds follow the recording
 * instead.
 */
#include "LevelRunner.h"

#include <SDL.h>

#include "LevelChecker.h"
#include "PlayerPlace.h"
#include "app/PlayReplay.h"
#include "app/Window.h"
#include "log/Log.h"
#include "player/PlayerController.h"
#include "level/Level.h"

namespace {

std::string plural(int count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

LevelRunner::LevelRunner(std::string levelPath) : LevelGame(std::move(levelPath)) {}

uint32_t LevelRunner::now() const { return SDL_GetTicks(); }

timespec LevelRunner::wallClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// The log was given a bare pointer to this object, so it must be taken back before the object
// goes.
LevelRunner::~LevelRunner() { Log::removeObserver(&LevelRunner::observeRecord, this); }

void LevelRunner::init(Window* window) {
    replay = window ? window->replay : nullptr;
    frameStart = wallClock();
    // Registered before LevelGame::init(), so that records logged during it reach the overlay too.
    Log::addObserver(&LevelRunner::observeRecord, this);
    LevelGame::init(window);
}

void LevelRunner::observeRecord(void* runner, const LogEntry& entry) {
    auto* self = static_cast<LevelRunner*>(runner);
    self->overlay.add(entry.level, entry.caption, entry.message, self->now());
}

void LevelRunner::render2D() {
    LevelGame::render2D();
    if (fontSmall) overlay.draw(*fontSmall, *mainView(), now(), 20.0f, 20.0f);
}

void LevelRunner::update(float seconds) {
    // Taken before LevelGame::update(), in which a requested level is built: a save made during
    // the build is then newer than levelRead.
    frameStart = wallClock();
    LevelGame::update(seconds);
    if (replay)
        followRecordedRebuild();
    else
        watchFiles(now());
}

static_assert(LevelRunner::RELOAD_KEY == SDLK_F11 && LevelRunner::BACK_TO_START_KEY == SDLK_HOME, "the keys");

void LevelRunner::keyDown(int key, int place, int character) {
    // Judged before LevelGame::keyDown(), which may itself change whether the game is paused or
    // the console open.
    const bool inPlay = !paused() && !levelConsole().isOpen() && level();
    if (inPlay && key == RELOAD_KEY) {
        reload();
        return;
    }
    if (inPlay && key == BACK_TO_START_KEY) {
        backToStart();
        return;
    }
    LevelGame::keyDown(key, place, character);
    if (inPlay && key == SDLK_F1) {
        showHelp("F11", "Reload the level now (levelplay)");
        showHelp("Home", "Back to player-start (levelplay)");
    }
}

void LevelRunner::backToStart() {
    PlayerController* player = currentPlayer();
    if (!player) return;
    glm::mat4 start(1.0f);
    level()->playerStart(start);
    player->respawn(start);
    Log::info("levelplay", levelName() + ": back at player-start");
}

void LevelRunner::followRecordedRebuild() {
    // The watch asks at the end of an update and the level is built in the
    // next one: a rebuild of the level played there that the game does not ask
    // for itself (a load-level of itself would start the player anew) is the
    // watch's.
    if (!level() || !replay->levelBuiltInNextFrame(recordedRebuild)) return;
    if (recordedRebuild != levelName() || requestedLevel() == levelName()) return;
    askForRebuild(wallClock());
}

void LevelRunner::levelBuilt() {
    levelRead = frameStart;
    // Only askForRebuild() sets the place, so it is empty after the start or an ordinary switch of
    // level.
    if (!reloadPlace) return;
    // The earlier time from before the check, so a save between check and build still counts as a
    // change.
    levelRead = reloadRead;
    const bool kept = reloadPlace->hasRoom(*level()->physicsWorld, *currentPlayer());
    if (kept) reloadPlace->applyTo(*currentPlayer());
    // Cleared so that the next ordinary load does not move the player to this place.
    reloadPlace.reset();
    Log::info("Reloaded", levelName() + " in " + std::to_string(SDL_GetTicks() - reloadStart) + "ms, " +
                              (kept ? "the player kept its place" : "the player starts at player-start"));
}

void LevelRunner::watchFiles(uint32_t nowMs) {
    if (levelLoads() != watchedLoad && level()) {
        // A new level (the start, a reload or a switch): its files replace the watched ones.
        watchedLoad = levelLoads();
        watcher.watch(level()->interpreter.levelFiles, levelRead);
    }
    // The signed difference survives the wrap of the millisecond counter: with nextPoll 5 and
    // nowMs 4294967291 it is -10, so the poll still waits.
    if (static_cast<int32_t>(nowMs - nextPoll) < 0) return;
    nextPoll = nowMs + (changePending ? SETTLE_POLL_MS : POLL_INTERVAL_MS);
    if (watcher.poll()) {
        // Every further change restarts the settling time.
        changePending = true;
        changedAt = nowMs;
        nextPoll = nowMs + SETTLE_POLL_MS;
        return;
    }
    if (changePending && nowMs - changedAt >= SETTLE_MS) {
        // Cleared before reload(), so a level that fails the check is not checked again until
        // another change is seen.
        changePending = false;
        nextPoll = nowMs + POLL_INTERVAL_MS;
        reload();
    }
}

bool LevelRunner::reload() {
    const std::string name = levelName();
    const timespec read = wallClock();
    LevelChecker checker;
    checker.check(name);
    for (const LevelChecker::Report& report : checker.reports()) {
        if (report.error)
            Log::error("levelcheck", report.text());
        else
            Log::warning("levelcheck", report.text());
    }
    if (checker.errors() > 0) {
        Log::error("levelplay", name + ": " + plural(checker.errors(), "error") + ", the old level stays");
        // What the broken version reads is watched too: a fix in a file it newly
        // includes must be seen.
        watcher.add(checker.levelFiles(), read);
        return false;
    }

    askForRebuild(read);
    return true;
}

void LevelRunner::askForRebuild(const timespec& read) {
    // Noted while the old player still exists; levelBuilt() reads the time and the place once the
    // new level stands.
    reloadStart = SDL_GetTicks();
    reloadRead = read;
    reloadPlace.reset(new PlayerPlace(*currentPlayer()));
    requestLevel(levelName());
}
