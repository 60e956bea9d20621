/*
 * Builds one table that maps each language word to the number of entries it takes from and leaves
 * on each typed stack. The first call to language() fills it by passing short notation strings
 * through add(), which turns them into per-stack arrays. Callers then look words up with find(),
 * where a null result means the word is unknown. That differs from a word listed with an empty
 * notation, which is known and touches no stack.
 */
#include "StackEffects.h"

#include <sstream>
#include <stdexcept>

// The names must stay in the order of the Stack enum, because the value indexes them directly.
// There is no range check, so the argument has to lie between 0 and COUNT - 1.
const char* StackEffects::name(int stack) {
    static const char* const names[COUNT] = {"float", "vec3", "string", "int", "transform", "group", "collider"};
    return names[stack];
}

// Reads space-separated items of the form letter, count taken, '>', count left. "f2>0 i0>1" sets
// pops[FLOAT] to 2 and pushes[INT] to 1, and stacks that are not mentioned stay at zero. The order
// of the items carries no meaning.
void StackEffects::add(const std::string& word, const std::string& notation, bool knowable) {
    Effect effect;
    effect.knowable = knowable;
    std::istringstream items(notation);
    std::string item;
    while (items >> item) {
        // The first digit ends the letter and the arrow parts the two counts: in "i0>1" they sit
        // at 1 and 2, giving "i", 0 and 1.
        const std::size_t digits = item.find_first_of("0123456789");
        const std::size_t arrow = item.find('>');
        const std::string letter = item.substr(0, digits);
        static const char* const letters[COUNT] = {"f", "v", "s", "i", "t", "g", "c"};
        int stack = -1;
        for (int k = 0; k < COUNT; ++k) {
            if (letter == letters[k]) stack = k;
        }
        // A mistyped table entry throws while the table is being built, so it surfaces on the
        // first call to language() rather than as a wrong count later.
        if (stack < 0 || arrow == std::string::npos) throw std::logic_error("bad stack effect: " + word);
        effect.pops[stack] = std::stoi(item.substr(digits, arrow - digits));
        effect.pushes[stack] = std::stoi(item.substr(arrow + 1));
    }
    // A second entry for the same word replaces the first; the two are not merged.
    effects[word] = effect;
}

// The pointer refers to the entry inside the table, so it is valid only as long as the table
// lives.
const StackEffects::Effect* StackEffects::find(const std::string& word) const {
    const auto found = effects.find(word);
    return found == effects.end() ? nullptr : &found->second;
}

// The static is initialised once, on the first call. Filling it inside a lambda lets the finished
// table be const.
const StackEffects& StackEffects::language() {
    static const StackEffects table = [] {
        StackEffects t;
        // Compile-time words leave no statement of their own.
        for (const char* word : {"(", "fconstant", "v3constant", "fvariable", "v3variable", "then", ":", ";",
                                 "included", "end", "if", "else", "do", "loop"}) {
            // An empty notation still registers the word, so contains() is true for it.
            t.add(word, "");
        }
        t.add("s\"", "s0>1");
        t.add("d\"", "");
        t.add(".\"", "");
        t.add("log-debug", "s2>0");
        t.add("v3", "v0>1");
        t.add("true", "i0>1");
        t.add("false", "i0>1");
        // Truth values go on the int stack, so a float test takes from one stack and leaves on
        // another.
        for (const char* word : {"f0=", "f1=", "f-1="}) t.add(word, "f1>0 i0>1");
        t.add("mod-time", "f0>1");
        t.add("delta-time", "f0>1");

        // The five shuffles on each typed stack.
        const struct { const char* prefix; const char* letter; } shuffled[] = {
            {"f", "f"}, {"v3", "v"}, {"s", "s"}, {"g", "g"}, {"c", "c"}};
        // Prefix and letter differ for vectors: "v3" and "v" give the word "v3dup" with "v1>2". A
        // swap leaves the depth unchanged, but "2>2" still records that two entries must be
        // present.
        for (const auto& s : shuffled) {
            const std::string p = s.prefix, l = s.letter;
            t.add(p + "drop", l + "1>0");
            t.add(p + "dup", l + "1>2");
            t.add(p + "swap", l + "2>2");
            t.add(p + "over", l + "2>3");
            if (p != "c") t.add(p + "rot", l + "3>3");  // the collider rotation has no word
        }
        for (const char* word : {"f+", "f-", "f*", "f/", "f%"}) t.add(word, "f2>1");
        t.add("fsin", "f1>1");
        t.add("fcos", "f1>1");
        for (const char* word : {"v3+", "v3-", "v3*", "v3/"}) t.add(word, "v2>1");
        t.add("3f>v3", "f3>0 v0>1");
        t.add("v3>3f", "v1>0 f0>3");
        t.add("v3f*", "v1>1 f1>0");
        t.add("v3f/", "v1>1 f1>0");
        t.add("s+", "s2>1");
        t.add("f>s", "f1>0 s0>1");
        t.add("v3>s", "v1>0 s0>1");
        for (const char* word : {"f=", "f>", "f>=", "f<", "f<="}) t.add(word, "f2>0 i0>1");
        t.add("f!", "i1>0 f1>0");
        t.add("f@", "i1>0 f0>1");
        t.add("v3!", "i1>0 v1>0");
        t.add("v3@", "i1>0 v0>1");
        t.add("~~f", "s1>0");
        t.add("~~v3", "s1>0");

        // Equal counts mean the ints are read in place: the depth does not change, yet 1, 3 or 5
        // of them must be there.
        t.add("i", "i1>1 f0>1");
        t.add("j", "i3>3 f0>1");
        t.add("k", "i5>5 f0>1");
        // Only the string it takes is certain; the false flag marks the rest of its effect as
        // unknowable.
        t.add("execute", "s1>0", false);
        t.add("break", "s1>0");

        t.add("push", "t1>2");
        t.add("pop", "t1>0");
        for (const char* word : {"translate", "rotate", "scale", "parent-translate", "parent-rotate"}) {
            // "t1>1" demands a transform already on the stack, although the depth stays the same.
            t.add(word, "v1>0 t1>1");
        }
        for (const char* word : {"named-transform", "model", "particles", "style-g!", "name-g!", "style",
                                 "get-style", "shader-style!", "material-style!", "clamp-texture", "add-track",
                                 "add-looping-track", "load-level", "permanent-trigger"}) {
            t.add(word, "s1>0");
        }
        t.add("group", "g0>1");
        t.add("new-z-group", "g0>1");
        for (const char* word : {"add-to-group", "transform-g!", "cast-no-shadow-g!", "shiftable-phase-collider!",
                                 "pickable-rigid-body!", "inertia-rigid-body!", "inertia-clearable-rigid-body!",
                                 "stop-trigger", "reset-level"}) {
            // These change no depth, but leaving them out would make find() treat them as unknown
            // words.
            t.add(word, "");
        }
        t.add("collider-g!", "c1>0");
        t.add("collider-g@", "c0>1");
        t.add("transform-g@", "t0>1");
        t.add("shadow-g!", "f3>0");
        t.add("projector-g!", "f2>0");
        t.add("g-by-name", "s1>0 g0>1");
        t.add("directional-light-g+!", "v4>0");
        t.add("point-light-g+!", "v3>0 f3>0");
        t.add("spot-light-g+!", "v4>0 f5>0");
        t.add("dissolved-style!", "f1>0");
        t.add("texture-style+!", "s2>0");
        t.add("shader", "s2>0");
        t.add("texture", "s2>0");
        t.add("sound-new", "s2>0");

        for (const char* word : {"box-collider", "box-ghost-collider", "box-rigid-body"}) t.add(word, "v1>0 c0>1");
        for (const char* word : {"sphere-collider", "sphere-ghost-collider", "sphere-rigid-body"}) {
            t.add(word, "f1>0 c0>1");
        }
        t.add("phase-collider!", "v1>0");
        t.add("phase-collider@", "v0>1");
        for (const char* word : {"kinematic-collider!", "transform-collider!", "private-rigid-body!",
                                 "kinematic-rigid-body!", "transform-rigid-body!"}) {
            t.add(word, "c1>0");
        }
        t.add("transform-collider@", "c1>0 t0>1");
        t.add("mass-rigid-body!", "c1>0 f1>0");
        t.add("friction-rigid-body!", "c1>0 f1>0");
        t.add("proximity-trigger", "f1>0 s1>0");
        t.add("collider-trigger", "c1>0 s1>0");
        t.add("in-out-trigger", "f2>0 s2>0");
        t.add("raycast-trigger", "s1>0 c1>0");
        t.add("shot-trigger", "s1>0 c1>0");
        return t;
    }();
    return table;
}
