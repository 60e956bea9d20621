// Interpreter: the level language's virtual machine.
//
// It owns the typed stacks every statement works on, the dictionaries the
// compiler fills, the variable memory and the compiled programs, and runs them
// within budgets of depth and statements. What a level's words build belongs
// to the Level that owns this Interpreter, not to it.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "script/Exception.h"
#include "script/Stack.h"
#include "script/StatementList.h"

// What the typed stacks hold; the language moves these pointers, never what they point at.
class Transform;
class Group;
class Level;
namespace Physics { class Collider; }

class Interpreter {
public:
    // Deepest nesting of word runs (calls, execute) before a run is abandoned.
    static constexpr int MAX_RUN_DEPTH = 1000;
    // Statements a top-level run may execute before it is abandoned, so that a
    // loop that never ends cannot freeze the game: generous for a level's main
    // program (it builds the level once), tighter for one trigger word run
    // (it runs every frame). Roughly a second and a hundredth of a second.
    static constexpr std::int64_t MAIN_PROGRAM_STATEMENT_BUDGET = 200'000'000;
    static constexpr std::int64_t TRIGGER_RUN_STATEMENT_BUDGET = 2'000'000;
    // Statements all trigger word runs of one frame share (the level's trigger
    // walk sets it), so that the number of triggers cannot stretch a frame:
    // about a hundredth of a second, whatever the level does.
    static constexpr std::int64_t TRIGGER_FRAME_STATEMENT_BUDGET = 2'000'000;
    static constexpr const char* BUDGET_SPENT = "Statement budget spent";

    Ast::Stack<int> intStack;              // flags (-1/0), addresses, loop limits and indices
    Ast::Stack<float> floatStack;
    Ast::Stack<glm::vec3> vec3Stack;
    Ast::Stack<std::string> stringStack;
    Ast::Stack<Transform*> transformStack; // top is the current transform
    Ast::Stack<Group*> groupStack;         // top is the current group
    Ast::Stack<Physics::Collider*> colliderStack;  // top is the current collider
    Ast::Stack<int> controlStack;          // compile time only: positions of open if/else/do

    // The level whose words this Interpreter runs: level words reach what the
    // level built through it. Set by the level; null for the language alone.
    Level* level = nullptr;
    StatementList* mainProgram;               // owned

    std::map<std::string, int> variables;          // name -> address in variableMemory
    std::map<std::string, float> floatConstants;
    std::map<std::string, glm::vec3> vec3Constants;
    std::map<std::string, StatementList*> words;   // user words, owned
    std::vector<unsigned char> variableMemory;     // all variables; addresses are byte offsets
    // Every level file the reader was asked for (names below levels/, found or not),
    // the level's own first: what a tool that reloads on change has to watch.
    std::vector<std::string> levelFiles;
    std::vector<StatementList*> replacedWords;     // bodies of redefined words; earlier calls still run them
    int runDepth = 0;                              // nesting of word runs (calls, execute)
    // The budgets in force (tools that run many levels lower them).
    std::int64_t mainProgramBudget = MAIN_PROGRAM_STATEMENT_BUDGET;
    std::int64_t triggerRunBudget = TRIGGER_RUN_STATEMENT_BUDGET;
    std::int64_t triggerFrameBudget = TRIGGER_FRAME_STATEMENT_BUDGET;
    // What the current top-level run may still execute; runReporting sets it,
    // a bare run outside it is not bounded.
    std::int64_t statementsLeft = std::numeric_limits<std::int64_t>::max();

    // Where a run continues when a called word's list ends (calls run in the
    // caller's frame). At most one per nesting level, so the array never grows.
    struct CallFrame {
        const RunOp* resume;
    };
    std::unique_ptr<CallFrame[]> callFrames{new CallFrame[MAX_RUN_DEPTH]};
    int callFrameCount = 0;

    // Empty stacks and tables and a new, empty mainProgram.
    Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;
    ~Interpreter();

    // Runs the list (through its RunCode); a stack underflow leaves as an
    // Ast::Exception naming the failing statement.
    void run(const StatementList& list) { runOrPrepare(list, false); }
    // Builds the list's RunCode now (the compiler does so for every word it
    // ends), so that a first run in the middle of a level allocates nothing.
    void prepare(const StatementList& list) { runOrPrepare(list, true); }
    // run for a word run from a statement (Ast::Call, Ast::Execute): bounded by
    // MAX_RUN_DEPTH; past it, the error is logged and the whole run is abandoned.
    void runNested(const StatementList& list, Ast::Statement& caller);
    // run, reporting an escaping Ast::Exception to the Log. False when one escaped.
    // The run is abandoned once it has executed more than statementBudget
    // statements, nested word runs included, or spent what an enclosing bound
    // (statementsLeft) still allows. A spent budget is reported once per list
    // run this way: a runaway trigger word is named once, not every frame.
    bool runReporting(const StatementList& list, std::int64_t statementBudget);
    // With the main program's budget.
    bool runReporting(const StatementList& list) { return runReporting(list, mainProgramBudget); }

    // The current transform, or null when the transform stack is empty.
    Transform* currentTransform() const;

private:
    // The runner; it alone knows where its code for each kind of op is.
    void runOrPrepare(const StatementList& list, bool prepareOnly);
    // Lists run by runReporting whose spent budget has been reported.
    std::unordered_set<const StatementList*> budgetReported;

    // Drops the call frames of an abandoned run down to baseFrame.
    void unwindCalls(int baseFrame);
};

inline void Interpreter::runNested(const StatementList& list, Ast::Statement& caller) {
    if (runDepth >= MAX_RUN_DEPTH) throw Ast::Exception(&caller, "Recursion too deep");
    ++runDepth;
    try {
        run(list);
    } catch (...) {
        --runDepth;
        throw;
    }
    --runDepth;
}
