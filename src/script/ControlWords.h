// Control-flow statements: branches, counted loops with their index words,
// calls of user words (compiled or by name) and the debug break.
//
// Loops keep their limit and index on the int stack (the language has no
// return stack): limit below, index on top, innermost loop uppermost.
#pragma once

#include <climits>
#include <cmath>
#include <string>

#include "script/Interpreter.h"
#include "script/Statement.h"

namespace Ast {

// else: always continues `offset` statements further on.
class Branch : public Statement {
public:
    explicit Branch(int offset = 0) : offset(offset) {}
    int execute(Interpreter&) override { return offset; }
    int offset;
};

// if: ( i: flag -- ), jumps by `offset` when the flag is zero.
class BranchZero final : public Branch {
public:
    using Branch::Branch;
    int execute(Interpreter& interpreter) override { return interpreter.intStack.pop() != 0 ? 0 : offset; }
};

// loop: ( i: limit index -- limit index+1 ) and jumps back by `offset`, or
// ( i: limit index -- ) once index + 1 reaches the limit. A loop whose start
// is not below its limit ends after its first pass.
class Loop final : public Branch {
public:
    using Branch::Branch;
    int execute(Interpreter& interpreter) override {
        const int index = interpreter.intStack.pop();
        // ">=" rather than "==": a start at or past the limit would otherwise count
        // up through the whole int range before it wraps around to the limit.
        if (static_cast<long long>(index) + 1 >= interpreter.intStack.top()) {
            interpreter.intStack.pop();
            return 0;
        }
        interpreter.intStack.push(index + 1);
        return offset;
    }
};

// A float truncated toward zero and clamped to the int range (not-a-number gives 0).
inline int truncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

// do: ( f: limit start -- ; i: -- limit start ), both truncated toward zero.
class Do final : public Statement {
public:
    int execute(Interpreter& interpreter) override {
        const int start = truncateToInt(interpreter.floatStack.pop());
        const int limit = truncateToInt(interpreter.floatStack.pop());
        interpreter.intStack.push(limit);
        interpreter.intStack.push(start);
        return 0;
    }
};

// i, j, k: ( f: -- index ) of the innermost, next outer and third loop.
class LoopI final : public Statement {
public:
    int execute(Interpreter& interpreter) override {
        interpreter.floatStack.push(static_cast<float>(interpreter.intStack.top()));
        return 0;
    }
};
class LoopJ final : public Statement { public: int execute(Interpreter& interpreter) override; };
class LoopK final : public Statement { public: int execute(Interpreter& interpreter) override; };

// A user word compiled by name: runs the body it was compiled with.
class Call final : public Statement {
public:
    Call(const StatementList* word, const std::string& name);
    int execute(Interpreter& interpreter) override {
        interpreter.runNested(*word, *this);
        return 0;
    }
    const StatementList* word;  // owned by the Interpreter
};

// ( s: name -- ): runs the user word defined under that name now.
class Execute final : public Statement { public: int execute(Interpreter& interpreter) override; };

// ( s: text -- ): an info record "Debug-Break"; nothing stops.
class Break final : public Statement { public: int execute(Interpreter& interpreter) override; };

}  // namespace Ast
