// The settings' table, their text forms and stepping through their values.
#include "app/Settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using Kind = Settings::Kind;

using Preset = GraphicsLook::Preset;

// The choices' words in settings.cfg and their labels on screen, in stepping order.
const char* const PRESET_WORDS[] = {"full", "fast", "custom"};
const char* const PRESET_LABELS[] = {"Full", "Fast", "Custom"};
const char* const FILTERING_WORDS[] = {"anisotropic-16x", "trilinear"};
const char* const FILTERING_LABELS[] = {"Anisotropic 16x", "Trilinear"};
const char* const ANTI_ALIASING_WORDS[] = {"4x", "2x", "off"};
const char* const ANTI_ALIASING_LABELS[] = {"4x", "2x", "Off"};
const char* const SCALE_WORDS[] = {"100", "75", "50"};
const char* const SCALE_LABELS[] = {"100%", "75%", "50%"};
const char* const GLOW_WORDS[] = {"full", "half", "quick"};
const char* const GLOW_LABELS[] = {"Full", "Half", "Quick, one pass"};
const char* const SHADOW_WORDS[] = {"level", "half", "quick"};
const char* const SHADOW_LABELS[] = {"As the level asks", "Half", "As the level asks, quick"};
// The values behind ANTI_ALIASING_WORDS and SCALE_WORDS, paired by index: choice 2 of
// anti-aliasing is the word "off" and 0 samples.
const int SAMPLE_CHOICES[] = {4, 2, 0};
const int SCALE_CHOICES[] = {100, 75, 50};

// info indexes this table with the Id, so the rows must stand in the enum's order. A row left out
// would leave a zero-filled one at the end, with a null name for find to compare. choiceCount must
// be the length of both word arrays, since setText and step go by it alone. For a Number the step
// also picks the format: below 1 a decimal, otherwise a whole number.
const Settings::Info PLAIN[Settings::FirstKey] = {
    {"mouse-sensitivity", "Mouse sensitivity", Kind::Number, 0.1f, 10.0f, 0.1f, false, true, nullptr, nullptr, 0},
    {"invert-look", "Invert vertical look", Kind::YesNo, 0, 0, 0, false, true, nullptr, nullptr, 0},
    {"field-of-view", "Field of view", Kind::Number, 50.0f, 110.0f, 5.0f, false, true, nullptr, nullptr, 0},
    {"music-volume", "Music volume", Kind::Number, 0.0f, 100.0f, 5.0f, false, false, nullptr, nullptr, 0},
    {"effects-volume", "Effects volume", Kind::Number, 0.0f, 100.0f, 5.0f, false, false, nullptr, nullptr, 0},
    {"window-size", "Window size", Kind::Size, 0, 0, 0, true, false, nullptr, nullptr, 0},
    {"fullscreen", "Full screen", Kind::YesNo, 0, 0, 0, true, false, nullptr, nullptr, 0},
    {"graphics", "Graphics", Kind::Choice, 0, 0, 0, false, false, PRESET_WORDS, PRESET_LABELS, 3},
    {"texture-filtering", "Texture filtering", Kind::Choice, 0, 0, 0, false, false, FILTERING_WORDS,
     FILTERING_LABELS, 2},
    {"anti-aliasing", "Anti-aliasing", Kind::Choice, 0, 0, 0, false, false, ANTI_ALIASING_WORDS,
     ANTI_ALIASING_LABELS, 3},
    {"render-scale", "Render scale", Kind::Choice, 0, 0, 0, false, false, SCALE_WORDS, SCALE_LABELS, 3},
    {"glow-resolution", "Glow resolution", Kind::Choice, 0, 0, 0, false, false, GLOW_WORDS, GLOW_LABELS, 3},
    {"shadow-map-size", "Shadow map size", Kind::Choice, 0, 0, 0, false, false, SHADOW_WORDS, SHADOW_LABELS, 3},
};

// A value that is not listed counts as the first choice: 8 samples would give 0, which reads as
// "4x".
int indexOf(const int* values, int count, int value) {
    for (int i = 0; i < count; ++i)
        if (values[i] == value) return i;
    return 0;
}

// The choice a graphics row (not the preset) has in `look`, and setting it.
int choiceIn(const GraphicsLook& look, int id) {
    switch (id) {
    case Settings::TextureFiltering: return look.anisotropy > 1.0f ? 0 : 1;
    case Settings::AntiAliasing: return indexOf(SAMPLE_CHOICES, 3, look.samples);
    case Settings::RenderScale: return indexOf(SCALE_CHOICES, 3, look.scalePercent);
    // setChoiceIn sets both flags for quick, so onePassGlow has to be tested first; the other way
    // round quick would read back as half.
    case Settings::GlowResolution: return look.onePassGlow ? 2 : look.halfGlow ? 1 : 0;
    // The enum's value is the choice index, so ShadowMaps must keep the order of SHADOW_WORDS.
    case Settings::ShadowMapSize: return static_cast<int>(look.shadowMaps);
    default: return 0;
    }
}

void setChoiceIn(GraphicsLook& look, int id, int choice) {
    switch (id) {
    case Settings::TextureFiltering: look.anisotropy = choice == 0 ? 16.0f : 1.0f; break;
    case Settings::AntiAliasing: look.samples = SAMPLE_CHOICES[choice]; break;
    case Settings::RenderScale: look.scalePercent = SCALE_CHOICES[choice]; break;
    case Settings::GlowResolution:
        look.halfGlow = choice >= 1;
        look.onePassGlow = choice == 2;
        break;
    case Settings::ShadowMapSize: look.shadowMaps = static_cast<GraphicsLook::ShadowMaps>(choice); break;
    default: break;
    }
}

// The key rows: names "key-ACTION", labels the actions' descriptions.
struct KeyRows {
    // The rows point into these strings through c_str(), so they must not change once the
    // constructor has run. A copied KeyRows would still point at the first one's names, which is
    // why keyRows hands out a reference.
    std::string names[KeyBindings::ACTION_COUNT];
    Settings::Info rows[KeyBindings::ACTION_COUNT];
    KeyRows() {
        for (int i = 0; i < KeyBindings::ACTION_COUNT; ++i) {
            const auto action = static_cast<KeyBindings::Action>(i);
            names[i] = std::string("key-") + KeyBindings::name(action);
            rows[i] = {names[i].c_str(), KeyBindings::description(action), Kind::Key, 0, 0, 0, false, true, nullptr,
                       nullptr, 0};
        }
    }
};

const KeyRows& keyRows() {
    static const KeyRows rows;
    return rows;
}

const int MIN_WIDTH = 640, MIN_HEIGHT = 480, MAX_WIDTH = 7680, MAX_HEIGHT = 4320;

// Sensitivity is kept in tenths so that stepping never drifts (0.1 + 0.2 ...).
float tenths(float value) { return std::round(value * 10.0f) / 10.0f; }

bool readNumber(const std::string& text, bool whole, float& value) {
    if (text.empty() || text.size() > 16) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    if (whole) {
        const long number = std::strtol(begin, &end, 10);
        value = static_cast<float>(number);
    } else {
        value = std::strtof(begin, &end);
    }
    // strtol and strtof stop at the first character they cannot use, so the text is accepted only
    // when `end` is at its very end: "75.5" fails as a whole number at the point. They also skip
    // leading blanks, hence the isspace test, and set errno on overflow. `value` may have been
    // overwritten even when this returns false.
    return errno == 0 && end == begin + text.size() && std::isfinite(value) && !std::isspace(text[0]);
}

bool readSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    // Eleven characters leave at most nine digits on one side ("1x999999999"), which fits an int,
    // so atoi cannot overflow below. An empty side, as in "x600" or "800x", is refused.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || text.size() > 11) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    width = std::atoi(text.substr(0, x).c_str());
    height = std::atoi(text.substr(x + 1).c_str());
    return true;
}

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

std::string rangeText(const Settings::Info& row) {
    char text[64];
    if (row.step < 1.0f)
        std::snprintf(text, sizeof text, "%.1f to %.1f", static_cast<double>(row.low), static_cast<double>(row.high));
    else
        std::snprintf(text, sizeof text, "%d to %d", static_cast<int>(row.low), static_cast<int>(row.high));
    return text;
}

}  // namespace

// `id` is not checked: it must lie from 0 to Count - 1. The key rows are indexed from 0 again,
// hence the subtraction.
const Settings::Info& Settings::info(int id) {
    return id < FirstKey ? PLAIN[id] : keyRows().rows[id - FirstKey];
}

bool Settings::find(const std::string& name, int& id) {
    for (int i = 0; i < Count; ++i) {
        if (name == info(i).name) {
            id = i;
            return true;
        }
    }
    return false;
}

// step takes entries without a range check, so each must be readable by readSize and larger in
// area than the one before: 1280x720 (921600) stands before 1280x800 (1024000).
const std::vector<std::string>& Settings::windowSizes() {
    static const std::vector<std::string> sizes = {"800x600",  "1024x768", "1280x720",  "1280x800",
                                                   "1366x768", "1600x900", "1920x1080", "2560x1440"};
    return sizes;
}

std::string Settings::text(int id) const {
    char number[32];
    switch (id) {
    case MouseSensitivity:
        std::snprintf(number, sizeof number, "%.1f", static_cast<double>(mouseSensitivity));
        return number;
    case InvertLook: return invertLook ? "yes" : "no";
    case FieldOfView: return std::to_string(fieldOfView);
    case MusicVolume: return std::to_string(musicVolume);
    case EffectsVolume: return std::to_string(effectsVolume);
    case WindowSize: return sizeText(windowWidth, windowHeight);
    case Fullscreen: return fullscreen ? "yes" : "no";
    case Graphics: return PRESET_WORDS[static_cast<int>(graphics)];
    default:
        // Graphics rows are written from `custom` even while a preset is in force, so the separate
        // values are not lost from the text; choice gives the value in force instead.
        if (id < FirstKey) return info(id).words[choiceIn(custom, id)];
        return keys.text(actionOf(id));
    }
}

int Settings::choice(int id) const {
    if (id == Graphics) return static_cast<int>(graphics);
    return choiceIn(look(), id);
}

// Units are added here and not in text, because setText has to read text's result back and would
// refuse "75%".
std::string Settings::shown(int id) const {
    if (id >= FirstKey) return keys.label(actionOf(id));
    if (id == FieldOfView) return text(id) + " degrees";
    if (id == MusicVolume || id == EffectsVolume) return text(id) + "%";
    // A graphics row shows what is in force (the preset's value unless "custom").
    if (info(id).kind == Kind::Choice) return info(id).labels[choice(id)];
    return text(id);
}

bool Settings::setText(int id, const std::string& value, std::string& error) {
    const Info& row = info(id);
    switch (row.kind) {
    case Kind::YesNo: {
        if (value != "yes" && value != "no") {
            error = "\"" + value + "\" is not yes or no";
            return false;
        }
        (id == InvertLook ? invertLook : fullscreen) = value == "yes";
        return true;
    }
    case Kind::Number: {
        float number = 0.0f;
        const bool whole = row.step >= 1.0f;
        if (!readNumber(value, whole, number)) {
            error = "\"" + value + "\" is not " + (whole ? "a whole number" : "a number");
            return false;
        }
        // The small allowance lets a value pass that is a rounding error outside the range; the
        // sensitivity is then rounded to tenths and clamped into it. Whole numbers are not
        // affected: 49 and 111 are still refused for the field of view.
        if (number < row.low - 1e-4f || number > row.high + 1e-4f) {
            error = value + " is out of range (" + rangeText(row) + ")";
            return false;
        }
        if (id == MouseSensitivity) mouseSensitivity = std::max(row.low, std::min(row.high, tenths(number)));
        if (id == FieldOfView) fieldOfView = static_cast<int>(number);
        if (id == MusicVolume) musicVolume = static_cast<int>(number);
        if (id == EffectsVolume) effectsVolume = static_cast<int>(number);
        return true;
    }
    case Kind::Size: {
        int width = 0, height = 0;
        if (!readSize(value, width, height)) {
            error = "\"" + value + "\" is not a size WIDTHxHEIGHT";
            return false;
        }
        if (width < MIN_WIDTH || height < MIN_HEIGHT || width > MAX_WIDTH || height > MAX_HEIGHT) {
            error = value + " is out of range (" + sizeText(MIN_WIDTH, MIN_HEIGHT) + " to " +
                    sizeText(MAX_WIDTH, MAX_HEIGHT) + ")";
            return false;
        }
        windowWidth = width;
        windowHeight = height;
        return true;
    }
    case Kind::Key:
        if (!keys.setText(actionOf(id), value)) {
            error = "\"" + value + "\" is not one or two known keys";
            return false;
        }
        return true;
    case Kind::Choice:
        // Unlike step, this stores a separate row in `custom` and leaves `graphics` alone, so the
        // texts of the graphics rows can be set in any order with the same result.
        for (int i = 0; i < row.choiceCount; ++i) {
            if (value != row.words[i]) continue;
            if (id == Graphics)
                graphics = static_cast<Preset>(i);
            else
                setChoiceIn(custom, id, i);
            return true;
        }
        error = "\"" + value + "\" is not one of";
        for (int i = 0; i < row.choiceCount; ++i) error += std::string(i ? ", " : " ") + row.words[i];
        return false;
    }
    return false;
}

Settings::Applied Settings::appliedFrom(const Settings& before, int id) const {
    // A graphics row's text comes from `custom`, so it can stay the same while the look changes.
    // If `custom` already holds "half" glow and a preset shows "full", stepping to half leaves the
    // text at "half" but switches the look, and that must not count as Unchanged.
    if (same(before, id) && (info(id).kind != Kind::Choice || look() == before.look())) return Applied::Unchanged;
    return info(id).nextStart ? Applied::NextStart : Applied::Now;
}

Settings::Applied Settings::step(int id, int direction) {
    const Settings before = *this;
    const Info& row = info(id);
    const int sign = direction > 0 ? 1 : -1;
    switch (row.kind) {
    case Kind::YesNo: (id == InvertLook ? invertLook : fullscreen) ^= true; break;
    case Kind::Number:
        if (id == MouseSensitivity)
            mouseSensitivity = std::max(row.low, std::min(row.high, tenths(mouseSensitivity + sign * row.step)));
        else {
            int& value = id == FieldOfView ? fieldOfView : id == MusicVolume ? musicVolume : effectsVolume;
            // To the next multiple of the step, so hand-set values join the steps.
            const int stepSize = static_cast<int>(row.step);
            // Integer division does the rounding. With steps of 5, 77 goes up to (15 + 1) * 5 = 80
            // and down to (81 / 5 - 1) * 5 = 75, while 75 goes down to (79 / 5 - 1) * 5 = 70. A
            // volume of 0 would go down to -5, which the clamp below brings back to 0.
            const int next =
                sign > 0 ? (value / stepSize + 1) * stepSize : ((value + stepSize - 1) / stepSize - 1) * stepSize;
            value = std::max(static_cast<int>(row.low), std::min(static_cast<int>(row.high), next));
        }
        break;
    case Kind::Size: {
        // The next listed size, larger or smaller (the current one may be a size of
        // the player's own, between two listed ones); the list grows in area.
        const std::vector<std::string>& sizes = windowSizes();
        const long area = static_cast<long>(windowWidth) * windowHeight;
        int pick = -1;
        for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
            int w = 0, h = 0;
            readSize(sizes[i], w, h);
            const long listed = static_cast<long>(w) * h;
            // Upwards the first larger entry is kept, downwards the last smaller one: 1000x700
            // (700000) goes to 1024x768 (786432) or 800x600 (480000). With none in that direction
            // `pick` stays -1 and the size is left as it is.
            if (sign > 0 && listed > area && pick < 0) pick = i;
            if (sign < 0 && listed < area) pick = i;
        }
        if (pick >= 0) readSize(sizes[pick], windowWidth, windowHeight);
        break;
    }
    case Kind::Key: break;
    case Kind::Choice: {
        // Stops at both ends and does not wrap round. choice gives the value in force, so under a
        // preset the step starts from what the screen shows.
        const int next = std::max(0, std::min(row.choiceCount - 1, choice(id) + sign));
        if (id == Graphics) {
            // A preset shows its own values in the rows below; custom starts from the look in force.
            const GraphicsLook inForce = look();
            // look() depends on `graphics`, so the look in force has to be taken before this line;
            // afterwards it would be the old `custom` when stepping to that choice.
            graphics = static_cast<Preset>(next);
            if (graphics == Preset::Custom) custom = inForce;
        } else if (next != choice(id)) {
            // The order matters: the look is copied while the preset still holds, and only then is
            // the one row changed, so the other rows keep the preset's values.
            custom = look();
            graphics = Preset::Custom;
            setChoiceIn(custom, id, next);
        }
        // A step that was stopped at the end of the choices changes neither, so it does not count
        // as the player choosing a look.
        if (graphics != before.graphics || custom != before.custom) graphicsChosen = true;
        break;
    }
    }
    return appliedFrom(before, id);
}

Settings::Applied Settings::bindKey(KeyBindings::Action action, int place) {
    // The result is judged by comparing the bindings before and after, so a call that leaves them
    // as they were gives Unchanged.
    const KeyBindings before = keys;
    keys.bind(action, place);
    return keys == before ? Applied::Unchanged : Applied::Now;
}

Settings::Applied Settings::reset(int id) {
    const Settings before = *this;
    // The default goes through its text, so setText's one path serves every Kind. For a separate
    // graphics row this resets the value in `custom` alone; `graphics` keeps its preset.
    const Settings defaults;
    std::string unused;
    setText(id, defaults.text(id), unused);
    return appliedFrom(before, id);
}

// Goes by the written texts: two sensitivities that both print as "1.5" are equal, and the
// separate graphics rows count even under a preset. graphicsChosen has no row, so it is not
// compared.
bool Settings::operator==(const Settings& other) const {
    for (int id = 0; id < Count; ++id)
        if (!same(other, id)) return false;
    return true;
}
