// Control-flow statements.
#include "script/ControlWords.h"

#include <climits>
#include <cmath>

#include "log/Log.h"

namespace Ast {

int truncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

int Branch::execute(Interpreter&) {
    return offset;
}

int BranchZero::execute(Interpreter& interpreter) {
    return interpreter.intStack.pop() != 0 ? 0 : offset;
}

int Loop::execute(Interpreter& interpreter) {
    const int index = interpreter.intStack.pop();
    const int limit = interpreter.intStack.top();
    // ">=" rather than "==": a start at or past the limit would otherwise count up
    // through the whole int range before it wraps around to the limit.
    if (static_cast<long long>(index) + 1 >= limit) {
        interpreter.intStack.pop();
        return 0;
    }
    interpreter.intStack.push(index + 1);
    return offset;
}

int Do::execute(Interpreter& interpreter) {
    const int start = truncateToInt(interpreter.floatStack.pop());
    const int limit = truncateToInt(interpreter.floatStack.pop());
    interpreter.intStack.push(limit);
    interpreter.intStack.push(start);
    return 0;
}

int LoopI::execute(Interpreter& interpreter) {
    interpreter.floatStack.push(static_cast<float>(interpreter.intStack.top()));
    return 0;
}

int LoopJ::execute(Interpreter& interpreter) {
    Stack<int>& ints = interpreter.intStack;
    const int index = ints.pop();
    const int limit = ints.pop();
    interpreter.floatStack.push(static_cast<float>(ints.top()));
    ints.push(limit);
    ints.push(index);
    return 0;
}

int LoopK::execute(Interpreter& interpreter) {
    Stack<int>& ints = interpreter.intStack;
    const int innerIndex = ints.pop();
    const int innerLimit = ints.pop();
    const int middleIndex = ints.pop();
    const int middleLimit = ints.pop();
    interpreter.floatStack.push(static_cast<float>(ints.top()));
    ints.push(middleLimit);
    ints.push(middleIndex);
    ints.push(innerLimit);
    ints.push(innerIndex);
    return 0;
}

Call::Call(const StatementList* word, const std::string& name) : word(word) {
    // Shown when the call nests too deep: "call - <word name>".
    label = "call";
    detail = name;
}

int Call::execute(Interpreter& interpreter) {
    interpreter.runNested(*word, *this);
    return 0;
}

int Execute::execute(Interpreter& interpreter) {
    const std::string name = interpreter.stringStack.pop();
    const auto found = interpreter.words.find(name);
    if (found == interpreter.words.end()) {
        Log::error("Word not defined", name);
        return 0;
    }
    interpreter.runNested(*found->second, *this);
    return 0;
}

int Break::execute(Interpreter& interpreter) {
    Log::info("Debug-Break", interpreter.stringStack.pop());
    return 0;
}

}  // namespace Ast

