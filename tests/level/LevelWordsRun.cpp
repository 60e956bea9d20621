// Test helpers for the scene and resource words.
#include "LevelWordsRun.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include "log/Log.h"
#include "scene/Transform.h"
#include "LevelRun.h"

namespace LevelWordsTest {

InFixture::InFixture() {
    char buffer[PATH_MAX];
    // If getcwd fails, previous stays empty and the destructor leaves the working directory alone.
    if (getcwd(buffer, sizeof buffer)) previous = buffer;
    if (chdir(TURBINE_TEST_DATA_DIR "/levelwords") != 0) throw std::runtime_error("no level-words fixture folder");
}

InFixture::~InFixture() {
    // A destructor must not throw, and later tests would resolve relative paths against the wrong
    // folder, so a failed return ends the process.
    if (!previous.empty() && chdir(previous.c_str()) != 0) std::abort();
}

std::unique_ptr<Level> runFile(const std::string& name, const Level::Host& host) {
    // Lives until compileAndRun has returned, so the level compiles and runs inside the fixture
    // folder; a relative path opened on the level afterwards resolves against the previous one.
    InFixture fixture;
    return ScriptTest::compileAndRun(name, nullptr, {}, host);
}

std::unique_ptr<Level> runText(const std::string& text, const Level::Host& host) {
    InFixture fixture;
    return ScriptTest::compileAndRun("<text>", &text, {}, host);
}

std::unique_ptr<Level> runText(const std::string& text, const std::function<void(Level&)>& prepare) {
    InFixture fixture;
    return ScriptTest::compileAndRun("<text>", &text, prepare);
}

std::vector<std::string> errors() {
    std::vector<std::string> lines;
    for (const LogEntry* entry : Log::entries())
        if (entry->level == LOG_ERROR) lines.push_back(entry->caption + "|" + entry->message);
    return lines;
}

glm::vec3 namedPosition(Level& level, const std::string& name) {
    auto found = level.namedTransforms.find(name);
    if (found == level.namedTransforms.end()) {
        ADD_FAILURE() << "no named transform " << name;
        // ADD_FAILURE does not stop the test; NaN compares unequal to everything, so an equality
        // check on this result fails too.
        return glm::vec3(NAN);
    }
    // Column 3 of the world matrix is the translation.
    return glm::vec3(found->second->getWorldMatrix()[3]);
}

}  // namespace LevelWordsTest
