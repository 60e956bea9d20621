// Time words.
#include "level/Level.h"
#include "level/words/TimeWords.h"

#include <cmath>

#include "render/View.h"
#include "script/Compiler.h"
#include "script/ControlWords.h"
#include "script/Interpreter.h"
#include "level/words/Vocabulary.h"
#include "script/WordTable.h"

namespace {

const View* levelView(const Interpreter& interpreter) {
    return interpreter.level->environment.view;
}

}  // namespace

namespace LevelScript {

int FloatModTime::execute(Interpreter& interpreter) {
    const View* view = levelView(interpreter);
    const double time = view ? view->time : 0.0;
    interpreter.floatStack.push(static_cast<float>(std::fmod(time, static_cast<double>(static_cast<float>(period)))));
    return 0;
}

int FloatDeltaTime::execute(Interpreter& interpreter) {
    const View* view = levelView(interpreter);
    interpreter.floatStack.push(view ? view->deltaTime : 0.0f);
    return 0;
}

}  // namespace LevelScript

void registerTimeWords(WordTable& words) {
    words.addStatement<LevelScript::FloatDeltaTime>("delta-time");
    // The period is the literal before it, truncated toward zero and saturated
    // to the int range (not-a-number: 0), taken at compile time.
    words.add("mod-time", [](Compiler& compiler) {
        compiler.append(new LevelScript::FloatModTime(Ast::truncateToInt(compiler.takeLastFloatLiteral())));
    });
}
