// The statements the runner dispatches without a virtual call.
//
// Trigger words run every frame, and most of their statements are a handful of
// classes (literals, float arithmetic, variables, branches, loops, calls). Each
// list records, per statement, which of these final classes it is; the runner
// jumps straight to that class's execute, inlined, and sends every other
// statement through the virtual execute.
#pragma once

// X(Class) for every hot class of namespace Ast that the runner inlines; the
// order is the enum's. Steps always continue with the next statement (they
// return 0); jumps return an offset. Ast::Call is handled on its own: the
// runner enters the called word's list in the same frame instead of nesting a run.
#define TURBINE_HOT_STEPS(X) \
    X(IntLiteral)            \
    X(FloatLiteral)          \
    X(FloatDrop)             \
    X(FloatDup)              \
    X(FloatSwap)             \
    X(FloatOver)             \
    X(FloatAdd)              \
    X(FloatSubtract)         \
    X(FloatMultiply)         \
    X(FloatDivide)           \
    X(FloatFetch)            \
    X(FloatStore)            \
    X(FloatEqual)            \
    X(FloatGreaterThan)      \
    X(FloatGreaterEqual)     \
    X(FloatLowerThan)        \
    X(FloatLowerEqual)       \
    X(FloatSin)              \
    X(FloatCos)              \
    X(Do)                    \
    X(LoopI)
#define TURBINE_HOT_JUMPS(X) \
    X(Branch)                \
    X(BranchZero)            \
    X(Loop)
#define TURBINE_HOT_STATEMENTS(X) TURBINE_HOT_STEPS(X) TURBINE_HOT_JUMPS(X)

namespace Ast {

class Statement;

enum HotStatement : unsigned char {
    HOT_NONE,  // dispatched virtually
#define TURBINE_HOT_ENUM(Class) HOT_##Class,
    TURBINE_HOT_STATEMENTS(TURBINE_HOT_ENUM)
#undef TURBINE_HOT_ENUM
    HOT_Call,
    HOT_END,  // after the last statement of every list
};

// Which hot class the statement is (by its exact class), or HOT_NONE.
HotStatement hotStatementOf(const Statement* statement);

}  // namespace Ast
