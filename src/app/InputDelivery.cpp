#include "app/InputDelivery.h"

#include <SDL_keysym.h>

#include <cstring>

#include "app/Game.h"
#include "app/Window.h"

static_assert(InputDelivery::KEY_LIMIT == SDLK_LAST, "the key state covers SDL's key symbols");

void InputDelivery::reset() { std::memset(keys, 0, sizeof keys); }

void InputDelivery::deliver(const InputFrame& frame, Window& window) {
    for (const InputEvent& event : frame.events) {
        const bool inRange = event.code >= 0 && event.code < KEY_LIMIT;
        switch (event.kind) {
        case InputEvent::KeyDown:
            if (inRange) keys[event.code] = 1;
            if (event.code == SDLK_ESCAPE)
                Window::running = false;
            else if (event.code == SDLK_TAB)
                window.nextGame();
            else
                window.current->keyDown(event.code);
            break;
        case InputEvent::KeyUp:
            if (inRange) keys[event.code] = 0;
            window.current->keyUp(event.code);
            break;
        case InputEvent::MouseDown: window.current->mouseDown(event.code); break;
        case InputEvent::MouseUp: window.current->mouseUp(event.code); break;
        }
    }
    // The pointer is held at the centre: where it is is the centre plus the motion.
    window.current->setInput(keys, window.centerX + frame.dx, window.centerY + frame.dy, frame.dx, frame.dy,
                             frame.buttons);
}
