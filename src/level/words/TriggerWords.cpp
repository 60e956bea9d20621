// The trigger words.
#include "level/Level.h"
#include "level/words/TriggerWords.h"

#include "log/Log.h"
#include "physics/GhostCollider.h"
#include "level/triggers/ColliderTrigger.h"
#include "level/triggers/InOutTrigger.h"
#include "level/triggers/PermanentTrigger.h"
#include "level/triggers/ProximityTrigger.h"
#include "level/triggers/ShotTrigger.h"
#include "script/Interpreter.h"
#include "level/words/NumberChecks.h"
#include "level/words/PhysicsWordSupport.h"
#include "level/words/SceneWordSupport.h"

namespace LevelScript {

namespace {

// A new root transform at `at`'s position and rotation: the centre of a
// trigger, which later changes to `at` do not move.
Transform* centreAt(Transform& at) {
    auto* centre = new Transform;
    placeRigidlyAt(*centre, at);
    return centre;
}

}  // namespace

StatementList* TriggerNew::findWord(Interpreter& interpreter, const std::string& name) {
    const auto found = interpreter.words.find(name);
    if (found != interpreter.words.end()) return found->second;
    Log::error("Trigger-Word unknown", name);
    return nullptr;
}

bool TriggerNew::roomForTrigger(const Interpreter& interpreter) {
    return interpreter.level->triggers.size() < MAX_TRIGGERS;
}

void TriggerNew::addTrigger(Interpreter& interpreter, std::unique_ptr<Trigger> trigger) const {
    if (!roomForTrigger(interpreter)) return;
    interpreter.level->triggers.push_back(std::move(trigger));
    if (interpreter.level->triggers.size() == MAX_TRIGGERS)
        Log::error("Too many triggers", label + " - " + detail + ": the level has " + std::to_string(MAX_TRIGGERS) +
                                            ", further ones are refused");
}

int TriggerPermanentNew::execute(Interpreter& interpreter) {
    if (StatementList* word = findWord(interpreter, interpreter.stringStack.pop()))
        if (roomForTrigger(interpreter)) addTrigger(interpreter, std::make_unique<PermanentTrigger>(word));
    return 0;
}

int TriggerProximityNew::execute(Interpreter& interpreter) {
    const float radius = interpreter.floatStack.pop();
    StatementList* word = findWord(interpreter, interpreter.stringStack.pop());
    if (!word) return 0;
    Transform* at = placementOrReport(interpreter, "proximity-trigger");
    if (!at || !acceptPlacementOrReport(at->getWorldMatrix(), *this)) return 0;
    if (roomForTrigger(interpreter))
        addTrigger(interpreter, std::make_unique<ProximityTrigger>(word, centreAt(*at), radius * radius));
    return 0;
}

int TriggerColliderNew::execute(Interpreter& interpreter) {
    auto* ghost = dynamic_cast<Physics::GhostCollider*>(interpreter.colliderStack.pop());
    if (!ghost) {
        Log::error("No ghostCollider on Stack", "TiggerColliderNew");
        return 0;
    }
    if (StatementList* word = findWord(interpreter, interpreter.stringStack.pop()))
        if (roomForTrigger(interpreter)) addTrigger(interpreter, std::make_unique<ColliderTrigger>(word, ghost));
    return 0;
}

int TriggerInOutNew::execute(Interpreter& interpreter) {
    const float outer = interpreter.floatStack.pop();
    const float inner = interpreter.floatStack.pop();
    const std::string leavingName = interpreter.stringStack.pop();
    const std::string enteringName = interpreter.stringStack.pop();
    StatementList* leaving = findWord(interpreter, leavingName);
    StatementList* entering = findWord(interpreter, enteringName);
    if (!leaving || !entering) return 0;
    Transform* at = placementOrReport(interpreter, "in-out-trigger");
    if (!at || !acceptPlacementOrReport(at->getWorldMatrix(), *this)) return 0;
    if (roomForTrigger(interpreter))
        addTrigger(interpreter,
                   std::make_unique<InOutTrigger>(entering, centreAt(*at), inner * inner, outer * outer, leaving));
    return 0;
}

namespace {

// raycast-trigger and shot-trigger: the collider is taken only when the word
// exists; the new trigger, or null.
template <class Kind>
std::unique_ptr<Kind> newLookTrigger(Interpreter& interpreter, StatementList* word, const char* name) {
    if (!word) return nullptr;
    Physics::Collider* collider = colliderOrReport(interpreter.colliderStack.pop(), name);
    return collider ? std::make_unique<Kind>(word, collider) : nullptr;
}

}  // namespace

int TriggerRaycastNew::execute(Interpreter& interpreter) {
    if (auto trigger = newLookTrigger<RaycastTrigger>(interpreter, findWord(interpreter, interpreter.stringStack.pop()),
                                                       "raycast-trigger"))
        addTrigger(interpreter, std::move(trigger));
    return 0;
}

int TriggerShotNew::execute(Interpreter& interpreter) {
    if (auto trigger =
            newLookTrigger<ShotTrigger>(interpreter, findWord(interpreter, interpreter.stringStack.pop()), "shot-trigger"))
        addTrigger(interpreter, std::move(trigger));
    return 0;
}

int TriggerStop::execute(Interpreter& interpreter) {
    if (LevelScript::Trigger* trigger = interpreter.level->environment.currentTrigger) trigger->stop();
    return 0;
}

}  // namespace LevelScript
