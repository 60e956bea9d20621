// Settings: the player's settings as a plain record, with the table that lists
// them for a screen (names, ranges, choices) and the text each has in
// settings.cfg and in a recording's head. The defaults are the game's values
// when nothing is set.
//
// A setting is addressed by its Id, which also orders the table; a key binding
// is the Id FirstKey + the action. A new row in the table (and a field) with
// its Kind is all a screen and the file need.
//
// The graphics rows: `graphics` names a preset (full, fast, custom); the rows
// after it (filtering, anti-aliasing, render scale, glow and shadow map
// resolution) hold under "custom" alone, and look() is what is in force.
// Stepping one of them while a preset holds starts "custom" from the preset's
// values. Whether the player chose a look at all (a `graphics` line, or a
// change on the screen) is kept: without one a software renderer starts fast.
#pragma once

#include <string>
#include <vector>

#include "app/GraphicsLook.h"
#include "app/KeyBindings.h"

class Settings {
public:
    // What changing a setting did.
    enum class Applied {
        Now,        // in force from this frame (the game applies it: LevelGame::applySettings)
        NextStart,  // kept, in force from the next start (window size, full screen)
        Unchanged   // the value was already that (or it was refused)
    };
    enum class Kind {
        Number,  // low..high in steps of `step`
        YesNo,
        Size,    // window size WxH; windowSizes() lists the choices
        Key,     // a key binding
        Choice   // one of a few words (`words`, shown as `labels`)
    };
    enum Id {
        MouseSensitivity, InvertLook, FieldOfView, MusicVolume, EffectsVolume, WindowSize, Fullscreen,
        Graphics, TextureFiltering, AntiAliasing, RenderScale, GlowResolution, ShadowMapSize,
        FirstKey,
        Count = FirstKey + KeyBindings::ACTION_COUNT
    };
    struct Info {
        const char* name;    // in settings.cfg ("mouse-sensitivity", "key-jump")
        const char* label;   // on screen ("Mouse sensitivity", "Jump")
        Kind kind;
        float low, high, step;  // Number only
        bool nextStart;      // applies from the next start
        bool changesPlay;    // written in a recording's head: a replay plays with it
        const char* const* words;   // Choice only: the values in settings.cfg
        const char* const* labels;  // Choice only: the same on screen
        int choiceCount;
    };

    float mouseSensitivity = 1.0f;  // 1 = 0.1 degree of turn per pixel of mouse motion
    bool invertLook = false;        // mouse forward looks down
    int fieldOfView = 75;           // vertical, degrees
    int musicVolume = 100;          // looping tracks, percent
    int effectsVolume = 100;        // single tracks (jump, shot, the levels' sounds), percent
    int windowWidth = 800, windowHeight = 600;
    bool fullscreen = false;
    KeyBindings keys;
    GraphicsLook::Preset graphics = GraphicsLook::Preset::Full;
    bool graphicsChosen = false;  // settings.cfg named `graphics`, or the player changed a graphics row
    GraphicsLook custom;          // the separate graphics rows, in force under "custom"

    // The look in force: the preset's, or the separate rows' under "custom".
    GraphicsLook look() const { return GraphicsLook::of(graphics, custom); }

    static const Info& info(int id);
    // The Id of the setting named `name`; false when this build knows none.
    static bool find(const std::string& name, int& id);
    static Id keyId(KeyBindings::Action action) { return static_cast<Id>(FirstKey + static_cast<int>(action)); }
    static KeyBindings::Action actionOf(int id) { return static_cast<KeyBindings::Action>(id - FirstKey); }
    // The window sizes a screen offers, smallest first.
    static const std::vector<std::string>& windowSizes();

    // The value as settings.cfg writes it ("1.5", "yes", "800x600", "lctrl rctrl").
    std::string text(int id) const;
    // The value as a screen shows it (the key's label in the layout in use for
    // keys; for graphics rows the value in force).
    std::string shown(int id) const;
    // A Choice row's value in force, as an index into its words.
    int choice(int id) const;
    // Sets the value from its text; a value that cannot be read (unknown, out of
    // range, a bad number) leaves it and returns false with `error` set.
    bool setText(int id, const std::string& text, std::string& error);
    // The setting's next (direction > 0) or previous value: numbers by their
    // step within range, yes/no flipped, sizes through windowSizes(). Keys do
    // not step (bindKey).
    Applied step(int id, int direction);
    // Binds the key at `place` (what was pressed) to `action`.
    Applied bindKey(KeyBindings::Action action, int place);
    // Back to the default value.
    Applied reset(int id);

    // What changed from `before` to now, for one setting.
    Applied appliedFrom(const Settings& before, int id) const;
    bool same(const Settings& other, int id) const { return text(id) == other.text(id); }
    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }
};
