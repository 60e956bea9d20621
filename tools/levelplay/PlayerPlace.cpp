/*
 * Carries a player's place, view, phases and noclip from one built level into the next. The
 * constructor copies them as plain values, so the old player need not exist when they are used.
 * hasRoom puts two questions to the new physics world, whether a capsule at the old spot cuts into
 * something solid and whether a ray downward meets ground, and leaves the new player unmoved.
 * applyTo does the moving and does not ask hasRoom itself, so the caller has to check first.
 */
#include "PlayerPlace.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>
#include <cstdint>

#include "physics/Collider.h"
#include "physics/World.h"
#include "player/PlayerController.h"

namespace {

btVector3 toBullet(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }

// An object counts only when it responds to contact and carries a user pointer; others neither
// block the player nor hold it up.
bool isSolid(const btCollisionObject* object) {
    return object->hasContactResponse() && object->getUserPointer() != nullptr;
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(uint16_t filter, const btCollisionObject* ignored) : ignored(ignored) {
        m_collisionFilterGroup = filter;
        m_collisionFilterMask = filter;
    }
    // Dynamic bodies do not count as overlap here, though GroundCallback accepts them as ground.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return ContactResultCallback::needsCollision(proxy) && object != ignored && isSolid(object) &&
               object->isStaticOrKinematicObject();
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // The distance is negative when shapes penetrate: -0.02 is a resting touch and passes,
        // -0.08 is beyond the slop and counts.
        if (point.getDistance() < -PlayerPlace::OVERLAP_SLOP) overlaps = true;
        return 0;
    }
    const btCollisionObject* ignored;
    bool overlaps = false;
};

struct GroundCallback : btCollisionWorld::ClosestRayResultCallback {
    GroundCallback(const btVector3& from, const btVector3& to, uint16_t filter, const btCollisionObject* ignored)
        : ClosestRayResultCallback(from, to), ignored(ignored) {
        m_collisionFilterGroup = filter;
        m_collisionFilterMask = filter;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return ClosestRayResultCallback::needsCollision(proxy) && object != ignored && isSolid(object);
    }
    const btCollisionObject* ignored;
};

}  // namespace

PlayerPlace::PlayerPlace(const PlayerController& player)
    : body(static_cast<const Player&>(player).getLocalMatrix()),
      look(player.head->getLocalMatrix()),
      phase(player.phase),
      gunPhase(player.gunPhase),
      noclip(player.noclip) {}

bool PlayerPlace::hasRoom(const Physics::World& world, const PlayerController& newPlayer) const {
    if (noclip) return true;
    const glm::vec3 up = glm::normalize(glm::vec3(body[1]));
    // The new player stands: its eye offset is the standing capsule's centre height.
    const glm::vec3 centre = feet() + up * glm::length(newPlayer.eyeOffset);
    const uint16_t filter = Physics::Collider::filterOf(phase);
    btDiscreteDynamicsWorld* dynamics = world.dynamicsWorld();
    // Both queries below find candidates by their bounding boxes, which may be out of date in a
    // world that has not stepped yet.
    dynamics->updateAabbs();

    // The player's capsule never turns.
    btCollisionObject probe;
    // The probe borrows the capsule, since a Bullet object does not own its shape, and it is never
    // added to the world.
    probe.setCollisionShape(newPlayer.capsule.get());
    probe.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), toBullet(centre)));
    OverlapCallback overlap(filter, newPlayer.ghostObject);
    dynamics->contactTest(&probe, overlap);
    if (overlap.overlaps) return false;

    // Starting at the centre rather than the feet still finds a floor level with the feet or
    // slightly above them.
    const btVector3 from = toBullet(centre);
    const btVector3 to = toBullet(feet() - up * GROUND_REACH);
    GroundCallback ground(from, to, filter, newPlayer.ghostObject);
    dynamics->rayTest(from, to, ground);
    return ground.hasHit();
}

void PlayerPlace::applyTo(PlayerController& player) const {
    player.respawn(body);
    // Only the three rotation columns are replaced; the head's offset in column 3 stays the new
    // player's own.
    glm::mat4 head = player.head->getLocalMatrix();
    head[0] = glm::vec4(look[0], 0.0f);
    head[1] = glm::vec4(look[1], 0.0f);
    head[2] = glm::vec4(look[2], 0.0f);
    player.head->setLocalMatrix(head);
    // Phase shifts do nothing in noclip, so the phase goes first.
    if (player.noclip) player.toggleNoclip();
    if (player.phase != phase) player.shiftPhase(phase.x, phase.y, phase.z);
    player.gunPhase = gunPhase;
    // toggleNoclip flips the state, so this relies on noclip having been switched off above.
    if (noclip) player.toggleNoclip();
}
