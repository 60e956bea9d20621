// StackEffects: what each built-in word takes from and leaves on each stack,
// for finding underflows before a level runs.
#pragma once

#include <array>
#include <string>
#include <unordered_map>

class StackEffects {
public:
    enum Stack { FLOAT, VEC3, STRING, INT, TRANSFORM, GROUP, COLLIDER, COUNT };
    static const char* name(int stack);

    struct Effect {
        std::array<int, COUNT> pops{};    // taken (or read at that depth) before anything is left
        std::array<int, COUNT> pushes{};  // left afterwards
        bool knowable = true;             // false: runs a word chosen at run time (execute)
    };

    // The language's words. Control words (if, else, do, loop) and literals are
    // judged by their statements, not by this table.
    static const StackEffects& language();

    // Null for a word the table does not know.
    const Effect* find(const std::string& word) const;
    bool contains(const std::string& word) const { return find(word) != nullptr; }
    int size() const { return static_cast<int>(effects.size()); }

private:
    // notation: "f2>1 i0>1": per stack letter(s), taken > left.
    void add(const std::string& word, const std::string& notation, bool knowable = true);
    std::unordered_map<std::string, Effect> effects;
};
