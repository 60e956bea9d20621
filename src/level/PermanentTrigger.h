// Ast::PermanentTrigger: runs its word in every frame until the level ends.
#pragma once

#include "level/Trigger.h"

namespace Ast {

class PermanentTrigger : public Trigger {
public:
    explicit PermanentTrigger(StatementList* word) : Trigger(word) {}

    void check(LevelEnvironment& env) override;
    // Cannot stop: logs a warning.
    void stop() override;
};

}  // namespace Ast
