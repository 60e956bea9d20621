// The words that act while compiling: comments, string literals and the debug
// texts, constants and variables, vec3 literals, control structures,
// definitions, inclusion and the end of a file.
#include <ios>

#include "script/Compiler.h"
#include "script/ControlWords.h"
#include "script/CoreWords.h"
#include "script/Interpreter.h"
#include "script/WordTable.h"

namespace {

// The innermost open structure of the current list if it is a Kind.
template <class Kind>
Kind* innermost(Compiler& compiler, int& position) {
    // The cast gives null both when this list has no open structure and when the innermost one is
    // of another kind, so callers test for null before they use position.
    return dynamic_cast<Kind*>(compiler.innermostStructure(position));
}

void compileIf(Compiler& compiler) {
    // Opening records the list's size, which is the index the jump gets when it is appended next,
    // so the order of these two calls matters.
    compiler.openStructure();
    compiler.append(new Ast::BranchZero(0));
}

void compileElse(Compiler& compiler) {
    int position = 0;
    Ast::BranchZero* branch = innermost<Ast::BranchZero>(compiler, position);
    if (!branch) throw Compiler::Error("else without if");
    compiler.closeStructure();
    // The offset is measured before the Branch goes in, yet counts it: with the if at 1 and two
    // statements after it, 4 - 1 = 3 covers those two plus the Branch at 4, so the else part
    // starts at 5.
    branch->offset = compiler.currentList().size() - position;
    compiler.openStructure();
    compiler.append(new Ast::Branch(0));
    compiler.fixJumps();
}

void compileThen(Compiler& compiler) {
    int position = 0;
    Ast::Branch* branch = innermost<Ast::Branch>(compiler, position);
    if (!branch) throw Compiler::Error("then without if");
    compiler.closeStructure();
    // Nothing is appended here, so the jump itself is subtracted: a jump at 4 with one statement
    // after it gets 6 - 4 - 1 = 1.
    branch->offset = compiler.currentList().size() - position - 1;
    compiler.fixJumps();
}

void compileDo(Compiler& compiler) {
    compiler.openStructure();
    compiler.append(new Ast::Do);
}

void compileLoop(Compiler& compiler) {
    int position = 0;
    if (!innermost<Ast::Do>(compiler, position)) throw Compiler::Error("loop without do");
    compiler.closeStructure();
    // The size is read before the append and so equals the Loop's own index: a Do at 2 with two
    // body statements gives 2 - 5 = -3, back from 5 to the Do.
    compiler.append(new Ast::Loop(position - compiler.currentList().size()));
    compiler.fixJumps();
}

// Takes z, then y, then x.
glm::vec3 takeVec3(Compiler& compiler) {
    // Literals come off the end of the list, so 1 2 3 yields z = 3 first; separate statements fix
    // this order, which constructor arguments would not.
    const float z = compiler.takeLastFloatLiteral();
    const float y = compiler.takeLastFloatLiteral();
    const float x = compiler.takeLastFloatLiteral();
    return glm::vec3(x, y, z);
}

void addVariable(Compiler& compiler, std::size_t bytes) {
    Interpreter& interpreter = compiler.interpreter();
    const std::string name = compiler.nextToken();
    // A variable stands for its byte offset, the memory size before growth: starting from empty
    // memory, a 4-byte variable and then a 12-byte one get 0 and 4, and the size ends at 16.
    interpreter.variables[name] = static_cast<int>(interpreter.variableMemory.size());
    interpreter.variableMemory.resize(interpreter.variableMemory.size() + bytes, 0);
}

}  // namespace

void registerCompileTimeWords(WordTable& words) {
    words.add("(", [](Compiler& compiler) { compiler.readUntil(')'); });
    words.add("s\"", [](Compiler& compiler) {
        compiler.append(new Ast::StringLiteral(compiler.readUntil('"')));
    });
    words.add("d\"", [](Compiler& compiler) {
        compiler.append(new Ast::LogDebug(compiler.readUntil('"'), ""));
    });
    words.add(".\"", [](Compiler& compiler) {
        compiler.append(new Ast::LogDebug("", compiler.readUntil('"')));
    });
    words.add("log-debug", [](Compiler& compiler) { compiler.append(new Ast::LogDebug("", "")); });

    words.add("fconstant", [](Compiler& compiler) {
        float& value = compiler.interpreter().floatConstants[compiler.nextToken()];
        value = 0.0f;  // stays 0 when the literal is missing
        value = compiler.takeLastFloatLiteral();
    });
    words.add("v3constant", [](Compiler& compiler) {
        const glm::vec3 value = takeVec3(compiler);
        compiler.interpreter().vec3Constants[compiler.nextToken()] = value;
    });
    words.add("fvariable", [](Compiler& compiler) { addVariable(compiler, 4); });
    words.add("v3variable", [](Compiler& compiler) { addVariable(compiler, 12); });
    // The three floats must be literals or float constants, since they are taken from the list
    // while compiling.
    words.add("v3", [](Compiler& compiler) { compiler.append(new Ast::Vec3Literal(takeVec3(compiler))); });

    words.add("f0=", [](Compiler& compiler) { compiler.append(new Ast::FloatEqualConstant(0)); });
    words.add("f1=", [](Compiler& compiler) { compiler.append(new Ast::FloatEqualConstant(1)); });
    words.add("f-1=", [](Compiler& compiler) { compiler.append(new Ast::FloatEqualConstant(-1)); });
    words.add("true", [](Compiler& compiler) { compiler.append(new Ast::IntLiteral(-1)); });
    words.add("false", [](Compiler& compiler) { compiler.append(new Ast::IntLiteral(0)); });

    words.add("if", compileIf);
    words.add("else", compileElse);
    words.add("then", compileThen);
    words.add("do", compileDo);
    words.add("loop", compileLoop);

    // Definitions do not nest: ":" inside a definition ends it first. What a
    // definition leaves open is reported when it ends; mainProgram's open
    // structures wait for it to become current again.
    words.add(":", [](Compiler& compiler) {
        compiler.endWord();
        compiler.beginWord(compiler.nextToken());
    });
    words.add(";", [](Compiler& compiler) { compiler.endWord(); });
    words.add("included", [](Compiler& compiler) { compiler.loadFile(compiler.takeLastStringLiteral()); });
    // With the stream at its end the next token is empty, which ends this source alone; an
    // including file carries on.
    words.add("end", [](Compiler& compiler) { compiler.input().seekg(0, std::ios::end); });
}
