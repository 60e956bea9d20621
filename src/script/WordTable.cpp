// WordTable: the table itself and the words of the script subsystem.
#include "script/WordTable.h"

#include <algorithm>

#include "script/ControlWords.h"
#include "script/CoreWords.h"
#include "script/StackWords.h"

// Maps each built-in word's name to the action that compiles it. The registration functions fill
// the table through addStatement, whose action allocates a new statement on every use and hands it
// to the compiler; no statement is executed here. Adding a name again silently replaces its
// action, so of two registrations the later one counts.
void WordTable::add(const std::string& name, Action action) {
    actions[name] = std::move(action);
}

// The pointer leads to the entry in the map itself: it survives later additions, since
// unordered_map does not move its elements when it rehashes, and after a replacement it shows the
// new action.
const WordTable::Action* WordTable::find(const std::string& name) const {
    const auto found = actions.find(name);
    return found == actions.end() ? nullptr : &found->second;
}

std::vector<std::string> WordTable::names() const {
    std::vector<std::string> result;
    for (const auto& action : actions) result.push_back(action.first);
    // The map's iteration order is unspecified; sorting makes the result repeatable.
    std::sort(result.begin(), result.end());
    return result;
}

WordTable WordTable::language() {
    WordTable words;
    registerCompileTimeWords(words);
    registerCoreWords(words);
    registerControlWords(words);
    return words;
}

void registerCoreWords(WordTable& words) {
    using namespace Ast;
    words.addStatement<FloatDrop>("fdrop");
    words.addStatement<FloatDup>("fdup");
    words.addStatement<FloatSwap>("fswap");
    words.addStatement<FloatOver>("fover");
    // Moves the top below the two others: 1 2 3 frot leaves 3 1 2, the opposite turn to standard
    // Forth's rot.
    words.addStatement<FloatRot>("frot");
    words.addStatement<FloatAdd>("f+");
    // The top is the right-hand operand: 5 3 f- leaves 2.
    words.addStatement<FloatSubtract>("f-");
    words.addStatement<FloatMultiply>("f*");
    words.addStatement<FloatDivide>("f/");
    // Uses fmod, so the result takes the sign of the lower operand: -7 3 f% leaves -1.
    words.addStatement<FloatModulo>("f%");
    words.addStatement<FloatSin>("fsin");
    words.addStatement<FloatCos>("fcos");

    words.addStatement<Vec3Drop>("v3drop");
    words.addStatement<Vec3Dup>("v3dup");
    words.addStatement<Vec3Swap>("v3swap");
    words.addStatement<Vec3Over>("v3over");
    words.addStatement<Vec3Rot>("v3rot");
    words.addStatement<Vec3Add>("v3+");
    words.addStatement<Vec3Subtract>("v3-");
    words.addStatement<Vec3Multiply>("v3*");
    words.addStatement<Vec3Divide>("v3/");
    words.addStatement<Vec3From3Float>("3f>v3");
    words.addStatement<Vec3To3Float>("v3>3f");
    words.addStatement<Vec3MultiplyFloat>("v3f*");
    words.addStatement<Vec3DivideFloat>("v3f/");

    words.addStatement<StringDrop>("sdrop");
    words.addStatement<StringDup>("sdup");
    words.addStatement<StringSwap>("sswap");
    words.addStatement<StringOver>("sover");
    words.addStatement<StringRot>("srot");
    // The top string goes last: ab below cd becomes abcd.
    words.addStatement<StringAdd>("s+");
    words.addStatement<FloatToString>("f>s");
    words.addStatement<Vec3ToString>("v3>s");

    words.addStatement<GroupDrop>("gdrop");
    words.addStatement<GroupDup>("gdup");
    words.addStatement<GroupSwap>("gswap");
    words.addStatement<GroupOver>("gover");
    words.addStatement<GroupRot>("grot");
    words.addStatement<ColliderDrop>("cdrop");
    words.addStatement<ColliderDup>("cdup");
    words.addStatement<ColliderSwap>("cswap");
    words.addStatement<ColliderOver>("cover");

    words.addStatement<FloatEqual>("f=");
    words.addStatement<FloatGreaterThan>("f>");
    words.addStatement<FloatGreaterEqual>("f>=");
    words.addStatement<FloatLowerThan>("f<");
    words.addStatement<FloatLowerEqual>("f<=");
    words.addStatement<FloatStore>("f!");
    words.addStatement<FloatFetch>("f@");
    words.addStatement<Vec3Store>("v3!");
    words.addStatement<Vec3Fetch>("v3@");
    words.addStatement<LogFloatStack>("~~f");
    words.addStatement<LogVec3Stack>("~~v3");
}

void registerControlWords(WordTable& words) {
    using namespace Ast;
    // Each of these appends a single default-constructed statement; if, do and end act at compile
    // time and come from registerCompileTimeWords.
    words.addStatement<LoopI>("i");
    words.addStatement<LoopJ>("j");
    words.addStatement<LoopK>("k");
    words.addStatement<Execute>("execute");
    words.addStatement<Break>("break");
}
