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

// The statement at the position an open structure left on the control stack,
// if it is of the wanted kind; the position stays on the stack.
template <class Kind>
Kind* openStructure(Compiler& compiler, int& position) {
    Ast::Stack<int>& control = compiler.interpreter().controlStack;
    if (control.empty()) return nullptr;
    position = control.top();
    if (position < 0 || position >= compiler.currentList().size()) return nullptr;
    return dynamic_cast<Kind*>(compiler.currentList().at(position));
}

void compileIf(Compiler& compiler) {
    compiler.interpreter().controlStack.push(compiler.currentList().size());
    compiler.append(new Ast::BranchZero(0));
}

void compileElse(Compiler& compiler) {
    int position = 0;
    Ast::BranchZero* branch = openStructure<Ast::BranchZero>(compiler, position);
    if (!branch) throw Compiler::Error("else without if");
    compiler.interpreter().controlStack.pop();
    const int size = compiler.currentList().size();
    branch->offset = size - position;
    compiler.interpreter().controlStack.push(size);
    compiler.append(new Ast::Branch(0));
}

void compileThen(Compiler& compiler) {
    int position = 0;
    Ast::Branch* branch = openStructure<Ast::Branch>(compiler, position);
    if (!branch) throw Compiler::Error("then without if");
    compiler.interpreter().controlStack.pop();
    branch->offset = compiler.currentList().size() - position - 1;
}

void compileDo(Compiler& compiler) {
    compiler.interpreter().controlStack.push(compiler.currentList().size());
    compiler.append(new Ast::Do);
}

void compileLoop(Compiler& compiler) {
    int position = 0;
    if (!openStructure<Ast::Do>(compiler, position)) throw Compiler::Error("loop without do");
    compiler.interpreter().controlStack.pop();
    compiler.append(new Ast::Loop(position - compiler.currentList().size()));
}

// Takes z, then y, then x.
glm::vec3 takeVec3(Compiler& compiler) {
    const float z = compiler.takeLastFloatLiteral();
    const float y = compiler.takeLastFloatLiteral();
    const float x = compiler.takeLastFloatLiteral();
    return glm::vec3(x, y, z);
}

void addVariable(Compiler& compiler, std::size_t bytes) {
    Interpreter& interpreter = compiler.interpreter();
    const std::string name = compiler.nextToken();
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

    // Structures never span lists: what a definition leaves open is reported here.
    words.add(":", [](Compiler& compiler) {
        compiler.closeOpenStructures();
        compiler.beginWord(compiler.nextToken());
    });
    words.add(";", [](Compiler& compiler) {
        compiler.closeOpenStructures();
        compiler.setCurrentList(compiler.interpreter().mainProgram);
    });
    words.add("included", [](Compiler& compiler) { compiler.loadFile(compiler.takeLastStringLiteral()); });
    words.add("end", [](Compiler& compiler) { compiler.input().seekg(0, std::ios::end); });
}
