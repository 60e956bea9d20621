// Control-flow statements.
#include "script/ControlWords.h"

#include "log/Log.h"

namespace Ast {

// Sets the inner loop's pair aside to reach the next outer index, then pushes it back limit first,
// so the index is uppermost again. With 10 3 5 1 on the int stack (outer limit and index, then
// inner), it pushes 3.0.
int LoopJ::execute(Interpreter& interpreter) {
    Stack<int>& ints = interpreter.intStack;
    const int index = ints.pop();
    const int limit = ints.pop();
    interpreter.floatStack.push(static_cast<float>(ints.top()));
    ints.push(limit);
    ints.push(index);
    return 0;
}

// Works like LoopJ with two pairs set aside; they go back in reverse order of popping, middle pair
// before inner.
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

// Looks the name up at run time, so it finds the current definition, whereas Call keeps its list
// pointer. An unknown name is logged and the run goes on.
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

