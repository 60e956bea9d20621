// Compiler: reads level files and compiles them into the Interpreter.
//
// The reader splits a file into whitespace-separated tokens (with line and
// block comments and string literals) and offers each token, in this order, to
// the built-in word table, the constants and variables, the user words, and
// finally the number parser. Everything compiled goes into the current
// StatementList: mainProgram, or a word body between ":" and ";".
//
// Names a level gives to the reader stay below "levels/": an absolute name or
// one with a ".." component is refused like a missing file. A compile error
// in one word (a missing literal, an unmatched control word) is reported and
// compiling goes on with the next token.
//
// Every statement compiled from a token gets the token as its label and the
// file name and line ("gamma/level01.lvl:42") as its detail, so run-time
// errors point at the line. The texts are set once here and never touched by
// the runner.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/WordTable.h"

class Interpreter;
class StatementList;
namespace Ast { class Statement; }

// Where a token starts: the file name as given to loadFile, 1-based line and column.
struct SourceLocation {
    std::string file;
    int line = 0;
    int column = 0;
};

// Tools that check levels (levelcheck) follow the compiler through this; the
// game sets none. Each call comes with the location of the token being compiled.
class CompileListener {
public:
    virtual ~CompileListener() = default;
    // A token that is no word, constant, user word or number.
    virtual void unknownWord(const std::string& token, const SourceLocation& where) = 0;
    // A compile action failed (missing literal, unmatched control word, ...).
    virtual void compileError(const std::string& token, const std::string& message, const SourceLocation& where) = 0;
    // An if or do that its list never closed; `where` is the opening word.
    virtual void structureLeftOpen(const std::string& message, const SourceLocation& where) = 0;
    // A level file that cannot be read; `where` is the including word (no file for the first one).
    virtual void fileNotFound(const std::string& name, const SourceLocation& where) = 0;
    // A statement was appended to `list` for the token at `where`.
    virtual void statementAppended(const StatementList& list, const Ast::Statement& statement,
                                   const SourceLocation& where) = 0;
};

class Compiler {
public:
    // Nesting of included files below the file given to loadFile.
    static constexpr int MAX_INCLUDE_DEPTH = 16;

    // Thrown by compile actions; loadFile reports it and goes on with the next token.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Compiles with the language's own words (WordTable::language()).
    explicit Compiler(Interpreter& interpreter);
    // Compiles with the given table, which must outlive the Compiler.
    Compiler(Interpreter& interpreter, const WordTable& words);

    // Reads and compiles "levels/" + name. Failures are logged.
    void loadFile(const std::string& name);
    // Compiles level text directly (as if it were the file `name`), for tools and tests.
    void loadText(const std::string& text, const std::string& name = "<text>");

    // The reading primitives (see the .cpp for their exact rules).
    static std::string readUntil(std::istream& input, char delimiter);
    static std::string nextToken(std::istream& input);
    // The token's value; false (after the "Unkown word" warning) when it is not a number.
    static bool parseNumber(const std::string& token, float& value);

    // Per-token lookups, in the order the reader tries them.
    bool compileWord(const std::string& token);
    bool compileConstant(const std::string& token);
    bool compileCall(const std::string& token);

    // For compile actions.
    Interpreter& interpreter() { return target; }
    StatementList& currentList() { return *current; }
    void setCurrentList(StatementList* list) { current = list; }
    void append(Ast::Statement* statement);
    std::istream& input() { return *stream; }
    std::string nextToken() { return nextToken(*stream); }
    std::string readUntil(char delimiter) { return readUntil(*stream, delimiter); }
    // Removes the last float (string) literal of the current list and returns its value.
    float takeLastFloatLiteral();
    std::string takeLastStringLiteral();
    // Defines (or redefines) a user word with an empty body and makes it the current list.
    void beginWord(const std::string& name);
    // Ends the definition being compiled (if any) and makes mainProgram current again.
    void endWord();

    // Control structures. An if, else or do opens at the current list's size;
    // a structure opens and closes within one list, so each open position
    // remembers its list and only the current list's innermost one can close.
    void openStructure();
    // The statement of the innermost open structure if that belongs to the
    // current list (its position in `position`); null otherwise.
    Ast::Statement* innermostStructure(int& position);
    void closeStructure();
    // A jump offset was just fixed (else, then, loop): the literals before this
    // point may no longer be taken, since removing one would shift a jump target.
    void fixJumps();
    // Reports the structures of `list` that are still open and forgets them;
    // with null, every open structure.
    void closeOpenStructures(const StatementList* list);
    // The file being read now ("levels/..." path), for messages.
    const std::string& currentPath() const { return path; }
    // The token being compiled now and where it starts.
    const std::string& currentWord() const { return word; }
    const SourceLocation& currentLocation() const { return location; }
    // Not owned; null for none.
    void setListener(CompileListener* newListener) { listener = newListener; }

private:
    // Compiles `text`, the contents of the level file `name`.
    void compileSource(const std::string& text, const std::string& name);
    void compileToken(const std::string& token);
    // Index of the last statement of the current list that `isWanted`, or -1.
    int findLast(bool (*isWanted)(const Ast::Statement*)) const;
    // Takes the statement at index out of the current list (refused below the
    // list's literal floor) and moves the open positions after it.
    Ast::Statement* takeStatement(int index);

    WordTable ownWords;        // used when no table is given
    const WordTable& words;
    Interpreter& target;
    StatementList* current;
    std::istream* stream = nullptr;
    std::string path;
    std::string word;          // token being compiled
    SourceLocation location;   // where it starts
    std::string detail;        // location as "file:line", given to each statement of the token
    CompileListener* listener = nullptr;
    // Per open position: where its opening word stands (parallel to structureLists).
    std::vector<SourceLocation> structureLocations;
    int depth = 0;             // files being read, the outermost included
    // Parallel to the interpreter's control stack: the list of each open position.
    std::vector<const StatementList*> structureLists;
    // Per list, the size it had at its last else, then or loop.
    std::unordered_map<const StatementList*, int> literalFloors;
};
