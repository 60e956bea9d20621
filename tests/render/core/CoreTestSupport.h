// Helpers shared by the rendering-core tests: running inside a fixture folder
// and finding log records.
#pragma once

#include "log/Log.h"

#include <unistd.h>

#include <string>

namespace CoreTest {

// The fixture folder with models/, shaders/ and textures/ of its own.
inline std::string fixtureDir() { return std::string(TURBINE_TEST_DATA_DIR) + "/render"; }

// Makes `dir` the working directory for the scope (loaders read relative paths).
class ScopedDirectory {
public:
    explicit ScopedDirectory(const std::string& dir) {
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer)) previous_ = buffer;
        ok_ = chdir(dir.c_str()) == 0;
    }
    ~ScopedDirectory() {
        if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
        }
    }
    bool ok() const { return ok_; }

private:
    std::string previous_;
    bool ok_ = false;
};

inline int countEntries(int level, const std::string& caption, const std::string& message) {
    int count = 0;
    for (const LogEntry* entry : Log::entries())
        if (entry->level == level && entry->caption == caption && entry->message == message) ++count;
    return count;
}

inline int countCaption(const std::string& caption) {
    int count = 0;
    for (const LogEntry* entry : Log::entries())
        if (entry->caption == caption) ++count;
    return count;
}

inline std::string dumpLog() {
    std::string text;
    for (const LogEntry* entry : Log::entries())
        text += std::to_string(entry->level) + " [" + entry->caption + "] " + entry->message + "\n";
    return text;
}

}  // namespace CoreTest
