// ConsoleInput: editing one line.
#include "app/ConsoleInput.h"

#include <SDL_keysym.h>

#include <string>

#include "platform/KeyPlaces.h"

namespace {

// Shift on a US keyboard: the key of each character of SHIFTED is the one below it in PLAIN.
const std::string PLAIN = "`1234567890-=[]\\;',./";
// Both strings must keep the same length and order, since a position found in one is used as an
// index into the other.
const std::string SHIFTED = "~!@#$%^&*()_+{}|:\"<>?";

}  // namespace

char ConsoleInput::character(int key, bool shifted) {
    // Keypad symbols lie above the ASCII range, so they are handled before the range check below,
    // which would turn them away.
    if (key >= SDLK_KP0 && key <= SDLK_KP9) return static_cast<char>('0' + key - SDLK_KP0);
    switch (key) {
    case SDLK_KP_PERIOD: return '.';
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_EQUALS: return '=';
    default: break;
    }
    if (key < 32 || key > 126) return 0;
    const char c = static_cast<char>(key);
    if (!shifted) return c;
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    const std::size_t at = PLAIN.find(c);
    // A character without a shifted partner stays itself: Shift with the space bar still gives a
    // space.
    return at == std::string::npos ? c : SHIFTED[at];
}

// The way back from character(): '?' gives '/' with `shifted` true, 'A' gives 'a' with `shifted`
// true, and '7' gives itself with `shifted` false.
int ConsoleInput::keyOf(char c, bool& shifted) {
    shifted = (c >= 'A' && c <= 'Z') || SHIFTED.find(c) != std::string::npos;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    const std::size_t at = SHIFTED.find(c);
    return at == std::string::npos ? static_cast<unsigned char>(c) : PLAIN[at];
}

void ConsoleInput::set(const std::string& text) {
    // The limit is applied here as well as in insert(), so a recalled or completed line cannot
    // exceed it either.
    line = text.size() > longest ? text.substr(0, longest) : text;
    at = line.size();
}

bool ConsoleInput::insert(char c) {
    if (line.size() >= longest) return false;
    line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), c);
    ++at;
    return true;
}

void ConsoleInput::backspace() {
    if (at == 0) return;
    // The cursor steps back first, so the character erased is the one before it and the cursor
    // ends where that stood.
    line.erase(--at, 1);
}

void ConsoleInput::deleteForward() {
    if (at < line.size()) line.erase(at, 1);
}

void ConsoleInput::clearToStart() {
    line.erase(0, at);
    at = 0;
}

// Shift is pressed and let go around each character that needs it, so it never carries over to the
// next. "A" gives Shift down, a down, a up, Shift up, then Return down and up.
void ConsoleInput::appendTyping(const std::string& text, std::vector<InputEvent>& events) {
    auto press = [&events](InputEvent::Kind kind, int key) { events.push_back({kind, key, KeyPlaces::usPlace(key)}); };
    for (char c : text) {
        bool shifted = false;
        const int key = keyOf(c, shifted);
        if (shifted) press(InputEvent::KeyDown, SDLK_LSHIFT);
        press(InputEvent::KeyDown, key);
        press(InputEvent::KeyUp, key);
        if (shifted) press(InputEvent::KeyUp, SDLK_LSHIFT);
    }
    press(InputEvent::KeyDown, SDLK_RETURN);
    press(InputEvent::KeyUp, SDLK_RETURN);
}
