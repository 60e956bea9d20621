// Reading and writing settings.cfg and progress.cfg.
#include "app/PlayerFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "log/Log.h"
#include "platform/AssetName.h"
#include "platform/AtomicFile.h"
#include "platform/ConfigFolder.h"

const char* const PlayerFiles::SETTINGS_FILE = "settings.cfg";
const char* const PlayerFiles::PROGRESS_FILE = "progress.cfg";

namespace {

const char* const SETTINGS_HEAD =
    "# Turbine's settings: one \"name value\" a line; the game rewrites the values\n"
    "# it knows and keeps everything else.";
const char* const PROGRESS_HEAD =
    "# Turbine's progress: every level reached, and the level the game goes on with.";
const char* const REACHED = "reached";
const char* const LAST = "last";
const std::size_t MAX_FILE_BYTES = 1 << 20;

// The place a message refers to, as in "progress.cfg:3: ".
std::string lineOf(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

}  // namespace

PlayerFiles::PlayerFiles(std::string folder) : where(std::move(folder)) {}

// Counts as well as logs; load sets the count back to zero, so it covers both files of one load.
void PlayerFiles::warn(const char* caption, const std::string& message) {
    ++warnings;
    Log::warning(caption, message);
}

// False means that the caller goes on with an empty file and the defaults, whether the file is
// missing, unreadable or too large. `text` is empty in each of these cases, so half a file is
// never parsed.
bool PlayerFiles::readText(const std::string& path, std::string& text) {
    text.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        // A missing file (or folder) is the defaults; a folder in the way is told at the first save.
        if (errno != ENOENT && errno != ENOTDIR)
            warn("Settings", "cannot read " + path + ": " + std::strerror(errno) + "; defaults hold");
        return false;
    }
    char chunk[4096];
    std::size_t count = 0;
    // The size test bounds the memory a huge file can take. Reading stops once 1 MB has been
    // gathered, and a file of exactly 1 MB is refused too, since the check below uses >=.
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0 && text.size() < MAX_FILE_BYTES)
        text.append(chunk, count);
    // The end of the file and a read error both make fread return 0; ferror tells them apart and
    // has to be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || text.size() >= MAX_FILE_BYTES) {
        warn("Settings",
             "cannot read " + path + (failed ? ": a read error" : ": larger than 1 MB") + "; defaults hold");
        text.clear();
        return false;
    }
    return true;
}

void PlayerFiles::load() {
    warnings = 0;
    loadSettings();
    loadProgress();
}

// Starts from the defaults and lays the file's good lines over them. The parsed file is kept in
// settingsFile, so that saving can write back comments and unknown names.
void PlayerFiles::loadSettings() {
    settings = Settings();
    std::string text;
    const std::string path = settingsPath();
    settingsFile = readText(path, text) ? ConfigFile::parse(text) : ConfigFile();
    const Settings defaults;
    for (const ConfigFile::Line& line : settingsFile.lines()) {
        int id = 0;
        if (line.tooLong) {
            warn("Settings", lineOf(path, line.number) + "a line longer than " + std::to_string(ConfigFile::MAX_LINE) +
                                 " bytes is not read");
            continue;
        }
        if (line.name.empty()) continue;
        if (!Settings::find(line.name, id)) {
            Log::info("Settings", lineOf(path, line.number) + "\"" + line.name +
                                      "\" is not a setting this build knows: kept as it stands");
            continue;
        }
        std::string error;
        if (line.value.empty())
            error = "no value";
        else if (settings.setText(id, line.value, error)) {
            // A look named in the file is the player's choice; a bad line leaves it unchosen.
            if (id == Settings::Graphics) settings.graphicsChosen = true;
            continue;
        }
        // Puts the default back because an earlier line of the same name may already have set a
        // value: a good line followed by a bad one ends at the default.
        settings.setText(id, defaults.text(id), error);
        warn("Settings", lineOf(path, line.number) + line.name + ": " + error + "; the default (" + defaults.text(id) +
                             ") holds");
    }
    settings.keys.refreshLabels();
    // The snapshot saveSettings compares with. Taken after the fallbacks, it makes a save right
    // after loading a no-op, so a bad line stays in the file until some setting changes.
    savedSettings = settings;
}

void PlayerFiles::loadProgress() {
    progress = Progress();
    std::string text;
    const std::string path = progressPath();
    progressFile = readText(path, text) ? ConfigFile::parse(text) : ConfigFile();
    std::vector<std::string> reached;
    std::string last;
    for (const ConfigFile::Line& line : progressFile.lines()) {
        if (line.tooLong) {
            warn("Progress", lineOf(path, line.number) + "a line longer than " + std::to_string(ConfigFile::MAX_LINE) +
                                 " bytes is not read");
            continue;
        }
        const bool isReached = line.name == REACHED;
        if (!isReached && line.name != LAST) continue;  // comments, and names kept as they stand
        // Applies to both names, so neither the reached list nor the last level takes a path that
        // fails the check.
        if (!isContainedAssetName(line.value)) {
            warn("Progress", lineOf(path, line.number) + line.name + ": \"" + line.value +
                                 "\" is not a level under levels/; ignored");
            continue;
        }
        if (isReached) {
            bool known = false;
            // Repeats are dropped and the first place kept: a, b, a gives a, b. For "last" the
            // later line wins.
            for (const std::string& level : reached) known = known || level == line.value;
            if (!known) reached.push_back(line.value);
        } else {
            last = line.value;
        }
    }
    progress.restore(std::move(reached), std::move(last));
    // Copied from the restored object rather than from the lines read, so whatever restore makes
    // of them counts as already saved.
    savedProgress = progress;
}

// Creates the folder before the file, since a first save may find neither. Every failure is
// returned to the caller, but the log and the notice get only the first: failureReported stays
// set, even after a later write succeeds.
PlayerFiles::SaveResult PlayerFiles::write(const std::string& path, const std::string& text) {
    SaveResult result;
    std::string error;
    if (Platform::makeFolder(where, error) && Platform::writeFileAtomically(path, text, error)) {
        result.written = true;
        return result;
    }
    result.failed = true;
    result.message = "Could not save " + path + ": " + error;
    // One warning for a folder that cannot be written; the game plays on.
    if (!failureReported) {
        Log::warning("Settings", result.message + "; playing on without saving");
        notice = result.message;
    }
    failureReported = true;
    return result;
}

PlayerFiles::SaveResult PlayerFiles::saveSettings() {
    if (settings == savedSettings) return SaveResult();
    // Edits a copy and adopts it only after the write succeeded. After a failure settingsFile and
    // savedSettings still describe the last good state, so the next call sees the difference and
    // tries again.
    ConfigFile next = settingsFile;
    if (next.lines().empty()) next.append(SETTINGS_HEAD);
    for (int id = 0; id < Settings::Count; ++id) {
        // An unchosen look stays out of the file: the renderer decides it at every start.
        if (Settings::info(id).kind == Settings::Kind::Choice && !settings.graphicsChosen) continue;
        next.set(Settings::info(id).name, settings.text(id));
    }
    const SaveResult result = write(settingsPath(), next.text());
    if (result.written) {
        settingsFile = next;
        savedSettings = settings;
    }
    return result;
}

PlayerFiles::SaveResult PlayerFiles::saveProgress() {
    if (progress == savedProgress) return SaveResult();
    ConfigFile next = progressFile;
    if (next.lines().empty()) next.append(PROGRESS_HEAD);
    // All lines of both names go before the current ones are appended, or old entries would pile
    // up. Comments and unknown names stay, and the progress lines end up behind them.
    next.remove(REACHED);
    next.remove(LAST);
    for (const std::string& level : progress.reached()) next.append(std::string(REACHED) + " " + level);
    next.append(std::string(LAST) + " " + progress.last());
    const SaveResult result = write(progressPath(), next.text());
    if (result.written) {
        progressFile = next;
        savedProgress = progress;
    }
    return result;
}

// The swap empties notice, so a message is handed out once and later calls return an empty string.
std::string PlayerFiles::takeNotice() {
    std::string taken;
    taken.swap(notice);
    return taken;
}

// Reaching a level that changes nothing in the progress writes no file: saveProgress then returns
// a result with neither written nor failed set.
PlayerFiles::SaveResult PlayerFiles::levelReached(const std::string& level) {
    progress.reach(level);
    return saveProgress();
}
