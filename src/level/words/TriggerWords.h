// The trigger words: each attaches a user word (found by the name on the
// string stack) to a condition the level checks every frame, and
// stop-trigger ends the run of the trigger whose word is running.
//
// A creating word takes all its arguments before it makes anything, so a
// missing word, an underflow or an empty transform stack leaves nothing
// half-made; the centre transform of a proximity or in-out trigger is made
// only together with its trigger, which owns it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "script/Statement.h"

class StatementList;

namespace LevelScript {

class Trigger;

// Common base of the creating words: the word lookup and the bound on triggers.
class TriggerNew : public Ast::Statement {
public:
    // Triggers one level may have. A trigger word that makes a trigger of
    // itself doubles them every frame: past the bound new ones are refused.
    static constexpr std::size_t MAX_TRIGGERS = 10000;

protected:
    // The user word `name`, or null after reporting "Trigger-Word unknown".
    static StatementList* findWord(Interpreter& interpreter, const std::string& name);
    // Adds the trigger the statement made, or refuses it (destroying it) when the
    // level has MAX_TRIGGERS already; reaching the bound is reported once.
    void addTrigger(Interpreter& interpreter, std::unique_ptr<Trigger> trigger) const;
    // False when a new trigger would be refused (checked before making one).
    static bool roomForTrigger(const Interpreter& interpreter);
};

// ( s: word name -- )
class TriggerPermanentNew final : public TriggerNew { public: int execute(Interpreter& interpreter) override; };
// ( f: radius -- ; s: word name -- ), centred at the current transform
class TriggerProximityNew final : public TriggerNew { public: int execute(Interpreter& interpreter) override; };
// ( c: ghost collider -- ; s: word name -- )
class TriggerColliderNew final : public TriggerNew { public: int execute(Interpreter& interpreter) override; };
// ( f: innerRadius outerRadius -- ; s: enteringWord leavingWord -- ), centred at the current transform
class TriggerInOutNew final : public TriggerNew { public: int execute(Interpreter& interpreter) override; };
// ( s: word name -- ; c: a -- ); without the word the collider stays
class TriggerRaycastNew final : public TriggerNew { public: int execute(Interpreter& interpreter) override; };
// ( s: word name -- ; c: a -- ); without the word the collider stays
class TriggerShotNew final : public TriggerNew { public: int execute(Interpreter& interpreter) override; };

// ( -- ): stops the trigger whose word is running; nothing outside a trigger.
class TriggerStop final : public Ast::Statement { public: int execute(Interpreter& interpreter) override; };

}  // namespace LevelScript
