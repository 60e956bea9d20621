// Interpreter: the runner and its budgets.
#include "script/Interpreter.h"

#include <algorithm>

#include "log/Log.h"
#include "script/ControlWords.h"
#include "script/CoreWords.h"
#include "script/StackWords.h"

Interpreter::Interpreter() : mainProgram(new StatementList) {}

Interpreter::~Interpreter() {
    for (auto& word : words) delete word.second;
    for (StatementList* list : replacedWords) delete list;
    delete mainProgram;
}

// Each statement jumps straight to the code of the next one (labels as values,
// a GCC and Clang extension): one indirect jump per statement, predicted per
// statement class, instead of a call through the vtable. A call of a user word
// switches to the word's list in this same frame and comes back through
// callFrames when that list ends.
//
// The statement budget is spent only where a run can repeat itself: entering a
// list (a run or a call) spends the list's length, a backward jump the length
// of the stretch it jumps back over. Between two such points the index only
// moves forward through one list, so every statement executed is paid for;
// compiled code (whose loops nest) pays exactly what it runs, plus whatever a
// forward jump skipped. Steps and forward jumps pay nothing.
void Interpreter::run(const StatementList& list) {
    Ast::Statement* const* statements = list.data();
    const Ast::HotStatement* hot = list.hotData();
    unsigned count = static_cast<unsigned>(list.size());
    unsigned index = 0;
    // The budget lives in a register while the run goes on; only statements
    // dispatched virtually (which may start nested runs) see the member.
    std::int64_t left = statementsLeft;
    const int baseFrame = callFrameCount;
    static void* const targets[] = {
        &&hotNone,
#define TURBINE_HOT_TARGET(Class) &&hot##Class,
        TURBINE_HOT_STATEMENTS(TURBINE_HOT_TARGET)
#undef TURBINE_HOT_TARGET
        &&hotCall,
        &&listEnded,
    };
    try {
        // Entering the list pays for one pass through it; a spent budget names its first statement.
        Ast::Statement* statement = count > 0 ? statements[0] : nullptr;
        left -= count;
        if (left < 0 && statement) goto budgetSpent;
        // A step goes on with the next statement; the HOT_END after the last one ends the list.
#define TURBINE_STEP(execute) \
    execute;                  \
    ++index;                  \
    goto* targets[hot[index]];
        // A jump of offset -k lands k - 1 statements back: it repeats those and itself.
        // A jump before the start wraps to a large unsigned index and ends the list too.
#define TURBINE_JUMP(execute)                               \
    {                                                       \
        const int offset = execute;                         \
        if (offset < 0) {                                   \
            left += offset;                                 \
            if (left < 0) goto budgetSpent;                 \
        }                                                   \
        index += static_cast<unsigned>(offset) + 1u;        \
        if (index >= count) goto listLeft;                  \
        goto* targets[hot[index]];                          \
    }
#define TURBINE_AS(Class) static_cast<Ast::Class*>(statement)->Ast::Class::execute(*this)

        goto* targets[hot[0]];

    hotNone: {
        statement = statements[index];
        statementsLeft = left;
        const int jump = statement->execute(*this);
        left = statementsLeft;
        TURBINE_JUMP(jump)
    }
#define TURBINE_HOT_STEP(Class)        \
    hot##Class:                        \
        statement = statements[index]; \
        TURBINE_STEP(TURBINE_AS(Class))
        TURBINE_HOT_STEPS(TURBINE_HOT_STEP)
#undef TURBINE_HOT_STEP
#define TURBINE_HOT_JUMP(Class)        \
    hot##Class:                        \
        statement = statements[index]; \
        TURBINE_JUMP(TURBINE_AS(Class))
        TURBINE_HOT_JUMPS(TURBINE_HOT_JUMP)
#undef TURBINE_HOT_JUMP

    hotCall: {
        statement = statements[index];
        if (runDepth >= MAX_RUN_DEPTH) throw Ast::Exception(statement, "Recursion too deep");
        const StatementList& word = *static_cast<Ast::Call*>(statement)->word;
        const unsigned wordCount = static_cast<unsigned>(word.size());
        left -= wordCount;
        if (left < 0) goto budgetSpent;
        ++runDepth;
        // Field by field: a whole-struct copy goes through a stack temporary and stalls.
        CallFrame& caller = callFrames[callFrameCount++];
        caller.statements = statements;
        caller.hot = hot;
        caller.count = count;
        caller.index = index;
        statements = word.data();
        hot = word.hotData();
        count = wordCount;
        index = 0;
        goto* targets[hot[0]];
    }

    budgetSpent:
        throw Ast::Exception(statement, BUDGET_SPENT);

    listEnded:
    listLeft:
        if (callFrameCount > baseFrame) {
            const CallFrame& caller = callFrames[--callFrameCount];
            statements = caller.statements;
            hot = caller.hot;
            count = caller.count;
            index = caller.index + 1;
            --runDepth;
            goto* targets[hot[index]];
        }
        statementsLeft = left;
#undef TURBINE_AS
#undef TURBINE_JUMP
#undef TURBINE_STEP
    } catch (const Ast::StackUnderflowException& underflow) {
        Ast::Statement* failing = statements[index];
        statementsLeft = std::min(left, statementsLeft);  // the smaller: a nested run may have spent more
        unwindCalls(baseFrame);
        throw Ast::Exception(failing, underflow);
    } catch (...) {
        statementsLeft = std::min(left, statementsLeft);
        unwindCalls(baseFrame);
        throw;
    }
}

void Interpreter::unwindCalls(int baseFrame) {
    runDepth -= callFrameCount - baseFrame;
    callFrameCount = baseFrame;
}

bool Interpreter::runReporting(const StatementList& list, std::int64_t statementBudget) {
    // A run started from inside another one (a trigger word run by a word) spends the outer budget.
    const std::int64_t outerLeft = statementsLeft;
    statementsLeft = std::min(statementBudget, outerLeft);
    bool finished = true;
    try {
        run(list);
    } catch (const Ast::Exception& exception) {
        const bool spentBefore = exception.message == BUDGET_SPENT && !budgetReported.insert(&list).second;
        if (!spentBefore) Log::error(exception.message, exception.statementText());
        finished = false;
    }
    const std::int64_t spent = std::min(statementBudget, outerLeft) - statementsLeft;
    statementsLeft = outerLeft == std::numeric_limits<std::int64_t>::max() ? outerLeft : outerLeft - spent;
    return finished;
}

Transform* Interpreter::currentTransform() const {
    return transformStack.empty() ? nullptr : transformStack.items().back();
}
