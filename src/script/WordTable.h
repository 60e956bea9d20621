// WordTable: the built-in words of the level language and what each compiles to.
//
// A level adds its own words (scene, physics, sound, time) to these; see
// Level::vocabulary.
//
// Every entry is a compile action run when the reader meets the word: most
// append one new statement to the current list (addStatement), a few act at
// compile time (comments, literals, definitions, control structures).
//
// Each family of words registers itself through one function below;
// WordTable::language() calls them all and gives the whole vocabulary:
//
//     WordTable words = WordTable::language();
//     Compiler compiler(interpreter, words);
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class Compiler;
namespace Ast { class Statement; }

class WordTable {
public:
    using Action = std::function<void(Compiler&)>;

    // The words of the language itself: compile-time, core and control-flow words.
    static WordTable language();

    // Adds or replaces a word.
    void add(const std::string& name, Action action);
    // A word that appends one new Statement (default-constructed) per use.
    template <class Statement>
    void addStatement(const std::string& name);

    // The word's action, or null when the name is not a built-in word.
    const Action* find(const std::string& name) const;
    bool contains(const std::string& name) const { return find(name) != nullptr; }
    int size() const { return static_cast<int>(actions.size()); }
    // Every word's name, sorted.
    std::vector<std::string> names() const;

private:
    std::unordered_map<std::string, Action> actions;
};

// Registration functions of the script subsystem (see WordTable::language).
void registerCompileTimeWords(WordTable& words);  // ( s" d" ." fconstant : ; if do included end ...
void registerCoreWords(WordTable& words);         // stack, arithmetic, comparison, memory, conversion, logging
void registerControlWords(WordTable& words);      // i j k execute break

// Compiler::append, for the template below.
void appendStatement(Compiler& compiler, Ast::Statement* statement);

template <class Statement>
void WordTable::addStatement(const std::string& name) {
    add(name, [](Compiler& compiler) { appendStatement(compiler, new Statement); });
}
