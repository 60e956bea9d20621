// The registration of the physics and trigger words.
#include "level/words/ColliderWords.h"
#include "level/words/RigidBodyWords.h"
#include "level/words/TriggerWords.h"
#include "level/words/Vocabulary.h"
#include "script/WordTable.h"

// Binds the spelling of each physics and trigger word to the statement class that runs it. A
// statement does its work later, in execute, taking its arguments from the interpreter's stacks.
void registerPhysicsWords(WordTable& words) {
    using namespace LevelScript;
    words.addStatement<ColliderBoxNew>("box-collider");
    words.addStatement<ColliderSphereNew>("sphere-collider");
    words.addStatement<ColliderSetPhase>("phase-collider!");
    words.addStatement<ColliderGetPhase>("phase-collider@");
    words.addStatement<ColliderSetShiftablePhase>("shiftable-phase-collider!");
    words.addStatement<ColliderSetKinematic>("kinematic-collider!");
    words.addStatement<ColliderSetTransform>("transform-collider!");
    words.addStatement<ColliderGetTransform>("transform-collider@");
    // The rigid-body statements repeat most of these spellings as captions of their error
    // messages, so a word renamed here has to be renamed there too.
    words.addStatement<RigidBodyBoxNew>("box-rigid-body");
    words.addStatement<RigidBodySphereNew>("sphere-rigid-body");
    words.addStatement<RigidBodyPrivate>("private-rigid-body!");
    // This word reads the top of the collider stack and leaves it there, as the two inertia words
    // do. The kinematic, transform, mass and friction words pop the body, so in a level they come
    // after it or need the body pushed again.
    words.addStatement<RigidBodySetPickable>("pickable-rigid-body!");
    words.addStatement<RigidBodySetKinematic>("kinematic-rigid-body!");
    words.addStatement<RigidBodySetTransform>("transform-rigid-body!");
    words.addStatement<RigidBodySetMass>("mass-rigid-body!");
    words.addStatement<RigidBodySetFriction>("friction-rigid-body!");
    // Two words share one class, whose constructor needs a flag, so each is added through a
    // function that passes it: 0 clears the property, 1 sets it.
    words.add("inertia-rigid-body!", [](Compiler& compiler) {
        appendStatement(compiler, new RigidBodyInertiaClearable(0));
    });
    words.add("inertia-clearable-rigid-body!", [](Compiler& compiler) {
        appendStatement(compiler, new RigidBodyInertiaClearable(1));
    });
    words.addStatement<GhostColliderBoxNew>("box-ghost-collider");
    words.addStatement<GhostColliderSphereNew>("sphere-ghost-collider");
    words.addStatement<TriggerPermanentNew>("permanent-trigger");
    words.addStatement<TriggerProximityNew>("proximity-trigger");
    words.addStatement<TriggerColliderNew>("collider-trigger");
    words.addStatement<TriggerInOutNew>("in-out-trigger");
    words.addStatement<TriggerRaycastNew>("raycast-trigger");
    words.addStatement<TriggerShotNew>("shot-trigger");
    words.addStatement<TriggerStop>("stop-trigger");
}
