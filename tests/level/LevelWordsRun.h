// Test helpers for the scene and resource words: run a level file (or text)
// with the level-words fixture folder (levels/, models/, shaders/, textures/)
// as the working directory, and find log records.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "level/Level.h"

class Transform;

namespace LevelWordsTest {

// Makes the level-words fixture folder the working directory for the scope.
class InFixture {
public:
    InFixture();
    ~InFixture();
    InFixture(const InFixture&) = delete;
    InFixture& operator=(const InFixture&) = delete;

private:
    std::string previous;
};

// ScriptTest::compileAndRun inside the fixture folder: a new level (in `host`:
// none, or a view for a level that is stepped and drawn) that compiled
// levels/<name> (or the text) and ran its main program.
std::unique_ptr<Level> runFile(const std::string& name, const Level::Host& host = Level::Host());
std::unique_ptr<Level> runText(const std::string& text, const Level::Host& host = Level::Host());
// runText after `prepare` has set up the new level (stacks, ...).
std::unique_ptr<Level> runText(const std::string& text, const std::function<void(Level&)>& prepare);

// "caption|message" of every error record, oldest first.
std::vector<std::string> errors();

// The world position of a named transform (fails the test when it is missing).
glm::vec3 namedPosition(Level& level, const std::string& name);

}  // namespace LevelWordsTest
