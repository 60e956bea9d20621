// HeadlessWords: the level vocabulary for running a level without a GL
// context. The words that need one (models, particles, clamping, shadows,
// projectors) take the arguments their stack effect names and do nothing;
// shader and texture only name a null resource, so the style words find it;
// every other word is the game's own. The level checker and the
// level fuzzer run levels with it.
#pragma once

#include "script/WordTable.h"

class HeadlessWords {
public:
    // Built once; tools that stub more words copy it and add theirs.
    static const WordTable& table();
};
