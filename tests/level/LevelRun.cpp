// Test helpers for running level text.
#include "LevelRun.h"

#include <unistd.h>

#include <climits>
#include <stdexcept>

#include "log/Log.h"

namespace ScriptTest {

// Copies each entry into a string such as "error|add-track|No sound player", so the result
// outlives a later clearing of the log.
std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    for (const LogEntry* entry : Log::entries()) {
        lines.push_back(std::string(Log::levelName(entry->level)) + "|" + entry->caption + "|" + entry->message);
    }
    return lines;
}

// Needs run.interpreter set. It replaces the earlier copies and leaves the stacks as they are, so
// it can be called again after more words have run.
void collect(LevelRun& run) {
    Interpreter& interpreter = *run.interpreter;
    run.floats.assign(interpreter.floatStack.items().begin(), interpreter.floatStack.items().end());
    run.ints.assign(interpreter.intStack.items().begin(), interpreter.intStack.items().end());
    run.vectors.assign(interpreter.vec3Stack.items().begin(), interpreter.vec3Stack.items().end());
    run.strings.assign(interpreter.stringStack.items().begin(), interpreter.stringStack.items().end());
    run.log = logLines();
}

std::unique_ptr<Level> compileAndRun(const std::string& name, const std::string* text,
                                     const std::function<void(Level&)>& prepare, const Level::Host& host) {
    // The log is shared by the whole process: cleared before the level is built, it holds only
    // what this run reports.
    Log::clearEntries();
    auto level = std::make_unique<Level>(name, host);
    if (prepare) prepare(*level);
    if (text)
        level->compileText(*text);
    else
        level->compileFile();
    level->runMainProgram();
    return level;
}

namespace {

LevelRun collected(std::unique_ptr<Level> level) {
    LevelRun run;
    // Taken before the move; it stays valid because moving the pointer leaves the Level where it
    // is, for as long as run.level owns it.
    run.interpreter = &level->interpreter;
    run.level = std::move(level);
    collect(run);
    return run;
}

}  // namespace

LevelRun runText(const std::string& text) { return collected(compileAndRun("<text>", &text)); }

LevelRun runFile(const std::string& name) {
    // Lives until the result is built, so the level is compiled and run inside the fixture folder.
    InFixtureFolder folder;
    return collected(compileAndRun(name, nullptr));
}

FrozenLogClock::FrozenLogClock() {
    Log::setClock([]() -> uint64_t { return 0; });
}

// Drops the clock and does not bring back one set earlier, so two of these must not overlap.
FrozenLogClock::~FrozenLogClock() { Log::setClock(nullptr); }

InFixtureFolder::InFixtureFolder() {
    char buffer[PATH_MAX];
    // If this fails, previous stays empty and the destructor changes no folder.
    if (getcwd(buffer, sizeof buffer)) previous = buffer;
    if (chdir(TURBINE_TEST_DATA_DIR "/script") != 0) throw std::runtime_error("no script fixture folder");
}

InFixtureFolder::~InFixtureFolder() {
    // A destructor must not throw, and going on in the wrong folder would break relative paths in
    // later tests.
    if (!previous.empty() && chdir(previous.c_str()) != 0) std::abort();
}

}  // namespace ScriptTest
