// InputState: what is held during one frame, as the game and its level read
// it, handed down once from the input delivery (InputDelivery) to the game and
// from the game to its level's step: the key state by SDL key symbol and by
// place (KeyPlaces), the pointer, its motion since the last frame and the
// button mask. The arrays belong to whoever delivers the frame. `actions` is
// the player's own key state (Player::KEY_ codes), filled by a game from its
// key bindings; null where nothing fills it (a level stepped on its own).
#pragma once

#include <cstdint>

struct InputState {
    const std::uint8_t* keys = nullptr;
    const std::uint8_t* places = nullptr;  // null: only the symbols are known
    const std::uint8_t* actions = nullptr;
    int x = 0, y = 0;    // the pointer in window pixels
    int dx = 0, dy = 0;  // its motion in pixels
    std::uint8_t buttons = 0;
};
