// KeyBindings: the key of every action the player has, by its place on the
// keyboard (KeyPlaces), so that the defaults sit on the same physical keys under
// every layout (the digit row, W A S D). An action can have two keys (both
// Shift keys, both Ctrl keys); binding a key from the Settings screen gives it
// that one key.
//
// In settings.cfg a binding is `key-ACTION KEY [KEY]`, each KEY the name of the
// US layout's symbol at that place ("w", "1", "space", "lctrl", "f10") or
// `place-N` for a place without one; `none` for an action without a key. The label of a key is what the layout in
// use shows on it, kept until refreshLabels: reading it allocates nothing.
#pragma once

#include <array>
#include <string>

class KeyBindings {
public:
    enum class Action {
        WalkForward, WalkBack, WalkLeft, WalkRight, Jump, Crouch, PickUp,
        Phase1, Phase2, Phase3,  // the gun's phases; held with OwnPhase: the player's own
        PhaseAll,                // with OwnPhase: all three phases at once
        OwnPhase,                // held: the phase keys shift the player's own phase
        Noclip, FlyUp, FlyDown,  // noclip's toggle and its flight up and down
        Count
    };
    static constexpr int ACTION_COUNT = static_cast<int>(Action::Count);
    static constexpr int KEYS_PER_ACTION = 2;

    // The default keys.
    KeyBindings();

    // The action's name in files ("walk-forward": the setting `key-walk-forward`)
    // and its description on screen ("Walk forward").
    static const char* name(Action action);
    static const char* description(Action action);
    // The action named `text` (without "key-"); false when none is.
    static bool actionNamed(const std::string& text, Action& action);

    // The action's key (`which` 0 or 1); 0 when it has none there.
    int place(Action action, int which = 0) const { return places[index(action)][which]; }
    // Gives the action the key at `place` (its only key from now on). A key
    // that another action had is taken from it: one key, one action.
    void bind(Action action, int place);
    // The action of the key at `place`; Action::Count when none.
    Action actionAt(int place) const;
    void setDefaults();
    bool operator==(const KeyBindings& other) const { return places == other.places; }
    bool operator!=(const KeyBindings& other) const { return !(*this == other); }

    // What the keys show in the layout in use ("Z", "É", "Left Shift or Right
    // Shift"); kept from the last refreshLabels (or bind).
    const std::string& label(Action action) const { return labels[index(action)]; }
    // Asks the layout again (after the window opens, or the layout changed).
    void refreshLabels();

    // The binding as settings.cfg writes it ("lctrl rctrl"), and read back:
    // false (the binding unchanged) when a key is not known.
    std::string text(Action action) const;
    bool setText(Action action, const std::string& text);

    // A place's name in files and its place back (0 when unknown).
    static std::string placeName(int place);
    static int placeNamed(const std::string& text);

private:
    static int index(Action action) { return static_cast<int>(action); }
    void refreshLabel(int action);

    std::array<std::array<int, KEYS_PER_ACTION>, ACTION_COUNT> places{};
    std::array<std::string, ACTION_COUNT> labels;
};
