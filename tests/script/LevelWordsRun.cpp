// Test helpers for the scene and resource words.
#include "LevelWordsRun.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include "log/Log.h"
#include "scene/Transform.h"
#include "script/Compiler.h"

namespace LevelWordsTest {

InFixture::InFixture() {
    char buffer[PATH_MAX];
    // When getcwd fails, previous stays empty and the destructor leaves the working folder as it
    // is.
    if (getcwd(buffer, sizeof buffer)) previous = buffer;
    if (chdir(TURBINE_TEST_DATA_DIR "/levelwords") != 0) throw std::runtime_error("no level-words fixture folder");
}

InFixture::~InFixture() {
    if (!previous.empty() && chdir(previous.c_str()) != 0) std::abort();
}

namespace {
template <class Load>
std::unique_ptr<Interpreter> compileAndRun(Load load, const std::function<void(Interpreter&)>& prepare = {}) {
    // Declared first, so the fixture folder is current for prepare, compile and run. The old
    // folder is back by the time the caller gets the interpreter.
    InFixture fixture;
    Log::clearEntries();
    auto interpreter = std::make_unique<Interpreter>();
    // Runs before the compiler exists, so both compile and run see its changes. Calling an empty
    // std::function would throw, hence the test.
    if (prepare) prepare(*interpreter);
    Compiler compiler(*interpreter);
    load(compiler);
    interpreter->runReporting(*interpreter->mainProgram);
    return interpreter;
}
}  // namespace

std::unique_ptr<Interpreter> runFile(const std::string& name) {
    return compileAndRun([&](Compiler& compiler) { compiler.loadFile(name); });
}

std::unique_ptr<Interpreter> runText(const std::string& text) {
    return compileAndRun([&](Compiler& compiler) { compiler.loadText(text); });
}

std::unique_ptr<Interpreter> runText(const std::string& text, const std::function<void(Interpreter&)>& prepare) {
    return compileAndRun([&](Compiler& compiler) { compiler.loadText(text); }, prepare);
}

// Leaves out warnings and debug output, and covers compile and run of the latest helper call,
// because each call clears the log first.
std::vector<std::string> errors() {
    std::vector<std::string> lines;
    for (const LogEntry* entry : Log::entries())
        if (entry->level == LOG_ERROR) lines.push_back(entry->caption + "|" + entry->message);
    return lines;
}

glm::vec3 namedPosition(Interpreter& interpreter, const std::string& name) {
    auto found = interpreter.namedTransforms.find(name);
    if (found == interpreter.namedTransforms.end()) {
        ADD_FAILURE() << "no named transform " << name;
        // ADD_FAILURE does not leave the function. NaN equals nothing, so a caller's comparison
        // with the result fails too.
        return glm::vec3(NAN);
    }
    // The fourth column of the world matrix holds the translation, with parent transforms
    // included.
    return glm::vec3(found->second->getWorldMatrix()[3]);
}

}  // namespace LevelWordsTest
