// Compiler: the reader (files, tokens, comments, numbers) and the lookups of
// each token in the word table, the constants and the user words.
#include "script/Compiler.h"
#include "platform/AssetName.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

#include "log/Log.h"
#include "script/ControlWords.h"
#include "script/Interpreter.h"
#include "script/StackWords.h"

namespace {

bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }


bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void appendStatement(Compiler& compiler, Ast::Statement* statement) {
    compiler.append(statement);
}

Compiler::Compiler(Interpreter& interpreter)
    : ownWords(WordTable::language()), words(ownWords), target(interpreter), current(interpreter.mainProgram) {}

Compiler::Compiler(Interpreter& interpreter, const WordTable& words)
    : words(words), target(interpreter), current(interpreter.mainProgram) {}

void Compiler::append(Ast::Statement* statement) {
    current->append(statement);
}

void Compiler::loadFile(const std::string& name) {
    const std::string filePath = "levels/" + name;
    std::ifstream file;
    if (isContainedAssetName(name) && !isDirectory(filePath)) file.open(filePath);
    if (!file.is_open()) {
        Log::error("Level-File not found", filePath);
        return;
    }
    if (depth > MAX_INCLUDE_DEPTH) {
        Log::error("Level-File included too deep", filePath);
        return;
    }
    const std::string outerPath = path;
    path = filePath;
    compileStream(file);
    path = outerPath;
}

void Compiler::loadText(const std::string& text, const std::string& name) {
    std::istringstream input(text);
    const std::string outerPath = path;
    path = name;
    compileStream(input);
    path = outerPath;
}

void Compiler::compileStream(std::istream& input) {
    std::istream* outerStream = stream;
    stream = &input;
    ++depth;
    while (input) {
        const std::string token = nextToken(input);
        if (token.empty()) break;
        compileToken(token);
    }
    --depth;
    stream = outerStream;
    // An if or do that no file closed; the control stack is empty again for the next load.
    if (depth == 0) closeOpenStructures();
}

void Compiler::compileToken(const std::string& token) {
    try {
        if (compileWord(token) || compileConstant(token) || compileCall(token)) return;
        float value;
        if (parseNumber(token, value)) append(new Ast::FloatLiteral(value));
    } catch (const Error& error) {
        Log::error("Compile error", path + ": " + token + ": " + error.what());
    } catch (const Ast::StackUnderflowException& underflow) {
        Log::error("Compile error", path + ": " + token + ": " + underflow.typeName + " - Stack Underflow");
    }
}

// Reads one character at a time. Unless the delimiter is the double quote,
// leading whitespace is skipped; the first character is taken without comparing
// it to the delimiter; the delimiter (or, for a space delimiter, any whitespace)
// ends the result and is consumed.
std::string Compiler::readUntil(std::istream& input, char delimiter) {
    std::string result;
    char c = 0;
    input.get(c);
    if (delimiter != '"') {
        while (input.good() && isWhitespace(c)) input.get(c);
    }
    if (input.fail()) return result;
    for (;;) {
        result += c;
        input.get(c);
        if (input.fail()) return result;
        if (c == delimiter) return result;
        if (delimiter == ' ' && isWhitespace(c)) return result;
    }
}

// The next token, or "" at the end of input. A lone "\" drops the rest of its line.
std::string Compiler::nextToken(std::istream& input) {
    while (input.good()) {
        std::string token = readUntil(input, ' ');
        if (token.empty()) return token;
        if (token == "\\") {
            char c = 0;
            while (input.get(c) && c != '\n') {}
            continue;
        }
        return token;
    }
    return std::string();
}

bool Compiler::parseNumber(const std::string& token, float& value) {
    const char* start = token.c_str();
    char* end = nullptr;
    const double number = std::strtod(start, &end);
    if (end - start < static_cast<std::ptrdiff_t>(token.size()) || token.empty()) {
        Log::warning("Unkown word", token);
        return false;
    }
    value = static_cast<float>(number);
    return true;
}

bool Compiler::compileWord(const std::string& token) {
    const WordTable::Action* action = words.find(token);
    if (!action) return false;
    (*action)(*this);
    return true;
}

bool Compiler::compileConstant(const std::string& token) {
    const auto variable = target.variables.find(token);
    if (variable != target.variables.end()) {
        append(new Ast::IntLiteral(variable->second));
        return true;
    }
    const auto floatConstant = target.floatConstants.find(token);
    if (floatConstant != target.floatConstants.end()) {
        append(new Ast::FloatLiteral(floatConstant->second));
        return true;
    }
    const auto vec3Constant = target.vec3Constants.find(token);
    if (vec3Constant != target.vec3Constants.end()) {
        append(new Ast::Vec3Literal(vec3Constant->second));
        return true;
    }
    return false;
}

bool Compiler::compileCall(const std::string& token) {
    const auto word = target.words.find(token);
    if (word == target.words.end()) return false;
    append(new Ast::Call(word->second, token));
    return true;
}

namespace {

// Removes and returns the last statement of type Literal in the list, keeping the
// positions of open control structures right; null when there is none.
template <class Literal>
Literal* takeLast(StatementList& list, Ast::Stack<int>& control) {
    for (int index = list.size() - 1; index >= 0; --index) {
        if (dynamic_cast<Literal*>(list.at(index)) == nullptr) continue;
        std::vector<int> positions(control.items().begin(), control.items().end());
        control.clear();
        for (int position : positions) control.push(position > index ? position - 1 : position);
        return static_cast<Literal*>(list.release(index));
    }
    return nullptr;
}

const char* const MISSING_LITERAL = "Cannot create constant without propery Type-Literal";

}  // namespace

float Compiler::takeLastFloatLiteral() {
    Ast::FloatLiteral* literal = takeLast<Ast::FloatLiteral>(*current, target.controlStack);
    if (!literal) throw Error(MISSING_LITERAL);
    const float value = literal->value;
    delete literal;
    return value;
}

std::string Compiler::takeLastStringLiteral() {
    Ast::StringLiteral* literal = takeLast<Ast::StringLiteral>(*current, target.controlStack);
    if (!literal) throw Error(MISSING_LITERAL);
    std::string value = std::move(literal->value);
    delete literal;
    return value;
}

void Compiler::beginWord(const std::string& name) {
    StatementList* body = new StatementList;
    StatementList*& entry = target.words[name];
    // Calls compiled earlier keep running the old body, so it lives on.
    if (entry) target.replacedWords.push_back(entry);
    entry = body;
    current = body;
}

void Compiler::closeOpenStructures() {
    while (!target.controlStack.empty()) {
        const int position = target.controlStack.pop();
        const bool isDo = position < current->size() && dynamic_cast<Ast::Do*>(current->at(position));
        Log::error("Compile error", path + ": " + (isDo ? "do without loop" : "if without then"));
    }
}
