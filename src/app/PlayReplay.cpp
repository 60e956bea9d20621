/*
 * Steps through a recording in lockstep with a live game. open validates the file and prepares the
 * start level and the settings; after that each call of next consumes level lines up to the
 * following frame and compares the game with them. loadsSeen holds the game's build count at the
 * last level that matched, which is how missing and surplus builds are noticed. Once fault is set,
 * the replay stays failed.
 */
#include "app/PlayReplay.h"

#include <sys/stat.h>

#include "recording/BuildVersion.h"
#include "app/Game.h"
#include "platform/AssetName.h"
#include "platform/DataFolder.h"

namespace {

bool isLevelFile(const std::string& name) {
    struct stat info;
    return isContainedAssetName(name) &&
           stat(Platform::DataFolder::locate("levels/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool PlayReplay::open(const std::string& file) {
    path = file;
    if (!reader.open(file) || !reader.scan()) {
        fault = reader.error();
        return false;
    }
    for (const std::string& level : reader.levels()) {
        if (!isLevelFile(level)) {
            fault = file + ": the recording plays the level " + level + ", which is not in levels/";
            return false;
        }
    }
    InputFrame unused;
    if (reader.next(unused) != RecordingReader::Item::Level) {
        fault = file + ":" + std::to_string(reader.lineNumber()) +
                ": the recording does not start with the level in play (\"level PATH\")";
        return false;
    }
    // open has no game to compare with, so the start level waits in pendingLevel until the first
    // call of next.
    start = pendingLevel = reader.levelName();
    if (reader.build() != buildVersion())
        otherBuild = file + " was recorded by build " + reader.build() + ", this is build " + buildVersion() +
                     ": the replay may go another way";
    playedWith = Settings();
    std::string unknown;
    for (const RecordingReader::Setting& setting : reader.settings()) {
        int id = 0;
        std::string error;
        // An unknown name only adds to the warning, while a known setting with a value that
        // setText refuses ends the replay before it starts.
        if (!Settings::find(setting.name, id)) {
            unknown += (unknown.empty() ? "" : ", ") + setting.name;
        } else if (!playedWith.setText(id, setting.value, error)) {
            fault = file + ": the recording's setting " + setting.name + ": " + error;
            return false;
        }
    }
    if (!unknown.empty())
        otherBuild += std::string(otherBuild.empty() ? "" : "; ") + file + " was played with settings this build " +
                      "does not know (" + unknown + "): the replay may go another way";
    return true;
}

// Setting fault makes failed() true, so each later next returns Desync at once without reading on.
PlayReplay::Next PlayReplay::desync(const std::string& what) {
    fault = path + ":" + std::to_string(reader.lineNumber()) + ": the replay lost step with the recording: " + what;
    return Next::Desync;
}

bool PlayReplay::checkLevel(const std::string& level, const Game& game) {
    // The count is tested before the name: a missing reload of the same level would pass a
    // comparison of names alone.
    if (game.levelLoads() == loadsSeen) {
        desync("it built " + level + " here, the game built no level");
        return false;
    }
    if (game.levelName() != level) {
        desync("it built " + level + " here, the game built " + game.levelName());
        return false;
    }
    loadsSeen = game.levelLoads();
    return true;
}

bool PlayReplay::levelBuiltInNextFrame(std::string& level) {
    return !failed() && reader.levelBuiltInNextFrame(level);
}

PlayReplay::Next PlayReplay::next(InputFrame& frame, const Game& game) {
    if (failed()) return Next::Desync;
    if (!pendingLevel.empty()) {
        const std::string level = pendingLevel;
        pendingLevel.clear();
        if (!checkLevel(level, game)) return Next::Desync;
    }
    // Level lines are checked and passed over here; the loop leaves only with a frame, the end or
    // a fault.
    for (;;) {
        switch (reader.next(frame)) {
        case RecordingReader::Item::Level:
            if (!checkLevel(reader.levelName(), game)) return Next::Desync;
            break;
        case RecordingReader::Item::Frame: {
            // The level lines before this frame have brought loadsSeen up to date, so a difference
            // means a build the recording lacks.
            if (game.levelLoads() != loadsSeen)
                return desync("the game built " + game.levelName() + " where the recording built no level");
            std::uint64_t state = 0;
            // Compared only when the frame carries a digest and the game can give one; otherwise
            // the frame passes unchecked.
            if (frame.hasState && game.stateDigest(state) && state != frame.state)
                return desync("the player or the bodies in " + game.levelName() +
                              " are not where the recording had them before this frame");
            return Next::Frame;
        }
        case RecordingReader::Item::End: return Next::End;
        case RecordingReader::Item::Error: fault = reader.error(); return Next::Desync;
        }
    }
}
