// PlayerPlace: where the player of one level stands and looks, its own phase,
// its gun's phase and noclip, kept while the level is rebuilt and given to the
// new level's player when the new level still has room for it there.
//
// Room: in noclip, always. Otherwise the standing capsule at the old place
// overlaps no solid static (or kinematic) collider that shares a phase with
// the player, and something solid sharing a phase lies below its feet within
// GROUND_REACH, so the player neither sticks in a wall nor drops out of a
// level whose floor was taken away. A jump in progress still finds its floor.
#pragma once

#include <glm/glm.hpp>

class PlayerController;
namespace Physics {
class World;
}  // namespace Physics

class PlayerPlace {
public:
    // How far below the feet the ground may lie.
    static constexpr float GROUND_REACH = 2.0f;
    // Deeper contacts than this count as overlapping (a capsule standing on a
    // floor touches it).
    static constexpr float OVERLAP_SLOP = 0.05f;

    explicit PlayerPlace(const PlayerController& player);

    // Whether `world` has room for the player at this place. `newPlayer` is the
    // new level's player (its capsule gives the standing shape; it never counts
    // as an obstacle or ground).
    bool hasRoom(const Physics::World& world, const PlayerController& newPlayer) const;
    // Puts `player` at this place with this view, phases and noclip.
    void applyTo(PlayerController& player) const;

    glm::vec3 feet() const { return glm::vec3(body[3]); }

private:
    glm::mat4 body;  // the player node: feet and heading
    glm::mat3 look;  // the head's rotation: the pitch
    glm::vec3 phase;
    glm::vec3 gunPhase;
    bool noclip;
};
