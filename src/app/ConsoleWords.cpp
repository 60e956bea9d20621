// ConsoleWords: words, help, .s, see and where.
#include "app/ConsoleWords.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <glm/glm.hpp>

#include "level/Level.h"
#include "physics/Collider.h"
#include "player/PlayerController.h"
#include "render/Group.h"
#include "scene/Transform.h"
#include "script/Compiler.h"
#include "script/Interpreter.h"
#include "script/Statement.h"
#include "script/WordTable.h"

namespace {

// Numbers as f>s writes them.
std::string number(float value) {
    // The stream's default format keeps six significant digits: 0.5 stays 0.5, while 1234567
    // becomes 1.23457e+06.
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string vector(const glm::vec3& value) {
    return "(" + number(value.x) + " " + number(value.y) + " " + number(value.z) + ")";
}

// A place or an angle as a person reads it: two decimals (a body at rest is not at -2.1e-05).
std::string rounded(float value) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(2);
    // Values that would round to zero are replaced first, or -0.003 would print as -0.00.
    text << (std::fabs(value) < 0.005f ? 0.0f : value);
    return text.str();
}

std::string roundedVector(const glm::vec3& value) {
    return "(" + rounded(value.x) + " " + rounded(value.y) + " " + rounded(value.z) + ")";
}

// The fourth column of a glm transform matrix holds its translation.
glm::vec3 positionOf(Transform& transform) { return glm::vec3(transform.getWorldMatrix()[3]); }

// Names are found by comparing pointers, so a group held under several names shows the first one
// met.
std::string groupName(const Level& level, const Group* group) {
    for (const auto& named : level.namedGroups)
        if (named.second == group) return named.first;
    return "<unnamed>";
}

// A collider's name is that of the named group it carries, else its place.
std::string colliderName(Level& level, Physics::Collider* collider) {
    // The collider is converted to the type it is compared as. It is dereferenced below when no
    // name matches, so callers must not pass null.
    for (const auto& named : level.namedGroups)
        if (named.second->getCollider() == static_cast<SimulatedTransform*>(collider)) return named.first;
    return "<unnamed> at " + roundedVector(positionOf(*collider));
}

// The next token if it stands on the same line ("words ph"); "" otherwise.
std::string tokenOnThisLine(std::istream& input) {
    while (input.peek() == ' ' || input.peek() == '\t' || input.peek() == '\r') input.get();
    // The newline is left unread, so in "words" followed by a line "where" the second word is
    // compiled by itself. On one line, "words where" takes "where" as the prefix.
    if (!input.good() || input.peek() == '\n' || input.peek() == std::char_traits<char>::eof()) return std::string();
    return Compiler::nextToken(input);
}

// The argument is fixed when the statement is compiled and stays the same each time it runs. The
// host is held by reference and must outlive the statement.
class ConsoleWord : public Ast::Statement {
public:
    explicit ConsoleWord(ConsoleWordsHost& host, std::string argument = std::string())
        : host(host), argument(std::move(argument)) {}

protected:
    ConsoleWordsHost& host;
    std::string argument;
};

class ListWords : public ConsoleWord {
public:
    using ConsoleWord::ConsoleWord;
    int execute(Interpreter& interpreter) override {
        std::vector<std::string> shown;
        // An empty argument compares equal to the first zero characters of each name, so plain
        // `words` lists the whole vocabulary.
        for (const std::string& name : host.vocabulary(interpreter))
            if (name.compare(0, argument.size(), argument) == 0) shown.push_back(name);
        for (const std::string& line : ConsoleWords::wrapped(shown, 72)) host.print(line);
        host.print(std::to_string(shown.size()) + (shown.size() == 1 ? " word" : " words") +
                   (argument.empty() ? "" : " starting with " + argument));
        return 0;
    }
};

// Looks in the reference first and among the level's definitions second, so a level word that
// shares its name with a reference entry shows the entry.
class Help : public ConsoleWord {
public:
    using ConsoleWord::ConsoleWord;
    int execute(Interpreter& interpreter) override {
        if (argument.empty()) {
            host.print("help WORD: the word's stack effect and what it does (words lists them)");
            return 0;
        }
        std::vector<std::string> lines;
        if (ConsoleWords::referenceEntry(host.referencePath(), argument, lines)) {
            // referenceEntry returns true only with at least one line, which makes front() valid
            // here. That first line goes beside the word, the others below it.
            host.print(argument + " " + lines.front());
            for (std::size_t k = 1; k < lines.size(); ++k) host.print(lines[k]);
            return 0;
        }
        ConsoleSource::Definition definition;
        // The interpreter may have no level, and the host's lookup takes one by reference, so the
        // pointer is tested first.
        if (interpreter.level && host.definition(*interpreter.level, argument, definition)) {
            host.print(argument + ": a word of this level (" + definition.file +
                       (definition.line > 0 ? ":" + std::to_string(definition.line) : "") + "); see " + argument +
                       " shows it");
            return 0;
        }
        host.print("help: no entry for " + argument + " in " + host.referencePath());
        return 0;
    }
};

class See : public ConsoleWord {
public:
    using ConsoleWord::ConsoleWord;
    int execute(Interpreter& interpreter) override {
        if (argument.empty()) {
            host.print("see WORD: the definition of a word of the level, and where it stands");
            return 0;
        }
        ConsoleSource::Definition definition;
        if (!interpreter.level || !host.definition(*interpreter.level, argument, definition)) {
            // A word the interpreter knows but whose text the host cannot find gets a different
            // answer from an unknown one, because its source may have changed since it was
            // compiled.
            const bool known = interpreter.words.count(argument) != 0;
            host.print("see: " + argument +
                       (known ? " is defined, but its text was not found (its file changed?)"
                              : " is not a word of this level (help " + argument + " for a built-in word)"));
            return 0;
        }
        host.print(definition.line > 0 ? definition.file + ":" + std::to_string(definition.line) : definition.file);
        // print takes one line at a time, so a definition spread over several lines is split,
        // keeping the layout it was written in.
        std::istringstream text(definition.text);
        std::string line;
        while (std::getline(text, line)) host.print(line);
        return 0;
    }
};

// Reads each stack through items() and pops nothing, so it can stand between other words without
// changing what they find.
class ShowStacks : public ConsoleWord {
public:
    using ConsoleWord::ConsoleWord;
    int execute(Interpreter& interpreter) override {
        Level* level = interpreter.level;
        std::string line;
        // Starts `line` anew for each stack, dropping the row before. A float stack holding 1 and
        // then 0.5 gives "f <2> 1 0.5", and an empty one just "f <0>".
        const auto begin = [&line](const char* name, std::size_t size) {
            line = std::string(name) + " <" + std::to_string(size) + ">";
        };
        begin("f", interpreter.floatStack.size());
        for (float value : interpreter.floatStack.items()) line += " " + number(value);
        host.print(line);
        begin("v3", interpreter.vec3Stack.size());
        for (const glm::vec3& value : interpreter.vec3Stack.items()) line += " " + vector(value);
        host.print(line);
        begin("s", interpreter.stringStack.size());
        for (const std::string& value : interpreter.stringStack.items()) line += " \"" + value + "\"";
        host.print(line);
        begin("i", interpreter.intStack.size());
        for (int value : interpreter.intStack.items()) line += " " + std::to_string(value);
        host.print(line);
        begin("t", interpreter.transformStack.size());
        for (Transform* value : interpreter.transformStack.items()) line += " " + vector(positionOf(*value));
        host.print(line);
        begin("g", interpreter.groupStack.size());
        for (Group* value : interpreter.groupStack.items())
            line += " " + (level ? groupName(*level, value) : std::string("<group>"));
        host.print(line);
        begin("c", interpreter.colliderStack.size());
        // colliderName needs both a level and a real collider; without either, a placeholder keeps
        // the row as long as the count says.
        for (Physics::Collider* value : interpreter.colliderStack.items())
            line += " " + (level && value ? colliderName(*level, value) : std::string("<collider>"));
        host.print(line);
        return 0;
    }
};

class Where : public ConsoleWord {
public:
    using ConsoleWord::ConsoleWord;
    int execute(Interpreter& interpreter) override {
        Level* level = interpreter.level;
        // Both the level and its player may be absent; everything below relies on the player being
        // there.
        PlayerController* player = level ? level->player.get() : nullptr;
        if (!player) {
            host.print("where: no player in this level");
            return 0;
        }
        // The casts here and at the phase below choose which base class's member is read.
        const glm::mat4 body = static_cast<Player&>(*player).getWorldMatrix();
        // The third column is the body's own z axis in world space, which serves as its forward
        // direction; normalizing removes any scale. The head's matrix is read the same way, since
        // it also carries the pitch.
        const glm::vec3 facing = glm::normalize(glm::vec3(body[2]));
        const glm::vec3 looking = glm::normalize(glm::vec3(player->head->getWorldMatrix()[2]));
        // Heading is 0 along +z and 90 along +x. atan2 gives -180 to 180, so a full turn is added
        // and fmod folds the result: facing -x is -90, then 270.
        const float heading = std::fmod(glm::degrees(std::atan2(facing.x, facing.z)) + 360.0f, 360.0f);
        // Rounding can leave the y of a unit vector just past 1, where asin gives NaN, hence the
        // clamp. A y of 0.5 is a pitch of 30 degrees.
        const float pitch = glm::degrees(std::asin(glm::clamp(looking.y, -1.0f, 1.0f)));
        host.print("player at " + roundedVector(glm::vec3(body[3])) + ", heading " + rounded(heading) +
                   " degrees, pitch " + rounded(pitch));
        // Phases are printed with number's precision, not rounded to two decimals like places, so
        // small differences between them still show.
        host.print("phase " + vector(static_cast<Physics::Collider&>(*player).phase) + ", gun phase " +
                   vector(player->gunPhase) + (player->noclip ? ", noclip" : ""));
        Physics::Collider* looked = level->environment.lookedAtCollider;
        if (!looked) {
            host.print("looking at nothing");
            return 0;
        }
        host.print("looking at " + colliderName(*level, looked) + ", phase " + vector(looked->phase) +
                   (looked->shiftable ? ", shiftable" : ""));
        return 0;
    }
};

// For words that take the next token, not held to the same line as `words` is. An empty token
// makes Help and See print their usage line. Word needs a constructor taking the host and a
// string.
template <class Word>
void addWithNextToken(WordTable& words, const std::string& name, ConsoleWordsHost& host) {
    words.add(name, [&host](Compiler& compiler) { appendStatement(compiler, new Word(host, compiler.nextToken())); });
}

}  // namespace

// The table's entries keep a reference to the host, so it must live as long as they can be called.
// Each entry runs at compile time and only appends a statement; the output comes when that
// statement executes.
void registerConsoleWords(WordTable& words, ConsoleWordsHost& host) {
    words.add("words", [&host](Compiler& compiler) {
        appendStatement(compiler, new ListWords(host, tokenOnThisLine(compiler.input())));
    });
    addWithNextToken<Help>(words, "help", host);
    addWithNextToken<See>(words, "see", host);
    words.add(".s", [&host](Compiler& compiler) { appendStatement(compiler, new ShowStacks(host)); });
    words.add("where", [&host](Compiler& compiler) { appendStatement(compiler, new Where(host)); });
}

namespace ConsoleWords {

bool referenceEntry(const std::string& path, const std::string& word, std::vector<std::string>& lines) {
    std::ifstream file(path);
    if (!file.is_open()) return false;
    // The whole line must equal this heading, so looking for "s" does not stop at the entry for
    // "see".
    const std::string heading = "#### `" + word + "`";
    std::string line;
    bool inside = false;
    lines.clear();
    while (std::getline(file, line)) {
        // getline leaves the carriage return of a CRLF file on the line, and the heading would
        // then never match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The order of these three tests matters. On the heading itself `inside` is still false,
        // so it neither ends the entry nor is kept; the next line is the first one stored, and a
        // later line starting with "#" ends the entry.
        if (inside && !line.empty() && line[0] == '#') break;
        if (inside) lines.push_back(line);
        if (line == heading) inside = true;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // A heading with only blank lines below it counts as no entry.
    return inside && !lines.empty();
}

std::vector<std::string> wrapped(const std::vector<std::string>& names, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& name : names) {
        // The 1 is the space between names. With a width of 6, "ab" and "cde" make 2 + 1 + 3 = 6
        // and share a line. A name longer than the width gets a line to itself, unbroken.
        if (!line.empty() && line.size() + 1 + name.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + name;
    }
    // The last line has no following name to push it out of the loop.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace ConsoleWords
