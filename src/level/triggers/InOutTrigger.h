// LevelScript::InOutTrigger: runs its entering word from the frame after the camera
// came inside the inner radius, and its leaving word (or the entering word when
// it has none) from the frame after the camera went beyond the outer radius.
// Each runs every frame until stopped; leaving is only noticed while neither runs.
#pragma once

#include "level/triggers/Trigger.h"

namespace LevelScript {

class InOutTrigger : public Trigger {
public:
    // Takes ownership of `node`, whose world position is the centre.
    InOutTrigger(StatementList* word, Transform* node, float innerRadiusSquared, float outerRadiusSquared,
        StatementList* outWord);
    ~InOutTrigger() override;

    void check(LevelEnvironment& env) override;
    // Ends whichever word runs; `inside` keeps its value.
    void stop() override;

    Transform* node;  // owned
    float innerRadiusSquared;
    float outerRadiusSquared;
    StatementList* outWord;  // not owned; may be null
    bool inside;
    bool runningIn;
    bool runningOut;
};

}  // namespace LevelScript
