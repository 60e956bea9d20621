// PlayerFiles: the player's settings and progress and their files,
// settings.cfg and progress.cfg in the config folder (Platform::configFolder).
//
// Reading: a missing file is all defaults; a line that cannot be read gets one
// warning naming the file, the line and the default that holds, and the rest
// is read; names this build does not know are kept and written back as they
// stand. Writing: only when the file would change, atomically; a folder that
// cannot be made or written costs one warning and the game plays on.
//
// The game has one, made by main; a replay, the playthrough runner, tests and
// benchmarks give the level game none, so they never write these files.
#pragma once

#include <string>

#include "app/ConfigFile.h"
#include "app/Progress.h"
#include "app/Settings.h"

class PlayerFiles {
public:
    static const char* const SETTINGS_FILE;  // "settings.cfg"
    static const char* const PROGRESS_FILE;  // "progress.cfg"

    struct SaveResult {
        bool written = false;  // the file was written (false also when nothing changed)
        bool failed = false;   // it had to be written and could not
        std::string message;   // why not, for the player (when failed)
    };

    // `folder`: where the files are; nothing is read yet.
    explicit PlayerFiles(std::string folder);

    // Reads both files (their warnings go to the log).
    void load();
    // Writes settings.cfg when `settings` differ from what it holds.
    SaveResult saveSettings();
    // Writes progress.cfg when `progress` differs from what it holds.
    SaveResult saveProgress();
    // A level was built: progress notes it and is saved when that changed it.
    SaveResult levelReached(const std::string& level);

    Settings settings;
    Progress progress;

    const std::string& folder() const { return where; }
    std::string settingsPath() const { return where + "/" + SETTINGS_FILE; }
    std::string progressPath() const { return where + "/" + PROGRESS_FILE; }
    // How many warnings load gave (bad lines and unreadable files).
    int warningCount() const { return warnings; }
    // The first failure to save, once, for the screen: empty after it was taken
    // (and while every save worked).
    std::string takeNotice();

private:
    SaveResult write(const std::string& path, const std::string& text);
    void warn(const char* caption, const std::string& message);
    bool readText(const std::string& path, std::string& text);
    void loadSettings();
    void loadProgress();

    std::string where;
    ConfigFile settingsFile;   // as read or last written
    ConfigFile progressFile;
    Settings savedSettings;    // what settings.cfg holds (defaults when it does not exist)
    Progress savedProgress;
    int warnings = 0;
    bool failureReported = false;
    std::string notice;
};
