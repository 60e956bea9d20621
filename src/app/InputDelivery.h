// InputDelivery: hands one frame's input (an InputFrame) to the window's current
// game, the one way input reaches a game, whether it comes from SDL, from a
// recording or from a script. The key state the game reads is kept here, from the
// events alone, so the same events always give the same key state.
//
// Tab turns to the next game and does not reach the game's keyDown (unless
// the game takes it: an open console); Escape does
// (the level game opens its pause menu, a game without one quits), and so does
// every key a menu reads. A focus loss reaches the game's focusLost. All stay in
// the frame's events, so a recording holds them and a replay does the same.
#pragma once

#include <cstdint>

#include "platform/KeyPlaces.h"
#include "recording/InputFrame.h"

class Window;

class InputDelivery {
public:
    static constexpr int KEY_LIMIT = 323;  // SDL 1.2's SDLK_LAST

    // The events in order to window.current (or the window), then the key state,
    // the motion and the buttons through setInput.
    void deliver(const InputFrame& frame, Window& window);

    // The key state as the game reads it (indexed by SDL key symbol), and by
    // place (KeyPlaces).
    const std::uint8_t* keyState() const { return keys; }
    const std::uint8_t* placeState() const { return places; }
    // An event's place: its own, or the US layout's place of its symbol when it
    // has none (recordings older than places, scripts).
    static int placeOf(const InputEvent& event);
    // All keys up.
    void reset();

private:
    std::uint8_t keys[KEY_LIMIT] = {};
    std::uint8_t places[KeyPlaces::PLACE_LIMIT] = {};
};
