// Key bindings: the action table (names, descriptions, default places), binding
// by place, the labels, and the bindings' text in settings.cfg.
#include "app/KeyBindings.h"

#include <SDL_keysym.h>

#include <cstdlib>

#include "platform/KeyPlaces.h"
#include "recording/KeyNames.h"

namespace {

struct ActionInfo {
    const char* name;
    const char* description;
    int symbols[KeyBindings::KEYS_PER_ACTION];  // US symbols of the default places (0: none)
};

// The rows must stand in the order of the Action enum, because an action's number is its index
// here: Jump is 4 and finds the fifth row.
const ActionInfo ACTIONS[KeyBindings::ACTION_COUNT] = {
    {"walk-forward", "Walk forward", {'w', 0}},
    {"walk-back", "Walk back", {'s', 0}},
    {"walk-left", "Walk left", {'a', 0}},
    {"walk-right", "Walk right", {'d', 0}},
    {"jump", "Jump", {SDLK_SPACE, 0}},
    {"crouch", "Crouch", {SDLK_LCTRL, SDLK_RCTRL}},
    {"pick-up", "Pick up, drop", {'e', 0}},
    {"phase-1", "Phase 1 (red)", {'1', 0}},
    {"phase-2", "Phase 2 (green)", {'2', 0}},
    {"phase-3", "Phase 3 (blue)", {'3', 0}},
    {"phase-all", "All phases (own phase only)", {'4', 0}},
    {"own-phase", "Own phase (hold with a phase)", {SDLK_LSHIFT, SDLK_RSHIFT}},
    {"noclip", "Noclip on, off", {SDLK_F10, 0}},
    {"fly-up", "Noclip: fly up", {'r', 0}},
    {"fly-down", "Noclip: fly down", {'f', 0}},
};

const char* const PLACE_PREFIX = "place-";
const char* const NO_KEY = "none";  // an action without a key, in files

}  // namespace

KeyBindings::KeyBindings() { setDefaults(); }

const char* KeyBindings::name(Action action) { return ACTIONS[index(action)].name; }
const char* KeyBindings::description(Action action) { return ACTIONS[index(action)].description; }

bool KeyBindings::actionNamed(const std::string& text, Action& action) {
    for (int i = 0; i < ACTION_COUNT; ++i) {
        if (text == ACTIONS[i].name) {
            action = static_cast<Action>(i);
            return true;
        }
    }
    return false;
}

// A symbol of 0 stays place 0, an empty slot. The labels are derived from the places, so they are
// rebuilt here as well.
void KeyBindings::setDefaults() {
    for (int i = 0; i < ACTION_COUNT; ++i)
        for (int k = 0; k < KEYS_PER_ACTION; ++k)
            places[i][k] = ACTIONS[i].symbols[k] ? KeyPlaces::usPlace(ACTIONS[i].symbols[k]) : 0;
    refreshLabels();
}

// Clears the place from every action, this one included, before storing it. With Crouch on left
// and right Ctrl, binding left Ctrl to Jump leaves Crouch with right Ctrl in its first slot and
// Jump with left Ctrl alone. A place out of range changes nothing.
void KeyBindings::bind(Action action, int place) {
    if (place <= 0 || place >= KeyPlaces::PLACE_LIMIT) return;
    for (auto& keys : places) {
        for (int k = 0; k < KEYS_PER_ACTION; ++k) {
            if (keys[k] != place) continue;
            // The other key of that action, if any, becomes its first.
            for (int j = k; j + 1 < KEYS_PER_ACTION; ++j) keys[j] = keys[j + 1];
            keys[KEYS_PER_ACTION - 1] = 0;
            // The slot now holds the key moved down from the next one, so it is tested again; this
            // also clears an action that has the same place twice. It ends because the last slot
            // is now 0, which never equals a valid place.
            --k;
        }
    }
    places[index(action)] = {};
    places[index(action)][0] = place;
    refreshLabels();
}

// Place 0 marks an empty slot and must not match one. Where two actions share a place, which
// setText allows, the earlier one in the table wins.
KeyBindings::Action KeyBindings::actionAt(int place) const {
    if (place <= 0) return Action::Count;
    for (int i = 0; i < ACTION_COUNT; ++i)
        for (int k = 0; k < KEYS_PER_ACTION; ++k)
            if (places[i][k] == place) return static_cast<Action>(i);
    return Action::Count;
}

void KeyBindings::refreshLabels() {
    for (int i = 0; i < ACTION_COUNT; ++i) refreshLabel(i);
}

void KeyBindings::refreshLabel(int i) {
    std::string& text = labels[i];
    text.clear();
    for (int k = 0; k < KEYS_PER_ACTION; ++k) {
        if (places[i][k] == 0) continue;
        if (!text.empty()) text += " or ";
        text += KeyPlaces::label(places[i][k]);
    }
    if (text.empty()) text = "(none)";
}

// Falls back to the numbered form when the place has no US symbol or the symbol has no name, so
// that placeNamed can read the result back.
std::string KeyBindings::placeName(int place) {
    const int symbol = KeyPlaces::usSymbol(place);
    char name[16];
    if (symbol >= 0 && KeyNames::name(symbol, name, sizeof name)) return name;
    return PLACE_PREFIX + std::to_string(place);
}

int KeyBindings::placeNamed(const std::string& text) {
    // The prefix is 6 characters long, so a size of 7 to 9 leaves one to three digits and the
    // number cannot overflow: "place-30" gives 30. Text of another length goes on to the key
    // names.
    if (text.compare(0, 6, PLACE_PREFIX) == 0 && text.size() > 6 && text.size() <= 9) {
        int place = 0;
        for (std::size_t i = 6; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') return 0;
            place = place * 10 + (text[i] - '0');
        }
        return place > 0 && place < KeyPlaces::PLACE_LIMIT ? place : 0;
    }
    const int symbol = KeyNames::code(text.data(), text.size());
    return symbol >= 0 ? KeyPlaces::usPlace(symbol) : 0;
}

std::string KeyBindings::text(Action action) const {
    std::string out;
    for (int k = 0; k < KEYS_PER_ACTION; ++k) {
        const int place = places[index(action)][k];
        if (place == 0) continue;
        if (!out.empty()) out += ' ';
        out += placeName(place);
    }
    return out.empty() ? NO_KEY : out;
}

// Reads into a local array and stores it only once the whole text is accepted, so a bad second key
// does not leave half a binding. Unlike bind, it takes no key away from other actions, which makes
// the result independent of the order in which bindings are read.
bool KeyBindings::setText(Action action, const std::string& text) {
    std::array<int, KEYS_PER_ACTION> read{};
    if (text == NO_KEY) {
        places[index(action)] = read;
        refreshLabel(index(action));
        return true;
    }
    int count = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at == text.size()) break;
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        // A third key is refused before it could be written past the end of the array.
        if (count == KEYS_PER_ACTION) return false;
        const int place = placeNamed(text.substr(at, end - at));
        if (place == 0) return false;
        read[count++] = place;
        at = end;
    }
    // Empty or blank text is an error; an action without a key has to be spelled out as "none".
    if (count == 0) return false;
    places[index(action)] = read;
    refreshLabel(index(action));
    return true;
}
