// PlayerController's support: the dynamic bodies the capsule stands on are
// stood upright and frozen, and move again once the player steps off.
#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "physics/RigidBody.h"
#include "player/PlayerShared.h"

using namespace PlayerShared;

namespace {

const float SUPPORT_COSINE = 0.9f;

}  // namespace

void PlayerController::updateSupport()
{
    if (capsuleReinserted) {
        // The capsule was registered again this frame and has no contacts yet:
        // the bodies under it stay frozen instead of being let go for a frame.
        capsuleReinserted = false;
        return;
    }
    const glm::vec3 upAxis = up();
    supportScratch.clear();
    contacts.forEachManifold(*ghostObject, *world->dynamicsWorld(),
        [this, &upAxis](const btPersistentManifold& manifold, const btCollisionObject* other, bool ghostIsFirst) {
        if (other->isStaticOrKinematicObject())
            return;
        float sign = ghostIsFirst ? -1.0f : 1.0f;
        bool supports = false;
        for (int p = 0; p < manifold.getNumContacts() && !supports; ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            supports = point.getDistance() <= 0.0f
                && glm::dot(-sign * toGlm(point.m_normalWorldOnB), upAxis) >= SUPPORT_COSINE;
        }
        if (!supports || !other->getUserPointer())
            return;
        auto* body = dynamic_cast<Physics::RigidBody*>(static_cast<Physics::Collider*>(other->getUserPointer()));
        if (!body || std::find(supportScratch.begin(), supportScratch.end(), body) != supportScratch.end())
            return;
        supportScratch.push_back(body);
        btRigidBody* bullet = body->body;
        auto previous = std::find(supportBodies.begin(), supportBodies.end(), body);
        if (previous == supportBodies.end()) {
            // Newly stepped on: stand it upright and freeze it.
            btTransform pose;
            bullet->getMotionState()->getWorldTransform(pose);
            glm::mat3 basis = toGlm(pose.getBasis());
            int best = 0;
            for (int k = 1; k < 3; ++k)
                if (std::abs(glm::dot(basis[k], upAxis)) > std::abs(glm::dot(basis[best], upAxis)))
                    best = k;
            glm::vec3 v = glm::dot(basis[best], upAxis) < 0.0f ? -basis[best] : basis[best];
            glm::vec3 axis = glm::cross(v, upAxis);
            if (glm::length(axis) > 0.0f)
                basis = rotationAbout(clampedAcos(glm::dot(v, upAxis)), axis) * basis;
            pose.setBasis(toBullet(basis));
            bullet->setWorldTransform(pose);
            bullet->setLinearFactor(btVector3(0, 0, 0));
            bullet->setAngularFactor(btVector3(0, 0, 0));
        } else {
            supportBodies.erase(previous);
        }
        bullet->setLinearVelocity(btVector3(0, 0, 0));
        bullet->setAngularVelocity(btVector3(0, 0, 0));
    });
    for (Physics::RigidBody* body : supportBodies) {
        // Stepped off: it moves again, turning at 0.8 of the normal rate.
        btRigidBody* bullet = body->body;
        bullet->clearForces();
        bullet->applyDamping(10.0f);
        bullet->setLinearVelocity(btVector3(0, 0, 0));
        bullet->setAngularVelocity(btVector3(0, 0, 0));
        bullet->setLinearFactor(btVector3(1, 1, 1));
        bullet->setAngularFactor(btVector3(0.8f, 0.8f, 0.8f));
    }
    supportBodies.swap(supportScratch);
}
