// The US layout over X keycodes (evdev, the X server's keyboard on Linux), and
// the labels the layout in use gives them, through SDL's X display.
#include "platform/KeyPlaces.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>

namespace KeyPlaces {

namespace {

// Translates between physical key positions, US-layout key symbols and the text shown to the
// player. One static table serves the lookups in both directions. label takes fixed names from
// that table first, then asks the X server what the key types, and falls back to the US name when
// there is no X display or no symbol. Characters pass through capital and appendUtf8 on their way
// to the result.
struct Place {
    int place;
    int symbol;      // SDL 1.2 key symbol in the US layout
    const char* label;  // for keys that type no character; null: the character typed
};

// Both lookups return the first match, so places and symbols must each stay distinct. Where the
// label is null the symbol has to be a character code, because usLabel prints it.
const Place PLACES[] = {
    {9, SDLK_ESCAPE, "Escape"}, {10, '1', nullptr}, {11, '2', nullptr}, {12, '3', nullptr}, {13, '4', nullptr},
    {14, '5', nullptr}, {15, '6', nullptr}, {16, '7', nullptr}, {17, '8', nullptr}, {18, '9', nullptr},
    {19, '0', nullptr}, {20, '-', nullptr}, {21, '=', nullptr}, {22, SDLK_BACKSPACE, "Backspace"},
    {23, SDLK_TAB, "Tab"}, {24, 'q', nullptr}, {25, 'w', nullptr}, {26, 'e', nullptr}, {27, 'r', nullptr},
    {28, 't', nullptr}, {29, 'y', nullptr}, {30, 'u', nullptr}, {31, 'i', nullptr}, {32, 'o', nullptr},
    {33, 'p', nullptr}, {34, '[', nullptr}, {35, ']', nullptr}, {36, SDLK_RETURN, "Enter"},
    {37, SDLK_LCTRL, "Left Ctrl"}, {38, 'a', nullptr}, {39, 's', nullptr}, {40, 'd', nullptr},
    {41, 'f', nullptr}, {42, 'g', nullptr}, {43, 'h', nullptr}, {44, 'j', nullptr}, {45, 'k', nullptr},
    {46, 'l', nullptr}, {47, ';', nullptr}, {48, '\'', nullptr}, {49, '`', nullptr},
    {50, SDLK_LSHIFT, "Left Shift"}, {51, '\\', nullptr}, {52, 'z', nullptr}, {53, 'x', nullptr},
    {54, 'c', nullptr}, {55, 'v', nullptr}, {56, 'b', nullptr}, {57, 'n', nullptr}, {58, 'm', nullptr},
    {59, ',', nullptr}, {60, '.', nullptr}, {61, '/', nullptr}, {62, SDLK_RSHIFT, "Right Shift"},
    {63, SDLK_KP_MULTIPLY, "Keypad *"}, {64, SDLK_LALT, "Left Alt"}, {65, SDLK_SPACE, "Space"},
    {66, SDLK_CAPSLOCK, "Caps Lock"}, {67, SDLK_F1, "F1"}, {68, SDLK_F2, "F2"}, {69, SDLK_F3, "F3"},
    {70, SDLK_F4, "F4"}, {71, SDLK_F5, "F5"}, {72, SDLK_F6, "F6"}, {73, SDLK_F7, "F7"}, {74, SDLK_F8, "F8"},
    {75, SDLK_F9, "F9"}, {76, SDLK_F10, "F10"}, {77, SDLK_NUMLOCK, "Num Lock"},
    {78, SDLK_SCROLLOCK, "Scroll Lock"}, {79, SDLK_KP7, "Keypad 7"}, {80, SDLK_KP8, "Keypad 8"},
    {81, SDLK_KP9, "Keypad 9"}, {82, SDLK_KP_MINUS, "Keypad -"}, {83, SDLK_KP4, "Keypad 4"},
    {84, SDLK_KP5, "Keypad 5"}, {85, SDLK_KP6, "Keypad 6"}, {86, SDLK_KP_PLUS, "Keypad +"},
    {87, SDLK_KP1, "Keypad 1"}, {88, SDLK_KP2, "Keypad 2"}, {89, SDLK_KP3, "Keypad 3"},
    {90, SDLK_KP0, "Keypad 0"}, {91, SDLK_KP_PERIOD, "Keypad ."}, {94, '<', nullptr},
    {95, SDLK_F11, "F11"}, {96, SDLK_F12, "F12"}, {104, SDLK_KP_ENTER, "Keypad Enter"},
    {105, SDLK_RCTRL, "Right Ctrl"}, {106, SDLK_KP_DIVIDE, "Keypad /"}, {107, SDLK_PRINT, "Print"},
    {108, SDLK_RALT, "Right Alt"}, {110, SDLK_HOME, "Home"}, {111, SDLK_UP, "Up"},
    {112, SDLK_PAGEUP, "Page Up"}, {113, SDLK_LEFT, "Left"}, {114, SDLK_RIGHT, "Right"},
    {115, SDLK_END, "End"}, {116, SDLK_DOWN, "Down"}, {117, SDLK_PAGEDOWN, "Page Down"},
    {118, SDLK_INSERT, "Insert"}, {119, SDLK_DELETE, "Delete"}, {127, SDLK_PAUSE, "Pause"},
    {133, SDLK_LSUPER, "Left Super"}, {134, SDLK_RSUPER, "Right Super"}, {135, SDLK_MENU, "Menu"},
};

const Place* find(int place) {
    for (const Place& entry : PLACES)
        if (entry.place == place) return &entry;
    return nullptr;
}

// Splits the code into six-bit groups behind a lead byte that tells the length. É is 0xC9: 0xC0 |
// 3 gives 0xC3, then 0x80 | 9 gives 0x89.
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A character in capitals where it has them (letters in Latin-1 and ASCII).
unsigned capital(unsigned code) {
    if (code >= 'a' && code <= 'z') return code - 32;
    // Latin-1 capitals also lie 32 below, so é (0xE9) becomes É (0xC9). 0xF7 is the division sign,
    // not a letter, and 0xFF is left out because its capital lies outside Latin-1.
    if (code >= 0xE0 && code <= 0xFE && code != 0xF7) return code - 32;
    return code;
}

std::string usLabel(int place) {
    const Place* entry = find(place);
    if (!entry) {
        // Room for "Key " with the longest 32-bit int, 11 characters, and the terminator: 4 + 11 +
        // 1 = 16.
        char text[16];
        std::snprintf(text, sizeof text, "Key %d", place);
        return text;
    }
    if (entry->label) return entry->label;
    std::string text;
    appendUtf8(text, capital(static_cast<unsigned>(entry->symbol)));
    return text;
}

// The character an X keysym types: Latin-1 keysyms are their code point,
// 0x01000000 + code point the rest of Unicode; 0 for keys that type none.
unsigned characterOf(KeySym symbol) {
    // The gap from 0x7F to 0x9F holds control codes, which have nothing to show.
    if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF))
        return static_cast<unsigned>(symbol);
    // The top byte marks a Unicode keysym: 0x010020AC gives 0x20AC, the euro sign.
    if ((symbol & 0xFF000000UL) == 0x01000000UL) return static_cast<unsigned>(symbol & 0x00FFFFFFUL);
    return 0;
}

// The accent a dead key puts on the next letter, as the character shown for it.
unsigned deadAccent(KeySym symbol) {
    switch (symbol) {
    case XK_dead_grave: return '`';
    case XK_dead_acute: return 0xB4;
    case XK_dead_circumflex: return '^';
    case XK_dead_tilde: return '~';
    case XK_dead_diaeresis: return 0xA8;
    case XK_dead_cedilla: return 0xB8;
    default: return 0;
    }
}

}  // namespace

int usSymbol(int place) {
    const Place* entry = find(place);
    // Failure is -1 here because 0 is itself an SDL symbol, SDLK_UNKNOWN; usPlace can use 0, which
    // is no place.
    return entry ? entry->symbol : -1;
}

int usPlace(int symbol) {
    for (const Place& entry : PLACES)
        if (entry.symbol == symbol) return entry.place;
    return 0;
}

int placeOfKey(int symbol, int place) {
    return place > 0 && place < PLACE_LIMIT ? place : usPlace(symbol);
}

std::string label(int place) {
    const Place* entry = find(place);
    // Keys that type no character are named the same in every layout.
    if (entry && entry->label) return entry->label;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (place <= 0 || place >= PLACE_LIMIT || SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetWMInfo(&info) <= 0 ||
        info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return usLabel(place);
    // The map asked afresh: the display's own copy follows a change of layout
    // only as its notices are read, key by key.
    info.info.x11.lock_func();
    KeySym symbol = NoSymbol;
    if (XkbDescPtr keyboard = XkbGetMap(info.info.x11.display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd)) {
        if (place >= keyboard->min_key_code && place <= keyboard->max_key_code &&
            XkbKeyNumGroups(keyboard, place) > 0 && XkbKeyGroupWidth(keyboard, place, 0) > 0)
            symbol = XkbKeySymEntry(keyboard, place, 0, 0);
        XkbFreeKeyboard(keyboard, 0, True);
    }
    info.info.x11.unlock_func();
    unsigned character = characterOf(symbol);
    if (character == 0) character = deadAccent(symbol);
    if (character == 0) {
        // NoSymbol, or a letter of an older set below the function keys (Greek,
        // Cyrillic: 0x6c3 is Cyrillic_tse): past Latin-1, as below.
        if (symbol == NoSymbol || symbol < 0xFE00) return usLabel(place);
        const char* name = XKeysymToString(symbol);
        return name ? std::string(name) : usLabel(place);
    }
    // The game's fonts draw Latin-1: a letter past it (a Greek or Cyrillic
    // layout) is shown by the US letter of its place, printed on most such keyboards.
    if (character > 0xFF) return usLabel(place);
    std::string text;
    appendUtf8(text, capital(character));
    return text;
}

}  // namespace KeyPlaces
