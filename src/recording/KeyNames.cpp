/*
 * Turns key symbols into text and back through one table, with three rules beside it: single
 * letters and digits, numbered function keys, and a numeric form for the rest. Both directions try
 * the same forms in the same order, and code() calls name() to check a numeric spelling, so a
 * change to one direction needs the matching change in the other.
 */
#include "recording/KeyNames.h"

#include <SDL_keysym.h>

#include <cstdio>
#include <cstring>

// The header holds the limit as a plain number; the build stops here if SDL's own differs.
static_assert(KeyNames::KEY_LIMIT == SDLK_LAST, "the key limit is SDL's");

namespace KeyNames {

namespace {

struct Named {
    const char* name;
    int key;
};

const Named NAMED[] = {
    {"space", SDLK_SPACE},   {"lshift", SDLK_LSHIFT},       {"rshift", SDLK_RSHIFT}, {"lctrl", SDLK_LCTRL},
    {"rctrl", SDLK_RCTRL},   {"lalt", SDLK_LALT},           {"ralt", SDLK_RALT},     {"escape", SDLK_ESCAPE},
    {"tab", SDLK_TAB},       {"return", SDLK_RETURN},       {"backspace", SDLK_BACKSPACE},
    {"delete", SDLK_DELETE}, {"up", SDLK_UP},               {"down", SDLK_DOWN},     {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT},
};

const int FUNCTION_KEYS = 15;  // f1-f15

bool letterOrDigit(int key) { return (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9'); }

// A whole number written with digits only, no sign or leading zero; -1 otherwise.
int digitsValue(const char* text, std::size_t length) {
    // Four digits at most keep the value under 10000, so the sum below can't overflow.
    if (length == 0 || length > 4 || (length > 1 && text[0] == '0')) return -1;
    int value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool same(const char* text, std::size_t length, const char* name) {
    return std::strlen(name) == length && std::memcmp(text, name, length) == 0;
}

}  // namespace

bool name(int key, char* out, std::size_t size) {
    // 16 bytes hold the longest name here, "backspace", with its terminator.
    if (key < 0 || key >= KEY_LIMIT || size < 16) return false;
    if (letterOrDigit(key)) {
        out[0] = static_cast<char>(key);
        out[1] = '\0';
        return true;
    }
    for (const Named& entry : NAMED) {
        if (entry.key == key) {
            std::snprintf(out, size, "%s", entry.name);
            return true;
        }
    }
    // Relies on SDL numbering the function keys in a row: SDLK_F1 + 11 gives "f12".
    if (key >= SDLK_F1 && key < SDLK_F1 + FUNCTION_KEYS) {
        std::snprintf(out, size, "f%d", key - SDLK_F1 + 1);
        return true;
    }
    std::snprintf(out, size, "key%d", key);
    return true;
}

int code(const char* text, std::size_t length) {
    if (length == 1 && letterOrDigit(text[0])) return text[0];
    for (const Named& entry : NAMED)
        if (same(text, length, entry.name)) return entry.key;
    if (length >= 2 && text[0] == 'f') {
        const int number = digitsValue(text + 1, length - 1);
        if (number >= 1 && number <= FUNCTION_KEYS) return SDLK_F1 + number - 1;
    }
    if (length > 3 && std::memcmp(text, "key", 3) == 0) {
        const int key = digitsValue(text + 3, length - 3);
        // A key with a name is written by its name only: one spelling per key.
        char spelled[16];
        // "key44" comes back as itself and is accepted; "key97" is refused, because name() spells
        // 97 as "a".
        if (key >= 0 && key < KEY_LIMIT && name(key, spelled, sizeof spelled) && same(text, length, spelled))
            return key;
    }
    return -1;
}

}  // namespace KeyNames
