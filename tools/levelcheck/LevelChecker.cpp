/*
 * Checks a level outside the game: it compiles the file, looks up the names given to words,
 * follows the stack depths through branches and calls, and can then run the level for some frames
 * with stub words. `check` drives these steps in order, since the later ones read statements owned
 * by the Interpreter and places noted during compiling. `walk` and `effectOf` call each other, so
 * a call is judged by the effect of the word it calls. Results gather in `found`, which grows from
 * one call of `check` to the next; only the newest part is sorted.
 */
#include "LevelChecker.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sys/stat.h>

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "HeadlessWords.h"
#include "platform/DataFolder.h"
#include "physics/RigidBody.h"
#include "platform/AssetName.h"
#include "render/Group.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "script/ControlWords.h"
#include "level/Level.h"
#include "scene/Transform.h"
#include "script/Interpreter.h"
#include "script/StackWords.h"

namespace {

// A directory does not count as a file, so a name that leads only to a folder such as "textures/"
// is treated as not found.
bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

template <class Kind>
const Kind* as(const Ast::Statement* statement) {
    // Matches derived kinds as well: a BranchZero or a Loop also passes as a Branch. Callers that
    // mean the plain jump must therefore rule out the other two.
    return dynamic_cast<const Kind*>(statement);
}

// These literals push onto other stacks, so stringArguments can step over them without losing
// track of the string stack.
bool isNonStringLiteral(const Ast::Statement* statement) {
    return as<Ast::FloatLiteral>(statement) || as<Ast::IntLiteral>(statement) || as<Ast::Vec3Literal>(statement);
}

// The string literals that straight-line code leaves on top of the string stack
// just before index `at`, nearest (the top) first; at most `count`.
std::vector<std::string> stringArguments(const StatementList& list, int at, std::size_t count) {
    // Walks backwards and stops at the first statement that is not a literal, as that may change
    // the string stack. For "a" 1.0 "b" before the word, the result is b, then a. It can be
    // shorter than `count`, so callers check the size before they index it.
    std::vector<std::string> strings;
    for (int k = at - 1; k >= 0 && strings.size() < count; --k) {
        const Ast::Statement* statement = list.at(k);
        if (const auto* literal = as<Ast::StringLiteral>(statement)) {
            strings.push_back(literal->value);
        } else if (!isNonStringLiteral(statement)) {
            break;
        }
    }
    return strings;
}

// The sound words of a run that plays nothing: sound-new notes the name (the
// file is checked without running), the track words take theirs.
class NotesSound : public Ast::Statement {
public:
    // Keeps a reference, so the set has to outlive every statement built with it; here it is the
    // checker's own `soundNames`.
    explicit NotesSound(std::set<std::string>& names) : names(names) {}
    int execute(Interpreter& interpreter) override {
        names.insert(interpreter.stringStack.pop());
        // The second string is the file, which lies below the name. This matches position 1 for
        // sound-new in the table of checkNames.
        interpreter.stringStack.pop();
        return 0;
    }

private:
    std::set<std::string>& names;
};

class TakesTrackName : public Ast::Statement {
public:
    int execute(Interpreter& interpreter) override {
        // One string is taken, so the string stack stays balanced for the words that follow.
        interpreter.stringStack.pop();
        return 0;
    }
};

// "label - file:line" somewhere in a record's message (a statement's text):
// the place, the label, and what follows the line. The message may hold the
// level's own text (a word's name): a line number past an int is no place.
bool findStatementPlace(const std::string& message, SourceLocation& where, std::string& label, std::string& rest) {
    for (std::size_t dash = message.find(" - "); dash != std::string::npos; dash = message.find(" - ", dash + 1)) {
        const std::size_t file = dash + 3;
        const std::size_t colon = message.find(':', file);
        // A place needs a colon, at least one character before it, and no space in the file part.
        // With no space left in the message, find gives npos, which is never below `colon`, so the
        // test passes.
        if (colon == std::string::npos || colon == file || message.find(' ', file) < colon) continue;
        std::size_t end = colon + 1;
        while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end]))) ++end;
        int line = 0;
        const char* digits = message.data() + colon + 1;
        // from_chars reports a number too large for int through `ec` instead of throwing, so text
        // like ":99999999999" only moves the search on.
        const std::from_chars_result read = std::from_chars(digits, message.data() + end, line);
        if (end == colon + 1 || read.ec != std::errc()) continue;
        // The label is the last word before the dash, or everything before it when there is no
        // space. If the message starts with " - ", the space found is the dash's own at index 0,
        // and the label comes out empty.
        const std::size_t labelStart = message.rfind(' ', dash == 0 ? 0 : dash - 1);
        label = message.substr(labelStart == std::string::npos || labelStart >= dash ? 0 : labelStart + 1,
                               dash - (labelStart == std::string::npos || labelStart >= dash ? 0 : labelStart + 1));
        where = SourceLocation{message.substr(file, colon - file), line, 0};
        rest = message.substr(end);
        return true;
    }
    return false;
}

// The first three columns of the matrix are the images of the axes, and rotation and translation
// leave their length at 1. The tolerance of 0.001 absorbs rounding from multiplied transforms.
bool isScaled(const glm::mat4& matrix) {
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(glm::length(glm::vec3(matrix[axis])) - 1.0f) > 1e-3f) return true;
    }
    return false;
}

}  // namespace

// Gives the form "hall:12:5: error: dup: message". A line of 0 means that only the file is known,
// and then the column is left out as well. reportRecord compares these texts to find repeats, so
// they have to tell different reports apart.
std::string LevelChecker::Report::text() const {
    std::string place = where.file;
    if (where.line > 0) place += ":" + std::to_string(where.line);
    if (where.line > 0 && where.column > 0) place += ":" + std::to_string(where.column);
    return place + (error ? ": error: " : ": warning: ") + (word.empty() ? "" : word + ": ") + message;
}

// The extra words go into this checker's `runWords` and not into the shared table. The sound-new
// entry captures `this`, so the table may be used only while the checker stays at its address.
LevelChecker::LevelChecker() : effects(StackEffects::language()), runWords(HeadlessWords::table()) {
    runWords.add("sound-new", [this](Compiler& compiler) { appendStatement(compiler, new NotesSound(soundNames)); });
    for (const char* word : {"add-track", "add-looping-track"}) {
        runWords.add(word, [](Compiler& compiler) { appendStatement(compiler, new TakesTrackName); });
    }
}

LevelChecker::~LevelChecker() = default;

int LevelChecker::errors() const {
    return static_cast<int>(std::count_if(found.begin(), found.end(), [](const Report& r) { return r.error; }));
}

int LevelChecker::warnings() const {
    return static_cast<int>(found.size()) - errors();
}

// Empty before the first check. Otherwise the reference leads into the Interpreter and ends when
// the next check replaces it.
const std::vector<std::string>& LevelChecker::levelFiles() const {
    static const std::vector<std::string> none;
    return interpreter ? interpreter->levelFiles : none;
}

void LevelChecker::report(const SourceLocation& where, bool error, const std::string& word,
                          const std::string& message) {
    found.push_back(Report{where, error, word, message});
}

void LevelChecker::check(const std::string& name) {
    // Marks where this level's reports begin; the sort and the search for repeated records leave
    // earlier levels alone.
    const std::size_t first = found.size();
    // Statements of the previous level die with its Interpreter.
    locations.clear();
    // Both maps are keyed by address, and a new Interpreter may get the same addresses again. A
    // stale entry would then give a new statement the wrong place or a new word the wrong effect.
    wordEffects.clear();
    levelFound = true;
    playerStartAt = SourceLocation{};
    interpreter = std::make_unique<Interpreter>();
    {
        // This pass compiles with the game's own vocabulary, not with `runWords`. As the listener
        // is this checker, faults turn into reports while loadFile runs.
        Compiler compiler(*interpreter, Level::vocabulary());
        compiler.setListener(this);
        compiler.loadFile(name);
    }
    // Runs only after the whole file is compiled, since a trigger may name a word that is defined
    // further down.
    checkNames(*interpreter->mainProgram);
    for (const auto& word : interpreter->words) checkNames(*word.second);
    for (const StatementList* word : interpreter->replacedWords) checkNames(*word);

    Depths start;
    start.known = true;
    start.depth[StackEffects::TRANSFORM] = 1;  // the root transform
    // The null for `needs` is allowed because `walk` writes to it only when it does not report
    // underflows.
    walk(*interpreter->mainProgram, start, true, nullptr);
    // Every word once, also those only triggers run, for their if/else warnings.
    for (const auto& word : interpreter->words) effectOf(word.second);
    if (runLevel && levelFound) run(name, first);

    // By file, then by line and column.
    std::stable_sort(found.begin() + first, found.end(), [](const Report& a, const Report& b) {
        if (a.where.file != b.where.file) return a.where.file < b.where.file;
        if (a.where.line != b.where.line) return a.where.line < b.where.line;
        return a.where.column < b.where.column;
    });
}

void LevelChecker::unknownWord(const std::string& token, const SourceLocation& where) {
    report(where, true, token, "unknown word");
}

void LevelChecker::compileError(const std::string& token, const std::string& message, const SourceLocation& where) {
    report(where, true, token, message);
}

void LevelChecker::structureLeftOpen(const std::string& message, const SourceLocation& where) {
    // The first word of the message serves as the word of the report; a message without a space is
    // used whole.
    report(where, true, message.substr(0, message.find(' ')), message);
}

void LevelChecker::fileNotFound(const std::string& name, const SourceLocation& where) {
    // An empty file in `where` means the level itself is missing and not something it includes.
    // Clearing `levelFound` then keeps `check` from running a level that is not there.
    if (where.file.empty()) {
        levelFound = false;
        report(SourceLocation{name, 0, 0}, true, "", "level file not found in levels/");
    } else if (!isContainedAssetName(name)) {
        report(where, true, "included", "level \"" + name + "\" leaves levels/");
    } else {
        report(where, true, "included", "level \"" + name + "\" not found in levels/");
    }
}

void LevelChecker::statementAppended(const StatementList&, const Ast::Statement& statement,
                                     const SourceLocation& where) {
    locations[&statement] = where;
}

// A statement without a noted place gets an empty one. It is static because a reference is
// returned.
const SourceLocation& LevelChecker::locationOf(const Ast::Statement* statement) const {
    static const SourceLocation nowhere;
    const auto found = locations.find(statement);
    return found == locations.end() ? nowhere : found->second;
}

void LevelChecker::checkAsset(const Ast::Statement& statement, const std::string& name, const char* kind,
                              const std::string& folder, const std::string& suffix) {
    // Containment is tested before the disk is touched, so a name that leads out of the folder is
    // never looked up. The suffix belongs to the lookup alone: shader "glass" is sought as
    // shaders/glass.vert and reported as "glass".
    if (!isContainedAssetName(name)) {
        report(locationOf(&statement), true, statement.label, std::string(kind) + " \"" + name + "\" leaves " + folder);
    } else if (!isFile(Platform::DataFolder::locate(folder + name + suffix))) {
        report(locationOf(&statement), true, statement.label,
               std::string(kind) + " \"" + name + "\" not found in " + folder);
    }
}

void LevelChecker::checkNames(const StatementList& list) {
    for (int k = 0; k < list.size(); ++k) {
        const Ast::Statement& statement = *list.at(k);
        const std::string& word = statement.label;
        if (as<Ast::StringLiteral>(&statement) || isNonStringLiteral(&statement)) continue;

        if (word == "permanent-trigger" || word == "proximity-trigger" || word == "collider-trigger" ||
            word == "raycast-trigger" || word == "shot-trigger" || word == "in-out-trigger") {
            const std::size_t count = word == "in-out-trigger" ? 2 : 1;
            const std::vector<std::string> names = stringArguments(list, k, count);
            // With fewer literals than needed, the name comes from other code and cannot be judged
            // here, so nothing is reported.
            if (names.size() < count) continue;
            // in-out-trigger: the entering word lies below the leaving word.
            for (auto name = names.rbegin(); name != names.rend(); ++name) {
                if (!interpreter->words.count(*name)) {
                    report(locationOf(&statement), true, word, "word \"" + *name + "\" is never defined");
                }
            }
            continue;
        }
        if (word == "named-transform") {
            const std::vector<std::string> names = stringArguments(list, k, 1);
            // Remembered so that `run` can put its warning about a scaled start at this statement.
            // If there are several, the last one met counts.
            if (!names.empty() && names[0] == "player-start") playerStartAt = locationOf(&statement);
        }
        // `position` counts from the top of the string stack. For "wall.png" "wall" texture, the
        // arguments are wall at 0 and wall.png at 1, so position 1 picks the file.
        struct Asset { const char* word; std::size_t position; const char* kind; const char* folder; const char* suffix; };
        static const Asset assets[] = {
            {"model", 0, "model", "models/", ""},
            {"particles", 0, "shader", "shaders/", ".vert"},
            {"shader", 1, "shader", "shaders/", ".vert"},
            {"texture", 1, "texture", "textures/", ""},
            {"sound-new", 1, "sound", "audio/", ""},
            {"load-level", 0, "level", "levels/", ""},
        };
        for (const Asset& asset : assets) {
            if (word != asset.word) continue;
            const std::vector<std::string> names = stringArguments(list, k, asset.position + 1);
            if (names.size() > asset.position) {
                checkAsset(statement, names[asset.position], asset.kind, asset.folder, asset.suffix);
            }
        }
    }
}

// Finds the if to blame by working back from the join. With an if at 2 and offset 3, the false
// branch starts at 6; if the statement at 5 is a plain jump with offset 2, the true branch ends at
// 5 + 2 + 1 = 8, so this if owns join 8. When no if ends there, nothing is reported, and the
// caller still marks the depth as unknown.
void LevelChecker::reportUnevenIf(const StatementList& list, int join, const Depths& a, const Depths& b) {
    // The innermost if whose false branch (or whose else part) ends at the join.
    for (int p = std::min(join, list.size()) - 1; p >= 0; --p) {
        const auto* branch = as<Ast::BranchZero>(list.at(p));
        if (!branch) continue;
        const int target = p + branch->offset + 1;
        bool endsHere = target == join;
        if (!endsHere && target - 1 > p && target - 1 < list.size()) {
            const auto* elseBranch = as<Ast::Branch>(list.at(target - 1));
            // Only an unconditional jump can close the true branch; a nested if or a loop in that
            // position belongs to the branch's own body.
            endsHere = elseBranch && !as<Ast::BranchZero>(elseBranch) && !as<Ast::Loop>(elseBranch) &&
                       target - 1 + elseBranch->offset + 1 == join;
        }
        if (!endsHere) continue;
        std::string differences;
        for (int s = 0; s < StackEffects::COUNT; ++s) {
            if (a.depth[s] == b.depth[s]) continue;
            differences += std::string(differences.empty() ? "" : ", ") + StackEffects::name(s) + " " +
                           std::to_string(a.depth[s]) + " or " + std::to_string(b.depth[s]);
        }
        report(locationOf(branch), false, branch->label, "branches leave different stack depths (" + differences + ")");
        return;
    }
}

// Follows every path through the list and keeps one set of depths per statement. Where paths
// disagree, the depth becomes unknown and later statements are no longer judged. With
// `reportUnderflows` an underflow is reported and ends its path; without it, the missing amount
// goes into `needs`, which then must not be null, and the walk goes on.
LevelChecker::Depths LevelChecker::walk(const StatementList& list, Depths start, bool reportUnderflows,
                                        Counts* needs) {
    const int size = list.size();
    std::vector<Depths> at(size);
    std::vector<bool> reached(size, false);
    // Smallest index first: every forward path into a join is merged before the join goes on.
    std::set<int> pending;
    Depths end;
    bool endReached = false;

    // Brings `state` to index `target` (past the end: the list's end).
    auto flow = [&](int target, const Depths& state) {
        if (target < 0 || target >= size) {
            if (!endReached) {
                end = state;
                endReached = true;
            } else if (end.known && !(end == state)) {
                // Two known depths that differ are worth a warning. An unknown one says nothing
                // about the branches and only spreads.
                if (state.known) reportUnevenIf(list, size, end, state);
                end.known = false;
            }
            return;
        }
        if (!reached[target]) {
            reached[target] = true;
            at[target] = state;
            pending.insert(target);
        } else if (at[target].known && !(at[target] == state)) {
            if (state.known) reportUnevenIf(list, target, at[target], state);
            at[target].known = false;
            // Queued again so that the statements after it also learn that the depth is unknown.
            pending.insert(target);
        }
    };
    // False when the statement would underflow (reported, the path ends there).
    auto take = [&](Depths& state, const Ast::Statement& statement, int stack, int count) {
        // A count of 0 is common here, as callers pass every stack in turn.
        if (state.depth[stack] >= count) {
            state.depth[stack] -= count;
            return true;
        }
        if (reportUnderflows) {
            report(locationOf(&statement), true, statement.label,
                   std::string(StackEffects::name(stack)) + " stack underflow (needs " + std::to_string(count) +
                       ", has " + std::to_string(state.depth[stack]) + ")");
            return false;
        }
        (*needs)[stack] = std::max((*needs)[stack], count - state.depth[stack]);
        // The depth may fall below zero, since it is measured from the start of the word. Popping
        // 2 with 1 present records a need of 1 and leaves -1, so the depth at the end is the
        // word's net effect.
        state.depth[stack] -= count;
        return true;
    };

    flow(0, start);
    // This ends even with loops in the list: an index is queued when first reached and at most
    // once more, when its depth turns from known to unknown.
    while (!pending.empty()) {
        const int index = *pending.begin();
        pending.erase(pending.begin());
        Depths state = at[index];
        const Ast::Statement& statement = *list.at(index);
        const int next = index + 1;

        if (const auto* branch = as<Ast::Branch>(&statement)) {
            // Offsets count from the following statement, so 0 goes to the next one and a negative
            // offset goes back.
            const int jump = index + branch->offset + 1;
            if (as<Ast::BranchZero>(branch)) {
                if (state.known && !take(state, statement, StackEffects::INT, 1)) continue;
                flow(next, state);
                flow(jump, state);
            } else if (as<Ast::Loop>(branch)) {
                // The index is popped and the limit read; repeating puts the index back.
                Depths repeat = state;
                // Taken from `state` after `repeat` was copied: the way back keeps both ints and
                // the way out loses them. With 2 ints at the Loop, the jump sees 2, as Do left
                // them, and the next statement sees 0.
                if (state.known && !take(state, statement, StackEffects::INT, 2)) continue;
                flow(jump, repeat);
                flow(next, state);
            } else {
                flow(jump, state);
            }
            continue;
        }
        if (!state.known) {
            // The path is still followed, so that joins and the end of the list learn that the
            // depth is unknown.
            flow(next, state);
            continue;
        }
        bool ok = true;
        if (as<Ast::FloatLiteral>(&statement)) {
            ++state.depth[StackEffects::FLOAT];
        } else if (as<Ast::IntLiteral>(&statement)) {
            ++state.depth[StackEffects::INT];
        } else if (as<Ast::Vec3Literal>(&statement)) {
            ++state.depth[StackEffects::VEC3];
        } else if (as<Ast::StringLiteral>(&statement)) {
            ++state.depth[StackEffects::STRING];
        } else if (as<Ast::Do>(&statement)) {
            // Do turns two floats into two ints, the limit and the index that the matching Loop
            // expects. After a failed take the state is still changed, but `ok` keeps it from
            // going anywhere.
            ok = take(state, statement, StackEffects::FLOAT, 2);
            state.depth[StackEffects::INT] += 2;
        } else if (const auto* call = as<Ast::Call>(&statement)) {
            const WordEffect effect = effectOf(call->word);
            if (!effect.known) {
                state.known = false;
            } else {
                for (int s = 0; s < StackEffects::COUNT && ok; ++s) {
                    ok = take(state, statement, s, effect.needs[s]);
                    // take has removed the needed values, so they are put back before the net
                    // change is added. With 3 floats and a word that needs 2 and has net -1, this
                    // gives 3 - 2 + 2 - 1 = 2.
                    state.depth[s] += effect.needs[s] + effect.net[s];
                }
            }
        } else if (const StackEffects::Effect* effect = effects.find(statement.label)) {
            for (int s = 0; s < StackEffects::COUNT && ok; ++s) {
                ok = take(state, statement, s, effect->pops[s]);
                state.depth[s] += effect->pushes[s];
            }
            // What such a word pops is still checked; only what it leaves behind cannot be told.
            if (!effect->knowable) state.known = false;
        } else {
            state.known = false;
        }
        if (ok) flow(next, state);
    }
    // No path came through, for instance because each one underflowed, so there is no depth to
    // hand back.
    if (!endReached) end.known = false;
    return end;
}

LevelChecker::WordEffect LevelChecker::effectOf(const StatementList* word) {
    const auto memo = wordEffects.find(word);
    if (memo != wordEffects.end()) return memo->second;
    // A word that calls itself (directly or not) has no effect we can know.
    if (std::find(wordsInProgress.begin(), wordsInProgress.end(), word) != wordsInProgress.end()) return WordEffect{};
    // Marks the word as being walked, so a call back to it is noticed instead of recursing without
    // end. Only a finished walk enters the memo.
    wordsInProgress.push_back(word);
    Depths start;
    start.known = true;
    WordEffect effect;
    // Underflows are not reported here, since the values a word finds on the stacks belong to its
    // caller. Uneven branches still are, which the memo limits to one walk per word.
    const Depths end = walk(*word, start, false, &effect.needs);
    wordsInProgress.pop_back();
    effect.known = end.known;
    effect.net = end.depth;
    wordEffects[word] = effect;
    return effect;
}

void LevelChecker::run(const std::string& name, std::size_t firstReport) {
    std::vector<LogEntry> records;
    Log::setCapture([&records](const LogEntry& record) { records.push_back(record); });
    // Ends the capture however the function is left. It is declared after `records` and so
    // destroyed first, which means the log never holds a callback into a vector that is gone.
    struct EndCapture {
        ~EndCapture() { Log::setCapture(nullptr); }
    } endCapture;
    // Names left from the previous level would hide that this one lacks a sound.
    soundNames.clear();

    // `host` points to the view, which is built on the camera, so both are declared outside the
    // block in which the level lives and dies.
    Camera camera;
    View view(&camera, glm::perspective(glm::radians(45.0f), 4.0f / 3.0f, 0.1f, 100.0f), 800.0f, 600.0f);
    Level::Host host;
    host.view = &view;
    {
        // Compiles the level a second time, now with the stub words. The block ends before
        // `records` is read, so anything logged while the level is torn down is included.
        Level level(name, host, runWords);
        level.compileFile();
        records.clear();  // the compiler's own records: the checks without a run report them
        level.runMainProgram();
        level.finishLoad();

        // What the level game looks for once the level is built.
        const SourceLocation levelFile{name, 0, 0};
        // The transform as the level made it: the game reads its position and
        // direction only, so a scale there is what the author did not mean.
        const auto named = level.namedTransforms.find(Level::PLAYER_START);
        if (named == level.namedTransforms.end()) {
            report(levelFile, false, "player-start", "no named transform \"player-start\": the player starts at the origin");
        } else if (isScaled(named->second->getWorldMatrix())) {
            report(playerStartAt.line > 0 ? playerStartAt : levelFile, false, "player-start",
                   "\"player-start\" lies under a scale: the player's start must not be scaled");
        }
        if (name != Level::NOCLIP_LEVEL) {
            const auto gun = level.namedGroups.find("gun");
            const auto* collider = gun == level.namedGroups.end()
                                       ? nullptr
                                       : static_cast<Physics::Collider*>(gun->second->getCollider());
            // The cast of a null pointer gives null, so a missing group, a group without a
            // collider and a collider of another kind all lead to this one warning.
            if (!dynamic_cast<const Physics::RigidBody*>(collider)) {
                report(levelFile, false, "gun", "no group \"gun\" with a rigid body as its collider: no gun to play with");
            }
        }
        for (const char* sound : {"jump", "shot"}) {
            // Only names seen while the main program ran count, so a sound-new that waits in a
            // word not yet called does not satisfy this.
            if (!soundNames.count(sound)) {
                report(levelFile, false, "sound-new", std::string("no sound \"") + sound + "\": the game plays it");
            }
        }

        // Stops early once the level asks for another one, as the game would then leave it.
        for (int frame = 0; frame < RUN_FRAMES && level.environment.nextLevel.empty(); ++frame) {
            level.step(1.0f / 60.0f);
        }
    }
    for (const LogEntry& record : records) reportRecord(record, name, firstReport);
}

void LevelChecker::reportRecord(const LogEntry& record, const std::string& name, std::size_t firstReport) {
    if (record.level != LOG_ERROR && record.level != LOG_WARNING) return;
    // Starts with the level itself as the place and the caption as the word; both are replaced if
    // the message names a statement.
    Report run{SourceLocation{name, 0, 0}, record.level == LOG_ERROR, record.caption, record.message};
    std::string label, rest;
    if (findStatementPlace(record.message, run.where, label, rest)) {
        run.word = label;
        // The place and label are in their own fields now, so the text keeps the caption and what
        // followed the line: caption "Script" with "dup - hall:12 failed" becomes "Script failed"
        // for the word dup.
        run.message = record.caption + rest;
    }
    // What the checks without a run found at that line, or an earlier record, says it already.
    for (std::size_t k = firstReport; k < found.size(); ++k) {
        const Report& earlier = found[k];
        if (earlier.where.file != run.where.file) continue;
        // With a line, any report at that line is enough, whatever it says; without one, only the
        // same text counts as a repeat.
        if (run.where.line > 0 ? earlier.where.line == run.where.line : earlier.text() == run.text()) return;
    }
    // Later records are compared with this one too, so a fault logged in every frame shows up
    // once.
    found.push_back(run);
}
