// Test helpers for running level text.
#include "LevelRun.h"

#include <unistd.h>

#include <climits>

#include "log/Log.h"
#include "script/Compiler.h"

namespace ScriptTest {

// Entries come back in the order the log holds them, as "level|caption|message", and stay in the
// log. A caller therefore sees whatever was logged since the last clearEntries.
std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    for (const LogEntry* entry : Log::entries()) {
        lines.push_back(std::string(Log::levelName(entry->level)) + "|" + entry->caption + "|" + entry->message);
    }
    return lines;
}

// Copies each stack from bottom to top, so the last element of a vector is the top of that stack.
// Call it after the run, since later changes to the interpreter do not reach the copies.
void collect(LevelRun& run) {
    Interpreter& interpreter = *run.interpreter;
    run.floats.assign(interpreter.floatStack.items().begin(), interpreter.floatStack.items().end());
    run.ints.assign(interpreter.intStack.items().begin(), interpreter.intStack.items().end());
    run.vectors.assign(interpreter.vec3Stack.items().begin(), interpreter.vec3Stack.items().end());
    run.strings.assign(interpreter.stringStack.items().begin(), interpreter.stringStack.items().end());
    run.log = logLines();
}

namespace {
template <class Load>
LevelRun compileAndRun(Load load) {
    // The log is shared by all runs. Clearing it before compiling keeps compile messages together
    // with those of the run.
    Log::clearEntries();
    LevelRun run;
    run.interpreter = std::make_unique<Interpreter>();
    Compiler compiler(*run.interpreter);
    load(compiler);
    run.interpreter->runReporting(*run.interpreter->mainProgram);
    collect(run);
    return run;
}
}  // namespace

LevelRun runText(const std::string& text) {
    return compileAndRun([&](Compiler& compiler) { compiler.loadText(text); });
}

LevelRun runFile(const std::string& name) {
    // Stays alive through compile and run, so that relative level and include names resolve in the
    // fixture folder.
    InFixtureFolder folder;
    return compileAndRun([&](Compiler& compiler) { compiler.loadFile(name); });
}

InFixtureFolder::InFixtureFolder() {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer)) previous = buffer;
    if (chdir(TURBINE_TEST_DATA_DIR "/script") != 0) throw std::runtime_error("no script fixture folder");
}

InFixtureFolder::~InFixtureFolder() {
    // A destructor must not throw, and later tests would look up files in the wrong folder.
    if (!previous.empty() && chdir(previous.c_str()) != 0) std::abort();
}

}  // namespace ScriptTest
