// ConsoleSession: runs the text typed at the console in a level, as if it
// stood at the end of the level's file: compiled by the level's vocabulary and
// the console's words into the level's interpreter (definitions, constants and
// variables join the level's and stay for its life), then run once within the
// main program's statement budget. Errors are the level's own records; where
// one points into the typed text the console is shown its column
// (ConsoleOutput::mark). A new level (a switch, a reload) starts a new session:
// what was typed for the old one is gone with it.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/ConsoleSource.h"
#include "app/ConsoleWords.h"
#include "script/Compiler.h"
#include "script/WordTable.h"

class Level;
class StatementList;
namespace Ast { class Exception; }

// Where the console shows what a session has to say.
class ConsoleOutput {
public:
    enum class Tone { Echo, Output, Note, Error, Warning, Info, Debug };
    virtual ~ConsoleOutput() = default;
    virtual void write(const std::string& text, Tone tone) = 0;
    // A line of typed text with `length` characters from `column` (1-based) marked.
    virtual void mark(const std::string& line, int column, std::size_t length) = 0;
};

class ConsoleSession : public ConsoleWordsHost, private CompileListener {
public:
    // The name typed text goes by in records ("fdrop - console:1").
    static const char* const SOURCE_NAME;  // "console"
    static const char* const REFERENCE_PATH;  // "docs/level-language.md"

    explicit ConsoleSession(ConsoleOutput& output);
    ~ConsoleSession() override;

    // Compiles and runs `text` in `level`; `levelLoads` (the game's count of
    // levels built) tells a new level from the one before.
    void run(Level& level, unsigned levelLoads, const std::string& text);

    // What Tab completes from: the vocabulary, and inside a string the level's
    // names of groups, transforms, sounds and styles.
    std::vector<std::string> vocabulary(const Interpreter& interpreter) const override;
    static std::vector<std::string> levelNames(const Level& level);

    // ConsoleWordsHost
    void print(const std::string& line) override;
    bool definition(Level& level, const std::string& name, ConsoleSource::Definition& found) override;
    std::string referencePath() const override;

private:
    struct Place {
        std::string line;  // the typed line the statement's token stands on
        int column = 0;
        std::size_t length = 0;
    };

    void follow(Level& level, unsigned levelLoads);
    void report(const Ast::Exception& exception);
    bool typedPlace(const SourceLocation& where, const std::string& token, Place& place) const;
    void markTyped(const SourceLocation& where, const std::string& token);

    // CompileListener
    void unknownWord(const std::string& token, const SourceLocation& where) override;
    void compileError(const std::string& token, const std::string& message, const SourceLocation& where) override;
    void structureLeftOpen(const std::string& message, const SourceLocation& where) override;
    void fileNotFound(const std::string& name, const SourceLocation& where) override;
    void statementAppended(const StatementList& list, const Ast::Statement& statement,
                           const SourceLocation& where) override;

    ConsoleOutput& output;
    WordTable words;
    const Level* level = nullptr;
    unsigned loads = 0;
    std::vector<std::string> typedLines;  // of the text being compiled
    // Kept for the level's life: the statements of typed text may be named by
    // an error later (a typed word run by a trigger).
    std::vector<std::unique_ptr<StatementList>> runs;
    std::unordered_map<const Ast::Statement*, Place> places;
    std::map<std::string, ConsoleSource::Definition> typedDefinitions;
};
