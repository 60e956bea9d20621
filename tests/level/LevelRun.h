// Test helpers: compile and run level text (or a level file below the fixture
// folder's levels/) and collect the stacks and log records it left.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "level/Level.h"
#include "script/Interpreter.h"

namespace ScriptTest {

struct LevelRun {
    std::unique_ptr<Level> level;
    Interpreter* interpreter = nullptr;  // the level's
    std::vector<float> floats;        // bottom first
    std::vector<int> ints;
    std::vector<glm::vec3> vectors;
    std::vector<std::string> strings;
    std::vector<std::string> log;     // "level|caption|message", oldest first
};

// A fresh level named `name` in `host` (none: no view) that compiled `text`
// (levels/<name> from the working directory when text is null) and ran its main
// program with runReporting, without finishing the load; `prepare` sees the
// level before it compiles. The log is cleared first. Every helper that runs
// level text uses it.
std::unique_ptr<Level> compileAndRun(const std::string& name, const std::string* text,
                                     const std::function<void(Level&)>& prepare = {},
                                     const Level::Host& host = Level::Host());
// compileAndRun on `text`, and the results collected.
LevelRun runText(const std::string& text);
// The same for the file levels/<name>, read with the working directory set to
// the script fixture folder.
LevelRun runFile(const std::string& name);
// Collects the current stacks and log of an Interpreter run by hand.
void collect(LevelRun& run);

// "level|caption|message" for every kept log record.
std::vector<std::string> logLines();

// Stops the log's clock for the scope, so that repeated records fold the same
// way however slowly the machine runs the test.
class FrozenLogClock {
public:
    FrozenLogClock();
    ~FrozenLogClock();
};

// Makes the script fixture folder (with its own levels/) the working directory
// for the lifetime of the object.
class InFixtureFolder {
public:
    InFixtureFolder();
    ~InFixtureFolder();
private:
    std::string previous;
};

}  // namespace ScriptTest
