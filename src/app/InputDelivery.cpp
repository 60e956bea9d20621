/*
 * Folds a frame's events into two held-key tables while passing each event on to the current game,
 * then gives that game the resulting state through setInput. The tables carry over between frames,
 * so a key stays held until its KeyUp or a reset.
 */
#include "app/InputDelivery.h"

#include <SDL_keysym.h>

#include <cstring>

#include "app/Game.h"
#include "app/Window.h"

static_assert(InputDelivery::KEY_LIMIT == SDLK_LAST, "the key state covers SDL's key symbols");

void InputDelivery::reset() {
    std::memset(keys, 0, sizeof keys);
    std::memset(places, 0, sizeof places);
}

int InputDelivery::placeOf(const InputEvent& event) { return KeyPlaces::placeOfKey(event.code, event.place); }

void InputDelivery::deliver(const InputFrame& frame, Window& window) {
    for (const InputEvent& event : frame.events) {
        // A code outside the table is not recorded as held, but the game still gets its event.
        const bool inRange = event.code >= 0 && event.code < KEY_LIMIT;
        const bool isKey = event.kind == InputEvent::KeyDown || event.kind == InputEvent::KeyUp;
        const int place = isKey ? placeOf(event) : 0;
        switch (event.kind) {
        case InputEvent::KeyDown:
            if (inRange) keys[event.code] = 1;
            if (place > 0) places[place] = 1;
            // window.current is read afresh for each event, so after a switch the rest of the
            // frame's events go to the new game.
            if (event.code == SDLK_TAB && !window.current->takesTab())
                window.nextGame();
            else
                window.current->keyDown(event.code, place, event.character);
            break;
        case InputEvent::KeyUp:
            if (inRange) keys[event.code] = 0;
            if (place > 0) places[place] = 0;
            window.current->keyUp(event.code, place);
            break;
        case InputEvent::MouseDown: window.current->mouseDown(event.code); break;
        case InputEvent::MouseUp: window.current->mouseUp(event.code); break;
        case InputEvent::FocusLost: window.current->focusLost(); break;
        }
    }
    // A replay's console lines take the place of what its keys entered.
    if (frame.consoleRecorded) window.current->replayConsoleLines(frame.consoleLines);
    // A pointer held at the centre is the centre plus the motion; a free one is where the frame says.
    InputState state;
    // These point into this object's tables, not at copies, so later deliveries show through them.
    state.keys = keys;
    state.places = places;
    // With centerX 400 and dx -3, a held pointer reads x = 397.
    state.x = frame.pointerFree ? frame.pointerX : window.centerX + frame.dx;
    state.y = frame.pointerFree ? frame.pointerY : window.centerY + frame.dy;
    state.dx = frame.dx;
    state.dy = frame.dy;
    state.buttons = frame.buttons;
    // A key pressed and let go within one frame is already up here; only keyDown and keyUp tell of
    // it.
    window.current->setInput(state);
}
