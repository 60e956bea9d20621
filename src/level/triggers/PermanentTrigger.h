// LevelScript::PermanentTrigger: runs its word in every frame until the level ends.
#pragma once

#include "level/triggers/Trigger.h"

namespace LevelScript {

class PermanentTrigger : public Trigger {
public:
    explicit PermanentTrigger(StatementList* word) : Trigger(word) {}

    void check(LevelEnvironment& env) override;
    // Cannot stop: logs a warning.
    void stop() override;
};

}  // namespace LevelScript
