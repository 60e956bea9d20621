/*
 * Turns the text of a playthrough script into a list of steps plus a few settings: the played
 * level, the expected one, a timeout and whether deaths are allowed. Text flows from load to
 * parse, which splits it into lines, handles typed text itself and hands other commands to
 * parseLine. Parsing stops at the first fault, whose message with file name and line number is
 * left in the fault field while false travels back up. The two frame counts at the end are
 * computed from the parsed steps, so they mean something only after a successful parse.
 */
#include "playthrough/PlayScript.h"

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "recording/KeyNames.h"

namespace Playthrough {

namespace {

// Without a '#', find gives npos and substr keeps the whole line. "tap w # go" yields "tap" and
// "w"; a blank or comment-only line yields no words, which parse skips.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// The whole word must be a number: "1.5s" fails because end stops at the 's'. strtod also accepts
// "inf" and "nan", hence the isfinite test, and it never clears errno, hence the reset.
bool toNumber(const std::string& word, double& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return errno == 0 && end != word.c_str() && *end == '\0' && std::isfinite(value);
}

// The value is written only on success. The range limit also makes the narrowing from long to int
// lossless.
bool toWholeNumber(const std::string& word, int& value) {
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != '\0' || parsed < -100000 || parsed > 100000) return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

bool PlayScript::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        // parse has not run at this point, so the name is set here.
        fileName = path;
        fault = path + ": cannot read the script";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

// Returns false in every case, so a caller can record the fault and leave with one return
// statement.
bool PlayScript::fail(int line, const std::string& message) {
    fault = fileName + ":" + std::to_string(line) + ": " + message;
    return false;
}

bool PlayScript::parse(const std::string& text, const std::string& name) {
    *this = PlayScript();
    fileName = name;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> words = wordsOf(line);
        // Handled before parseLine, which gets only the split words and would lose spaces and
        // anything after a '#'.
        if (!words.empty() && words[0] == "type") {
            // The text is the line's own, spaces and all: no comment ends it.
            Step step;
            step.kind = Step::Type;
            step.line = number;
            // Only whitespace can precede the command, so the first match is the command itself.
            // One separator after it is dropped and the rest kept: "type  a #1" with two spaces
            // gives " a #1".
            const std::size_t at = line.find("type") + 4;
            step.name = at < line.size() ? line.substr(at + 1) : std::string();
            if (step.name.empty()) return fail(number, "type wants the text to type");
            steps.push_back(step);
            continue;
        }
        if (!words.empty() && !parseLine(words, number)) return false;
    }
    // A missing line is reported at the end of the file, where it could be added.
    const int end = number > 0 ? number : 1;
    if (level.empty()) return fail(end, "no \"level\" line: which level does the script play?");
    if (expect.empty()) return fail(end, "no \"expect\" line: which level must the exit ask for?");
    // The runner sees a switch by the level's name: a level reloading itself cannot be told apart.
    if (expect == level) return fail(expectLine, "expect names the played level itself");
    return true;
}

bool PlayScript::parseSeconds(const std::string& word, int line, const std::string& command, int& frames) {
    double seconds = 0.0;
    if (!toNumber(word, seconds) || seconds < 0.0 || seconds > 24 * 3600.0)
        return fail(line, command + " wants seconds of game time, not \"" + word + "\"");
    // Rounded to the nearest frame, so a very short positive time can become 0 frames.
    frames = static_cast<int>(std::lround(seconds * FRAMES_PER_SECOND));
    return true;
}

bool PlayScript::parseKeys(const std::vector<std::string>& words, int line, Step& step) {
    if (words.size() < 2) return fail(line, words[0] + " wants at least one key");
    for (size_t i = 1; i < words.size(); ++i) {
        const int key = keyCode(words[i]);
        if (key < 0) return fail(line, "unknown key \"" + words[i] + "\"");
        step.keys.push_back(key);
    }
    return true;
}

bool PlayScript::parseLine(const std::vector<std::string>& words, int line) {
    const std::string& command = words[0];
    // The count leaves out the command word, hence the + 1. On a mismatch the fault is already
    // recorded, so callers just return false.
    auto arguments = [&](size_t count, const char* what) {
        if (words.size() == count + 1) return true;
        return fail(line, command + " wants " + what);
    };
    Step step;
    step.line = line;
    if (command == "level" || command == "expect") {
        if (!arguments(1, "one level path")) return false;
        // Holds the line of the first occurrence; lines count from 1, so 0 can stand for not given
        // yet.
        int& seen = command == "level" ? levelLine : expectLine;
        if (seen) return fail(line, command + " was already given on line " + std::to_string(seen));
        seen = line;
        (command == "level" ? level : expect) = words[1];
        return true;
    }
    if (command == "timeout") {
        if (!arguments(1, "seconds of game time")) return false;
        if (timeoutLine) return fail(line, "timeout was already given on line " + std::to_string(timeoutLine));
        timeoutLine = line;
        if (!parseSeconds(words[1], line, command, timeout)) return false;
        // Checked in frames, after rounding, so it also refuses a tiny positive time.
        if (timeout == 0) return fail(line, "a timeout of no time cannot pass");
        return true;
    }
    if (command == "allow-deaths") {
        if (!arguments(0, "no arguments")) return false;
        allowDeaths = true;
        return true;
    }
    if (command == "hold" || command == "release" || command == "tap") {
        step.kind = command == "hold" ? Step::Hold : command == "release" ? Step::Release : Step::Tap;
        if (!parseKeys(words, line, step)) return false;
    } else if (command == "wait") {
        step.kind = Step::Wait;
        // The short circuit matters: words[1] exists only once the argument count has passed.
        if (!arguments(1, "seconds of game time") || !parseSeconds(words[1], line, command, step.frames)) return false;
    } else if (command == "look") {
        step.kind = Step::Look;
        if (!arguments(2, "two pixel counts: right and down")) return false;
        // Negative counts are allowed here, unlike for point, which stores its position in the
        // same two fields.
        if (!toWholeNumber(words[1], step.dx) || !toWholeNumber(words[2], step.dy))
            return fail(line, "look wants whole pixel counts, not \"" + words[1] + " " + words[2] + "\"");
    } else if (command == "click") {
        step.kind = Step::Click;
        if (words.size() > 2) return fail(line, "click wants at most a button (left, middle, right)");
        const std::string button = words.size() == 2 ? words[1] : "left";
        if (button == "left")
            step.button = SDL_BUTTON_LEFT;
        else if (button == "middle")
            step.button = SDL_BUTTON_MIDDLE;
        else if (button == "right")
            step.button = SDL_BUTTON_RIGHT;
        else
            return fail(line, "unknown button \"" + button + "\" (left, middle, right)");
    } else if (command == "screenshot") {
        step.kind = Step::Screenshot;
        if (words.size() > 2) return fail(line, "screenshot wants at most a name");
        if (words.size() == 2) step.name = words[1];
    } else if (command == "point") {
        step.kind = Step::Point;
        if (!arguments(2, "the pointer's place: pixels from the window's left and top")) return false;
        if (!toWholeNumber(words[1], step.dx) || !toWholeNumber(words[2], step.dy) || step.dx < 0 || step.dy < 0)
            return fail(line, "point wants whole pixel counts from 0, not \"" + words[1] + " " + words[2] + "\"");
    } else if (command == "focus-lost") {
        step.kind = Step::FocusLost;
        if (!arguments(0, "no arguments")) return false;
    } else {
        return fail(line, "unknown command \"" + command + "\"");
    }
    // Reached only by commands that act during play; the settings above return earlier and add no
    // step.
    steps.push_back(step);
    return true;
}

int PlayScript::keyCode(const std::string& name) { return KeyNames::code(name.data(), name.size()); }

// Waits count their own frames, and the kinds listed below one each; the others, such as hold and
// release, add nothing. A tap, a wait of 30 frames and a look make 32.
int PlayScript::scriptFrames() const {
    int frames = 0;
    for (const Step& step : steps) {
        if (step.kind == Step::Wait) frames += step.frames;
        if (step.kind == Step::Tap || step.kind == Step::Look || step.kind == Step::Click || step.kind == Step::Frame ||
            step.kind == Step::Type)
            frames += 1;
    }
    return frames;
}

// A negative timeout means the script gave none; the limit is then the script's own length plus
// ten seconds of game time.
int PlayScript::timeoutFrames() const {
    return timeout >= 0 ? timeout : scriptFrames() + 10 * FRAMES_PER_SECOND;
}

}  // namespace Playthrough
