// LevelChecker: compiles levels without a window, GL or sound and reports what
// would go wrong when they load: unknown words, compile errors, open or
// mismatched control structures, trigger words naming words never defined,
// missing or escaping asset names, and stack underflows that straight-line
// code makes certain. Then it runs the level headless (HeadlessWords, sound
// words that only note names, a view of its own, the game's log untouched)
// for a few frames: the errors and warnings the run logs become reports, at
// the file and line their record names; and it warns about what the level
// game needs: a "player-start" without scale, a group "gun" whose collider is
// a rigid body (not in the noclip level), sounds "jump" and "shot".
//
//     LevelChecker checker;               // the working directory is the data folder
//     checker.check("gamma/level01.lvl");
//     for (const auto& r : checker.reports()) std::cout << r.text() << '\n';
#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "StackEffects.h"
#include "log/Log.h"
#include "script/Compiler.h"
#include "script/WordTable.h"

class Interpreter;

class LevelChecker : public CompileListener {
public:
    struct Report {
        SourceLocation where;
        bool error = true;     // false: a warning
        std::string word;
        std::string message;
        // "file:line:column: error: word: message"
        std::string text() const;
    };

    LevelChecker();
    ~LevelChecker() override;

    // Checks the level file levels/<name> (relative to the working directory).
    void check(const std::string& name);

    // Off: only the checks that need no run (the level is compiled, not run).
    bool runLevel = true;
    // Frames of the level's step the run takes after the main program.
    static constexpr int RUN_FRAMES = 3;

    const std::vector<Report>& reports() const { return found; }
    int errors() const;
    int warnings() const;
    // The level files the last check read or looked for (see Interpreter::levelFiles).
    const std::vector<std::string>& levelFiles() const;

    // CompileListener
    void unknownWord(const std::string& token, const SourceLocation& where) override;
    void compileError(const std::string& token, const std::string& message, const SourceLocation& where) override;
    void structureLeftOpen(const std::string& message, const SourceLocation& where) override;
    void fileNotFound(const std::string& name, const SourceLocation& where) override;
    void statementAppended(const StatementList& list, const Ast::Statement& statement,
                           const SourceLocation& where) override;

private:
    // Depth of each stack, or unknown.
    struct Depths {
        bool known = false;
        std::array<int, StackEffects::COUNT> depth{};
        bool operator==(const Depths& other) const {
            return known == other.known && (!known || depth == other.depth);
        }
    };
    // What a user word does to the stacks, when its body makes that knowable.
    struct WordEffect {
        bool known = false;
        std::array<int, StackEffects::COUNT> needs{};
        std::array<int, StackEffects::COUNT> net{};
    };

    void report(const SourceLocation& where, bool error, const std::string& word, const std::string& message);
    const SourceLocation& locationOf(const Ast::Statement* statement) const;
    void checkNames(const StatementList& list);
    void checkAsset(const Ast::Statement& statement, const std::string& name, const char* kind,
                    const std::string& folder, const std::string& suffix);
    // Follows every path through `list` from `start`. With `reportUnderflows`,
    // the first certain underflow on a path is reported and ends that path;
    // otherwise depths may go below zero and `needs` collects how deep each
    // stack must be on entry. Returns the depths when the list ends (unknown
    // where paths disagree).
    using Counts = std::array<int, StackEffects::COUNT>;
    Depths walk(const StatementList& list, Depths start, bool reportUnderflows, Counts* needs);
    // Warns about the if whose branches meet at `join` with different depths.
    void reportUnevenIf(const StatementList& list, int join, const Depths& a, const Depths& b);
    WordEffect effectOf(const StatementList* word);
    // Builds and steps the level headless; its log records and the level
    // game's needs become reports. `firstReport`: where this level's reports begin.
    void run(const std::string& name, std::size_t firstReport);
    void reportRecord(const LogEntry& record, const std::string& name, std::size_t firstReport);

    const StackEffects& effects;
    std::unique_ptr<Interpreter> interpreter;
    std::unordered_map<const Ast::Statement*, SourceLocation> locations;
    std::map<const StatementList*, WordEffect> wordEffects;
    std::vector<const StatementList*> wordsInProgress;
    std::vector<Report> found;
    WordTable runWords;                   // headless, with the sound words that only note names
    bool levelFound = false;
    SourceLocation playerStartAt;         // the named-transform "player-start", when a literal names it
    std::set<std::string> soundNames;     // named by sound-new while the level ran
};
