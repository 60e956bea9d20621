// Keys by their place on the keyboard. A place is the key's scan code as SDL 1.2
// gives it (keysym.scancode: the X keycode on X11), the same whatever layout
// types on it: the key left of W is place 24 whether it gives q (QWERTY) or a
// (AZERTY). Bindings kept by place stay on the same physical keys under every
// layout.
//
// The US layout's symbol of each place names it where people read it (settings
// files, recordings made before places were noted), and its label in the layout
// in use tells the player which key it is.
#pragma once

#include <string>

namespace KeyPlaces {

// One past the largest place (SDL 1.2's scan code is a byte); 0 is no place.
constexpr int PLACE_LIMIT = 256;

// The SDL key symbol the US layout gives at `place`; -1 when the place is not
// one of the keys a standard keyboard has.
int usSymbol(int place);
// The place of the key that gives SDL key symbol `symbol` in the US layout;
// 0 when no key of a standard keyboard does.
int usPlace(int symbol);
// The place a key event means: its own when it has one, else the US place of
// its symbol (recordings older than places, scripts, callers that give none).
int placeOfKey(int symbol, int place);

// What the key at `place` shows in the layout in use, as UTF-8 ("A", "É", "&",
// "^" for a dead circumflex, "Space", "Left Ctrl", "F10"), always within
// Latin-1, which the game's fonts draw: a character past it gives the US
// layout's label. Asks the X server (SDL's video must be up); without it, the
// US layout's label. Slow: callers keep it.
std::string label(int place);

}  // namespace KeyPlaces
