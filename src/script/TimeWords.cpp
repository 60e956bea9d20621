// Time words.
#include "script/TimeWords.h"

#include <cmath>

#include "render/View.h"
#include "script/Interpreter.h"
#include "script/WordTable.h"

namespace {

// Gives level code its clock: both statements read the View through the interpreter's environment
// on each run and push one float, 0 for the delta when no view is set.
const View* levelView(const Interpreter& interpreter) {
    return interpreter.environment ? interpreter.environment->view : nullptr;
}

}  // namespace

namespace Ast {

int FloatModTime::execute(Interpreter& interpreter) {
    const View* view = levelView(interpreter);
    const double time = view ? view->time : 0.0;
    // The remainder is taken in double and narrowed afterwards, so a large time keeps its
    // precision: 7.5 with period 2 pushes 1.5.
    interpreter.floatStack.push(static_cast<float>(std::fmod(time, static_cast<double>(static_cast<float>(period)))));
    return 0;
}

int FloatDeltaTime::execute(Interpreter& interpreter) {
    const View* view = levelView(interpreter);
    interpreter.floatStack.push(view ? view->deltaTime : 0.0f);
    return 0;
}

}  // namespace Ast

// mod-time takes its period from a literal at compile time (CompileTimeWords).
void registerTimeWords(WordTable& words) {
    words.addStatement<Ast::FloatDeltaTime>("delta-time");
}
