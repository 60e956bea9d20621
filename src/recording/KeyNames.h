// KeyNames: readable names of SDL key symbols, for text that people read and
// write (recordings, play scripts). Letters and digits are themselves ("w",
// "1"); the keys the game uses have names ("space", "lshift", "f12"); every
// other symbol is written "key" and its number ("key44"), so any symbol survives
// a round trip through its name.
#pragma once

#include <cstddef>

namespace KeyNames {

// One past the largest key symbol (SDL 1.2's SDLK_LAST).
constexpr int KEY_LIMIT = 323;

// Writes the name of `key` (0 <= key < KEY_LIMIT) into `out` (at least 16 bytes);
// false for a symbol out of range. Allocates nothing.
bool name(int key, char* out, std::size_t size);

// The symbol named by `text` (length `length`, not necessarily terminated), or -1.
int code(const char* text, std::size_t length);

}  // namespace KeyNames
