// Compiler: the reader (files, tokens, comments, numbers) and the lookups of
// each token in the word table, the constants and the user words.
#include "script/Compiler.h"
#include "platform/AssetName.h"
#include "platform/DataFolder.h"

#include <cstdlib>
#include <fstream>
#include <memory>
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
    // Set once here, so an error at run time names the word and its line.
    statement->label = word;
    statement->detail = detail;
    current->append(statement);
    if (listener) listener->statementAppended(*current, *statement, location);
}

void Compiler::loadFile(const std::string& name) {
    const std::string filePath = Platform::DataFolder::locate("levels/" + name);
    // A name that leaves levels/ is never read, so there is nothing to watch.
    if (isContainedAssetName(name)) target.levelFiles.push_back(name);
    std::ifstream file;
    if (isContainedAssetName(name) && !isDirectory(filePath)) file.open(filePath);
    if (!file.is_open()) {
        Log::error("Level-File not found", filePath);
        if (listener) listener->fileNotFound(name, location);
        return;
    }
    if (depth > MAX_INCLUDE_DEPTH) {
        Log::error("Level-File included too deep", filePath);
        if (listener) {
            listener->compileError(word, "level \"" + name + "\" included more than " +
                                             std::to_string(MAX_INCLUDE_DEPTH) + " files deep", location);
        }
        return;
    }
    std::ostringstream text;
    text << file.rdbuf();
    const std::string outerPath = path;
    path = filePath;
    compileSource(text.str(), name);
    path = outerPath;
}

void Compiler::loadText(const std::string& text, const std::string& name) {
    const std::string outerPath = path;
    path = name;
    compileSource(text, name);
    path = outerPath;
}

void Compiler::compileSource(const std::string& text, const std::string& name) {
    std::istringstream input(text);
    std::istream* outerStream = stream;
    const std::string outerWord = word;
    const SourceLocation outerLocation = location;
    const std::string outerDetail = detail;
    stream = &input;
    ++depth;
    location = SourceLocation{name, 1, 1};
    // Lines are counted forward from the last token, so the whole file is scanned once.
    std::size_t scanned = 0;
    std::size_t lineStart = 0;
    int line = 1;
    while (input) {
        const std::string token = nextToken(input);
        if (token.empty()) break;
        const std::streamoff after = input.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
        std::size_t end = after < 0 ? text.size() : static_cast<std::size_t>(after);
        // The whitespace that ended the token was consumed with it.
        if (end > 0 && end <= text.size() && isWhitespace(text[end - 1])) --end;
        const std::size_t start = end >= token.size() ? end - token.size() : 0;
        for (; scanned < start; ++scanned) {
            if (text[scanned] == '\n') {
                ++line;
                lineStart = scanned + 1;
            }
        }
        word = token;
        location.line = line;
        location.column = static_cast<int>(start - lineStart) + 1;
        detail = name + ":" + std::to_string(line);
        compileToken(token);
    }
    --depth;
    stream = outerStream;
    word = outerWord;
    location = outerLocation;
    detail = outerDetail;
    // An if or do that no file closed; the control stack is empty again for the next load.
    if (depth == 0) closeOpenStructures(nullptr);
}

void Compiler::compileToken(const std::string& token) {
    try {
        if (compileWord(token) || compileConstant(token) || compileCall(token)) return;
        float value;
        if (parseNumber(token, value)) {
            append(new Ast::FloatLiteral(value));
        } else if (listener) {
            listener->unknownWord(token, location);
        }
    } catch (const Error& error) {
        Log::error("Compile error", path + ": " + token + ": " + error.what());
        if (listener) listener->compileError(token, error.what(), location);
    } catch (const Ast::StackUnderflowException& underflow) {
        const std::string message = std::string(underflow.typeName) + " - Stack Underflow";
        Log::error("Compile error", path + ": " + token + ": " + message);
        if (listener) listener->compileError(token, message, location);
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

const char* const MISSING_LITERAL = "Cannot create constant without propery Type-Literal";

bool isFloatLiteral(const Ast::Statement* statement) {
    return dynamic_cast<const Ast::FloatLiteral*>(statement) != nullptr;
}

bool isStringLiteral(const Ast::Statement* statement) {
    return dynamic_cast<const Ast::StringLiteral*>(statement) != nullptr;
}

}  // namespace

int Compiler::findLast(bool (*isWanted)(const Ast::Statement*)) const {
    for (int index = current->size() - 1; index >= 0; --index) {
        if (isWanted(current->at(index))) return index;
    }
    return -1;
}

Ast::Statement* Compiler::takeStatement(int index) {
    const auto floor = literalFloors.find(current);
    // Offsets already fixed count the statements between a jump and its
    // target; a literal from there is never what the level meant either.
    if (floor != literalFloors.end() && index < floor->second) {
        throw Error("Cannot take a literal from before an else, then or loop");
    }
    // Open positions after the literal move down with the rest of the list.
    std::vector<int> positions(target.controlStack.items().begin(), target.controlStack.items().end());
    target.controlStack.clear();
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const bool moves = k < structureLists.size() && structureLists[k] == current && positions[k] > index;
        target.controlStack.push(moves ? positions[k] - 1 : positions[k]);
    }
    return current->release(index);
}

float Compiler::takeLastFloatLiteral() {
    const int index = findLast(isFloatLiteral);
    if (index < 0) throw Error(MISSING_LITERAL);
    std::unique_ptr<Ast::FloatLiteral> literal(static_cast<Ast::FloatLiteral*>(takeStatement(index)));
    return literal->value;
}

std::string Compiler::takeLastStringLiteral() {
    const int index = findLast(isStringLiteral);
    if (index < 0) throw Error(MISSING_LITERAL);
    std::unique_ptr<Ast::StringLiteral> literal(static_cast<Ast::StringLiteral*>(takeStatement(index)));
    return std::move(literal->value);
}

void Compiler::beginWord(const std::string& name) {
    StatementList* body = new StatementList;
    StatementList*& entry = target.words[name];
    // Calls compiled earlier keep running the old body, so it lives on.
    if (entry) target.replacedWords.push_back(entry);
    entry = body;
    current = body;
}

void Compiler::endWord() {
    if (current != target.mainProgram) {
        closeOpenStructures(current);
        target.prepare(*current);
    }
    current = target.mainProgram;
}

void Compiler::openStructure() {
    target.controlStack.push(current->size());
    structureLists.push_back(current);
    structureLocations.push_back(location);
}

Ast::Statement* Compiler::innermostStructure(int& position) {
    if (structureLists.empty() || structureLists.back() != current) return nullptr;
    position = target.controlStack.top();
    if (position < 0 || position >= current->size()) return nullptr;
    return current->at(position);
}

void Compiler::closeStructure() {
    target.controlStack.pop();
    structureLists.pop_back();
    structureLocations.pop_back();
}

void Compiler::fixJumps() {
    current->changed();  // a jump's offset was set in place
    literalFloors[current] = current->size();
}

void Compiler::closeOpenStructures(const StatementList* list) {
    // A word's structures are all above mainProgram's: its body was begun last.
    while (!structureLists.empty() && (!list || structureLists.back() == list)) {
        const StatementList& owner = *structureLists.back();
        const int position = target.controlStack.top();
        const SourceLocation opened = structureLocations.back();
        closeStructure();
        const bool isDo = position >= 0 && position < owner.size() && dynamic_cast<Ast::Do*>(owner.at(position));
        const char* message = isDo ? "do without loop" : "if without then";
        Log::error("Compile error", path + ": " + message);
        if (listener) listener->structureLeftOpen(message, opened);
    }
    if (!list) target.controlStack.clear();
}
