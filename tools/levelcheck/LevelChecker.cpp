#include "LevelChecker.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>

#include "platform/AssetName.h"
#include "script/ControlWords.h"
#include "level/Level.h"
#include "script/Interpreter.h"
#include "script/StackWords.h"

namespace {

bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

template <class Kind>
const Kind* as(const Ast::Statement* statement) {
    return dynamic_cast<const Kind*>(statement);
}

bool isNonStringLiteral(const Ast::Statement* statement) {
    return as<Ast::FloatLiteral>(statement) || as<Ast::IntLiteral>(statement) || as<Ast::Vec3Literal>(statement);
}

// The string literals that straight-line code leaves on top of the string stack
// just before index `at`, nearest (the top) first; at most `count`.
std::vector<std::string> stringArguments(const StatementList& list, int at, std::size_t count) {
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

}  // namespace

std::string LevelChecker::Report::text() const {
    std::string place = where.file;
    if (where.line > 0) place += ":" + std::to_string(where.line) + ":" + std::to_string(where.column);
    return place + (error ? ": error: " : ": warning: ") + (word.empty() ? "" : word + ": ") + message;
}

LevelChecker::LevelChecker() : effects(StackEffects::language()) {}

LevelChecker::~LevelChecker() = default;

int LevelChecker::errors() const {
    return static_cast<int>(std::count_if(found.begin(), found.end(), [](const Report& r) { return r.error; }));
}

int LevelChecker::warnings() const {
    return static_cast<int>(found.size()) - errors();
}

const std::vector<std::string>& LevelChecker::levelFiles() const {
    static const std::vector<std::string> none;
    return interpreter ? interpreter->levelFiles : none;
}

void LevelChecker::report(const SourceLocation& where, bool error, const std::string& word,
                          const std::string& message) {
    found.push_back(Report{where, error, word, message});
}

void LevelChecker::check(const std::string& name) {
    const std::size_t first = found.size();
    // Statements of the previous level die with its Interpreter.
    locations.clear();
    wordEffects.clear();
    interpreter = std::make_unique<Interpreter>();
    {
        Compiler compiler(*interpreter, Level::vocabulary());
        compiler.setListener(this);
        compiler.loadFile(name);
    }
    checkNames(*interpreter->mainProgram);
    for (const auto& word : interpreter->words) checkNames(*word.second);
    for (const StatementList* word : interpreter->replacedWords) checkNames(*word);

    Depths start;
    start.known = true;
    start.depth[StackEffects::TRANSFORM] = 1;  // the root transform
    walk(*interpreter->mainProgram, start, true, nullptr);
    // Every word once, also those only triggers run, for their if/else warnings.
    for (const auto& word : interpreter->words) effectOf(word.second);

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
    report(where, true, message.substr(0, message.find(' ')), message);
}

void LevelChecker::fileNotFound(const std::string& name, const SourceLocation& where) {
    if (where.file.empty()) {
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

const SourceLocation& LevelChecker::locationOf(const Ast::Statement* statement) const {
    static const SourceLocation nowhere;
    const auto found = locations.find(statement);
    return found == locations.end() ? nowhere : found->second;
}

void LevelChecker::checkAsset(const Ast::Statement& statement, const std::string& name, const char* kind,
                              const std::string& folder, const std::string& suffix) {
    if (!isContainedAssetName(name)) {
        report(locationOf(&statement), true, statement.label, std::string(kind) + " \"" + name + "\" leaves " + folder);
    } else if (!isFile(folder + name + suffix)) {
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
            if (names.size() < count) continue;
            // in-out-trigger: the entering word lies below the leaving word.
            for (auto name = names.rbegin(); name != names.rend(); ++name) {
                if (!interpreter->words.count(*name)) {
                    report(locationOf(&statement), true, word, "word \"" + *name + "\" is never defined");
                }
            }
            continue;
        }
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

void LevelChecker::reportUnevenIf(const StatementList& list, int join, const Depths& a, const Depths& b) {
    // The innermost if whose false branch (or whose else part) ends at the join.
    for (int p = std::min(join, list.size()) - 1; p >= 0; --p) {
        const auto* branch = as<Ast::BranchZero>(list.at(p));
        if (!branch) continue;
        const int target = p + branch->offset + 1;
        bool endsHere = target == join;
        if (!endsHere && target - 1 > p && target - 1 < list.size()) {
            const auto* elseBranch = as<Ast::Branch>(list.at(target - 1));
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
            pending.insert(target);
        }
    };
    // False when the statement would underflow (reported, the path ends there).
    auto take = [&](Depths& state, const Ast::Statement& statement, int stack, int count) {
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
        state.depth[stack] -= count;
        return true;
    };

    flow(0, start);
    while (!pending.empty()) {
        const int index = *pending.begin();
        pending.erase(pending.begin());
        Depths state = at[index];
        const Ast::Statement& statement = *list.at(index);
        const int next = index + 1;

        if (const auto* branch = as<Ast::Branch>(&statement)) {
            const int jump = index + branch->offset + 1;
            if (as<Ast::BranchZero>(branch)) {
                if (state.known && !take(state, statement, StackEffects::INT, 1)) continue;
                flow(next, state);
                flow(jump, state);
            } else if (as<Ast::Loop>(branch)) {
                // The index is popped and the limit read; repeating puts the index back.
                Depths repeat = state;
                if (state.known && !take(state, statement, StackEffects::INT, 2)) continue;
                flow(jump, repeat);
                flow(next, state);
            } else {
                flow(jump, state);
            }
            continue;
        }
        if (!state.known) {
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
            ok = take(state, statement, StackEffects::FLOAT, 2);
            state.depth[StackEffects::INT] += 2;
        } else if (const auto* call = as<Ast::Call>(&statement)) {
            const WordEffect effect = effectOf(call->word);
            if (!effect.known) {
                state.known = false;
            } else {
                for (int s = 0; s < StackEffects::COUNT && ok; ++s) {
                    ok = take(state, statement, s, effect.needs[s]);
                    state.depth[s] += effect.needs[s] + effect.net[s];
                }
            }
        } else if (const StackEffects::Effect* effect = effects.find(statement.label)) {
            for (int s = 0; s < StackEffects::COUNT && ok; ++s) {
                ok = take(state, statement, s, effect->pops[s]);
                state.depth[s] += effect->pushes[s];
            }
            if (!effect->knowable) state.known = false;
        } else {
            state.known = false;
        }
        if (ok) flow(next, state);
    }
    if (!endReached) end.known = false;
    return end;
}

LevelChecker::WordEffect LevelChecker::effectOf(const StatementList* word) {
    const auto memo = wordEffects.find(word);
    if (memo != wordEffects.end()) return memo->second;
    // A word that calls itself (directly or not) has no effect we can know.
    if (std::find(wordsInProgress.begin(), wordsInProgress.end(), word) != wordsInProgress.end()) return WordEffect{};
    wordsInProgress.push_back(word);
    Depths start;
    start.known = true;
    WordEffect effect;
    const Depths end = walk(*word, start, false, &effect.needs);
    wordsInProgress.pop_back();
    effect.known = end.known;
    effect.net = end.depth;
    wordEffects[word] = effect;
    return effect;
}
