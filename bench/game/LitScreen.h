// LitScreen: what a level's frame is measured against. One quad covering the
// whole window, drawn through a group that shares the level's main lit group's
// style (its program, material, surface texture and that texture's anisotropy),
// its lights and its shadow map: the GL then runs the level's lit shading once
// for every pixel, as a level without overdraw would at best.
//
// The main lit group is the first group, depth first over the root groups, that
// renders its own shadow map under lights and a style with a program. Because
// the quad is drawn by the engine's own group render, it gets whatever program
// that render picks for such a group.
#pragma once

#include <memory>
#include <string>

class Group;
class Level;
class View;

class LitScreen {
public:
    // Distance from the eye to the quad: far enough that a texture repeated once
    // per metre is minified, as on the level's walls.
    static constexpr float DISTANCE = 8.0f;

    explicit LitScreen(const Level& level);
    ~LitScreen();
    LitScreen(const LitScreen&) = delete;
    LitScreen& operator=(const LitScreen&) = delete;

    // False when the level has no group to borrow from; problem() tells why.
    bool ready() const { return group != nullptr; }
    const std::string& problem() const { return whyNot; }
    // The borrowed group, program, lights and texture, for the benchmark's rows.
    const std::string& description() const { return borrowed; }

    // Puts the quad DISTANCE ahead of the view's camera, filling its frustum,
    // and fills the group's light block: once the view's camera is where the
    // level's frames look from.
    void place(View& view);
    // Draws the quad (depth test on, blending off).
    void draw(View& view);

private:
    std::unique_ptr<Group> group;
    std::string whyNot;
    std::string borrowed;
};
