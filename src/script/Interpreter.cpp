// Interpreter: the runner and its budgets.
#include "script/Interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "log/Log.h"
#include "script/ControlWords.h"
#include "script/CoreWords.h"
#include "script/StackWords.h"

namespace {

float loadFloat(const unsigned char* bytes) {
    float value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// By value: taking a local's address would keep it out of registers.
void storeFloat(unsigned char* bytes, float value) { std::memcpy(bytes, &value, 4); }

}  // namespace

Interpreter::Interpreter() : mainProgram(new StatementList) {}

Interpreter::~Interpreter() {
    for (auto& word : words) delete word.second;
    for (StatementList* list : replacedWords) delete list;
    delete mainProgram;
}

// The runner jumps from op to op of a list's RunCode (labels as values, a GCC
// and Clang extension): one indirect jump per op, predicted per op, instead of
// a call through the vtable per statement. A call of a user word goes on with
// the word's code in this same frame and comes back through callFrames when
// that code ends.
//
// The top values of the float and int stacks live in locals (registers) while
// the run goes on, and so do the stacks' ends: a push or pop touches memory
// once. They are written back before anything else may look at the stacks (a
// statement run virtually, an error, the end of the run) and read again after.
//
// The statement budget is spent only where a run can repeat itself: entering a
// list (a run or a call) spends the list's length, a backward jump the length
// of the stretch it jumps back over. Between two such points the index only
// moves forward through one list, so every statement executed is paid for;
// compiled code (whose loops nest) pays exactly what it runs, plus whatever a
// forward jump skipped. Steps and forward jumps pay nothing. The counts are
// the statements', whatever ops joined them (see RunCode).
void Interpreter::runOrPrepare(const StatementList& list, bool prepareOnly) {
    static const void* const handlers[] = {
#define TURBINE_RUN_HANDLER(Kind) &&op##Kind,
        TURBINE_RUN_OPS(TURBINE_RUN_HANDLER)
#undef TURBINE_RUN_HANDLER
    };
    const RunCode* code = list.runCode();
    if (!code) code = &list.buildRunCode(handlers, variableMemory.size());
    if (prepareOnly) return;
    const RunOp* op = code->start();
    // The budget lives in a register while the run goes on; only statements
    // run virtually (which may start nested runs) see the member.
    std::int64_t left = statementsLeft;
    const int baseFrame = callFrameCount;
    // The float stack: floatTop is its top value (when it is not empty) and
    // floatEnd one past its top slot, whose memory is stale. Likewise for ints.
    float* floatEnd;
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    // Left to itself GCC keeps floatTop in memory: no SSE register survives a
    // call, and ops call sin and statements. Named, it stays in its register
    // (no call sees it live: every one is bracketed by the write-back and the
    // reload), which saves a load and a store in most ops.
    register float floatTop asm("xmm8");
#else
    float floatTop;
#endif
    int* intEnd;
    int intTop;
#define TURBINE_LOAD_STACKS         \
    floatEnd = floatStack.last;     \
    floatTop = floatEnd[-1];        \
    intEnd = intStack.last;         \
    intTop = intEnd[-1];
#define TURBINE_STORE_STACKS    \
    floatEnd[-1] = floatTop;    \
    floatStack.last = floatEnd; \
    intEnd[-1] = intTop;        \
    intStack.last = intEnd;
    TURBINE_LOAD_STACKS
    Ast::Statement* failing = nullptr;  // what a spent budget or a too deep call names
    try {
#define TURBINE_DISPATCH goto*(op->handler);
#define TURBINE_NEXT     \
    {                    \
        ++op;            \
        TURBINE_DISPATCH \
    }
        // Pops into `into`; an empty stack fails the op.
#define TURBINE_FLOAT_POP(into)                        \
    if (floatEnd == floatStack.first) goto floatEmpty; \
    into = floatTop;                                   \
    --floatEnd;                                        \
    floatTop = floatEnd[-1];
#define TURBINE_INT_POP(into)                    \
    if (intEnd == intStack.first) goto intEmpty; \
    into = intTop;                               \
    --intEnd;                                    \
    intTop = intEnd[-1];
#define TURBINE_FLOAT_NEEDED \
    if (floatEnd == floatStack.first) goto floatEmpty;
#define TURBINE_INT_NEEDED \
    if (intEnd == intStack.first) goto intEmpty;
        // Makes room for one more; nothing is live across the call that grows the buffer.
#define TURBINE_FLOAT_ROOM                  \
    if (floatEnd == floatStack.limit) {     \
        TURBINE_STORE_STACKS                \
        floatStack.grow();                  \
        TURBINE_LOAD_STACKS                 \
    }
#define TURBINE_INT_ROOM                    \
    if (intEnd == intStack.limit) {         \
        TURBINE_STORE_STACKS                \
        intStack.grow();                    \
        TURBINE_LOAD_STACKS                 \
    }
        // Pushes `value`, read after the room is made.
#define TURBINE_FLOAT_PUSH(value) \
    TURBINE_FLOAT_ROOM            \
    floatEnd[-1] = floatTop;      \
    floatTop = (value);           \
    ++floatEnd;
#define TURBINE_INT_PUSH(value) \
    TURBINE_INT_ROOM            \
    intEnd[-1] = intTop;        \
    intTop = (value);           \
    ++intEnd;
        // A jump to op->target; a backward one pays for the stretch it repeats.
#define TURBINE_JUMP                  \
    {                                 \
        left -= op->charge;           \
        if (left < 0) goto jumpSpent; \
        op = op->target;              \
        TURBINE_DISPATCH              \
    }
#define TURBINE_MEMORY(address) (variableMemory.data() + (address))

        // Entering the list pays for one pass through it; a spent budget names its first statement.
        left -= code->entryCharge();
        if (left < 0 && code->firstStatement()) {
            failing = code->firstStatement();
            goto budgetSpent;
        }
        TURBINE_DISPATCH

    opVIRTUAL: {
        TURBINE_STORE_STACKS
        statementsLeft = left;
        const int jump = op->statement->execute(*this);
        left = statementsLeft;
        TURBINE_LOAD_STACKS
        if (jump == 0) TURBINE_NEXT
        // Only the Branch family jumps, and it is run directly; this keeps any other statement exact.
        if (jump < 0) {
            left += jump;
            if (left < 0) goto jumpSpent;
        }
        const long long target = static_cast<long long>(op->integer) + jump + 1;
        op = op->statementOps[target < 0 || target >= op->charge ? op->charge : target];
        TURBINE_DISPATCH
    }
    opCALL: {
        const StatementList& word = *op->word;
        const RunCode* called = word.runCode();
        if (!called) {
            // No local lives across a call: the compiler may then keep them all in registers.
            TURBINE_STORE_STACKS
            called = &word.buildRunCode(handlers, variableMemory.size());
            TURBINE_LOAD_STACKS
        }
        failing = op->statement;
        if (runDepth >= MAX_RUN_DEPTH) goto tooDeep;
        left -= called->entryCharge();
        if (left < 0) goto budgetSpent;
        ++runDepth;
        callFrames[callFrameCount++].resume = op + 1;
        op = called->start();
        TURBINE_DISPATCH
    }
    opENTER:
        failing = op->statement;
        if (runDepth >= MAX_RUN_DEPTH) goto tooDeep;
        left -= op->charge;
        if (left < 0) goto budgetSpent;
        TURBINE_NEXT
    opINT_LITERAL:
        TURBINE_INT_PUSH(op->integer)
        TURBINE_NEXT
    opFLOAT_LITERAL:
        TURBINE_FLOAT_PUSH(op->value)
        TURBINE_NEXT
    opFLOAT_DROP: {
        float dropped;
        TURBINE_FLOAT_POP(dropped)
        (void)dropped;
        TURBINE_NEXT
    }
    opFLOAT_DUP:
        TURBINE_FLOAT_NEEDED
        TURBINE_FLOAT_PUSH(floatTop)
        TURBINE_NEXT
    opFLOAT_SWAP: {
        // b = pop, a = pop, push b, push a: with fewer than two, b is gone before the failure.
        float b;
        TURBINE_FLOAT_POP(b)
        TURBINE_FLOAT_NEEDED
        floatEnd[-1] = b;
        ++floatEnd;
        TURBINE_NEXT
    }
    opFLOAT_OVER: {
        // b = pop, a = top, push b, push a.
        TURBINE_FLOAT_ROOM
        float b;
        TURBINE_FLOAT_POP(b)
        TURBINE_FLOAT_NEEDED
        const float a = floatTop;
        floatEnd[-1] = a;
        floatTop = b;
        ++floatEnd;
        floatEnd[-1] = floatTop;
        floatTop = a;
        ++floatEnd;
        TURBINE_NEXT
    }
#define TURBINE_FLOAT_BINARY(Kind, operation) \
    op##Kind: {                               \
        float b;                              \
        TURBINE_FLOAT_POP(b)                  \
        TURBINE_FLOAT_NEEDED                  \
        floatTop = floatTop operation b;      \
        TURBINE_NEXT                          \
    }
        TURBINE_FLOAT_BINARY(FLOAT_ADD, +)
        TURBINE_FLOAT_BINARY(FLOAT_SUBTRACT, -)
        TURBINE_FLOAT_BINARY(FLOAT_MULTIPLY, *)
        TURBINE_FLOAT_BINARY(FLOAT_DIVIDE, /)
#undef TURBINE_FLOAT_BINARY
    opFLOAT_FETCH: {
        TURBINE_FLOAT_ROOM
        int address;
        TURBINE_INT_POP(address)
        float value = 0.0f;
        if (address >= 0 && static_cast<std::size_t>(address) + 4 <= variableMemory.size()) {
            std::memcpy(&value, TURBINE_MEMORY(address), 4);
        } else {
            TURBINE_STORE_STACKS
            Ast::reportAddressOutOfRange(*this, address, "f@");
            TURBINE_LOAD_STACKS
        }
        floatEnd[-1] = floatTop;
        floatTop = value;
        ++floatEnd;
        TURBINE_NEXT
    }
    opFLOAT_STORE: {
        int address;
        TURBINE_INT_POP(address)
        float value;
        TURBINE_FLOAT_POP(value)
        if (address >= 0 && static_cast<std::size_t>(address) + 4 <= variableMemory.size()) {
            std::memcpy(TURBINE_MEMORY(address), &value, 4);
        } else {
            TURBINE_STORE_STACKS
            Ast::reportAddressOutOfRange(*this, address, "f!");
            TURBINE_LOAD_STACKS
        }
        TURBINE_NEXT
    }
#define TURBINE_FLOAT_COMPARE(Kind, Short, Compare)   \
    op##Kind: {                                       \
        TURBINE_INT_ROOM                              \
        float b;                                      \
        float a;                                      \
        TURBINE_FLOAT_POP(b)                          \
        TURBINE_FLOAT_POP(a)                          \
        TURBINE_INT_PUSH(Compare()(a, b) ? -1 : 0)    \
        TURBINE_NEXT                                  \
    }                                                 \
    op##Short##_IF: {                                 \
        float b;                                      \
        float a;                                      \
        TURBINE_FLOAT_POP(b)                          \
        TURBINE_FLOAT_POP(a)                          \
        if (Compare()(a, b)) TURBINE_NEXT             \
        TURBINE_JUMP                                  \
    }                                                 \
    op##Short##_LITERAL_IF: {                         \
        float a;                                      \
        TURBINE_FLOAT_POP(a)                          \
        if (Compare()(a, op->value)) TURBINE_NEXT     \
        TURBINE_JUMP                                  \
    }
        TURBINE_FLOAT_COMPARE(FLOAT_EQUAL, EQUAL, Ast::NearlyEqual)
        TURBINE_FLOAT_COMPARE(FLOAT_GREATER, GREATER, std::greater<float>)
        TURBINE_FLOAT_COMPARE(FLOAT_GREATER_EQUAL, GREATER_EQUAL, std::greater_equal<float>)
        TURBINE_FLOAT_COMPARE(FLOAT_LOWER, LOWER, std::less<float>)
        TURBINE_FLOAT_COMPARE(FLOAT_LOWER_EQUAL, LOWER_EQUAL, std::less_equal<float>)
#undef TURBINE_FLOAT_COMPARE
    opFLOAT_SIN:
        TURBINE_FLOAT_NEEDED
        floatTop = static_cast<float>(std::sin(static_cast<double>(floatTop)));
        TURBINE_NEXT
    opFLOAT_COS:
        TURBINE_FLOAT_NEEDED
        floatTop = static_cast<float>(std::cos(static_cast<double>(floatTop)));
        TURBINE_NEXT
    opDO: {
        if (intStack.limit - intEnd < 2) {
            TURBINE_STORE_STACKS
            intStack.grow();
            TURBINE_LOAD_STACKS
        }
        float start;
        float limit;
        TURBINE_FLOAT_POP(start)
        TURBINE_FLOAT_POP(limit)
        intEnd[-1] = intTop;
        intEnd[0] = Ast::truncateToInt(limit);
        intTop = Ast::truncateToInt(start);
        intEnd += 2;
        TURBINE_NEXT
    }
    opLOOP_I:
        TURBINE_INT_NEEDED
        TURBINE_FLOAT_PUSH(static_cast<float>(intTop))
        TURBINE_NEXT
    opBRANCH:
        TURBINE_JUMP
    opBRANCH_ZERO: {
        int flag;
        TURBINE_INT_POP(flag)
        if (flag != 0) TURBINE_NEXT
        TURBINE_JUMP
    }
    opLOOP:
        // ( limit index -- limit index+1 ), the limit staying in its slot; or ( limit index -- ) at the end.
        if (intEnd - intStack.first < 2) {
            // index = pop, then the limit's top: with one, the index is gone before the failure.
            if (intEnd != intStack.first) {
                --intEnd;
                intTop = intEnd[-1];
            }
            goto intEmpty;
        }
        // ">=" rather than "==": a start at or past the limit would otherwise count
        // up through the whole int range before it wraps around to the limit.
        if (static_cast<long long>(intTop) + 1 >= intEnd[-2]) {
            intEnd -= 2;
            intTop = intEnd[-1];
            TURBINE_NEXT
        }
        ++intTop;
        TURBINE_JUMP

    opVARIABLE_FLOAT_FETCH:
        TURBINE_FLOAT_PUSH(loadFloat(TURBINE_MEMORY(op->integer)))
        TURBINE_NEXT
    opVARIABLE_FLOAT_STORE: {
        float value;
        TURBINE_FLOAT_POP(value)
        std::memcpy(TURBINE_MEMORY(op->integer), &value, 4);
        TURBINE_NEXT
    }
    opVARIABLE_VEC3_FETCH: {
        float components[3];
        std::memcpy(components, TURBINE_MEMORY(op->integer), 12);
        TURBINE_STORE_STACKS
        vec3Stack.push(glm::vec3(components[0], components[1], components[2]));
        TURBINE_LOAD_STACKS
        TURBINE_NEXT
    }
    opVARIABLE_VEC3_STORE: {
        if (vec3Stack.empty()) goto vec3Empty;
        const glm::vec3 value = vec3Stack.pop();
        const float components[3] = {value.x, value.y, value.z};
        std::memcpy(TURBINE_MEMORY(op->integer), components, 12);
        TURBINE_NEXT
    }
#define TURBINE_FLOAT_LITERAL_BINARY(Kind, operation) \
    op##Kind:                                         \
        TURBINE_FLOAT_NEEDED                          \
        floatTop = floatTop operation op->value;      \
        TURBINE_NEXT
        TURBINE_FLOAT_LITERAL_BINARY(ADD_LITERAL, +)
        TURBINE_FLOAT_LITERAL_BINARY(SUBTRACT_LITERAL, -)
        TURBINE_FLOAT_LITERAL_BINARY(MULTIPLY_LITERAL, *)
        TURBINE_FLOAT_LITERAL_BINARY(DIVIDE_LITERAL, /)
#undef TURBINE_FLOAT_LITERAL_BINARY
    opDUP_STORE:
        TURBINE_FLOAT_NEEDED
        storeFloat(TURBINE_MEMORY(op->integer), floatTop);
        TURBINE_NEXT
    opDUP_MULTIPLY:
        TURBINE_FLOAT_NEEDED
        floatTop = floatTop * floatTop;
        TURBINE_NEXT

    opEND:
        if (callFrameCount > baseFrame) {
            op = callFrames[--callFrameCount].resume;
            --runDepth;
            TURBINE_DISPATCH
        }
        TURBINE_STORE_STACKS
        statementsLeft = left;
        return;

    // The failures write the stacks back as the failing op left them.
    jumpSpent:
        failing = op->statement;
    budgetSpent:
        TURBINE_STORE_STACKS
        throw Ast::Exception(failing, BUDGET_SPENT);
    tooDeep:
        TURBINE_STORE_STACKS
        throw Ast::Exception(failing, "Recursion too deep");
    floatEmpty:
        TURBINE_STORE_STACKS
        throw Ast::Exception(op->statement, Ast::StackUnderflowException(Ast::StackTypeName<float>::text));
    intEmpty:
        TURBINE_STORE_STACKS
        throw Ast::Exception(op->statement, Ast::StackUnderflowException(Ast::StackTypeName<int>::text));
    vec3Empty:
        TURBINE_STORE_STACKS
        throw Ast::Exception(op->statement, Ast::StackUnderflowException(Ast::StackTypeName<glm::vec3>::text));
#undef TURBINE_MEMORY
#undef TURBINE_JUMP
#undef TURBINE_INT_PUSH
#undef TURBINE_FLOAT_PUSH
#undef TURBINE_INT_ROOM
#undef TURBINE_FLOAT_ROOM
#undef TURBINE_INT_NEEDED
#undef TURBINE_FLOAT_NEEDED
#undef TURBINE_INT_POP
#undef TURBINE_FLOAT_POP
#undef TURBINE_NEXT
#undef TURBINE_DISPATCH
    } catch (const Ast::StackUnderflowException& underflow) {
        // Only statements run virtually throw this; they had the stacks written back.
        statementsLeft = std::min(left, statementsLeft);  // the smaller: a nested run may have spent more
        unwindCalls(baseFrame);
        throw Ast::Exception(op->statement, underflow);
    } catch (...) {
        statementsLeft = std::min(left, statementsLeft);
        unwindCalls(baseFrame);
        throw;
    }
#undef TURBINE_STORE_STACKS
#undef TURBINE_LOAD_STACKS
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
