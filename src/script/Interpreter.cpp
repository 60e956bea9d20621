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
void Interpreter::run(const StatementList& list) {
    Ast::Statement* const* statements = list.data();
    const Ast::HotStatement* hot = list.hotData();
    unsigned count = static_cast<unsigned>(list.size());
    unsigned index = 0;
    unsigned runStart = 0;  // first statement of the straight run now going on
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
        Ast::Statement* statement;
        // A step goes on with the next statement; the HOT_END after the last one ends the list.
#define TURBINE_STEP(execute) \
    execute;                  \
    ++index;                  \
    goto* targets[hot[index]];
        // A jump before the start wraps to a large unsigned index and ends the list too.
        // Statements are counted per straight run when control leaves it (at each
        // jump, taken or not, call and list end), never per step.
#define TURBINE_JUMP(execute)                                                    \
    {                                                                            \
        const unsigned offset = static_cast<unsigned>(execute);                  \
        left -= static_cast<std::int64_t>(index + 1u - runStart);                \
        index += offset + 1u;                                                    \
        runStart = index;                                                        \
        if (left < 0) goto budgetSpent;                                          \
        if (index >= count) goto listLeft;                                       \
        goto* targets[hot[index]];                                               \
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
        left -= static_cast<std::int64_t>(index + 1u - runStart);
        if (left < 0) goto budgetSpent;
        const StatementList& word = *static_cast<Ast::Call*>(statement)->word;
        ++runDepth;
        // Field by field: a whole-struct copy goes through a stack temporary and stalls.
        CallFrame& caller = callFrames[callFrameCount++];
        caller.statements = statements;
        caller.hot = hot;
        caller.count = count;
        caller.index = index;
        statements = word.data();
        hot = word.hotData();
        count = static_cast<unsigned>(word.size());
        index = 0;
        runStart = 0;
        goto* targets[hot[0]];
    }

    budgetSpent:
        throw Ast::Exception(statement, "Statement budget spent");

    listEnded:
        left -= static_cast<std::int64_t>(index - runStart);
    listLeft:
        if (callFrameCount > baseFrame) {
            const CallFrame& caller = callFrames[--callFrameCount];
            statements = caller.statements;
            hot = caller.hot;
            count = caller.count;
            index = caller.index + 1;
            runStart = index;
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
        Log::error(exception.message, exception.statementText());
        finished = false;
    }
    const std::int64_t spent = std::min(statementBudget, outerLeft) - statementsLeft;
    statementsLeft = outerLeft == std::numeric_limits<std::int64_t>::max() ? outerLeft : outerLeft - spent;
    return finished;
}

Transform* Interpreter::currentTransform() const {
    return transformStack.empty() ? nullptr : transformStack.items().back();
}
