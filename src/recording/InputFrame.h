// InputFrame: everything the game reads from the player in one frame, as plain
// data: the frame time update is given, the key and button events in the order
// they came, the mouse motion and the button mask. The window builds one from
// SDL every frame, a replay reads one from a recording, and both hand it to the
// game the same way (InputDelivery), which gives the game the keys held with it
// as one InputState.
//
// While the game holds the pointer at the window's centre its place is not part
// of a frame (it is the centre plus the motion); while the pointer is free (a
// menu is open, F6 let it go) the frame carries where it is, which a menu reads.
// Losing the window's focus is an event like a key, so a replay pauses where
// the play did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct InputEvent {
    enum Kind : std::uint8_t { KeyDown, KeyUp, MouseDown, MouseUp, FocusLost };
    Kind kind = KeyDown;
    int code = 0;  // SDL key symbol or SDL button number (1 = left); 0 for FocusLost
    // A key's place on the keyboard: SDL's scan code (the X keycode), what key
    // bindings go by (KeyPlaces). 0: not known (recordings older than places,
    // scripts that name keys only); it is then the US layout's place of `code`.
    int place = 0;
    // A key down's character as the layout typed it (Shift, AltGr and dead keys
    // applied; SDL's unicode), what the console takes; 0: none known (a
    // recording, a script, a key that types nothing). Not recorded: a
    // recording carries the console's lines themselves, so events compare
    // without it.
    int character = 0;

    bool operator==(const InputEvent& other) const {
        return kind == other.kind && code == other.code && place == other.place;
    }
};

struct InputFrame {
    float seconds = 0.0f;  // as given to Game::update
    int dx = 0, dy = 0;    // mouse motion in pixels since the last frame
    std::uint8_t buttons = 0;
    // The free pointer's place in window pixels from the top left corner.
    bool pointerFree = false;
    int pointerX = 0, pointerY = 0;
    std::vector<InputEvent> events;  // cleared, not freed, between frames
    // A digest of the game's state before this frame (Game::stateDigest), when
    // known: a replay compares it with its own to see that it keeps step.
    bool hasState = false;
    std::uint64_t state = 0;
    // The console lines this frame's update ran, as a recording holds them
    // (from its version 4): a replay runs these instead of what the keys type.
    bool consoleRecorded = false;
    std::vector<std::string> consoleLines;  // cleared, not freed, between frames

    void clear() {
        seconds = 0.0f;
        dx = dy = 0;
        buttons = 0;
        pointerFree = false;
        pointerX = pointerY = 0;
        events.clear();
        hasState = false;
        state = 0;
        consoleRecorded = false;
        consoleLines.clear();
    }
};
